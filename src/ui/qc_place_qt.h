// Placing windows and popup menus: keep a window on the screen, centre it
// over the active window or a control, open a menu below a control.
#pragma once

#include <QPoint>
#include <QRect>

class QMenu;
class QWidget;

namespace qc {

// The frame moved so that it stays on the screen: a left (top) edge at 3
// pixels or less moves to 4, a right (bottom) edge past the screen's width
// (height) less 4 moves back to end there.
QRect KeptOnScreen(const QRect& frame, const QRect& screen);

void KeepOnScreen(QWidget& window);
// Centres the window over `over` (the active window when null, the screen
// when there is none) and keeps it on the screen.
void CenterOver(QWidget& window, const QWidget* over);
// The point below a control where its popup menu opens.
QPoint BelowControl(const QWidget& control);

}  // namespace qc
