// The variable store, the calculator state and the user function rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine_fixture.h"
#include "numeric/D_Format.h"

namespace qc::test {
namespace {

// A fresh store defines exactly these codes, since the whole set must compare equal; pi and e hold
// extended-precision constants, and the undefined value is checked byte by byte over ten bytes.
TEST(Variables, InitialStoreAndConstants) {
    CTVars vars;
    CodeSet expected;
    for (int code : {143, 144, 145, 196, 197, 198, 199, 200})
        expected.set(code);
    EXPECT_EQ(vars.DefinedSet(), expected);
    EXPECT_EQ(vars.Get(tk::kPi), 3.1415926535897932385L);
    EXPECT_EQ(vars.Get(tk::kE), 2.7182818284590452354L);
    const Real undefined = vars.Get(tk::kUndefined);
    unsigned char bytes[10];
    std::memcpy(bytes, &undefined, 10);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(bytes[i], 0xFF) << i;
    EXPECT_EQ(bytes[9], 0x7F);
}

// Set, Kill, KillSet, arguments and ClearAll each change the defined flags differently from the
// stored values, and this test follows both.
TEST(Variables, SetKillAndArguments) {
    CTVars vars;
    vars.Set(tk::kVarA, 2);
    EXPECT_TRUE(vars.IsDefined(tk::kVarA));
    vars.Set(tk::kVarA, std::numeric_limits<Real>::infinity());
    EXPECT_TRUE(vars.IsDefined(tk::kVarA));  // stored, but the defined set is unchanged
    // Storing NaN does not mark Z defined.
    vars.Set(tk::kVarZ, std::numeric_limits<Real>::quiet_NaN());
    EXPECT_FALSE(vars.IsDefined(tk::kVarZ));
    vars.Set(tk::kVarA, 2);
    // Kill clears only the defined flag, and a code outside the store is ignored without throwing.
    vars.Kill(tk::kVarA);
    vars.Kill(300);  // ignored
    EXPECT_FALSE(vars.IsDefined(tk::kVarA));
    EXPECT_EQ(vars.Get(tk::kVarA), 2);  // the value stays

    vars.Set(tk::kVarA, 1);
    vars.Set(tk::kVarZ, 1);
    CodeSet both;
    both.set(tk::kVarA).set(tk::kVarZ);
    vars.KillSet(both);
    EXPECT_FALSE(vars.IsDefined(tk::kVarA) || vars.IsDefined(tk::kVarZ));

    // SetArguments writes values to consecutive codes from kV1, so the third lands in kV1+2,
    // without marking them defined; GetArguments reads them back in the same order.
    const Real args[3] = {1, 2, 3};
    vars.SetArguments(args, 3);
    EXPECT_EQ(vars.Get(tk::kV1 + 2), 3);
    EXPECT_FALSE(vars.IsDefined(tk::kV1));
    Real back[3] = {};
    vars.GetArguments(back, 3);
    EXPECT_EQ(back[1], 2);

    // ClearAll undefines ordinary variables such as t but keeps constants such as pi and t4
    // defined, and like Kill it leaves stored values in place.
    vars.Set(tk::kT, 5);
    vars.ClearAll();
    EXPECT_FALSE(vars.IsDefined(tk::kT));
    EXPECT_TRUE(vars.IsDefined(tk::kPi));
    EXPECT_TRUE(vars.IsDefined(tk::kT4));
    EXPECT_EQ(vars.Get(tk::kT), 5);
}

// Records how many clear notifications arrive and which code was set last.
struct Recorder : VarsListener {
    int cleared = 0;
    int lastSet = 0;
    void VariablesCleared() override { ++cleared; }
    void VariableSet(int code) override { lastSet = code; }
};

// The window store reports Set with its code, while Kill, KillSet (even with an empty set) and
// ClearAll each report a clear, giving three.
TEST(Variables, WindowStoreNotifies) {
    CTUVars vars;
    Recorder recorder;
    vars.SetListener(&recorder);
    vars.Set(tk::kVarA, 1);
    EXPECT_EQ(recorder.lastSet, tk::kVarA);
    vars.Kill(tk::kVarA);
    vars.KillSet(CodeSet{});
    vars.ClearAll();
    EXPECT_EQ(recorder.cleared, 3);
}

// Calculator tests share EngineTest's calc_ and its variable store vars_.
class Calculator : public EngineTest {};

// The calculator has 24 lines numbered 1 to 24, and SelectLine wraps: 0 selects 24, 25 selects 1
// and -1 selects 23.
TEST_F(Calculator, LinesAndResults) {
    EXPECT_EQ(calc_->LineCount(), 24);
    calc_->SelectLine(0);
    EXPECT_EQ(calc_->CurrentLineNumber(), 24);
    calc_->SelectLine(25);
    EXPECT_EQ(calc_->CurrentLineNumber(), 1);
    calc_->SelectLine(-1);
    EXPECT_EQ(calc_->CurrentLineNumber(), 23);
    calc_->SelectLine(5);
    EXPECT_EQ(calc_->CurrentLineNumber(), 5);

    // StoreResult writes the value both to the chosen variable and to t, and remembers that
    // variable as the result variable until either one is killed.
    const int a = Code("A");
    const int b = Code("B");
    calc_->StoreResult(a, 5);
    EXPECT_EQ(vars_.Get(a), 5);
    EXPECT_EQ(vars_.Get(tk::kT), 5);
    EXPECT_EQ(calc_->ResultVariable(), a);
    calc_->KillVariable(a);  // the result variable takes t with it
    EXPECT_FALSE(vars_.IsDefined(a));
    EXPECT_FALSE(vars_.IsDefined(tk::kT));
    EXPECT_EQ(calc_->ResultVariable(), 0);

    // Killing t alone drops the result-variable link but leaves B defined.
    calc_->StoreResult(b, 2);
    calc_->KillVariable(tk::kT);
    EXPECT_TRUE(vars_.IsDefined(b));
    EXPECT_EQ(calc_->ResultVariable(), 0);

    Expression& line = calc_->CurrentLine();
    line.LoadText("2*3", 3);
    line.EvaluateLine(Code("W"), calc_->Env());
    EXPECT_EQ(calc_->LineSaveText(5),
              "W:2\xD7"
              "3");
    EXPECT_EQ(calc_->LineSaveText(6), "");

    calc_->Reset();
    EXPECT_EQ(calc_->CurrentLineNumber(), 1);
    EXPECT_EQ(calc_->Line(5).Text(), "");
    EXPECT_FALSE(vars_.IsDefined(b));
}

// Each body is defined in slot 1 as fa: kind is 1 for t alone and 2 to 4 for t1 upward, and it
// also becomes the ArgClass of the slot's code; numbered arguments must be used from t1 without
// gaps and may not be mixed with t.
TEST_F(Calculator, DefinitionKinds) {
    const struct {
        const char* body;
        int kind;
        const char* message;
    } cases[] = {
        {"t^2+1", 1, ""},
        {"t1\xD7t2", 2, ""},
        {"t1+t2+t3", 3, ""},
        {"t1+t2+t3+t4", 4, ""},
        {"t2+1", 0, "t1 has to be used t2 is, etc."},
        {"t1+t3", 0, "t1 has to be used t2 is, etc."},
        {"t+t1", 0, "t cannot be used with t1...t4"},
        {"t1+1", 0, "t has to be used here"},
        {"2+3", 0, "t or t1..t4 have to be used here"},
        {"t+", 0, "Incomplete expression"},
    };
    // The message stays empty when Define succeeds, so successes and errors are compared in one
    // table.
    for (const auto& c : cases) {
        std::string message;
        try {
            Define(1, "fa", c.body);
        } catch (const Error& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message) << c.body;
        if (c.kind != 0) {
            EXPECT_EQ(calc_->UserFunction(1).kind, c.kind) << c.body;
            EXPECT_EQ(ArgClass(tk::kUserFirst), c.kind) << c.body;
        }
        // Killing after each case frees slot 1 and the name fa for the next case.
        calc_->KillUserFunction(1);
    }
}

// A definition that fails leaves slot 2 exactly as it was: its name, description, kind and token
// name stay, the new name fz is never registered, and fb(1) still gives 1+1 = 2.
TEST_F(Calculator, FailedDefinitionKeepsTheSlot) {
    calc_->NameUserFunction(2, "fb", "old");
    calc_->CurrentLine().LoadText("t+1", 0);
    // DefineUserFunction compiles the current line, t+1, as the body of slot 2.
    calc_->DefineUserFunction(2);
    EXPECT_THROW(Define(2, "fz", "2+3"), Error);
    const Usr_Fun& fun = calc_->UserFunction(2);
    EXPECT_EQ(fun.name, "fb");
    EXPECT_EQ(fun.description, "old");
    EXPECT_EQ(fun.kind, 1);
    EXPECT_EQ(DisplayName(fun.code), "fb");
    EXPECT_EQ(CodeOfName("fz"), 0);
    EXPECT_EQ(Run("fb(1)").value, 2);
}

// Cases rejected as illegal are an uppercase letter, a single letter, six letters, a leading
// digit, an underscore and a space; names already held by a token or by another slot are refused
// as used, and f2x shows that digits may follow the first character.
TEST_F(Calculator, NamingRule) {
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"Ab", "Illegal user function name"},
        {"a", "Illegal user function name"},
        {"abcdef", "Illegal user function name"},
        {"1ab", "Illegal user function name"},
        {"a_b", "Illegal user function name"},
        {"a b", "Illegal user function name"},
        {"sin", "This name is already used"},
        {"nn", "This name is already used"},
        {"fa", "This name is already used"},
        {"f2x", ""},
        {"\xE9t", ""},
    };
    // Slot 1 takes fa first, so the fa case meets the rule against reusing another slot's name.
    calc_->NameUserFunction(1, "fa", "");
    for (const auto& c : cases) {
        std::string message;
        try {
            calc_->NameUserFunction(3, c.name, "hint");
        } catch (const Error& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message) << c.name;
    }
    // A slot may keep its own name.
    calc_->NameUserFunction(1, "fa", "again");
    EXPECT_EQ(calc_->UserFunction(1).description, "again");
}

