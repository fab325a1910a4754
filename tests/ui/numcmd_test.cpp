// The numerical commands: their checks and messages, what each leaves in the
// variables on success, on an error and on an interruption.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "numeric/D_Format.h"
#include "ui/Qc_NumCmd.h"

namespace qc::test {
namespace {

// The code of argument vk: v1 is tk::kV1 and the rest follow it, so V(3) is kV1 + 2.
constexpr int V(int k) {
    return tk::kV1 + k - 1;
}

class NumCmdTest : public ::testing::Test {
  protected:
    // Builds the token table before any line is loaded and turns degree mode off.
    NumCmdTest() {
        InitTokenTable();
        SetDegreeMode(false);
    }

    // Loads text into line n of the calculator.
    Expression& Line(int n, const std::string& text) {
        // The text is loaded with the cursor after its last byte, as if typed.
        Expression& line = calc_.Line(n);
        line.LoadText(text, static_cast<int>(text.size()));
        return line;
    }

    // Lines 1, 2, ... hold the texts.
    std::vector<Expression*> Lines(const std::vector<std::string>& texts) {
        std::vector<Expression*> lines;
        for (std::size_t i = 0; i < texts.size(); ++i)
            lines.push_back(&Line(static_cast<int>(i) + 1, texts[i]));
        return lines;
    }

    void SetArgs(std::initializer_list<Real> values) {
        // Sets v1, v2, ... in order. Arguments beyond the list keep whatever they held.
        int k = 1;
        for (const Real v : values)
            vars_.Set(V(k++), v);
    }

    // The message of the error the action raises, empty when it succeeds.
    template <typename F>
    static std::string ErrorOf(F&& action) {
        // Only Error is caught here. Abort and any other exception escape to the test, where
        // EXPECT_THROW checks them.
        try {
            action();
        } catch (const Error& e) {
            return e.what();
        }
        return {};
    }

