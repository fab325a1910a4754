/*
 * Builds a modal question dialog: picture at left, one label per message line, and four buttons.
 * Ask and Choose set the lines, button texts and visibility and the choosing_ mode, then Run
 * places the dialog and blocks in exec. Every button and key ends in Answer, which stores answer_
 * and accepts; choosing_ decides whether a button gives its index or an Ask code. When the dialog
 * closes by other means, answer_ keeps the value Ask or Choose preset, which they read as a closed
 * window.
 */
#include "ui/D_Alert.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "ui/d_msgtext.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"

namespace qc {
namespace {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 72;
constexpr int kButtonGap = 6;

}  // namespace

TAlertBox::TAlertBox(TSounds& sounds, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      sounds_(sounds),
      picture_(new QLabel(this)),
      lines_(new QVBoxLayout),
      yes_(new QPushButton(this)),
      no_(new QPushButton(tr("&No"), this)),
      cancel_(new QPushButton(this)),
      fourth_(new QPushButton(this)) {
    setObjectName(QStringLiteral("AlertBox"));
    setModal(true);
    setWindowTitle(QStringLiteral(" Quanticore  "));
    picture_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    picture_->hide();
    lines_->setSpacing(2);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    buttons->addStretch();
    // Auto-default is off so focus alone does not make a button the default; Run makes yes_ the
    // default.
    for (QPushButton* button : {yes_, no_, cancel_, fourth_}) {
        button->setFixedWidth(kButtonWidth);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    yes_->setObjectName(QStringLiteral("Yes"));
    no_->setObjectName(QStringLiteral("No"));
    cancel_->setObjectName(QStringLiteral("Cancel"));
    fourth_->hide();
    // A choice answers with the button's index.
    connect(yes_, &QPushButton::clicked, this, [this] { Answer(choosing_ ? 0 : kAlertYes); });
    connect(no_, &QPushButton::clicked, this, [this] { Answer(choosing_ ? 1 : kAlertNo); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Answer(choosing_ ? 2 : kAlertCancel); });
    connect(fourth_, &QPushButton::clicked, this, [this] { Answer(3); });

    auto* text = new QVBoxLayout;
    text->addLayout(lines_);
    text->addStretch();
    auto* top = new QHBoxLayout;
    top->setSpacing(kMargin);
    top->addWidget(picture_);
    top->addLayout(text);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Fixes the dialog to the layout's size hint, so it shrinks or grows as lines and buttons
    // change between questions.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Kept and called on every Run, so the picture is made only when a question is shown.
void TAlertBox::SetPicture(std::function<QPixmap()> makePicture) {
    makePicture_ = std::move(makePicture);
}

void TAlertBox::SetPicture(const QPixmap& picture) {
    // A fixed picture drops the function so Run no longer replaces it.
    makePicture_ = nullptr;
    picture_->setPixmap(picture);
    picture_->setVisible(!picture.isNull());
}

void TAlertBox::ShowLines(const std::string& message) {
    // Labels of the previous question are deleted so only this message's lines show.
    for (QLabel* label : lineLabels_)
        delete label;
    lineLabels_.clear();
    for (const std::string& line : AlertLines(message)) {
        auto* label = new QLabel(EngineToRichText(line), this);
        label->setTextFormat(Qt::RichText);
        lines_->addWidget(label);
        lineLabels_.push_back(label);
    }
}

int TAlertBox::Run(QWidget* near) {
    // The picture is set before adjustSize so the size takes it in.
    if (makePicture_) SetPicture(makePicture_());
    yes_->setDefault(true);
    yes_->setFocus();
    adjustSize();
    CenterOver(*this, near);
    sounds_.Play(Sound::Question);
    exec();
    return answer_;
}

int TAlertBox::Ask(const std::string& message, int buttons, QWidget* near) {
    ShowLines(message);
    choosing_ = false;
    // Out-of-range counts are clamped: 0 gives OK alone, 5 gives Yes, No and Cancel.
    buttons_ = std::clamp(buttons, 1, 3);
    yes_->setText(buttons_ == 1 ? tr("&OK") : tr("&Yes"));
    no_->setText(tr("&No"));
    cancel_->setText(tr("&Cancel"));
    // Names are reset because Choose renames the buttons after their captions.
    yes_->setObjectName(QStringLiteral("Yes"));
    no_->setObjectName(QStringLiteral("No"));
    cancel_->setObjectName(QStringLiteral("Cancel"));
    for (QPushButton* button : {yes_, no_, cancel_})
        button->setFixedWidth(kButtonWidth);
    no_->setVisible(buttons_ >= 2);
    cancel_->setVisible(buttons_ == 3);
    fourth_->hide();
    // 0 is no Ask code, so a 0 after Run means no button answered; with two buttons that becomes
    // kAlertNo.
    answer_ = 0;
    if (Run(near) == 0) {
        // Closed by the window manager: the most cautious answer offered.
        answer_ = buttons_ == 3 ? kAlertCancel : buttons_ == 2 ? kAlertNo : kAlertOk;
    }
    return answer_;
}

int TAlertBox::Choose(const std::string& message, const QStringList& captions, QWidget* near) {
    ShowLines(message);
    choosing_ = true;
    const std::array<QPushButton*, 4> buttons{yes_, no_, cancel_, fourth_};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Captions beyond the fourth are ignored, and buttons without a caption are hidden.
        const bool used = static_cast<qsizetype>(i) < captions.size();
        if (used) {
            const QString& caption = captions[static_cast<qsizetype>(i)];
            buttons[i]->setText(caption);
            // "&Save" names its button "Save".
            buttons[i]->setObjectName(QString(caption).remove(QLatin1Char('&')));
            // Longer captions than Yes and No get the room they need.
            buttons[i]->setFixedWidth(std::max(kButtonWidth, buttons[i]->sizeHint().width()));
        }
        buttons[i]->setVisible(used);
    }
    // Stays -1 when the window is closed without a button.
    answer_ = -1;
    const int chosen = Run(near);
    // Reset so that a later Ask's buttons give Ask codes again.
    choosing_ = false;
    return chosen;
}

QStringList TAlertBox::ShownLines() const {
    QStringList lines;
    for (const QLabel* label : lineLabels_)
        lines << label->text();
    return lines;
}

void TAlertBox::Answer(int answer) {
    answer_ = answer;
    accept();
}

void TAlertBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (choosing_) {
            // Escape gives the same answer as closing: -1 when choosing, else the most cautious
            // button offered.
            Answer(-1);
        } else {
            Answer(buttons_ == 3 ? kAlertCancel : buttons_ == 2 ? kAlertNo : kAlertOk);
        }
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter presses the focused button, or Yes/OK when focus is not on a button.
        if (QPushButton* focused = qobject_cast<QPushButton*>(focusWidget())) {
            focused->click();
        } else {
            yes_->click();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qc
