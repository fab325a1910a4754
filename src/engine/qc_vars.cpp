/*
 * Holds the calculator's variable values and user functions. CTVars keeps one Real per value code
 * 143..209, plus a bit set recording which codes are defined; CTUVars forwards each change to an
 * optional listener. CalcState ties the store to the expression lines and to the twelve user
 * function slots. Naming, defining and killing a slot update the shared token table through
 * SetUserFunctionToken, and they refuse or roll back when another function depends on the slot,
 * which keeps the table, the slots and the compiled lines in step. Storing a result also sets t.
 */
#include "engine/qc_vars.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numeric/D_Error.h"
#include "numeric/D_Format.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

constexpr Real kPiValue = 0xC.90FDAA22168C235p-2L;
constexpr Real kEValue = 0xA.DF85458A2BB4A9Bp-2L;

bool InRange(int code, int low, int high) {
    return code >= low && code <= high;
}

}  // namespace

// ---- CTVars -------------------------------------------------------------------------------

CTVars::CTVars() : defined_(AlwaysDefined()) {
    // Undefined, pi and e get their values once, here; they keep them through ClearAll, which
    // resets only the defined set.
    values_[Index(tk::kUndefined)] = UndefinedValue();
    values_[Index(tk::kPi)] = kPiValue;
    values_[Index(tk::kE)] = kEValue;
}

// Codes 143 to 145 and 196 to 200 (the parameter t and t1..t4) count as defined from the start and
// after every ClearAll.
CodeSet CTVars::AlwaysDefined() {
    CodeSet set;
    for (int code : {tk::kUndefined, tk::kPi, tk::kE})
        set.set(static_cast<std::size_t>(code));
    for (int code = tk::kParamT; code <= tk::kT4; ++code)
        set.set(static_cast<std::size_t>(code));
    return set;
}

std::size_t CTVars::Index(int code) {
    // Maps a value code to its slot, for example kV1 (201) to 58; any other code throws instead of
    // indexing outside values_.
    if (!IsValueCode(code)) throw Error("Variable code out of range");
    return static_cast<std::size_t>(code - kFirstValueCode);
}

void CTVars::ClearAll() {
    // Values stay in values_; only the defined bits go back to the fixed set.
    defined_ = AlwaysDefined();
}

void CTVars::Kill(int code) {
    // Codes outside the 216-bit set are ignored, and codes that are not value codes are cleared
    // without error.
    if (code >= 0 && code < 216) defined_.reset(static_cast<std::size_t>(code));
}

void CTVars::KillSet(const CodeSet& codes) {
    // Every code in the set becomes undefined, including always-defined codes if they are in it.
    defined_ &= ~codes;
}

void CTVars::Set(int code, Real value) {
    values_[Index(code)] = value;
    // A non-finite value is still stored but does not set the defined bit; a bit set earlier is
    // left as it was.
    if (std::isfinite(value)) defined_.set(static_cast<std::size_t>(code));
}

void CTVars::SetArguments(const Real* values, int n) {
    // Copies at most nine arguments into v1..v9 (201..209) without touching the defined set; with
    // n below nine, the later slots keep their old values.
    for (int i = 0; i < n && i < 9; ++i)
        values_[Index(tk::kV1 + i)] = values[i];
}

void CTVars::GetArguments(Real* values, int n) const {
    for (int i = 0; i < n && i < 9; ++i)
        values[i] = values_[Index(tk::kV1 + i)];
}

// ---- CTUVars ------------------------------------------------------------------------------

void CTUVars::ClearAll() {
    // Each override applies the base change first and then notifies the listener, if one is set,
    // so it sees the new state; the kills report VariablesCleared as well.
    CTVars::ClearAll();
    if (listener_) listener_->VariablesCleared();
}

void CTUVars::Kill(int code) {
    CTVars::Kill(code);
    if (listener_) listener_->VariablesCleared();
}

void CTUVars::KillSet(const CodeSet& codes) {
    CTVars::KillSet(codes);
    if (listener_) listener_->VariablesCleared();
}

void CTUVars::Set(int code, Real value) {
    CTVars::Set(code, value);
    if (listener_) listener_->VariableSet(code);
}

// ---- User function names ------------------------------------------------------------------

bool IsValidUserFunctionName(const std::string& name) {
    // Accepts 2 to 5 characters, each a lower-case letter or a digit, with a letter first: f2
    // passes, 2f fails on its first character, and a fails on length.
    if (name.size() < 2 || name.size() > 5 || !IsLowerLetter(name[0])) return false;
    for (const char c : name) {
        if (!IsLowerLetter(c) && !IsDigit(c)) return false;
    }
    return true;
}

// ---- CalcState ----------------------------------------------------------------------------

CalcState::CalcState(CTVars& vars, int lineCount)
    : vars_(vars),
      lineCount_(std::clamp(lineCount, 1, kMaxLines)),
      lines_(static_cast<std::size_t>(lineCount_)),
      functions_(kUserFunctionCount) {
    // Slot n holds code 73 + n, so slot 1 is 74 and slot 12 is 85; each slot's token name starts
    // empty.
    for (int n = 1; n <= kUserFunctionCount; ++n) {
        functions_[static_cast<std::size_t>(n - 1)].code = tk::kUserFirst + n - 1;
        SetUserFunctionToken(tk::kUserFirst + n - 1, "", 0);
    }
}

