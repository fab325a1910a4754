// The numerical commands of the calculator, free of any window: integral,
// derivative, sum and zero of a line read as f(t), the extremum of a line
// over the arguments v1..vn it uses, and the systems of non-linear equations
// and of differential equations built from several lines.
//
// Each command checks its lines, runs the library routine with the caller's
// poll, stores the result and leaves the variables as follows:
//
//   command      success                               failure or Abort
//   Integral,    t := the value                        nothing changed
//   Derivative,
//   Sum, Zero
//   Extremum     v1..vn := the point found, v(n+1)..v9 keepPartial decides:
//                cleared, t := the extremum value,     v1..vn := the point
//                arguments valid                       reached, or v1..v9 and
//                                                      t as before the search
//   NonLinear    v1..vN := the solution, v(N+1)..v9    v1..vN as before,
//                cleared, t := the residual max-norm,  v(N+1)..v9 cleared,
//                arguments valid                       arguments invalid
//   Ode          v1..vN := the values at To, v(N+1)..  v1..vN := the starting
//                v9 cleared, t := To, arguments valid  values, v(N+1)..v9
//                                                      cleared, arguments
//                                                      invalid
//
// "Stores" means CalcState::StoreResult(t, value): t becomes the result
// variable, so the caller only has to redraw its result panel. While a
// command runs, the arguments are moved through the store without
// notifications; they are set (and so notified) once at the end.
//
// The window's use, for example:
//
//   NumericCommands& num = ...;             // lives as long as the calculator
//   num.Integral(calc.CurrentLine(), {r.Value(1), r.Value(2), r.Value(3)}, busyPoll);
//   showResultPanel();                      // t holds the integral
//
//   std::vector<Expression*> set = {&calc.Line(2), &calc.Line(5)};
//   num.NonLinear(set, busyPoll);           // v1, v2 and t
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/Qc_Expr.h"
#include "engine/qc_vars.h"
#include "mathlib/D_Ode.h"
#include "mathlib/D_Solve.h"
#include "numeric/D_Error.h"
#include "numeric/D_Real.h"

namespace qc {

// The values a range record (TRangeInp) hands a command, fields 1..3 of its
// limits box: From, To and Accuracy (integral, zero, differential
// equations), From, To and Step (sum), Argument and Initial step
// (derivative). A window passes {r.Value(1), r.Value(2), r.Value(3)}.
struct RangeValues {
    Real value1 = 0;
    Real value2 = 0;
    Real value3 = 0;
};

// Most lines of a non-linear or differential system.
inline constexpr int kMaxSystemLines = 9;

// One line of a differential system and the argument (v1..v9, codes 201..209)
// whose derivative dv/dt it gives.
struct OdeEquation {
    Expression* line = nullptr;
    int argument = 0;
};

enum class ExtremumKind { Minimum, Maximum };

// What the extremum search reports while it runs and asks when it fails.
struct ExtremumHooks {
    // Called between the search's steps; may throw Abort.
    Poll poll;
    // Shown the best point and value so far (the value as the user reads it,
    // so a maximum is shown as a maximum). Optional; may throw Abort.
    ExtremumProgress progress;
    // Called once the search itself has failed, with its error, or with null
    // when it was interrupted; the point reached is already in v1..vn.
    // Returns true to keep it, false to go back to the arguments and t from
    // before the search. When given, it has reported the failure itself, so
    // the command then ends with the silent Abort. When absent, the
    // arguments are restored and the failure passes on unchanged.
    std::function<bool(const Error* error)> keepPartial;
};

// Called with the index (0-based) of each line of a set just before the line
// is compiled and checked, so that a window can make that line the one it
// shows: a fault found in it is then shown where it is.
using SetLineVisitor = std::function<void(std::size_t index)>;

// What a window needs to draw the solutions of a differential system while it
// is integrated: the range, for each line whose solution is drawn (in line
// order) the index of its argument in the state (0 for v1), and the
// integration itself, which calls the output after every accepted step and
// raises on failure exactly as NumericCommands::Ode does.
struct OdePlotRun {
    Real from = 0;
    Real to = 0;
    std::vector<int> components;
    std::function<void(const OdeOutput& output)> integrate;
};

class NumericCommands {
  public:
    // The arguments' validity flag is the commands' own.
    explicit NumericCommands(CalcState& calc) : calc_(calc), argumentsValid_(ownFlag_) {}
    // The flag lives elsewhere (the status file's "ArgOK"), so that the
    // argument page and the commands share it.
    NumericCommands(CalcState& calc, bool& argumentsValid)
        : calc_(calc), argumentsValid_(argumentsValid) {}
    NumericCommands(const NumericCommands&) = delete;
    NumericCommands& operator=(const NumericCommands&) = delete;