TEST_F(Calculator, CallsNestingAndUsage) {
    Define(1, "fa", "t\xB2+1");
    Define(2, "fb", "sqr(1+sq(fa(t)))");
    Define(3, "fc", "t1-t2");
    EXPECT_EQ(Run("fa(2)").value, 5);
    // A one-argument function can also be called without parentheses.
    EXPECT_EQ(Run("fa 3").value, 10);
    EXPECT_EQ(Run("fc(5,3)").value, 2);
    EXPECT_EQ(Run("fc(5)").error, "Not enough arguments");
    // fa(1) = 2, so fb(1) = sqrt(1+2²) = sqrt(5), and the product is sqrt(5)·ln 2.
    EXPECT_NEAR(Run("fb(1)\xD7ln(fa(1))").value, std::sqrt(5.0L) * std::log(2.0L), 1e-18L);
    // An error while evaluating an argument names that argument's own operation.
    EXPECT_EQ(Run("fa(1/0)").error, "Arithmetic error in \"/\"");
    // fc(1,1) is 0; raising it to a negative power reports an illegal sequence, while rcp of it
    // reports an arithmetic error in rcp.
    EXPECT_EQ(Run("fc(1,1)^(-1)").error, "Illegal sequence");
    EXPECT_EQ(Run("rcp fc(1,1)").error, "Arithmetic error in \"rcp\"");

    // An error inside a body names the body's operation.
    Define(4, "fd", "1/t");
    // The error names the division inside fd's body, not the call to fd.
    EXPECT_EQ(Run("2+fd(0)").error, "Arithmetic error in \"/\"");
    // A failing hav is reported whichever side of a successful body call it stands on.
    EXPECT_EQ(Run("hav(0,1)+fd(1)").error, "Arithmetic error in \"hav\"");
    EXPECT_EQ(Run("fd(1)+hav(0,1)").error, "Arithmetic error in \"hav\"");
    Define(5, "fh", "t+hav(0,1)");  // a failing constant part of a body
    EXPECT_EQ(Run("fh(1)").error, "Arithmetic error in \"hav\"");
    // Repeated calls to a body with a failing constant part still report that part's error.
    EXPECT_EQ(Run("fd(1)+fh(2)+fh(3)").error, "Arithmetic error in \"hav\"");
    Define(5, "fh", "t+1E900^5");
    EXPECT_EQ(Run("fh(1)-fh(1)").error, "Result out of range");

    // Killing or renaming a function that another one calls is refused.
    EXPECT_EQ(Run("fb(1)").ok, true);
    try {
        calc_->KillUserFunction(1);
        FAIL();
    } catch (const Token_Error& e) {
        EXPECT_STREQ(e.what(), "Cannot kill: function used in \"fb\"");
    }
    EXPECT_THROW(calc_->NameUserFunction(1, "fx", ""), Token_Error);
    // Callers are killed first; once fa is gone its name no longer resolves and its code's
    // ArgClass drops to 0.
    calc_->KillUserFunction(2);
    calc_->KillUserFunction(1);
    EXPECT_EQ(CodeOfName("fa"), 0);
    EXPECT_EQ(ArgClass(tk::kUserFirst), 0);
}

