/*
 * Keeps the calculator's three tool windows: linear algebra, roots and hex. Roots and hex are
 * built only on first use, at their saved positions, and every built window follows the frame
 * setting. Each tools_ entry pairs a build accessor with a built accessor, so asking whether a
 * window exists never creates it. An event filter on the main window reopens the tools saved as
 * shown when the main window first appears, hides them when it is minimized and brings them back
 * when it is restored. Capture and StatusLoaded carry positions and shown flags out to and in from
 * WindowPositions.
 */
#include "ui/Qc_ToolWins.h"

#include <QEvent>
#include <QWidget>

#include "tools/Qc_Hexer_qt.h"
#include "tools/Qc_Root_qt.h"
#include "ui/Qc_Workspace.h"
#include "ui/qc_msgwins_qt.h"

namespace qc {

ToolWindows::ToolWindows(QWidget& main, Workspace& work, MessageWindows& windows,
                         std::function<int()> displayMode, LazyWindow linAlg)
    : QObject(&main),
      main_(main),
      work_(work),
      windows_(windows),
      displayMode_(std::move(displayMode)),
      placed_(work.positions) {
    // The linear algebra window comes lazily from the caller. For roots and hex, build creates the
    // window through Roots() or Hexer(), while built returns the pointer, which is null until
    // then.
    tools_[kLinAlg].window = std::move(linAlg);
    tools_[kRoots].window = {[this]() -> TToolWindow& { return Roots(); },
                             [this]() -> TToolWindow* { return roots_; }};
    tools_[kHexer].window = {[this]() -> TToolWindow& { return Hexer(); },
                             [this]() -> TToolWindow* { return hexer_; }};
    // Without this filter, eventFilter would never see the main window's Show and
    // WindowStateChange events.
    main.installEventFilter(this);
}

TToolWindow& ToolWindows::Build(int which) {
    TToolWindow* window = nullptr;
    WindowPosition place;
    if (which == kRoots) {
        // Parented to the main window, so Qt deletes the tool with it. Any which other than kRoots
        // builds the hex window.
        window = roots_ =
            new TRootPanel(work_.roots, displayMode_, windows_.Sounds(), windows_.Errors(), &main_);
        place = placed_.roots;
    } else {
        window = hexer_ = new THexPan(work_.hexer, windows_.Sounds(), windows_.Errors(), &main_);
        place = placed_.hexer;
    }
    // The linear algebra window's help goes through its page.
    connect(window, &TToolWindow::helpRequested, this, &ToolWindows::helpRequested);
    // A window built later takes framed_, so a SetFramed call made before the build still applies.
    window->SetFramed(framed_);
    window->move(place.x, place.y);
    return *window;
}

TRootPanel& ToolWindows::Roots() {
    if (roots_ == nullptr) Build(kRoots);
    return *roots_;
}

THexPan& ToolWindows::Hexer() {
    if (hexer_ == nullptr) Build(kHexer);
    return *hexer_;
}

bool ToolWindows::Tool::Showing() const {
    const TToolWindow* shown = window.built();
    // A tool hidden by minimizing counts as showing, so Capture records it as open while the
    // calculator is minimized.
    return (shown != nullptr && shown->isVisible()) || whileMinimized;
}

void ToolWindows::Present(TToolWindow& window) {
    // show() alone leaves a minimized window minimized, so it is restored first.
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
        if (TToolWindow* window = tool.window.built()) window->SetFramed(framed);
    }
}

void ToolWindows::Capture(WindowPositions& positions) const {
    // The linear algebra window's place is kept by its page as it moves.
    const auto placeOf = [](const QWidget* window, WindowPosition placed) {
        // A window never built keeps the position last loaded or given at construction.
        return window != nullptr ? WindowPosition{window->x(), window->y()} : placed;
    };
    positions.roots = placeOf(roots_, placed_.roots);
    positions.hexer = placeOf(hexer_, placed_.hexer);
    positions.linAlgShown = tools_[kLinAlg].Showing();
    positions.rootsShown = tools_[kRoots].Showing();
    positions.hexerShown = tools_[kHexer].Showing();
}

void ToolWindows::StatusLoaded(const WindowPositions& positions) {
    placed_ = positions;
    if (roots_ != nullptr) {
        roots_->move(positions.roots.x, positions.roots.y);
        roots_->Refresh();
    }
    if (hexer_ != nullptr) {
        hexer_->move(positions.hexer.x, positions.hexer.y);
        hexer_->Refresh();
    }
    // The shown flags decide reopening only before the first Show. A later load moves and
    // refreshes built windows but opens none.
    if (!mainShown_) {
        tools_[kLinAlg].atStart = positions.linAlgShown;
        tools_[kRoots].atStart = positions.rootsShown;
        tools_[kHexer].atStart = positions.hexerShown;
    }
}

bool ToolWindows::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &main_) return QObject::eventFilter(watched, event);
    // Reacts to the first Show only; build() creates any tool flagged to open at start.
    if (event->type() == QEvent::Show && !mainShown_) {
        mainShown_ = true;
        for (const Tool& tool : tools_) {
            if (tool.atStart) tool.window.build().ShowAgain();
        }
    } else if (event->type() == QEvent::WindowStateChange) {
        const bool minimized = main_.isMinimized();
        for (Tool& tool : tools_) {
            if (minimized) {
                // The tools go with the calculator and come back with it.
                TToolWindow* window = tool.window.built();
                if (window != nullptr && window->isVisible()) {
                    tool.whileMinimized = true;
                    window->hide();
                }
            } else {
                // Any state change that leaves the main window not minimized reopens the tools it
                // hid, and clears the flags.
                if (tool.whileMinimized) tool.window.build().ShowAgain();
                tool.whileMinimized = false;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qc
