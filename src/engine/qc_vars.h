// The variable store, the user function records and the calculator state
// (expression lines, user functions, result variable).
//
// How a front end uses them:
//
//   CTUVars vars;                        // or CTVars without notifications
//   CalcState calc(vars);                // 24 lines, current line 1
//   Expression& line = calc.CurrentLine();
//   line.LoadText("2A+1", 4);
//   Real x = line.EvaluateLine(0, calc.Env());   // 0: the line's own output variable
//   calc.StoreResult(line.OutputVariable(), x);
//
//   calc.NameUserFunction(1, "fa", "square plus one");   // slot 1 = code 74
//   calc.CurrentLine().LoadText("t^2+1", 5);
//   calc.DefineUserFunction(1);          // from the current line; kind 1
//   calc.KillUserFunction(1);
//
//   for (int code = tk::kT; code <= tk::kV9; ++code)      // list variables
//       if (vars.IsDefined(code)) show(DisplayName(code), vars.Get(code));
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Qc_Expr.h"
#include "engine/Qc_token.h"
#include "numeric/D_Real.h"

namespace qc {

// Values of the codes 143..209 and which of them are defined. The constants
// ("?", pi, e) and the parameters 196..200 are always defined.
class CTVars {
  public:
    CTVars();
    virtual ~CTVars() = default;
    CTVars(const CTVars&) = default;
    CTVars& operator=(const CTVars&) = default;

    // Only the always-defined codes stay defined; values are kept.
    virtual void ClearAll();
    // Codes above 215 are ignored.
    virtual void Kill(int code);
    virtual void KillSet(const CodeSet& codes);
    // Stores the value; only a finite value makes the code defined.
    virtual void Set(int code, Real value);

    Real Get(int code) const { return values_[Index(code)]; }
    const Real& Value(int code) const { return values_[Index(code)]; }
    bool IsDefined(int code) const {
        return code >= 0 && code < 216 && defined_.test(static_cast<std::size_t>(code));
    }
    CodeSet DefinedSet() const { return defined_; }

    // v1..vn from or to an array, without touching the defined set.
    void SetArguments(const Real* values, int n);
    void GetArguments(Real* values, int n) const;

  private:
    static std::size_t Index(int code);
    static CodeSet AlwaysDefined();

    std::array<Real, kLastValueCode - kFirstValueCode + 1> values_{};
    CodeSet defined_;
};

// What the calculator window implements to follow the store.
class VarsListener {
  public:
    virtual ~VarsListener() = default;
    // After clearing one, several or all variables: redraw everything.
    virtual void VariablesCleared() = 0;
    // After setting one variable: update its row.
    virtual void VariableSet(int code) = 0;
};

// The store of the calculator window: every change is reported to the listener.
class CTUVars : public CTVars {
  public:
    void SetListener(VarsListener* listener) { listener_ = listener; }

    void ClearAll() override;
    void Kill(int code) override;
    void KillSet(const CodeSet& codes) override;
    void Set(int code, Real value) override;

  private:
    VarsListener* listener_ = nullptr;
};

// A user function slot (codes 74..85, numbered 1..12).
struct Usr_Fun {
    std::string name;         // 2..5 characters, empty while unused
    std::string description;  // the hint of the slot's button
    int code = 0;
    int kind = 0;        // 0 undefined, 1 parameter t, 2..4 parameters t1..tn
    CompiledBlock body;  // parameter t is held as t1 (code 197)
};

// The calculator: lines, user functions, result variable and angle mode,
// reading and writing the variables of a store it does not own.
class CalcState {
  public:
    static constexpr int kMaxLines = 64;

    explicit CalcState(CTVars& vars, int lineCount = 24);
    CalcState(const CalcState&) = delete;
    CalcState& operator=(const CalcState&) = delete;

    // Clears all variables, lines and user functions; current line 1.
    void Reset();

    CTVars& Vars() { return vars_; }
    const CTVars& Vars() const { return vars_; }
    EvalEnv Env() { return EvalEnv{&vars_, functions_.data()}; }

    int LineCount() const { return lineCount_; }
    int CurrentLineNumber() const { return currentLine_; }
    // Wraps around: 0 selects the last line, LineCount() + 1 the first.
    void SelectLine(int k);
    Expression& Line(int n) { return lines_.at(static_cast<std::size_t>(n - 1)); }
    const Expression& Line(int n) const { return lines_.at(static_cast<std::size_t>(n - 1)); }
    Expression& CurrentLine() { return Line(currentLine_); }

    bool DegreeMode() const { return qc::DegreeMode(); }
    void SetDegreeMode(bool degrees) { qc::SetDegreeMode(degrees); }

    int ResultVariable() const { return resultVariable_; }
    void SetResultVariable(int code) { resultVariable_ = code; }
    // The value goes to `code` and to t; `code` becomes the result variable.
    void StoreResult(int code, Real x);
    // Kills the variable; killing the result variable also kills t.
    void KillVariable(int code);

    // Slots are numbered 1..12.
    const Usr_Fun& UserFunction(int slot) const;
    // Naming rule, then name and description.
    void NameUserFunction(int slot, const std::string& name, const std::string& description);
    // Defines the slot from the current line with its current name and
    // description. On failure the slot stays as it was. A body that would
    // make functions call each other in a ring is refused with "Illegal
    // user function nesting in" the slot's name.
    void DefineUserFunction(int slot);
    // The same from any line with a given name (used when loading).
    void DefineUserFunction(int slot, const std::string& name, const std::string& description,
                            Expression& line);
    // Refused while another defined function calls it.
    void KillUserFunction(int slot);

    // The texts written to the status file: "name:text" of a line (empty for
    // an empty line) and the regenerated text of a user function's body.
    std::string LineSaveText(int n) const;
    std::string BodyText(int slot) const;

  private:
    Usr_Fun& Slot(int slot);
    // True when the body calls the function of `code`, itself or through
    // the defined functions it calls.
    bool CallsFunction(const CompiledBlock& body, int code) const;
    void ApplyUsageRule(int slot);
    void MergeLinesUsing(int code);

    CTVars& vars_;
    int lineCount_;
    int currentLine_ = 1;
    int resultVariable_ = 0;
    std::vector<Expression> lines_;
    std::vector<Usr_Fun> functions_;
};

// The name rule of user functions: 2..5 characters, a lower-case letter and
// then lower-case letters or digits.
bool IsValidUserFunctionName(const std::string& name);

}  // namespace qc