// A new body may not reach the function being defined, either directly or through others: fa
// through fb, fa through fc and fb, and fself calling itself.
TEST_F(Calculator, RingsOfCallsAreRefusedAtDefinition) {
    const auto refusal = [this](int slot, const std::string& name, const std::string& text) {
        try {
            Define(slot, name, text);
        } catch (const Token_Error& e) {
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    Define(1, "fa", "t+1");
    Define(2, "fb",
           "fa(t)\xD7"
           "2");
    Define(3, "fc", "fb(t)-1");
    EXPECT_EQ(refusal(1, "fa", "fb(t)+1"), "Illegal user function nesting in \"fa\"");
    EXPECT_EQ(refusal(1, "fa", "t+fc(t^2)"), "Illegal user function nesting in \"fa\"");
    EXPECT_EQ(refusal(4, "fself", "fself(t)"), "Illegal user function nesting in \"fself\"");
    // The refused definitions changed nothing.
    EXPECT_EQ(Run("fa(1)").value, 2);
    EXPECT_EQ(Run("fc(1)").value, 3);
    EXPECT_EQ(calc_->UserFunction(4).kind, 0);
    // Calling a function twice, or two that call the same one, is no ring.
    EXPECT_EQ(refusal(5, "fd", "fb(t)+fc(t)+fa(fa(t))"), "accepted");
    // Callers go before the functions they call (fd, fc, fb, fa), since a function in use cannot
    // be killed.
    for (const int slot : {5, 3, 2, 1})
        calc_->KillUserFunction(slot);

    // A slot that is named but never defined compiles a call and fails only when it runs.
    calc_->NameUserFunction(4, "fu", "");
    EXPECT_EQ(Run("fu(1)").error, "Undefined user function \"fu\"");
}

TEST_F(Calculator, UsageMergesLinesReadingTheFunction) {
    Define(1, "fa", "t+1");
    Expression& line = calc_->Line(3);
    line.LoadText("fa(2)", 0);
    EXPECT_EQ(line.EvaluateLine(0, calc_->Env()), 3);
    EXPECT_EQ(line.GetState(), Expression::State::Built);
    calc_->NameUserFunction(1, "fg", "");
    EXPECT_EQ(line.GetState(), Expression::State::Edited);
    EXPECT_EQ(line.Text(), "fa(2)");
    EXPECT_THROW(line.EvaluateLine(0, calc_->Env()), Error);

    line.LoadText("fg(2)", 0);
    EXPECT_EQ(line.EvaluateLine(0, calc_->Env()), 3);
    Define(1, "fg", "t1+t2");  // another number of arguments
    EXPECT_EQ(line.GetState(), Expression::State::Edited);
    EXPECT_THROW(line.EvaluateLine(0, calc_->Env()), Syntax_Error);
}

// PrepareFt binds the line as the function slot and Ft(t) evaluates it for that t; with a = t*t+1
// the value is sqrt(1+a²)·ln a, so t = 2 gives sqrt(26)·ln 5.
TEST_F(Calculator, UserFunctionsInTheFunctionSlot) {
    Define(1, "fa", "t\xB2+1");
    Define(2, "fb", "sqr(1+sq(fa(t)))");
    Expression line;
    line.LoadText("fb(t)\xD7ln(fa(t))", 0);
    slot::PrepareFt(line, true, calc_->Env());
    for (Real t : {0.5L, -1.0L, 2.0L}) {
        const Real a = t * t + 1;
        EXPECT_NEAR(slot::Ft(t), std::sqrt(1 + a * a) * std::log(a), 1e-17L) << t;
    }
    // Squaring 1e3000 overflows and throws, and the slot stays usable for the next call.
    EXPECT_THROW(slot::Ft(1e3000L), Token_Error);
    EXPECT_NEAR(slot::Ft(1), std::sqrt(5.0L) * std::log(2.0L), 1e-17L);

    // A function redefined after the slot was prepared is not run unbound.
    Define(1, "fa", "t+1");
    std::string message;
    try {
        slot::Ft(1);
    } catch (const Error& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Undefined user function \"fa\"");
    // Preparing again binds the current fa; fa(1) is still 2 under t+1, so the value matches the
    // earlier one.
    slot::PrepareFt(line, true, calc_->Env());
    EXPECT_NEAR(slot::Ft(1), std::sqrt(5.0L) * std::log(2.0L), 1e-17L);
}

// BodyText regenerates canonical text from a stored body, and defining slot 6 from that text must
// give the same text back.
TEST_F(Calculator, BodyTextRegeneration) {
    vars_.Set(Code("A"), 1);
    const struct {
        const char* typed;
        const char* text;
    } cases[] = {
        {"t^2+1", "t^2+1"},
        {"2t", "2\xB7t"},
        {"+t", "+ t"},
        {"-t", "-t"},
        {"sin t", "sin t"},
        {"t1*t2", "t1\xD7t2"},
        {"x#t", "x#t"},
        {"3.5t+0.25", "3.5\xB7t+.25"},
        {"(t)(t)", "(t)(t)"},
        {"2A+t", "2A+t"},
        {"t1 A+t2",
         "t1\xB7"
         "A+t2"},
        {"max(t,2)", "max(t,2)"},
        {"30\xB0+t", "30\xB0+t"},
        {"30\xB0\xB7"
         "A+t",
         "30\xB0\xB7"
         "A+t"},
        {"t\xB2", "t\xB2"},
    };
    for (const auto& c : cases) {
        Define(5, "fe", c.typed);
        EXPECT_EQ(calc_->BodyText(5), c.text) << c.typed;
        // The text reads back into the same function.
        Define(6, "ff", calc_->BodyText(5));
        EXPECT_EQ(calc_->BodyText(6), c.text) << c.typed;
    }
    // A slot that was never defined gives empty body text.
    EXPECT_EQ(calc_->BodyText(7), "");
}

}  // namespace
}  // namespace qc::test
