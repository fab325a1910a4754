/*
 * Builds a top-level window with the tool's body above a drag bar. SetFramed switches the
 * frameless hint, and FitToBody sets a fixed size; when frameless it grows the bar and the window
 * by the frame margins, so the outer size matches the framed look. Margins are measured as the
 * frame rectangle minus the client rectangle and remembered while the window is framed. The event
 * filter drags the window by the bar, showEvent keeps it on screen and plays a sound except inside
 * ShowAgain, and closeEvent defers to CanClose.
 */
#include "tools/qc_toolwin_qt.h"

#include <QCloseEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/d_errbox.h"
#include "ui/qc_artwork_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"

namespace qc {
namespace {

// Height of the drag bar when the window has a frame; without one it also
// takes the place the frame had, so that the outer size stays.
constexpr int kBarHeight = 8;

// Each side is the gap between frame and client rectangle: outer left 100 and inner left 108 give
// a left margin of 8.
QMargins MarginsOf(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

}  // namespace

TToolWindow::TToolWindow(const QString& title, TSounds& sounds, TErrBox& errors, QWidget* parent)
    : QWidget(parent, Qt::Window), sounds_(sounds), errors_(errors) {
    setWindowTitle(title);
    setWindowIcon(ProgramIcon());
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    body_ = new QWidget(this);
    rows->addWidget(body_);
    xBevel = new QFrame(this);
    xBevel->setObjectName(QStringLiteral("xBevel"));
    rows->addWidget(xBevel);
    xBevel->installEventFilter(this);
    SetFramed(true);
}

QMargins TToolWindow::FrameMargins() const {
    // Margins measured by SetFramed while this window was framed and visible come first.
    if (knownMargins_) return *knownMargins_;
    // Before this window was ever framed on the screen, the calculator
    // window's frame is the best guess.
    const QWidget* owner = parentWidget();
    // The parent's frame counts only when it is visible and itself framed; otherwise no margins
    // are added.
    if (owner != nullptr && owner->isVisible() &&
        !owner->windowFlags().testFlag(Qt::FramelessWindowHint))
        return MarginsOf(*owner);
    return {};
}

void TToolWindow::FitToBody() {
    // Framed, the window manager draws the frame, so nothing is added. Frameless with margins 8,
    // 30, 8, 8, the bar becomes 8+30+8 = 46 high and the window body width + 16 wide and body
    // height + 46 high.
    const QMargins extra = framed_ ? QMargins() : FrameMargins();
    xBevel->setFixedHeight(kBarHeight + extra.top() + extra.bottom());
    const QSize body = body_->sizeHint().expandedTo(QSize(0, 0));
    setFixedSize(body.width() + extra.left() + extra.right(),
                 body.height() + kBarHeight + extra.top() + extra.bottom());
}

void TToolWindow::SetFramed(bool framed) {
    const bool visible = isVisible();
    // Measured before the flag changes, while frameGeometry still includes the frame.
    if (visible && framed_) knownMargins_ = MarginsOf(*this);
    // Changing window flags can move the window, so its position is put back after.
    const QPoint outer = pos();
    framed_ = framed;
    // Flags are set only when they differ, because setting them hides a visible window, which the
    // reshow below then undoes.
    if (windowFlags().testFlag(Qt::FramelessWindowHint) == framed)
        setWindowFlag(Qt::FramelessWindowHint, !framed);
    xBevel->setEnabled(!framed);
    xBevel->setFrameStyle(framed ? QFrame::NoFrame : (QFrame::Panel | QFrame::Raised));
    xBevel->setLineWidth(framed ? 1 : 2);
    xBevel->setToolTip(framed ? QString() : tr("Click and drag here"));
    xBevel->setCursor(framed ? Qt::ArrowCursor : Qt::SizeAllCursor);
    FitToBody();
    move(outer);
    // Shown again after the change of style: no sound, no new place.
    if (visible && !isVisible()) ShowAgain();
}

void TToolWindow::ShowAgain() {
    reshowing_ = true;
    show();
    reshowing_ = false;
}

void TToolWindow::ShowError(const std::exception& failure) {
    errors_.Display(failure);
}

void TToolWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shows coming from the window system keep their place and make no sound.
    if (event->spontaneous()) return;
    KeepOnScreen(*this);
    if (!reshowing_) sounds_.Play(Sound::Show);
}

void TToolWindow::closeEvent(QCloseEvent* event) {
    if (!CanClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool TToolWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the frameless bar drags; the cast is used just for the mouse event types below.
    if (watched != xBevel || framed_) return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() != Qt::LeftButton) break;
            dragging_ = true;
            // The offset between cursor and window corner lets the window follow the cursor
            // without jumping.
            dragOffset_ = mouse->globalPosition().toPoint() - pos();
            return true;
        case QEvent::MouseMove:
            // Moves only while the left button is still held.
            if (!dragging_ || (mouse->buttons() & Qt::LeftButton) == 0) break;
            move(mouse->globalPosition().toPoint() - dragOffset_);
            return true;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qc
