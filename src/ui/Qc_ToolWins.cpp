#include "ui/Qc_ToolWins.h"

#include <QEvent>
#include <QWidget>

#include "tools/Qc_Hexer_qt.h"
#include "tools/Qc_LinOp.h"
#include "tools/Qc_Root_qt.h"
#include "ui/Qc_Workspace.h"
#include "ui/qc_msgwins_qt.h"

namespace qc {

ToolWindows::ToolWindows(QWidget& main, Workspace& work, MessageWindows& windows,
                         std::function<int()> displayMode, TLinOps& linAlg)
    : QObject(&main),
      main_(main),
      work_(work),
      windows_(windows),
      displayMode_(std::move(displayMode)),
      placed_(work.positions) {
    tools_[kLinAlg].window = &linAlg;
    main.installEventFilter(this);
}

TToolWindow& ToolWindows::Window(int which) {
    Tool& tool = tools_[which];
    if (tool.window != nullptr) return *tool.window;
    WindowPosition place;
    if (which == kRoots) {
        tool.window =
            new TRootPanel(work_.roots, displayMode_, windows_.Sounds(), windows_.Errors(), &main_);
        place = placed_.roots;
    } else {
        tool.window = new THexPan(work_.hexer, windows_.Sounds(), windows_.Errors(), &main_);
        place = placed_.hexer;
    }
    // The linear algebra window's help goes through its page.
    connect(tool.window, &TToolWindow::helpRequested, this, &ToolWindows::helpRequested);
    tool.window->SetFramed(framed_);
    tool.window->move(place.x, place.y);
    return *tool.window;
}

TRootPanel& ToolWindows::Roots() {
    return static_cast<TRootPanel&>(Window(kRoots));
}

THexPan& ToolWindows::Hexer() {
    return static_cast<THexPan&>(Window(kHexer));
}

bool ToolWindows::Tool::Showing() const {
    return (window != nullptr && window->isVisible()) || whileMinimized;
}

void ToolWindows::Present(TToolWindow& window) {
    if (window.isMinimized()) window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

void ToolWindows::ShowRoots() {
    Present(Roots());
}

void ToolWindows::ShowHexer() {
    Present(Hexer());
}

void ToolWindows::SetFramed(bool framed) {
    framed_ = framed;
    for (const Tool& tool : tools_) {
        if (tool.window != nullptr) tool.window->SetFramed(framed);
    }
}

void ToolWindows::Capture(WindowPositions& positions) const {
    // The linear algebra window's place is kept by its page as it moves.
    const auto placeOf = [this](int which, WindowPosition placed) {
        const TToolWindow* window = tools_[which].window;
        return window != nullptr ? WindowPosition{window->x(), window->y()} : placed;
    };
    positions.roots = placeOf(kRoots, placed_.roots);
    positions.hexer = placeOf(kHexer, placed_.hexer);
    positions.linAlgShown = tools_[kLinAlg].Showing();
    positions.rootsShown = tools_[kRoots].Showing();
    positions.hexerShown = tools_[kHexer].Showing();
}

void ToolWindows::StatusLoaded(const WindowPositions& positions) {
    placed_ = positions;
    if (TToolWindow* roots = tools_[kRoots].window) {
        roots->move(positions.roots.x, positions.roots.y);
        static_cast<TRootPanel*>(roots)->Refresh();
    }
    if (TToolWindow* hexer = tools_[kHexer].window) {
        hexer->move(positions.hexer.x, positions.hexer.y);
        static_cast<THexPan*>(hexer)->Refresh();
    }
    if (!mainShown_) {
        tools_[kLinAlg].atStart = positions.linAlgShown;
        tools_[kRoots].atStart = positions.rootsShown;
        tools_[kHexer].atStart = positions.hexerShown;
    }
}

bool ToolWindows::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &main_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Show && !mainShown_) {
        mainShown_ = true;
        for (int which = 0; which < kToolCount; ++which) {
            if (tools_[which].atStart) Window(which).ShowAgain();
        }
    } else if (event->type() == QEvent::WindowStateChange) {
        const bool minimized = main_.isMinimized();
        for (Tool& tool : tools_) {
            if (minimized) {
                // The tools go with the calculator and come back with it.
                if (tool.window != nullptr && tool.window->isVisible()) {
                    tool.whileMinimized = true;
                    tool.window->hide();
                }
            } else {
                if (tool.whileMinimized) tool.window->ShowAgain();
                tool.whileMinimized = false;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qc
