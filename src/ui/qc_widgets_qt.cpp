/*
 * Builds the calculator window's small controls and the shared dialog layout. The widgets turn
 * mouse presses or tool-button clicks into their own signals and pass other buttons on to the Qt
 * base class. LayOutDialog builds the button row and returns the buttons for the caller to
 * connect. FillFormatMenu turns the FormatMenuItems list into actions, each calling choose with a
 * kind and a digit count.
 */
#include "ui/qc_widgets_qt.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/Qc_MainModel.h"

namespace qc {

TClickPanel::TClickPanel(QWidget* parent) : QLabel(parent) {}

void TClickPanel::mousePressEvent(QMouseEvent* event) {
    // Only the left button is claimed; other buttons keep QLabel's handling.
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    event->accept();
    emit clicked();
}

// Qt sends the first press of a double click to mousePressEvent, so a double click emits clicked
// and then doubleClicked.
void TClickPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    emit doubleClicked();
}

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {up_, down_}) {
        // Clicking an arrow leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        // Holding an arrow repeats clicked, so up or down is emitted repeatedly.
        button->setAutoRepeat(true);
        // Fixed in width and expanding in height, so the two buttons share the widget's height.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, &TUpDown::up);
    connect(down_, &QToolButton::clicked, this, &TUpDown::down);
}

// The buttons are children of the dialog, and the content layout is reparented into the outer
// layout. SetFixedSize holds the dialog at its size hint, so it cannot be resized by hand.
OkCancelButtons LayOutDialog(QDialog& dialog, QLayout* content) {
    auto* ok = new QPushButton(QDialog::tr("&OK"), &dialog);
    ok->setObjectName(QStringLiteral("xOK"));
    auto* cancel = new QPushButton(QDialog::tr("&Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("xCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(content);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return {ok, cancel};
}

void FillFormatMenu(QMenu& menu, const DisplayFormat& format, bool withUnitKinds,
                    std::function<void(int kind, int digits)> choose) {
    for (const FormatMenuItem& item : FormatMenuItems(format, withUnitKinds)) {
        // A separator goes above the Fraction item.
        if (item.kind == kFraction) menu.addSeparator();
        const QString caption = QString::fromLatin1(item.caption.c_str());
        // Fixed and Exponential become submenus whose own action shows the check for the kind.
        if (item.kind == kFixed || item.kind == kExponential) {
            QMenu* digits = menu.addMenu(caption);
            digits->menuAction()->setCheckable(true);
            digits->menuAction()->setChecked(item.checked);
            for (const int d : item.digitItems) {
                QAction* action = digits->addAction(QStringLiteral("&%1").arg(d));
                action->setCheckable(true);
                // A digit entry is checked only when its kind is current and its digits match:
                // with Fixed at 4, only "4" under Fixed is checked.
                action->setChecked(item.checked && format.digits == d);
                // choose is captured by value, and the menu is the context, so the connection ends
                // with the menu.
                QObject::connect(action, &QAction::triggered, &menu,
                                 [choose, kind = item.kind, d] { choose(kind, d); });
            }
            continue;
        }
        QAction* action = menu.addAction(caption);
        // With the unit kinds only Default carries a check mark; the other kinds stay uncheckable.
        if (!withUnitKinds || item.kind == kDefault) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        // Kinds without digits pass the format's current digits, so choosing them keeps the digit
        // count.
        QObject::connect(
            action, &QAction::triggered, &menu,
            [choose, kind = item.kind, digits = format.digits] { choose(kind, digits); });
    }
}

}  // namespace qc