    // Declared in construction order: calc_ is built on vars_, and num_ on calc_.
    CTVars vars_;
    CalcState calc_{vars_};
    NumericCommands num_{calc_};
};

// A poll that interrupts the computation at its n-th call.
Poll AbortAt(int n) {
    // Each poll returned has its own count. The n-th call throws, and so does every later call.
    return [count = 0, n]() mutable {
        if (++count >= n) throw Abort();
    };
}

// ---- The line as f(t) -----------------------------------------------------------------------

TEST_F(NumCmdTest, SingleLineCommandsStoreTheirValueInT) {
    struct Case {
        const char* text;
        // A pointer to one of the four single-line members that share the signature (line, range,
        // poll).
        Real (NumericCommands::*command)(Expression&, const RangeValues&, const Poll&);
        RangeValues range;
        Real expected;
        Real tolerance;
    };
    // Integral of t^2 over [0, 1] is 1/3, and the derivative of sin at 0 is 1. Sum with 1, 10, 2
    // adds 1+3+5+7+9 = 25 exactly, hence zero tolerance. Zero of t^2-2 between 0 and 2 is sqrt 2.
    const Case cases[] = {
        {"t^2", &NumericCommands::Integral, {0, 1, 1e-15L}, 1.0L / 3, 1e-17L},
        {"sin t", &NumericCommands::Derivative, {0, 0.001L, 0}, 1, 1e-15L},
        {"t", &NumericCommands::Sum, {1, 10, 2}, 25, 0},
        {"t^2-2", &NumericCommands::Zero, {0, 2, 1e-15L}, std::sqrt(2.0L), 1e-14L},
    };
    for (const Case& c : cases) {
        // A is made the previous result, so each pass can see that the command moves the result
        // variable to t and leaves A at 7.
        vars_.Set(tk::kVarA, 7);
        calc_.StoreResult(tk::kVarA, 7);
        const Real value = (num_.*c.command)(Line(3, c.text), c.range, {});
        EXPECT_NEAR(value, c.expected, c.tolerance) << c.text;
        EXPECT_EQ(vars_.Get(tk::kT), value) << c.text;
        EXPECT_EQ(calc_.ResultVariable(), tk::kT) << c.text;
        EXPECT_EQ(vars_.Get(tk::kVarA), 7) << c.text;
    }
}

TEST_F(NumCmdTest, SingleLineFailuresLeaveTheVariablesAlone) {
    vars_.Set(tk::kVarA, 2);
    calc_.StoreResult(tk::kVarA, 2);
    struct Case {
        const char* text;
        RangeValues range;
        const char* message;
    };
    // The failures come from the check for t, the ban on t1..t4, compilation, the unset Q, a zero
    // accuracy and evaluation itself. Each leaves t at 2 and A as the result variable.
    const Case cases[] = {
        {"A+1", {0, 1, 1e-10L}, "t has to be used here"},
        {"t1+t", {0, 1, 1e-10L}, "t1..t4 cannot be used here"},
        {"(t+1", {0, 1, 1e-10L}, "Missing parenthesis"},
        {"t+Q", {0, 1, 1e-10L}, "Variable Q not set"},
        {"t", {0, 1, 0}, "Illegal accuracy value"},
        {"1/t", {-1, 1, 1e-10L}, "Arithmetic error in \"/\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { num_.Integral(Line(1, c.text), c.range); }), c.message) << c.text;
        EXPECT_EQ(vars_.Get(tk::kT), 2) << c.text;
        EXPECT_EQ(calc_.ResultVariable(), tk::kVarA) << c.text;
    }
    // Zero needs a sign change over the range, but t^2+1 is positive at both 0 and 2.
    EXPECT_EQ(ErrorOf([&] {
                  num_.Zero(Line(1, "t^2+1"), {0, 2, 1e-10L});
              }),
              "Cannot solve if F(x1)*F(x2) > 0");
    // Interrupted at the 100th poll of a long sum, the command still leaves t at 2.
    EXPECT_THROW(num_.Sum(Line(1, "t"), {1, 1e6L, 1}, AbortAt(100)), Abort);
    EXPECT_EQ(vars_.Get(tk::kT), 2);
}

TEST_F(NumCmdTest, TheLineStillReadsTheVariableTAfterACommand) {
    // With t at 10 beforehand, Sum stores 5 in t. The line then evaluates with that t: 5 + 1 = 6.
    vars_.Set(tk::kT, 10);
    Expression& line = Line(1, "t+1");
    num_.Sum(line, {1, 2, 1});  // 2 + 3
    EXPECT_EQ(vars_.Get(tk::kT), 5);
    EXPECT_EQ(line.EvaluateLine(0, calc_.Env()), 6);
}

// ---- Extremum -------------------------------------------------------------------------------

TEST_F(NumCmdTest, MinimumAndMaximumMoveTheArgumentsToThePoint) {
    // v3 is set but the line does not use it, so the command clears it. The minimum at (1, -2) is
    // left in v1 and v2, its value in t, and the flag becomes valid.
    SetArgs({0, 0, 9});
    const Real min = num_.Extremum(Line(1, "(v1-1)^2+(v2+2)^2"), ExtremumKind::Minimum);
    EXPECT_NEAR(min, 0, 1e-15L);
    EXPECT_EQ(vars_.Get(tk::kT), min);
    EXPECT_NEAR(vars_.Get(V(1)), 1, 1e-7L);
    EXPECT_NEAR(vars_.Get(V(2)), -2, 1e-7L);
    EXPECT_FALSE(vars_.IsDefined(V(3)));  // not used, so cleared
    EXPECT_TRUE(num_.ArgumentsValid());

    // A maximum is reported with its own sign, 5 at v1 = 3.
    SetArgs({0});
    const Real max = num_.Extremum(Line(1, "5-(v1-3)^2"), ExtremumKind::Maximum);
    EXPECT_NEAR(max, 5, 1e-15L);
    EXPECT_NEAR(vars_.Get(V(1)), 3, 1e-7L);
}

TEST_F(NumCmdTest, ExtremumChecksTheArgumentsItUses) {
    // A is set, so the failures come from the argument checks rather than an unset variable: no
    // argument used, v2 alone, v3 unset, and t1 banned.
    vars_.Set(tk::kVarA, 1);
    SetArgs({1, 1});
    EXPECT_EQ(ErrorOf([&] { num_.Extremum(Line(1, "A^2"), ExtremumKind::Minimum); }),
              "v1..v9 have to be used here");
    EXPECT_EQ(ErrorOf([&] { num_.Extremum(Line(1, "v2^2"), ExtremumKind::Minimum); }),
              "Too few of v1..v9 used");
    EXPECT_EQ(ErrorOf([&] { num_.Extremum(Line(1, "v1+v3"), ExtremumKind::Minimum); }),
              "Variable v3 not set");
    EXPECT_EQ(ErrorOf([&] { num_.Extremum(Line(1, "v1+t1"), ExtremumKind::Minimum); }),
              "t1..t4 cannot be used here");
}

class ExtremumFailure : public NumCmdTest {
  protected:
    // Every failure starts from v1 = -1, v2 = 0, v3 = 4, t = 8 and an invalid flag. ExpectRestored
    // checks that the command put all of these back.
    ExtremumFailure() {
        SetArgs({-1, 0, 4});
        vars_.Set(tk::kT, 8);
        num_.SetArgumentsValid(false);
    }

    void ExpectRestored() {
        EXPECT_EQ(vars_.Get(V(1)), -1);
        EXPECT_EQ(vars_.Get(V(2)), 0);
        EXPECT_TRUE(vars_.IsDefined(V(3)));
        EXPECT_EQ(vars_.Get(V(3)), 4);
        EXPECT_EQ(vars_.Get(tk::kT), 8);
        EXPECT_FALSE(num_.ArgumentsValid());
    }
};

TEST_F(ExtremumFailure, WithoutAQuestionTheErrorPassesAndTheArgumentsComeBack) {
    // The start at v1 = -1 cannot be computed. Without keepPartial, the Error itself propagates.
    EXPECT_EQ(ErrorOf([&] { num_.Extremum(Line(1, "ln v1+v2"), ExtremumKind::Minimum); }),
              "Starting value not computable");
    ExpectRestored();

    ExtremumHooks hooks;
    // Interrupted at the fifth poll, the Abort passes through and the starting values return.
    hooks.poll = AbortAt(5);
    EXPECT_THROW(num_.Extremum(Line(1, "(v1-1)^2+v2^2"), ExtremumKind::Minimum, hooks), Abort);
    ExpectRestored();
}

TEST_F(ExtremumFailure, TheQuestionDecidesWhetherThePointReachedStays) {
    std::vector<std::string> asked;
    ExtremumHooks hooks;
    bool keep = false;
    // keepPartial receives the Error, or null for an interruption. Its answer decides whether the
    // point reached is kept.
    hooks.keepPartial = [&](const Error* error) {
        asked.push_back(error != nullptr ? error->what() : "interrupted");
        return keep;
    };
    // The failure was reported through the question, so it ends silently.
    EXPECT_THROW(num_.Extremum(Line(1, "ln v1+v2"), ExtremumKind::Minimum, hooks), Abort);
    ExpectRestored();

    std::vector<Real> shown;
    // progress receives the two arguments in use and the value at each report.
    hooks.progress = [&](std::span<const Real> x, Real value) {
        ASSERT_EQ(x.size(), 2u);
        shown.push_back(value);
    };
    // Stopped at the 40th poll and told to keep, the point stays: v1 has moved, v3 is cleared and
    // the flag is valid. t is not overwritten with a result.
    hooks.poll = AbortAt(40);
    keep = true;
    EXPECT_THROW(num_.Extremum(Line(1, "1-(v1-1)^2-v2^2"), ExtremumKind::Maximum, hooks), Abort);
    EXPECT_EQ(asked, (std::vector<std::string>{"Starting value not computable", "interrupted"}));
    ASSERT_EQ(shown.size(), 40u);
    // At the start (-1, 0) the value is 1 - 4 - 0 = -3.
    EXPECT_EQ(shown.front(), -3);  // the maximum's value as the user reads it
    EXPECT_GT(shown.back(), -3);
    EXPECT_NE(vars_.Get(V(1)), -1);  // moved towards 1
    EXPECT_FALSE(vars_.IsDefined(V(3)));
    EXPECT_EQ(vars_.Get(tk::kT), 8);
    EXPECT_TRUE(num_.ArgumentsValid());
}

// ---- Non-linear systems ---------------------------------------------------------------------

TEST_F(NumCmdTest, NonLinearSystemSolvesForV1ToVN) {
    // Starting from (1, 0.5), the circle of radius 2 meets v1 = v2 at sqrt 2 each. v3 is unused,
    // so it is cleared, and t receives the residual.
    SetArgs({1, 0.5L, 7});
    const Real residual = num_.NonLinear(Lines({"v1^2+v2^2-4", "v1-v2"}));
    EXPECT_LE(residual, 10 * WorkingAccuracy());
    EXPECT_EQ(vars_.Get(tk::kT), residual);
    EXPECT_NEAR(vars_.Get(V(1)), std::sqrt(2.0L), 1e-17L);
    EXPECT_NEAR(vars_.Get(V(2)), std::sqrt(2.0L), 1e-17L);
    EXPECT_FALSE(vars_.IsDefined(V(3)));
    EXPECT_TRUE(num_.ArgumentsValid());

    // A linear pair: v1+v2 = 3 and v1-v2 = 1 give (2, 1).
    SetArgs({0, 0});
    num_.NonLinear(Lines({"v1+v2-3", "v1-v2-1"}));
    EXPECT_NEAR(vars_.Get(V(1)), 2, 1e-17L);
    EXPECT_NEAR(vars_.Get(V(2)), 1, 1e-17L);
}

TEST_F(NumCmdTest, NonLinearChecksItsLines) {
    SetArgs({1, 1, 1});
    struct Case {
        std::vector<std::string> texts;
        const char* message;
    };
    // An empty selection and ten lines are both refused before any line is looked at, and every
    // other case fails in one of its lines.
    const Case cases[] = {
        {{}, "No expressions selected"},
        {std::vector<std::string>(10, "v1"), "Too many lines selected"},
        {{"v1", "2+3"}, "v1..v9 have to be used here"},
        {{"v1+t", "v2"}, "t cannot be used here"},
        {{"v1+t2", "v2"}, "t1..t4 cannot be used here"},
        {{"v1+v3", "v1-v3"}, "Too many of v1..v9 used"},
        {{"v1+v4", "v2"}, "Too many of v1..v9 used"},  // v4 not set
        {{"v2+1", "v2-1"}, "Too few of v1..v9 used"},
        {{"v1+", "v2"}, "Incomplete expression"},
    };
    for (const Case& c : cases) {
        // The flag is made valid before each case. After the loop it is false, so a failed check
        // leaves it invalid.
        num_.SetArgumentsValid(true);
        EXPECT_EQ(ErrorOf([&] { num_.NonLinear(Lines(c.texts)); }), c.message);
        EXPECT_EQ(vars_.Get(V(3)), 1);
        EXPECT_TRUE(vars_.IsDefined(V(3)));  // the checks come before any clearing
    }
    EXPECT_FALSE(num_.ArgumentsValid());
}

TEST_F(NumCmdTest, NonLinearFailureRestoresTheStartingValues) {
    // v1^2+v2^2+1 is never zero, so no solution exists. v1, v2 and t come back, while v3, unused,
    // stays cleared.
    SetArgs({3, 2, 5});
    vars_.Set(tk::kT, 8);
    EXPECT_EQ(ErrorOf([&] {
                  num_.NonLinear(Lines({"v1^2+v2^2+1", "v1-v2"}));
              }),
              "Unable to find solution");
    EXPECT_EQ(vars_.Get(V(1)), 3);
    EXPECT_EQ(vars_.Get(V(2)), 2);
    EXPECT_FALSE(vars_.IsDefined(V(3)));
    EXPECT_EQ(vars_.Get(tk::kT), 8);
    EXPECT_FALSE(num_.ArgumentsValid());

    // Interrupted at the very first poll, v1, v2 and t keep their starting values.
    EXPECT_THROW(num_.NonLinear(Lines({"exp v1-2-v2", "v1^3-v2"}), AbortAt(1)), Abort);
    EXPECT_EQ(vars_.Get(V(1)), 3);
    EXPECT_EQ(vars_.Get(V(2)), 2);
    EXPECT_EQ(vars_.Get(tk::kT), 8);
}

// ---- Differential equations -----------------------------------------------------------------

TEST_F(NumCmdTest, OdeLeavesTheValuesAtTheEndInTheArguments) {
    SetArgs({1, 0, 3});
    // Each equation pairs a line with the argument whose derivative it gives. v1' = v1 from v1 = 1
    // over [0, 1] ends at e, and t holds the end point 1.
    const std::vector<OdeEquation> growth = {{&Line(4, "v1"), V(1)}};
    EXPECT_EQ(num_.Ode(growth, {0, 1, 1e-10L}), 1);
    EXPECT_NEAR(vars_.Get(V(1)), std::numbers::e_v<Real>, 1e-9L);
    EXPECT_EQ(vars_.Get(tk::kT), 1);
    EXPECT_EQ(calc_.ResultVariable(), tk::kT);
    EXPECT_FALSE(vars_.IsDefined(V(2)));
    EXPECT_TRUE(num_.ArgumentsValid());

    // Lines assigned out of order: v1' = v2 on line 7, v2' = -v1 on line 6.
    SetArgs({0, 1});
    const std::vector<OdeEquation> oscillator = {{&Line(6, "-v1"), V(2)}, {&Line(7, "v2"), V(1)}};
    std::vector<Real> times;
    // The callback gets both arguments and the time. The last time reported is exactly the end,
    // pi/2, where v1 = 1 and v2 = 0.
    num_.Ode(oscillator, {0, std::numbers::pi_v<Real> / 2, 1e-12L},
             [&](std::span<const Real> v, Real t) {
                 ASSERT_EQ(v.size(), 2u);
                 times.push_back(t);
             });
    EXPECT_NEAR(vars_.Get(V(1)), 1, 1e-10L);
    EXPECT_NEAR(vars_.Get(V(2)), 0, 1e-10L);
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.back(), std::numbers::pi_v<Real> / 2);

    // In the system t is the parameter; the line itself still reads the
    // variable t afterwards.
    SetArgs({0});
    Expression& ramp = Line(8, "2t");
    // v1' = 2t from 0 to 3 reaches 9. Afterwards t holds the end point 3, so the line reads 2t =
    // 6.
    num_.Ode(std::vector<OdeEquation>{{&ramp, V(1)}}, {0, 3, 1e-12L});
    EXPECT_NEAR(vars_.Get(V(1)), 9, 1e-15L);
    EXPECT_EQ(ramp.EvaluateLine(0, calc_.Env()), 6);
}

TEST_F(NumCmdTest, OdeChecksTheAssignment) {
    SetArgs({1});
    struct Case {
        std::vector<std::pair<std::string, int>> lines;
        const char* message;
    };
    // Only v1 is set, so systems that need v2 fail the initialization check, and an unset A is
    // found only after every check of the set has passed.
    const Case cases[] = {
        {{}, "No expressions selected"},
        {{{"v1", V(1)}, {"1", V(1)}}, "Wrong assignment of v1..v9 to expressions"},
        {{{"v1", 0}}, "Wrong assignment of v1..v9 to expressions"},
        {{{"v1", V(2)}}, "Too few of v1..v9 used"},
        {{{"v1+t1", V(1)}}, "t1..t4 cannot be used here"},
        // The set's checks come before binding stops at an argument not set.
        {{{"v2", V(1)}}, "Too many of v1..v9 used"},
        {{{"v2", V(1)}, {"v1", V(2)}}, "All used v1..v9 must be initialized"},
        {{{"1", V(1)}, {"1", V(2)}}, "All used v1..v9 must be initialized"},
        {{{"A", V(1)}}, "Variable A not set"},
    };
    for (const Case& c : cases) {
        std::vector<OdeEquation> equations;
        int n = 1;
        for (const auto& [text, argument] : c.lines)
            equations.push_back({&Line(n++, text), argument});
        EXPECT_EQ(ErrorOf([&] { num_.Ode(equations, {0, 1, 1e-8L}); }), c.message);
    }
    // With v2 and v3 set, v3 passes the initialization check, but the system has only two
    // equations, so it counts as one too many.
    vars_.Set(V(2), 1);
    vars_.Set(V(3), 1);
    const std::vector<OdeEquation> tooMany = {{&Line(1, "v3"), V(1)}, {&Line(2, "v1"), V(2)}};
    EXPECT_EQ(ErrorOf([&] { num_.Ode(tooMany, {0, 1, 1e-8L}); }), "Too many of v1..v9 used");
}

TEST_F(NumCmdTest, OdeFailureGivesBackTheStartingValues) {
    SetArgs({2, 5});
    vars_.Set(tk::kT, 8);
    const std::vector<OdeEquation> edge = {{&Line(1, "sqr(0.5-t)"), V(1)}};
    // An evaluation error during integration gives back v1 and t. v2 is unused, so it stays
    // cleared, and the flag stays invalid.
    EXPECT_EQ(ErrorOf([&] { num_.Ode(edge, {0, 1, 1e-10L}); }), "Arithmetic error in \"sqr\"");
    EXPECT_EQ(vars_.Get(V(1)), 2);
    EXPECT_FALSE(vars_.IsDefined(V(2)));
    EXPECT_EQ(vars_.Get(tk::kT), 8);
    EXPECT_FALSE(num_.ArgumentsValid());

    const std::vector<OdeEquation> growth = {{&Line(1, "v1"), V(1)}};
    // A range that starts and ends at 1 gives no solution.
    EXPECT_EQ(ErrorOf([&] { num_.Ode(growth, {1, 1, 1e-10L}); }), "Unable to find soluton");
    EXPECT_EQ(vars_.Get(V(1)), 2);
    // The fourth argument is the poll, passed after an empty progress callback.
    EXPECT_THROW(num_.Ode(growth, {0, 1, 1e-10L}, {}, AbortAt(3)), Abort);
    EXPECT_EQ(vars_.Get(V(1)), 2);
    EXPECT_EQ(vars_.Get(tk::kT), 8);
}

TEST_F(NumCmdTest, SystemsVisitTheirLinesInOrderUpToTheFaultyOne) {
    // A window shows each line as it is checked, so the fault is shown in
    // the line that has it.
    SetArgs({1, 1, 1});
    std::vector<std::size_t> visited;
    // The visitor receives each line's index as it is checked. NonLinear stops at index 1, where t
    // is banned, and never reaches index 2.
    const SetLineVisitor visit = [&](std::size_t index) { visited.push_back(index); };
    const std::vector<Expression*> lines = Lines({"v1-1", "t+v2", "v3"});
    EXPECT_EQ(ErrorOf([&] { num_.NonLinear(lines, {}, visit); }), "t cannot be used here");
    EXPECT_EQ(visited, (std::vector<std::size_t>{0, 1}));

    visited.clear();
    const std::vector<OdeEquation> equations = {{&Line(1, "v2"), V(1)}, {&Line(2, "(1"), V(2)}};
    // CheckOde runs only the checks. The unclosed "(1" at index 1 fails after both indices have
    // been visited.
    EXPECT_NE(ErrorOf([&] { num_.CheckOde(equations, visit); }), "");
    EXPECT_EQ(visited, (std::vector<std::size_t>{0, 1}));
}

TEST_F(NumCmdTest, OdeCheckAloneClearsTheArgumentsAboveTheSystem) {
    SetArgs({1, 2, 3});
    num_.SetArgumentsValid(true);
    // The pair uses v1 and v2. The check keeps their values, clears v3 above the system and marks
    // the flag invalid.
    const std::vector<OdeEquation> equations = {{&Line(1, "v2"), V(2)}, {&Line(2, "-v1"), V(1)}};
    num_.CheckOde(equations);
    EXPECT_FALSE(num_.ArgumentsValid());
    EXPECT_EQ(vars_.Get(V(1)), 1);
    EXPECT_EQ(vars_.Get(V(2)), 2);
    EXPECT_FALSE(vars_.IsDefined(V(3)));
}

TEST_F(NumCmdTest, ASharedFlagIsTheOneTheCommandsMove) {
    bool argOK = false;
    // This constructor uses the caller's bool as its flag: commands write it, and ArgumentsValid
    // reads it, so a change made outside is seen too.
    NumericCommands shared(calc_, argOK);
    SetArgs({3});
    shared.Extremum(Line(1, "(v1-2)^2"), ExtremumKind::Minimum);
    EXPECT_TRUE(argOK);
    shared.PutArgument(1, 0);
    EXPECT_FALSE(argOK);
    argOK = true;
    EXPECT_TRUE(shared.ArgumentsValid());
}

TEST_F(NumCmdTest, PutAndClearMarkTheArgumentsInvalid) {
    num_.SetArgumentsValid(true);
    // Putting a single argument, or clearing them all, makes the flag invalid.
    num_.PutArgument(4, 2.5L);
    EXPECT_EQ(vars_.Get(V(4)), 2.5L);
    EXPECT_FALSE(num_.ArgumentsValid());
    num_.SetArgumentsValid(true);
    num_.ClearArguments();
    EXPECT_FALSE(vars_.IsDefined(V(4)));
    EXPECT_FALSE(num_.ArgumentsValid());
}

}  // namespace
}  // namespace qc::test
