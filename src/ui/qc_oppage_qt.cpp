/*
 * Keeps a command page's operation buttons together with their tags, plus the single popup menu
 * the page currently has.
 */
#include "ui/qc_oppage_qt.h"

#include <QMenu>
#include <QPushButton>

namespace qc {

QPushButton* OperationButtons::Add(int tag, const QString& caption, const QString& hint,
                                   QObject& context, std::function<void()> clicked) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QStringLiteral("op:%1").arg(tag));
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    button->setMinimumWidth(0);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QObject::connect(button, &QPushButton::clicked, &context, std::move(clicked));
    buttons_.emplace_back(tag, button);
    return button;
}

QPushButton* OperationButtons::Button(int tag) const {
    // Linear search in the order of adding; with duplicate tags, the first one added wins.
    for (const auto& [buttonTag, button] : buttons_) {
        if (buttonTag == tag) return button;
    }
    return nullptr;
}

QMenu& OperationButtons::NewMenu(const char* name) {
    // Deleting through the QPointer is harmless when the menu is already gone, because it then
    // holds null.
    delete menu_.data();
    menu_ = new QMenu(&menuParent_);
    menu_->setObjectName(QString::fromLatin1(name));
    return *menu_;
}

}  // namespace qc