void CalcState::Reset() {
    vars_.ClearAll();
    resultVariable_ = 0;
    for (Expression& line : lines_)
        line.Clear();
    // Every slot is emptied and its token name cleared, but it keeps its code.
    for (Usr_Fun& fun : functions_) {
        fun.name.clear();
        fun.description.clear();
        fun.kind = 0;
        fun.body = CompiledBlock{};
        SetUserFunctionToken(fun.code, "", 0);
    }
    currentLine_ = 1;
}

void CalcState::SelectLine(int k) {
    const int n = lineCount_;
    // Wraps k into 1..lineCount_ in both directions: with 5 lines, k = 0 gives 5 and k = 6 gives
    // 1.
    currentLine_ = ((k - 1) % n + n) % n + 1;
}

void CalcState::StoreResult(int code, Real x) {
    vars_.Set(code, x);
    // t always mirrors the last stored result, and resultVariable_ remembers which code that
    // result came from.
    vars_.Set(tk::kT, x);
    resultVariable_ = code;
}

void CalcState::KillVariable(int code) {
    vars_.Kill(code);
    // Killing the variable that holds the last result also kills t. Killing t drops the link, so a
    // later kill of the old variable leaves t alone.
    if (code == resultVariable_) {
        vars_.Kill(tk::kT);
        resultVariable_ = 0;
    }
    if (code == tk::kT) resultVariable_ = 0;
}

Usr_Fun& CalcState::Slot(int slot) {
    // Slots are numbered 1 to 12; anything else throws.
    if (slot < 1 || slot > kUserFunctionCount) throw Error("User function slot out of range");
    return functions_[static_cast<std::size_t>(slot - 1)];
}

const Usr_Fun& CalcState::UserFunction(int slot) const {
    if (slot < 1 || slot > kUserFunctionCount) throw Error("User function slot out of range");
    return functions_[static_cast<std::size_t>(slot - 1)];
}

void CalcState::MergeLinesUsing(int code) {
    for (Expression& line : lines_) {
        // Lines still in the Edited state are skipped; the others are merged only when their
        // compiled block contains the code.
        if (line.GetState() != Expression::State::Edited && line.Block().HasCode(code)) {
            line.Merge();
        }
    }
}

void CalcState::ApplyUsageRule(int slot) {
    // Throws a Token_Error naming the first defined function whose body uses this slot's code.
    // Only when none does are the lines using the code merged, so a refused rename or kill changes
    // nothing.
    const int code = Slot(slot).code;
    for (const Usr_Fun& other : functions_) {
        if (other.code != code && other.kind != 0 && other.body.HasCode(code)) {
            throw Token_Error("Cannot kill: function used in \"@\"", other.code);
        }
    }
    MergeLinesUsing(code);
}

void CalcState::NameUserFunction(int slot, const std::string& name,
                                 const std::string& description) {
    Usr_Fun& fun = Slot(slot);
    if (!IsValidUserFunctionName(name)) throw Error("Illegal user function name");
    // This name must differ from every table name from code 8 up, except the slot's own, so a user
    // function cannot shadow a built-in, a variable or another slot.
    for (int code = tk::kImplicitMul; code < kTokenCount; ++code) {
        if (code != fun.code && TokenEntry(code).name == name) {
            throw Error("This name is already used");
        }
    }
    // The usage rule runs before any field changes, so a refusal leaves the slot untouched;
    // keeping the same name skips the rule.
    if (name != fun.name) ApplyUsageRule(slot);
    fun.name = name;
    fun.description = description;
    SetUserFunctionToken(fun.code, fun.name, fun.kind);
}

void CalcState::DefineUserFunction(int slot) {
    const Usr_Fun& fun = Slot(slot);
    // Copies are taken because the overload overwrites the slot's name and description, and on
    // failure restores the whole slot, while it still reads these arguments.
    const std::string name = fun.name;
    const std::string description = fun.description;
    DefineUserFunction(slot, name, description, CurrentLine());
}

