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
    : QObject(&main), main_(main) {
    hexer_ = new THexPan(work.hexer, windows.Sounds(), windows.Errors(), &main);
    roots_ = new TRootPanel(work.roots, std::move(displayMode), windows.Sounds(), windows.Errors(),
                            &main);
    // The linear algebra window's help goes through its page.
    for (TToolWindow* window : std::initializer_list<TToolWindow*>{hexer_, roots_})
        connect(window, &TToolWindow::helpRequested, this, &ToolWindows::helpRequested);
    tools_[kLinAlg].window = &linAlg;
    tools_[kRoots].window = roots_;
    tools_[kHexer].window = hexer_;
    main.installEventFilter(this);
}

bool ToolWindows::Tool::Showing() const {
    return window->isVisible() || whileMinimized;
}

void ToolWindows::Present(TToolWindow& window) {
    if (window.isMinimized()) window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

void ToolWindows::ShowRoots() {
    Present(*roots_);
}

void ToolWindows::ShowHexer() {
    Present(*hexer_);
}

void ToolWindows::SetFramed(bool framed) {
    for (const Tool& tool : tools_)
        tool.window->SetFramed(framed);
}

void ToolWindows::Capture(WindowPositions& positions) const {
    // The linear algebra window's place is kept by its page as it moves.
    positions.roots = {roots_->x(), roots_->y()};
    positions.hexer = {hexer_->x(), hexer_->y()};
    positions.linAlgShown = tools_[kLinAlg].Showing();
    positions.rootsShown = tools_[kRoots].Showing();
    positions.hexerShown = tools_[kHexer].Showing();
}

void ToolWindows::StatusLoaded(const WindowPositions& positions) {
    roots_->move(positions.roots.x, positions.roots.y);
    hexer_->move(positions.hexer.x, positions.hexer.y);
    roots_->Refresh();
    hexer_->Refresh();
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
        for (const Tool& tool : tools_) {
            if (tool.atStart) tool.window->ShowAgain();
        }
    } else if (event->type() == QEvent::WindowStateChange) {
        const bool minimized = main_.isMinimized();
        for (Tool& tool : tools_) {
            if (minimized) {
                // The tools go with the calculator and come back with it.
                if (tool.window->isVisible()) {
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
