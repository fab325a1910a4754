/*
 * Runs the calculator's numerical commands on expression lines and keeps the arguments v1..v9, t
 * and the shared validity flag in a defined state whatever the outcome. The single-line commands
 * prepare the line in the function slot, call the library routine with kSlotFunction and store the
 * value in t. Extremum and the two systems first check which arguments the lines use (the systems
 * through AnalyseNonLinear or AnalyseOde, which compile a copy of each line via AnalyseSetLine);
 * the search then moves v1..vN through the store without notifications. Each command sets the
 * final or restored values once with notification at the end.
 */
#include "ui/Qc_NumCmd.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "mathlib/D_Calculus.h"
#include "numeric/D_Format.h"

namespace qc {
namespace {

constexpr int kArgumentCount = 9;

int ArgumentCode(int index) {
    // Index 1 maps to tk::kV1 and each later index to the next code, so index 3 gives kV1 + 2.
    return tk::kV1 + index - 1;
}

bool Uses(const CodeSet& used, int code) {
    return used.test(static_cast<std::size_t>(code));
}

// The highest k whose vk is in the set, 0 for none.
int HighestArgument(const CodeSet& used) {
    // Scans downward so the first hit is the answer: a set holding v1 and v3 gives 3.
    for (int k = kArgumentCount; k >= 1; --k) {
        if (Uses(used, ArgumentCode(k))) return k;
    }
    return 0;
}

// Clears v(n+1)..v9.
void ClearArgumentsAbove(CTVars& vars, int n) {
    CodeSet above;
    for (int k = n + 1; k <= kArgumentCount; ++k)
        above.set(static_cast<std::size_t>(ArgumentCode(k)));
    // With n = 9 the set is empty and the store is not called; n = 0 clears all nine.
    if (above.any()) vars.KillSet(above);
}

// Sets v1..vn through the store's notifying setter.
void SetArgumentsNotified(CTVars& vars, std::span<const Real> values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        vars.Set(ArgumentCode(static_cast<int>(i) + 1), values[i]);
}

// Values and defined flags of some variables, to put back after a failure.
class VariableBackup {
  public:
    VariableBackup(const CTVars& vars, std::span<const int> codes) {
        for (const int code : codes)
            saved_.push_back({code, vars.Get(code), vars.IsDefined(code)});
    }

    // A variable defined before is set back to its old value; one undefined before is killed only
    // if it has since become defined, and left alone otherwise.
    void Restore(CTVars& vars) const {
        for (const Saved& s : saved_) {
            if (s.defined) {
                vars.Set(s.code, s.value);
            } else if (vars.IsDefined(s.code)) {
                vars.Kill(s.code);
            }
        }
    }