void CalcState::DefineUserFunction(int slot, const std::string& name,
                                   const std::string& description, Expression& line) {
    Usr_Fun& fun = Slot(slot);
    // Snapshot for the catch block, which restores the slot and its token entry on any exception.
    const Usr_Fun before = fun;
    try {
        fun.name = name;
        fun.description = description;
        // The name is entered in the token table before compiling, so the line can refer to this
        // function by name.
        SetUserFunctionToken(fun.code, name, fun.kind);
        line.Compile();
        CompiledBlock body = line.Block();
        // t (146) in the body becomes the parameter code 196, so the search below sees t and
        // t1..t4 as one range, 196..200.
        body.ReplaceCode(tk::kT, tk::kParamT);
        const CodeSet& used = body.UsedSet();
        int highest = 0;
        for (int code = tk::kParamT; code <= tk::kT4; ++code) {
            if (used.test(static_cast<std::size_t>(code))) highest = code;
        }
        int kind = 0;
        // t together with numbered parameters is refused whichever is highest.
        if (highest > tk::kParamT && used.test(tk::kParamT)) {
            throw Error("t cannot be used with t1...t4");
        }
        if (highest == 0) {
            throw Error("t or t1..t4 have to be used here");
        } else if (highest == tk::kParamT) {
            kind = 1;
        } else if (highest == tk::kT1) {
            throw Error("t has to be used here");
        } else {
            for (int code = tk::kT1; code <= highest; ++code) {
                if (!used.test(static_cast<std::size_t>(code))) {
                    throw Error("t1 has to be used t2 is, etc.");
                }
            }
            // Kind is the argument count: with t1, t2 and t3 used, highest is 199 and kind is 199
            // − 196 = 3. The loop above refuses gaps, such as t1 and t3 without t2.
            kind = highest - tk::kParamT;
        }
        // A one-argument body is stored with t1 in place of t, so every body reads its arguments
        // from t1 on; BodyText shows it as t again.
        body.ReplaceCode(tk::kParamT, tk::kT1);
        // A ring of calls could never be evaluated, nor any of its functions
        // killed: it is refused here, as binding would refuse it.
        if (CallsFunction(body, fun.code)) {
            throw Token_Error("Illegal user function nesting in \"@\"", fun.code);
        }
        body.Unbind();
        fun.body = body;
        fun.kind = kind;
        SetUserFunctionToken(fun.code, name, kind);
        // Lines compiled against another number of arguments are read again.
        if (before.kind != kind) MergeLinesUsing(fun.code);
    } catch (...) {
        fun = before;
        SetUserFunctionToken(fun.code, fun.name, fun.kind);
        throw;
    }
}

bool CalcState::CallsFunction(const CompiledBlock& body, int code) const {
    CodeSet visited;
    // Depth-first search through the stored bodies of the defined slots. visited keeps each callee
    // from being expanded twice, so rings among other functions end. Example: if the body calls g
    // and g's body contains code, the result is true.
    const auto reaches = [&](const auto& self, const CompiledBlock& from) -> bool {
        for (const Usr_Fun& callee : functions_) {
            if (!from.HasCode(callee.code)) continue;
            if (callee.code == code) return true;
            if (visited.test(static_cast<std::size_t>(callee.code))) continue;
            visited.set(static_cast<std::size_t>(callee.code));
            if (callee.kind != 0 && self(self, callee.body)) return true;
        }
        return false;
    };
    return reaches(reaches, body);
}

void CalcState::KillUserFunction(int slot) {
    // Runs first, so a refused kill leaves the name, body and token entry intact.
    ApplyUsageRule(slot);
    Usr_Fun& fun = Slot(slot);
    fun.name.clear();
    fun.description.clear();
    fun.kind = 0;
    fun.body = CompiledBlock{};
    SetUserFunctionToken(fun.code, "", 0);
}

std::string CalcState::LineSaveText(int n) const {
    const Expression& line = Line(n);
    const std::string text = line.Text();
    // An empty line gives empty save text; otherwise the output variable's name and a colon lead,
    // as in A:2+3.
    if (text.empty()) return {};
    return DisplayName(line.OutputVariable()) + ":" + text;
}

std::string CalcState::BodyText(int slot) const {
    const Usr_Fun& fun = UserFunction(slot);
    if (fun.kind == 0) return {};
    const CompiledBlock& body = fun.body;
    std::string text;
    int prev = tk::kNone;
    const int count = body.Count();
    for (int i = 1; i <= count; ++i) {
        const Node& node = body.NodeAt(i);
        const int code = node.code;
        // Follows the spacing used when tokenizing: an implied multiplication before ( or before a
        // name from pi to Z is dropped unless the code before it keeps it, so 2·(t is written 2(t.
        if (code == tk::kImplicitMul && i < count) {
            const int next = body.NodeAt(i + 1).code;
            const bool joins = next == tk::kOpen || InRange(next, tk::kPi, tk::kVarZ);
            if (joins && !KeepsImplicitMultiply(prev)) {
                prev = code;
                continue;
            }
        }
        std::string part;
        // Constants are formatted again from their stored value through ConstantText, which reads
        // the current angle mode.
        if (InRange(code, tk::kNumber, tk::kDmsConst)) {
            part = ConstantText(code, node.value);
        } else if (code == tk::kT1 && fun.kind == 1) {
            part = "t";
        } else {
            part = DisplayName(code);
        }
        // No space is written at the start, after codes 7 to 17, or after x#, y#, u#, v# and w#.
        // None is written before the implied multiplication or before the postfix operators up to
        // the factorial.
        const bool noSpace = prev == tk::kNone || InRange(prev, tk::kUnaryMinus, tk::kComma) ||
                             prev == tk::kXData || prev == tk::kYData ||
                             InRange(prev, tk::kUVec, tk::kWVec) ||
                             InRange(code, tk::kImplicitMul, tk::kFactorial);
        if (!noSpace) text += ' ';
        text += part;
        prev = code;
    }
    return text;
}

}  // namespace qc
