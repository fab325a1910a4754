// The "&1 Numerical" page of the calculator window: Integral, Derivative,
// Sum and Zero of the line as f(t) over the limits asked in the limits box,
// the Minimum or Maximum of the line over v1, v2, ..., and the systems of
// non-linear and differential equations chosen in the expression-set dialog.
// Every command runs between BeginComputation and EndComputation with the
// busy poll; results go to t as the window shows results, errors to the
// error window. The commands themselves are the workspace's
// NumericCommands.
#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <vector>

#include "graphics/d_range.h"
#include "ui/QC_ExSel.h"
#include "ui/Qc_NumCmd.h"

class QMenu;
class QPushButton;
class QWidget;

namespace qc {

class MessageWindows;
class TCalPanel;
class TExpSel;
class TLimitsBox;

// Draws the solutions of a differential system: integrates through
// run.integrate, collecting the drawn components, then draws them. Errors of
// the drawing are raised after the integration has succeeded.
using OdePlotter = std::function<void(const OdePlotRun& run)>;

class TNumPage : public QObject {
    Q_OBJECT
  public:
    // The operation tags of the page's buttons, in order.
    static constexpr int kFirstTag = 1;
    static constexpr int kLastTag = 7;

    TNumPage(TCalPanel& panel, MessageWindows& windows, QWidget& page, TLimitsBox& limits,
             TExpSel& sets);

    // With a plotter, ODE draws the lines marked as drawn through it;
    // without one it only integrates.
    void SetOdePlotter(OdePlotter plotter) { plotter_ = std::move(plotter); }

    // The button of an operation tag 1..7, null for another tag.
    QPushButton* Button(int tag) const;

    QMenu* MinMaxMenu() const { return pMinMax; }

  private:
    using LineCommand = Real (NumericCommands::*)(Expression&, const RangeValues&, const Poll&);

    void Select(int tag);
    // Integral, Derivative, Sum and Zero.
    void RunLineCommand(int tag, TRangeInp& record, LineCommand command);
    void OpenMinMaxMenu();
    void RunExtremum(ExtremumKind kind);
    void RunNonLinear();
    void RunOde();
    // Runs a system's checks over its lines (numbers); false after a fault,
    // which is shown.
    bool CheckSet(const std::vector<int>& numbers, int before,
                  const std::function<void(const SetLineVisitor&)>& check);
    // The lines that hold an expression.
    LineSet AvailableLines() const;
    void ShowError(const std::string& message);
    // After a command that moved the arguments: result panel and lists.
    void RefreshArguments();

    TCalPanel& panel_;
    MessageWindows& windows_;
    TLimitsBox& limits_;
    TExpSel& sets_;
    OdePlotter plotter_;
    std::array<QPushButton*, kLastTag> buttons_{};
    QMenu* pMinMax = nullptr;
};

}  // namespace qc
