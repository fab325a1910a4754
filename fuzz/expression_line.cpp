// An expression line as typed: in a cleared calculator, in both angle modes, it
// compiles and evaluates or fails with an Error and nothing else; a failed
// line keeps its cursor within its text; a line that evaluated shows a text
// that reads again, settling after one more reading; its result shows in
// every display format. The same line as a user function, and as the f(t) of
// the numerical tools, is called with several arguments, and a value computed
// from an earlier evaluation's cached nodes is the value a fresh evaluation
// gives: the arguments come in an order taken from the input, failing ones
// among them, so that what one failed evaluation leaves behind meets the
// next.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <variant>

#include "engine/Qc_Expr.h"
#include "engine/Qc_library.h"
#include "engine/Qc_token.h"
#include "fuzz_check.h"
#include "numeric/D_Error.h"
#include "numeric/D_Format.h"
#include "ui/Qc_Workspace.h"
#include "ui/Qc_status.h"

namespace qc::fuzz {
namespace {

// The values of the calculator: some variables set, so that lines get past
// binding, and some not, so that "Variable @ not set" is reached too.
void SetUpValues(Workspace& work) {
    static constexpr Real kLetterValues[] = {2.0L,  -3.0L, 0.1L,  1E300L, 1E-300L, 0.0L,
                                             -0.5L, 7.0L,  1E18L, 0.75L,  -1E-10L, 45.0L};
    int k = 0;
    for (int code = tk::kVarA; code <= tk::kVarZ; code += 2)
        work.vars.Set(code, kLetterValues[k++ % std::size(kLetterValues)]);
    work.vars.Set(tk::kT, 0.5L);
    for (int code = tk::kV1; code <= tk::kV9; ++code)
        work.vars.Set(code, static_cast<Real>(code - tk::kV1) - 2.5L);
    work.vars.Set(tk::kA0, 1.0L);
    work.vars.Set(tk::kA0 + 1, -2.0L);
    work.data.SetMode(BufMode::XY, true);
    for (int i = 1; i <= 5; ++i)
        work.data.Append(static_cast<Real>(i), static_cast<Real>(i * i) - 3.0L);
}

// Only qc::Error may leave the engine.
template <typename Action>
std::optional<std::string> Failure(Action&& action) {
    try {
        action();
        return std::nullopt;
    } catch (const Error& e) {
        return std::string(e.what());
    } catch (const std::exception& e) {
        Fail("only Error leaves the engine", e.what());
    } catch (...) {
        Fail("only Error leaves the engine");
    }
}

void CheckFormats(Real x) {
    for (int mode = kDefault; mode <= kHrsMinSec; ++mode) {
        for (const DisplayFormat f : {DisplayFormat{mode, 26, 18}, DisplayFormat{mode, 19, 15},
                                      DisplayFormat{mode, 8, 3}}) {
            std::string text;
            const auto failure = Failure([&] { text = Format(f, x); });
            Require(failure.has_value() || !text.empty(), "a format gives some text");
        }
    }
    std::string compact;
    Failure([&] { compact = Compact(0, x); });
}

bool SameBits(Real a, Real b) {
    return std::memcmp(&a, &b, 10) == 0;
}

// A value or the message of the failure.
using Outcome = std::variant<Real, std::string>;

bool SameOutcome(const Outcome& a, const Outcome& b) {
    if (a.index() != b.index()) return false;
    if (const Real* x = std::get_if<Real>(&a)) return SameBits(*x, std::get<Real>(b));
    return std::get<std::string>(a) == std::get<std::string>(b);
}

Outcome FtAt(Real t) {
    Real y = 0;
    if (auto failure = Failure([&] { y = slot::Ft(t); })) return *failure;
    return y;
}

bool DrawsAtRandom(const CompiledBlock& block) {
    return block.HasCode(tk::kRan) || block.HasCode(tk::kRgau) || block.HasCode(tk::kRpoi) ||
           block.HasCode(tk::kRgam);
}

// The block or a user function it calls (or one those call) draws random numbers.
bool HasRandomDraw(const CalcState& calc, const CompiledBlock& block, int depth = 0) {
    if (DrawsAtRandom(block)) return true;
    if (depth > kUserFunctionCount) return false;
    for (int slot = 1; slot <= kUserFunctionCount; ++slot) {
        const Usr_Fun& f = calc.UserFunction(slot);
        if (f.kind != 0 && block.HasCode(f.code) && HasRandomDraw(calc, f.body, depth + 1))
            return true;
    }
    return false;
}

// The arguments of f(t): ordinary ones and ones where most lines fail
// (overflow, poles in degrees, beyond any result).
constexpr Real kArgumentPool[] = {0.0L,  1.5L,  -2.25L,  1E10L,   0.5L,   20000.0L,
                                  -1.0L, 90.0L, 1E-300L, 1E4000L, 710.0L, -0.75L};
constexpr std::size_t kArgumentCount = 10;
using Arguments = std::array<Real, kArgumentCount>;

// The order of the arguments, from the input's hash.
Arguments ArgumentsFrom(std::uint32_t hash) {
    Arguments arguments{};
    std::uint32_t state = hash | 1u;
    for (Real& a : arguments) {
        state = state * 1664525u + 1013904223u;
        a = kArgumentPool[(state >> 16) % std::size(kArgumentPool)];
    }
    return arguments;
}

// Evaluates the line as typed; on success, its canonical text evaluates to
// the same text.
void CheckLine(Workspace& work, const std::string& text, int cursor) {
    Expression& line = work.calc.CurrentLine();
    line.LoadText(text, cursor);
    Real x = 0;
    const auto failure = Failure([&] { x = line.EvaluateLine(tk::kT, work.calc.Env()); });
    const std::string shown = line.Text();
    Require(line.Cursor() <= static_cast<int>(shown.size()), "the cursor stays within the text",
            shown);
    if (failure) return;
    Require(shown.size() < kMaxLineLength, "a compiled line is shorter than its limit", shown);
    work.calc.StoreResult(line.OutputVariable(), x);
    CheckFormats(x);

    Expression again;
    again.LoadText(shown, 0);
    const auto second = Failure([&] { again.Compile(); });
    Require(!second.has_value(), "a line's own text compiles", shown);
    // One more reading may still change the text: a degrees-minutes-seconds
    // constant of whole degrees is written 15122°, which reads back as a
    // degree constant, written 1.5122E4°. After that the text stays.
    Expression third;
    third.LoadText(again.Text(), 0);
    Require(!Failure([&] { third.Compile(); }).has_value(), "a line's text compiles again",
            again.Text());
    Require(third.Text() == again.Text(), "a line's text settles after one more reading",
            again.Text());
}

// The line as the f(t) of the numerical tools: a value worked out from the
// cached nodes of an earlier argument is the value of a fresh evaluation.
void CheckSlot(Workspace& work, const std::string& text, const Arguments& arguments) {
    Expression line;
    line.LoadText(text, 0);
    if (Failure([&] { slot::PrepareFt(line, false, work.calc.Env()); })) return;
    if (HasRandomDraw(work.calc, slot::Block())) {
        for (const Real t : {0.0L, 1.5L})
            FtAt(t);
        return;
    }
    Outcome incremental[kArgumentCount];
    for (std::size_t i = 0; i < kArgumentCount; ++i)
        incremental[i] = FtAt(arguments[i]);
    for (std::size_t i = 0; i < kArgumentCount; ++i) {
        Expression fresh;
        fresh.LoadText(text, 0);
        if (Failure([&] { slot::PrepareFt(fresh, false, work.calc.Env()); })) {
            Fail("a line prepares again", text);
        }
        Require(SameOutcome(FtAt(arguments[i]), incremental[i]),
                "f(t) from cached nodes equals a fresh evaluation", text);
    }
    Failure([&] {
        Expression pair;
        pair.LoadText(text, 0);
        slot::PrepareFt1t2(pair, work.calc.Env());
        slot::Ft1t2(0.25L, -4.0L);
        slot::Ft1t2(3.0L, -4.0L);
    });
}

// The line as user function "fz", called by a line and by another function,
// and as f(t) inside conditionals and with a pending operand.
void CheckUserFunction(Workspace& work, const std::string& text, const Arguments& arguments) {
    CalcState& calc = work.calc;
    calc.NameUserFunction(1, "fz", "fuzzed");
    calc.CurrentLine().LoadText(text, 0);
    if (Failure([&] { calc.DefineUserFunction(1); })) {
        Require(calc.UserFunction(1).kind == 0, "a refused definition leaves the slot as it was");
        return;
    }
    const int kind = calc.UserFunction(1).kind;
    Require(kind >= 1 && kind <= 4, "a defined function takes 1 to 4 arguments");
    static const char* const kCalls[] = {"", "fz(0.5)", "fz(0.5,2)", "fz(0.5,2,-1)",
                                         "fz(0.5,2,-1,3)"};
    static const char* const kBodies[] = {"", "fz(t)*2+fz(t^2)", "fz(t,t+1)-t", "fz(t,1,t)",
                                          "fz(1,t,t,2)"};
    const auto evaluate = [&](const std::string& call) {
        Failure([&] {
            Expression& line = calc.CurrentLine();
            line.LoadText(call, 0);
            const Real y = line.EvaluateLine(0, calc.Env());
            calc.StoreResult(line.OutputVariable(), y);
        });
    };
    evaluate(kCalls[kind]);
    if (kind == 1) {
        for (const char* caller : {"ifp(t,fz(t),1)", "t-ifn(t-1,t,fz(t)+fz(t^2))"})
            CheckSlot(work, caller, arguments);
    }
    calc.NameUserFunction(2, "gw", "");
    calc.CurrentLine().LoadText(kBodies[kind], 0);
    if (!Failure([&] { calc.DefineUserFunction(2); })) {
        evaluate("gw(1.5)+gw(-1)");
        Failure([&] {
            Expression line;
            line.LoadText("gw(t)", 0);
            slot::PrepareFt(line, true, calc.Env());
            slot::Ft(0.125L);
            slot::Ft(-8.0L);
        });
    }
    // A function that another one calls cannot go.
    Require(
        Failure([&] { calc.KillUserFunction(1); }).has_value() == (calc.UserFunction(2).kind != 0),
        "a called function is kept");
}

}  // namespace
}  // namespace qc::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qc::RegisterLibraryFunctions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qc;
    using namespace qc::fuzz;
    const QuietFloatingPoint quiet;
    const std::string text = InputText(data, size);
    const std::uint32_t hash = InputHash({data, size});
    const int cursor = static_cast<int>(hash % (size + 1));
    const Arguments arguments = ArgumentsFrom(hash);
    // One workspace for the run, cleared for each input as "Clear all" does:
    // making one takes far longer than an evaluation.
    static Workspace work;
    for (const bool degrees : {false, true}) {
        ClearAll(work, nullptr);
        work.calc.SetDegreeMode(degrees);
        SetUpValues(work);
        CheckLine(work, text, cursor);
        CheckSlot(work, text, arguments);
        CheckUserFunction(work, text, arguments);
    }
    SetDegreeMode(false);
    return 0;
}
