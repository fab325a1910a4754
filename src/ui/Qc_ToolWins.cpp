#include "ui/Qc_ToolWins.h"

#include <QEvent>
#include <QWidget>

#include "tools/Qc_Hexer_qt.h"
#include "tools/Qc_Root_qt.h"
#include "ui/Qc_Workspace.h"
#include "ui/qc_msgwins_qt.h"

namespace qc {

ToolWindows::ToolWindows(QWidget& main, Workspace& work, MessageWindows& windows,
                         std::function<int()> displayMode)
    : QObject(&main), main_(main) {
    hexer_ = new THexPan(work.hexer, windows.Sounds(), windows.Errors(), &main);
    roots_ = new TRootPanel(work.roots, std::move(displayMode), windows.Sounds(), windows.Errors(),
                            &main);
    for (TToolWindow* window : std::initializer_list<TToolWindow*>{hexer_, roots_})
        connect(window, &TToolWindow::helpRequested, this, &ToolWindows::helpRequested);
    main.installEventFilter(this);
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
    roots_->SetFramed(framed);
    hexer_->SetFramed(framed);
}

void ToolWindows::Capture(WindowPositions& positions) const {
    positions.roots = {roots_->x(), roots_->y()};
    positions.hexer = {hexer_->x(), hexer_->y()};
    positions.rootsShown = roots_->isVisible() || rootsWhileMinimized_;
    positions.hexerShown = hexer_->isVisible() || hexerWhileMinimized_;
}

void ToolWindows::StatusLoaded(const WindowPositions& positions) {
    roots_->move(positions.roots.x, positions.roots.y);
    hexer_->move(positions.hexer.x, positions.hexer.y);
    roots_->Refresh();
    hexer_->Refresh();
    if (!mainShown_) {
        rootsAtStart_ = positions.rootsShown;
        hexerAtStart_ = positions.hexerShown;
    }
}

bool ToolWindows::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &main_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Show && !mainShown_) {
        mainShown_ = true;
        if (rootsAtStart_) roots_->ShowAgain();
        if (hexerAtStart_) hexer_->ShowAgain();
    } else if (event->type() == QEvent::WindowStateChange) {
        if (main_.isMinimized()) {
            // The tools go with the calculator and come back with it.
            rootsWhileMinimized_ = roots_->isVisible();
            hexerWhileMinimized_ = hexer_->isVisible();
            if (rootsWhileMinimized_) roots_->hide();
            if (hexerWhileMinimized_) hexer_->hide();
        } else {
            if (rootsWhileMinimized_) roots_->ShowAgain();
            if (hexerWhileMinimized_) hexer_->ShowAgain();
            rootsWhileMinimized_ = false;
            hexerWhileMinimized_ = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qc
