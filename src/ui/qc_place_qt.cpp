/*
 * Window placement built on one pure function. KeptOnScreen shifts a frame inside a screen area
 * with a 4-pixel margin, and KeepOnScreen applies that shift to a window's position. CenterOver
 * centres a window on another window or on its screen, then keeps it on screen.
 */
#include "ui/qc_place_qt.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace qc {
namespace {

constexpr int kScreenMargin = 4;

QRect ScreenOf(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

QRect KeptOnScreen(const QRect& frame, const QRect& screen) {
    QRect kept = frame;
    // QRect's right and bottom are inclusive, hence the +1 and -1. On a screen spanning 0 to 1919,
    // a frame at left 2 moves to 4, and a frame whose right edge is 1917 moves back to end at
    // 1915.
    if (kept.left() <= screen.left() + kScreenMargin - 1)
        kept.moveLeft(screen.left() + kScreenMargin);
    if (kept.right() + 1 > screen.right() + 1 - kScreenMargin) {
        kept.moveRight(screen.right() - kScreenMargin);
    }
    if (kept.top() <= screen.top() + kScreenMargin - 1) kept.moveTop(screen.top() + kScreenMargin);
    if (kept.bottom() + 1 > screen.bottom() + 1 - kScreenMargin) {
        kept.moveBottom(screen.bottom() - kScreenMargin);
    }
    return kept;
}

void KeepOnScreen(QWidget& window) {
    const QRect screen = ScreenOf(window);
    if (screen.isEmpty()) return;
    const QRect frame = window.frameGeometry();
    const QRect kept = KeptOnScreen(frame, screen);
    if (kept.topLeft() != frame.topLeft())
        window.move(window.pos() + (kept.topLeft() - frame.topLeft()));
}

void CenterOver(QWidget& window, const QWidget* over) {
    if (over == nullptr) over = QApplication::activeWindow();
    // A window is never centred over itself; the screen is used instead.
    if (over == &window) over = nullptr;
    const QRect area = over != nullptr ? over->frameGeometry() : ScreenOf(window);
    const QSize size = window.frameGeometry().size();
    window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    KeepOnScreen(window);
}

QPoint BelowControl(const QWidget& control) {
    return control.mapToGlobal(QPoint(0, control.height()));
}

}  // namespace qc
