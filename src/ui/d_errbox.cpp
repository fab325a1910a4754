/*
 * Shows an error message in a modal, frameless, always-on-top black dialog with red rich text
 * beside a mark, framed by a dark red line. Display drops an Abort and passes any other message to
 * Show_Text. Show_Text loads the mark and the font with the first message, cuts the text with
 * ErrorBoxText, then resizes and centres the window. It then runs the before-show hook, plays the
 * error sound and blocks in exec until a key or mouse press accepts the dialog.
 */
#include "ui/d_errbox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "numeric/D_Error.h"
#include "ui/d_msgtext.h"
#include "ui/qc_artwork_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"

namespace qc {
namespace {

constexpr int kTextMarginRight = 18;

}  // namespace

TErrBox::TErrBox(TSounds& sounds, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      sounds_(sounds),
      icon_(new QLabel(this)),
      text_(new QLabel(this)) {
    setObjectName(QStringLiteral("ErrBox"));
    setModal(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(255, 48, 48));
    setPalette(palette);
    setAutoFillBackground(true);

    // The mark and the face are found when the window first shows.
    text_->setTextFormat(Qt::RichText);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, kTextMarginRight, 10);
    layout->setSpacing(12);
    layout->addWidget(icon_);
    layout->addWidget(text_);
    // With a fixed-size constraint the dialog takes the layout's size hint, so each new text
    // resizes it through adjustSize in Show_Text.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TErrBox::Display(const std::exception& failure) {
    // Pops the override cursor before anything shows, also when the failure is an Abort and
    // nothing is shown.
    QApplication::restoreOverrideCursor();
    if (dynamic_cast<const Abort*>(&failure) != nullptr) return;
    Show_Text(failure.what());
}

void TErrBox::Show_Text(const std::string& message) {
    // A null pixmap marks the first message; later messages reuse the mark and the font already
    // set.
    if (icon_->pixmap().isNull()) {
        icon_->setPixmap(CriticalPicture());
        text_->setFont(ErrorFont());
    }
    text_->setText(EngineToRichText(ErrorBoxText(message)));
    adjustSize();
    CenterOver(*this, nullptr);
    if (beforeShow_) beforeShow_();
    sounds_.Play(Sound::Error);
    exec();
}

QString TErrBox::ShownText() const {
    return text_->text();
}

void TErrBox::keyPressEvent(QKeyEvent* event) {
    event->accept();
    accept();
}

void TErrBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    accept();
}

void TErrBox::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(160, 0, 0));
    // Shrinking by one pixel keeps the pen's right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace qc