    // Whether v1..v9 hold the result of the last extremum or system command
    // (saved as "ArgOK"). A put into an argument or clearing them ends it.
    bool ArgumentsValid() const { return argumentsValid_; }
    void SetArgumentsValid(bool valid) { argumentsValid_ = valid; }
    // Stores a value in v1..v9 (index 1..9) and marks the arguments invalid.
    void PutArgument(int index, Real value);
    // Clears v1..v9 and marks them invalid.
    void ClearArguments();

    // The line as f(t) over the range; each requires t ("t has to be used
    // here") and refuses t1..t4. The value also goes to t.
    Real Integral(Expression& line, const RangeValues& range, const Poll& poll = {});
    Real Derivative(Expression& line, const RangeValues& range, const Poll& poll = {});
    Real Sum(Expression& line, const RangeValues& range, const Poll& poll = {});
    Real Zero(Expression& line, const RangeValues& range, const Poll& poll = {});

    // The minimum or maximum of the line over v1..vn, n the highest argument
    // it uses, starting from their values; t, if used, is read as the
    // variable t. Raises "v1..v9 have to be used here" when it uses none and
    // "Too few of v1..v9 used" when it skips one below vn. The value also
    // goes to t.
    Real Extremum(Expression& line, ExtremumKind kind, const ExtremumHooks& hooks = {});

    // Solves the lines = 0 for v1..vN, N the number of lines (1..9), starting
    // from the values of v1..vN. Every line must use one of v1..v9 and not t,
    // and together they must use exactly v1..vN. Returns the residual, which
    // also goes to t.
    Real NonLinear(std::span<Expression* const> lines, const Poll& poll = {},
                   const SetLineVisitor& visit = {});
    // The checks of NonLinear alone: they mark the arguments invalid and
    // clear v(N+1)..v9 as NonLinear does.
    void CheckNonLinear(std::span<Expression* const> lines, const SetLineVisitor& visit = {});

    // Integrates dv/dt = line for the argument assigned to each line, from
    // t = value1 to value2 with the relative accuracy value3, starting from
    // the values of v1..vN. The assignment must cover exactly v1..vN, no line
    // may use an argument above vN, and v1..vN must be defined. output is
    // shown v1..vN and t after every accepted step (for a plot), then poll
    // runs. Returns value2, which also goes to t.
    Real Ode(std::span<const OdeEquation> equations, const RangeValues& range,
             const OdeOutput& output = {}, const Poll& poll = {});
    // The checks of Ode alone, before its range is asked: they mark the
    // arguments invalid and clear v(N+1)..v9 as Ode does.
    void CheckOde(std::span<const OdeEquation> equations, const SetLineVisitor& visit = {});

  private:
    struct AnalysedLine;
    static AnalysedLine AnalyseSetLine(Expression& line, const EvalEnv& env);
    std::vector<AnalysedLine> AnalyseNonLinear(std::span<Expression* const> lines,
                                               const SetLineVisitor& visit);
    std::vector<AnalysedLine> AnalyseOde(std::span<const OdeEquation> equations,
                                         const SetLineVisitor& visit);

    CalcState& calc_;
    bool ownFlag_ = false;
    bool& argumentsValid_;
};

}  // namespace qc
