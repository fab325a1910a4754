// The extras tool windows beside the calculator window: shown by its Extras
// menu, following its frame setting, hidden while it is minimized and shown
// again when it is restored, and placed (and, at start-up, shown again) as
// the status file says. The roots and computer math windows are built when
// first shown; their state lives in the workspace's models meanwhile, and
// the place a status file gives them is kept until they exist. The linear
// algebra window belongs to its page, which builds it when first needed.
#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "ui/Qc_init.h"

class QWidget;

namespace qc {

class MessageWindows;
class TRootPanel;
class THexPan;
class TToolWindow;
class Workspace;

class ToolWindows : public QObject {
    Q_OBJECT
  public:
    // A window built when first needed. The linear algebra window's page
    // builds (and places and opens) it; here it only follows the calculator
    // window like the others.
    struct LazyWindow {
        std::function<TToolWindow&()> build;
        // Nothing while not built.
        std::function<TToolWindow*()> built;
    };

    // The roots and computer math windows belong to main; displayMode gives
    // the calculator's display mode, which the roots grid follows.
    ToolWindows(QWidget& main, Workspace& work, MessageWindows& windows,
                std::function<int()> displayMode, LazyWindow linAlg);

    // The windows, built (hidden) when not yet built.
    TRootPanel& Roots();
    THexPan& Hexer();

    // "&Polynomial roots" and "&Computer math".
    void ShowRoots();
    void ShowHexer();
    // The calculator's frame setting ("Full").
    void SetFramed(bool framed);
    // Where the windows are and which are showing, for the status file.
    void Capture(WindowPositions& positions) const;
    // After a status file was loaded: the windows move to their places and
    // show the loaded state. The windows that were showing when the file
    // was saved are shown again when the calculator window first appears.
    void StatusLoaded(const WindowPositions& positions);

  signals:
    // F1 in a tool window.
    void helpRequested(const QString& topic);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A tool window and what the calculator window's life does to it.
    struct Tool {
        LazyWindow window;
        // Shown when the calculator window first appears.
        bool atStart = false;
        // Hidden while the calculator window is minimized.
        bool whileMinimized = false;

        // Showing, or hidden only because the calculator is minimized.
        bool Showing() const;
    };
    enum { kLinAlg, kRoots, kHexer, kToolCount };

    void Present(TToolWindow& window);
    // Builds the roots or computer math window.
    TToolWindow& Build(int which);

    QWidget& main_;
    Workspace& work_;
    MessageWindows& windows_;
    std::function<int()> displayMode_;
    TRootPanel* roots_ = nullptr;
    THexPan* hexer_ = nullptr;
    std::array<Tool, kToolCount> tools_;
    // Where a status file placed the windows not yet built.
    WindowPositions placed_;
    bool framed_ = true;
    bool mainShown_ = false;
};

}  // namespace qc