  private:
    struct Saved {
        int code;
        Real value;
        bool defined;
    };
    std::vector<Saved> saved_;
};

std::array<int, kArgumentCount + 1> ArgumentsAndT() {
    std::array<int, kArgumentCount + 1> codes{};
    for (int k = 1; k <= kArgumentCount; ++k)
        codes[static_cast<std::size_t>(k - 1)] = ArgumentCode(k);
    // The tenth slot holds t, so a backup over these codes also brings back the previous result.
    codes[kArgumentCount] = tk::kT;
    return codes;
}

void CheckSetSize(std::size_t count) {
    // Systems take 1 to kMaxSystemLines lines; an empty or larger selection is refused before any
    // line is touched.
    if (count == 0) throw Error("No expressions selected");
    if (count > static_cast<std::size_t>(kMaxSystemLines)) throw Error("Too many lines selected");
}

// The arguments the lines name in their own text, read before binding: binding
// stops at the first argument not set, which would hide the set's own checks
// ("Too many of v1..v9 used", "All used v1..v9 must be initialized"). Nothing
// when a line does not compile: its own error comes first.
std::optional<CodeSet> ArgumentsNamed(std::span<Expression* const> lines) {
    CodeSet named;
    for (Expression* line : lines) {
        try {
            // A line that fails to compile ends the scan with nothing, so the per-line analysis
            // later reports that line's own error with the visitor pointing at it.
            line->Compile();
        } catch (const Error&) {
            return std::nullopt;
        }
        for (int k = 1; k <= kArgumentCount; ++k) {
            if (line->Block().HasCode(ArgumentCode(k)))
                named.set(static_cast<std::size_t>(ArgumentCode(k)));
        }
    }
    return named;
}

// A fault of the whole set, raised as after every line was checked.
[[noreturn]] void SetFault(std::size_t count, const SetLineVisitor& visit, const char* message) {
    // Every index is visited first, so the window ends up showing the last line, as if the fault
    // had been found after checking them all.
    for (std::size_t i = 0; visit && i < count; ++i)
        visit(i);
    throw Error(message);
}

// f(t) of the line prepared in the function slot.
constexpr auto kSlotFunction = [](Real t) { return slot::Ft(t); };

}  // namespace

// A line of an expression set, compiled with t as the parameter and bound.
// The analysis runs on a copy, so that the line itself keeps reading t as
// the variable t when it is evaluated later.
struct NumericCommands::AnalysedLine {
    CompiledBlock block;
    CodeSet used;
};

NumericCommands::AnalysedLine NumericCommands::AnalyseSetLine(Expression& line,
                                                              const EvalEnv& env) {
    // Compiling the original first makes a syntax error point into the real line; the set check
    // then runs on the copy, so the parameter reading of t never reaches the stored line.
    line.Compile();  // a syntax error places the cursor in the line itself
    Expression copy = line;
    NumericCommands::AnalysedLine result;
    result.used = copy.CheckExpressionSetLine(env);
    result.block = copy.Block();
    return result;
}

void NumericCommands::PutArgument(int index, Real value) {
    // An index outside 1..9 is ignored and leaves the validity flag as it was.
    if (index < 1 || index > kArgumentCount) return;
    calc_.Vars().Set(ArgumentCode(index), value);
    argumentsValid_ = false;
}

void NumericCommands::ClearArguments() {
    ClearArgumentsAbove(calc_.Vars(), 0);
    argumentsValid_ = false;
}

// ---- The line as f(t) ---------------------------------------------------------------------

Real NumericCommands::Integral(Expression& line, const RangeValues& range, const Poll& poll) {
    slot::PrepareFt(line, true, calc_.Env());
    const Real value = qc::Integral(kSlotFunction, range.value1, range.value2, range.value3, poll);
    // The result is stored only after the routine returns, so a failure or Abort leaves t
    // untouched.
    calc_.StoreResult(tk::kT, value);
    return value;
}

Real NumericCommands::Derivative(Expression& line, const RangeValues& range, const Poll& poll) {
    slot::PrepareFt(line, true, calc_.Env());
    const Real value = qc::Derivative(kSlotFunction, range.value1, range.value2, poll);
    calc_.StoreResult(tk::kT, value);
    return value;
}

Real NumericCommands::Sum(Expression& line, const RangeValues& range, const Poll& poll) {
    slot::PrepareFt(line, true, calc_.Env());
    const Real value = IndexedSum(kSlotFunction, range.value1, range.value2, range.value3, poll);
    calc_.StoreResult(tk::kT, value);
    return value;
}

Real NumericCommands::Zero(Expression& line, const RangeValues& range, const Poll& poll) {
    slot::PrepareFt(line, true, calc_.Env());
    const Real value = FindZero(kSlotFunction, range.value1, range.value2, range.value3, poll);
    calc_.StoreResult(tk::kT, value);
    return value;
}

// ---- Extremum -------------------------------------------------------------------------------

Real NumericCommands::Extremum(Expression& line, ExtremumKind kind, const ExtremumHooks& hooks) {
    CTVars& vars = calc_.Vars();
    line.Compile();
    CompiledBlock block = line.Block();
    CodeSet used;
    // Binding fills used with the codes the block reads and checks that the arguments it names are
    // defined and finite.
    block.Bind(calc_.Env(), CodeSet{}, used);
    for (int code = tk::kT1; code <= tk::kT4; ++code) {
        if (Uses(used, code)) throw Error("t1..t4 cannot be used here");
    }
    const int n = HighestArgument(used);
    if (n == 0) throw Error("v1..v9 have to be used here");
    // Every argument below the highest must appear: a line using v1 and v3 gives n = 3 and fails
    // on v2.
    for (int k = 1; k < n; ++k) {
        if (!Uses(used, ArgumentCode(k))) throw Error("Too few of v1..v9 used");
    }

    const auto codes = ArgumentsAndT();
    // The backup is taken before v(n+1)..v9 are cleared, so restoring brings those back too, along
    // with t.
    const VariableBackup backup(vars, codes);
    const bool validBefore = argumentsValid_;
    ClearArgumentsAbove(vars, n);
    // The flag is set before the search so that a kept partial point counts as valid; rejecting it
    // puts the old flag back.
    argumentsValid_ = true;

    // Binding has checked that v1..vn are defined and finite.
    std::array<Real, kArgumentCount> point{};
    vars.GetArguments(point.data(), n);
    const std::span<Real> x(point.data(), static_cast<std::size_t>(n));
    // A maximum is found as the minimum of -f: a peak of 5 becomes -5 for FindMinimum and sign
    // turns the result back into 5; progress gets the value turned back the same way.
    const Real sign = kind == ExtremumKind::Maximum ? -1 : 1;

    auto objective = [&](std::span<const Real> at) {
        vars.SetArguments(at.data(), n);
        return sign * block.EvaluateWithParams(0, 0, 0, 0);
    };
    auto progress = [&](std::span<const Real> at, Real value) {
        if (hooks.progress) hooks.progress(at, sign * value);
        if (hooks.poll) hooks.poll();
    };

    auto fail = [&](const Error* error) {
        // With no keepPartial hook keep is false, so the arguments and t are restored.
        const bool keep = hooks.keepPartial && hooks.keepPartial(error);
        if (keep) {
            SetArgumentsNotified(vars, x);
        } else {
            backup.Restore(vars);
            argumentsValid_ = validBefore;
        }
        // The return tells the caller whether a hook existed, that is whether the failure has
        // already been reported.
        return static_cast<bool>(hooks.keepPartial);
    };

    Real value = 0;
    try {
        value = sign * FindMinimum(objective, x, WorkingAccuracy(), WorkingAccuracy(), progress);
    } catch (const Error& e) {
        // When a hook exists the library error becomes the silent Abort, whether or not the point
        // was kept; without one the error passes on unchanged.
        if (fail(&e)) throw Abort();
        throw;
    } catch (...) {
        // Any other exception, such as an Abort raised by poll or progress, lets the hook decide
        // with a null error and is always rethrown.
        fail(nullptr);
        throw;
    }
    // On success the point in x is written once through the notifying setter, then t receives the
    // extremum value.
    SetArgumentsNotified(vars, x);
    calc_.StoreResult(tk::kT, value);
    return value;
}

// ---- Systems ------------------------------------------------------------------------------

std::vector<NumericCommands::AnalysedLine> NumericCommands::AnalyseNonLinear(
    std::span<Expression* const> lines, const SetLineVisitor& visit) {
    CheckSetSize(lines.size());
    // The flag is cleared before any check, so even a set that fails its checks leaves the
    // arguments invalid.
    argumentsValid_ = false;

    if (const auto named = ArgumentsNamed(lines);
        named && HighestArgument(*named) > static_cast<int>(lines.size())) {
        SetFault(lines.size(), visit, "Too many of v1..v9 used");
    }
    std::vector<AnalysedLine> set;
    set.reserve(lines.size());
    CodeSet usedByAll;
    for (Expression* line : lines) {
        if (visit) visit(set.size());
        set.push_back(AnalyseSetLine(*line, calc_.Env()));
        const CodeSet& used = set.back().used;
        if (HighestArgument(used) == 0) throw Error("v1..v9 have to be used here");
        // kParamT is t read as the parameter, which has no meaning in an algebraic system.
        if (Uses(used, tk::kParamT)) throw Error("t cannot be used here");
        usedByAll |= used;
    }
    const int n = static_cast<int>(set.size());
    if (HighestArgument(usedByAll) > n) throw Error("Too many of v1..v9 used");
    for (int k = 1; k <= n; ++k) {
        // Together the lines must use exactly v1..vN: two lines that both use only v2 fail here on
        // v1.
        if (!Uses(usedByAll, ArgumentCode(k))) throw Error("Too few of v1..v9 used");
    }
    ClearArgumentsAbove(calc_.Vars(), n);
    return set;
}

void NumericCommands::CheckNonLinear(std::span<Expression* const> lines,
                                     const SetLineVisitor& visit) {
    AnalyseNonLinear(lines, visit);
}

Real NumericCommands::NonLinear(std::span<Expression* const> lines, const Poll& poll,
                                const SetLineVisitor& visit) {
    std::vector<AnalysedLine> set = AnalyseNonLinear(lines, visit);
    CTVars& vars = calc_.Vars();
    const int n = static_cast<int>(set.size());

    // Every one of v1..vN is used, so binding has checked that it is defined.
    std::array<Real, kArgumentCount> start{};
    vars.GetArguments(start.data(), n);
    // The solver works on solution while start keeps the starting values for the failure path.
    std::array<Real, kArgumentCount> solution = start;
    const std::span<Real> x(solution.data(), static_cast<std::size_t>(n));

    auto system = [&](std::span<const Real> at, std::span<Real> fx) {
        vars.SetArguments(at.data(), n);
        for (std::size_t i = 0; i < set.size(); ++i)
            fx[i] = set[i].block.EvaluateWithParams(0, 0, 0, 0);
    };
    Real residual = 0;
    try {
        // The solver's tolerance is ten times the working accuracy; it returns the residual
        // max-norm, which goes to t.
        residual = SolveNonLinear(system, x, 10 * WorkingAccuracy(), poll);
    } catch (...) {
        // Only v1..vN go back to their starting values; v(N+1)..v9 were already cleared and the
        // flag already cleared by the analysis.
        SetArgumentsNotified(vars, std::span<const Real>(start.data(), x.size()));
        throw;
    }
    SetArgumentsNotified(vars, x);
    calc_.StoreResult(tk::kT, residual);
    argumentsValid_ = true;
    return residual;
}

std::vector<NumericCommands::AnalysedLine> NumericCommands::AnalyseOde(
    std::span<const OdeEquation> equations, const SetLineVisitor& visit) {
    CheckSetSize(equations.size());
    CTVars& vars = calc_.Vars();
    argumentsValid_ = false;

    const int n = static_cast<int>(equations.size());
    std::vector<Expression*> lines;
    for (const OdeEquation& equation : equations)
        lines.push_back(equation.line);
    if (const auto named = ArgumentsNamed(lines)) {
        if (HighestArgument(*named) > n) SetFault(lines.size(), visit, "Too many of v1..v9 used");
        for (int k = 1; k <= n; ++k) {
            // Binding would stop at the first unset argument, so unset ones named in the text are
            // reported here as a fault of the whole set.
            if (Uses(*named, ArgumentCode(k)) && !vars.IsDefined(ArgumentCode(k)))
                SetFault(lines.size(), visit, "All used v1..v9 must be initialized");
        }
    }
    std::vector<AnalysedLine> set;
    set.reserve(equations.size());
    CodeSet usedByAll;
    CodeSet assigned;
    int highestAssigned = 0;
    for (const OdeEquation& equation : equations) {
        if (visit) visit(set.size());
        set.push_back(AnalyseSetLine(*equation.line, calc_.Env()));
        usedByAll |= set.back().used;
        const int k = equation.argument - tk::kV1 + 1;
        // The assigned argument must be one of v1..v9 and no two equations may share one.
        if (k < 1 || k > kArgumentCount || Uses(assigned, equation.argument)) {
            throw Error("Wrong assignment of v1..v9 to expressions");
        }
        assigned.set(static_cast<std::size_t>(equation.argument));
        highestAssigned = std::max(highestAssigned, k);
    }
    if (HighestArgument(usedByAll) > n) throw Error("Too many of v1..v9 used");
    // With distinct assignments from v1..v9, a highest assignment equal to n means exactly v1..vN
    // are covered: two equations for v1 and v3 give 3 and fail here.
    if (highestAssigned != n) throw Error("Too few of v1..v9 used");
    for (int k = 1; k <= n; ++k) {
        // Every one of v1..vN must be defined, even one no line names, because all of them form
        // the starting state.
        if (!vars.IsDefined(ArgumentCode(k))) throw Error("All used v1..v9 must be initialized");
    }
    ClearArgumentsAbove(vars, n);
    return set;
}

void NumericCommands::CheckOde(std::span<const OdeEquation> equations,
                               const SetLineVisitor& visit) {
    AnalyseOde(equations, visit);
}

Real NumericCommands::Ode(std::span<const OdeEquation> equations, const RangeValues& range,
                          const OdeOutput& output, const Poll& poll) {
    // No visitor is passed, so the checks here do not move the window's shown line.
    std::vector<AnalysedLine> set = AnalyseOde(equations, {});
    CTVars& vars = calc_.Vars();
    const int n = static_cast<int>(equations.size());

    std::array<Real, kArgumentCount> start{};
    vars.GetArguments(start.data(), n);
    std::array<Real, kArgumentCount> state = start;
    const std::span<Real> v(state.data(), static_cast<std::size_t>(n));

    // t arrives as the parameter of each line; v1..vN are read from the store.
    auto derivatives = [&](std::span<const Real> at, Real t, std::span<Real> dvdt) {
        vars.SetArguments(at.data(), n);
        for (std::size_t i = 0; i < set.size(); ++i) {
            // Each derivative lands at its argument's index, not at its line's: an equation for v2
            // on the first line writes dvdt[1].
            dvdt[static_cast<std::size_t>(equations[i].argument - tk::kV1)] =
                set[i].block.EvaluateWithParams(t, 0, 0, 0);
        }
    };
    // Each accepted step is shown to the output first and then poll runs, so an Abort from poll
    // ends the integration after the step has been drawn.
    const OdeOutput stepDone = [&](std::span<const Real> at, Real t) {
        if (output) output(at, t);
        if (poll) poll();
    };
    try {
        Integrate(derivatives, v, kOdeOutputCount, stepDone, range.value3, range.value2,
                  range.value1, poll);
    } catch (...) {
        // A failure puts v1..vN back to the values the integration started from; the flag stays
        // cleared from the analysis.
        SetArgumentsNotified(vars, std::span<const Real>(start.data(), v.size()));
        throw;
    }
    SetArgumentsNotified(vars, v);
    // t and the return value are the end of the range, value2, not a component of the final state.
    calc_.StoreResult(tk::kT, range.value2);
    argumentsValid_ = true;
    return range.value2;
}

}  // namespace qc
