// Evaluation: built-in values, arithmetic errors naming the operation, degree
// mode, laziness, recomputation of dependent nodes only, the function slot
// and the registration interface.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Qc_builtin.h"
#include "engine_fixture.h"

namespace qc::test {
namespace {

// Hexadecimal floating literals with the L suffix give expected values exact to the last bit of
// long double, with no decimal rounding.
const Real kPi = 0xC.90FDAA22168C235p-2L;
const Real kE = 0xA.DF85458A2BB4A9Bp-2L;

class Evaluator : public EngineTest {
  protected:
    // Puts back empty functions and an empty bind check after each test, because the registrations
    // outlive the test and some of its lambdas capture locals that no longer exist.
    ~Evaluator() override {
        for (int code : {tk::kGam, tk::kRan})
            RegisterFunction(code, Function1{});
        RegisterFunction(tk::kBet, Function2{});
        RegisterBindCheck(tk::kYData, {});
    }
};

TEST_F(Evaluator, BuiltInValues) {
    const struct {
        const char* text;
        Real value;
    } exact[] = {
        {"int(-2.5)", -2},  {"fra(-2.5)", -0.5L}, {"mod(-7,3)", 2},   {"mod(7,-3)", -2},
        {"rou(2.5,1)", 2},  {"rou(3.5,1)", 4},    {"rou(17,5)", 15},  {"rou(-2.5,1)", -2},
        {"cur(-8)", -2},    {"cur 0", 0},         {"(-2)^3", -8},     {"2^(-1)", 0.5L},
        {"0^2", 0},         {"5^0", 1},           {"2^(-2)", 0.25L},  {"sgn(1E-4000)", 0},
        {"sgn(-3)", -1},    {"sgn 2", 1},         {"sgn 0", 0},       {"ten 2", 100},
        {"two 10", 1024},   {"lgb 8", 3},         {"log 1000", 3},    {"hrs(1,30,36)", 1.51L},
        {"lb(2,8)", 2.5L},  {"ft(1,6)", 1.5L},    {"avg(1,2)", 1.5L}, {"gav(2,8)", 4},
        {"hav(2,6)", 3},    {"rad(3,4)", 5},      {"rad(0,-2)", 2},   {"min(1,2)", 1},
        {"max(1,2)", 2},    {"mxa(-3,2)", -3},    {"mxa(2,-2)", -2},  {"abs(-2)", 2},
        {"rcp 4", 0.25L},   {"sq 3", 9},          {"cu 2", 8},        {"3\xB2", 9},
        {"2\xB3", 8},       {"sqr 9", 3},         {"ifp(1,2,3)", 2},  {"ifp(0,2,3)", 3},
        {"ifn(-1,2,3)", 2}, {"ifn(0,2,3)", 3},    {"ifz(0,2,3)", 2},  {"ifz(1,2,3)", 3},
        {"+2", 2},          {"\xE9", kE},         {"\xB6", kPi},      {"ln 1", 0},
        {"exp 0", 1},       {"sin 0", 0},         {"1E-500^2", 0},    {"1E-999", 0},
        {"log 1E27", 27},   {"log 1E-27", -27},   {"log 0.001", -3},  {"log 10", 1},
    };
    // These results must match exactly. For example, rou rounds halves to even (2.5 to 2, 3.5 to
    // 4) and rounds to multiples (17 to 15 by 5). mod takes the divisor's sign. hrs(1,30,36) is 1
    // + 0.5 + 0.01, gav(2,8) is √16, and hav(2,6) is 2/(1/2+1/6).
    for (const auto& c : exact) {
        const Outcome out = Run(c.text);
        EXPECT_TRUE(out.ok) << c.text << ": " << out;
        EXPECT_EQ(out.value, c.value) << c.text;
    }
    const struct {
        const char* text;
        Real value;
    } close[] = {
        {"acot 0", kPi / 2},
        {"acoth 2", 0.5L * std::log(3.0L)},
        {"2^0.5", std::sqrt(2.0L)},
        {"coth 1", 1 / std::tanh(1.0L)},
        {"cot 1", 1 / std::tan(1.0L)},
        {"ang(-1,0)", kPi},
        {"ang(0,1)", kPi / 2},
        {"atanh .5", std::atanh(0.5L)},
        {"cur 27", 3},
        {"asin 1", kPi / 2},
    };
    for (const auto& c : close) {
        const Outcome out = Run(c.text);
        EXPECT_TRUE(out.ok) << c.text << ": " << out;
        // The tolerance is relative for large values and about 1e-18 absolute near zero.
        EXPECT_NEAR(out.value, c.value, 1e-18L * (1 + std::fabs(c.value))) << c.text;
    }
}

TEST_F(Evaluator, ErrorsNameTheFailingOperation) {
    // t is set so that "t+t2" fails on t2 rather than on an unset t.
    vars_.Set(tk::kT, 1);
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"0^0", "Arithmetic error in \"^\""},
        {"1/0", "Arithmetic error in \"/\""},
        {"sqr(-1)", "Arithmetic error in \"sqr\""},
        {"ang(0,0)", "Arithmetic error in \"ang\""},
        {"(-8)^(1/3)", "Arithmetic error in \"^\""},
        {"0^(-1)", "Arithmetic error in \"^\""},
        {"0^(-0.5)", "Arithmetic error in \"^\""},
        {"sgn(1E400)", "Arithmetic error in \"sgn\""},
        {"hav(0,1)", "Arithmetic error in \"hav\""},  // a flag without an infinite result
        {"1/(1/0)", "Arithmetic error in \"/\""},
        {"hav(0,1)+1/0", "Arithmetic error in \"hav\""},
        {"1/0+hav(0,1)", "Arithmetic error in \"/\""},
        {"ln 0", "Arithmetic error in \"ln\""},
        {"ln(-1)", "Arithmetic error in \"ln\""},
        {"exp 12000", "Arithmetic error in \"exp\""},
        {"2^100000", "Arithmetic error in \"^\""},
        {"1E900^5\xD7"
         "1E900^5",
         "Arithmetic error in \"\xD7\""},
        {"rou(1E30,1)", "Arithmetic error in \"rou\""},
        {"rou(1,0)", "Arithmetic error in \"rou\""},
        {"mod(1,0)", "Arithmetic error in \"mod\""},
        {"acosh .5", "Arithmetic error in \"acosh\""},
        {"cot 0", "Arithmetic error in \"cot\""},
        {"tan(\xB6/2)", "Arithmetic error in \"tan\""},
        {"ifz(1,1,1/0)", "Arithmetic error in \"/\""},
        {"max(1/0,2)", "Arithmetic error in \"/\""},
        {"1E500^2", "Result out of range"},
        {"?", "Illegal value in ?"},
        {"Q+1", "Variable Q not set"},
        {"v1", "Variable v1 not set"},
        {"t1+1", "t1..t4 cannot be used here"},
        {"t+t2", "t1..t4 cannot be used here"},
        {"gam 2", "Function gam is not available"},
    };
    // The first failing operation in evaluation order is named: "hav(0,1)+1/0" names hav, and the
    // reverse names "/". "ifz(1,1,1/0)" fails because a nonzero condition takes the third
    // argument.
    for (const auto& c : cases) {
        const Outcome out = Run(c.text);
        EXPECT_EQ(out.error, c.message) << c.text << ": " << out;
    }
}

TEST_F(Evaluator, EvaluationErrorsLeaveTheCursorAtTheEnd) {
    const Outcome out = Run("1/0+2");
    EXPECT_EQ(out.text, "1/0+2");
    // An evaluation error leaves the cursor at the end of the text, 5 here, unlike a syntax error,
    // which moves it to the token.
    EXPECT_EQ(out.cursor, 5);
}

TEST_F(Evaluator, DegreeMode) {
    SetDegreeMode(true);
    // In degree mode, exact multiples give exact results: sin 180 and cot 90 are 0 and tan 90 is
    // an error. sinh is unaffected, and the suffixed form gives 0.5 in both modes.
    EXPECT_NEAR(Run("sin 30").value, 0.5L, 1e-18L);
    EXPECT_EQ(Run("sin 180").value, 0);
    EXPECT_NEAR(Run("cos 60").value, 0.5L, 1e-18L);
    EXPECT_EQ(Run("tan 90").error, "Arithmetic error in \"tan\"");
    EXPECT_EQ(Run("cot 90").value, 0);
    EXPECT_NEAR(Run("asin 1").value, 90, 1e-16L);
    EXPECT_NEAR(Run("acos 0").value, 90, 1e-16L);
    EXPECT_NEAR(Run("atan 1").value, 45, 1e-16L);
    EXPECT_NEAR(Run("acot 1").value, 45, 1e-16L);
    EXPECT_NEAR(Run("ang(1,1)").value, 45, 1e-16L);
    EXPECT_EQ(Run("sinh 1").value, std::sinh(1.0L));
    EXPECT_NEAR(Run("sin 30\xB0").value, 0.5L, 1e-18L);
    SetDegreeMode(false);
    EXPECT_NEAR(Run("sin 30\xB0").value, 0.5L, 1e-18L);
    EXPECT_NEAR(Run("ang(1,1)").value, kPi / 4, 1e-18L);
}

TEST_F(Evaluator, OutputVariable) {
    Expression line;
    line.LoadText("2", 1);
    line.EvaluateLine(Code("B"), calc_->Env());
    EXPECT_EQ(line.OutputVariable(), Code("B"));
    // Only a letter variable replaces the output variable; tk::kNn and 0 keep B.
    line.EvaluateLine(tk::kNn, calc_->Env());  // not a letter variable: kept
    EXPECT_EQ(line.OutputVariable(), Code("B"));
    line.EvaluateLine(0, calc_->Env());
    EXPECT_EQ(line.OutputVariable(), Code("B"));
}

TEST_F(Evaluator, ConditionalsAreLazy) {
    int draws = 0;
    RegisterFunction(tk::kRan, [&](Real x) {
        ++draws;
        return x;
    });
    EXPECT_EQ(Run("ifz(0,1,1/0)").value, 1);
    EXPECT_EQ(Run("ifp(1,ran 2,ran 3)").value, 2);
    EXPECT_EQ(Run("ifn(1,ran 2,ran 3)").value, 3);
    // Only the branch taken is evaluated: one draw in each of the last two lines, two draws in
    // all.
    EXPECT_EQ(draws, 2);

    Expression line;
    line.LoadText("ifz(0,1,1/0)", 0);
    line.EvaluateLine(0, calc_->Env());
    const CompiledBlock& b = line.Block();
    // The division in the branch not taken stays unevaluated, while the conditional itself is
    // evaluated.
    for (int i = 1; i <= b.Count(); ++i) {
        if (b.NodeAt(i).code == tk::kDiv) {
            EXPECT_FALSE(b.NodeAt(i).evaluated);
        }
        if (b.NodeAt(i).code == tk::kIfz) {
            EXPECT_TRUE(b.NodeAt(i).evaluated);
        }
    }
}

TEST_F(Evaluator, ParametersRecomputeOnlyDependentNodes) {
    int gammas = 0;
    int draws = 0;
    RegisterFunction(tk::kGam, [&](Real x) {
        ++gammas;
        return x + 1;
    });
    RegisterFunction(tk::kRan, [&](Real x) {
        ++draws;
        return x * draws;
    });
    vars_.Set(Code("A"), 3);
    Expression line;
    line.LoadText("gam(A)\xD7t+ran 1", 0);
    slot::PrepareFt(line, true, calc_->Env());
    // gam depends only on A, so it runs once and stays 4, while ran runs on every call and returns
    // x × draws. Ft(1) = 4×1 + 1×1, Ft(2) = 4×2 + 1×2, Ft(3) = 4×3 + 1×3.
    EXPECT_EQ(slot::Ft(1), 4 + 1);
    EXPECT_EQ(slot::Ft(2), 8 + 2);
    EXPECT_EQ(slot::Ft(3), 12 + 3);
    EXPECT_EQ(gammas, 1);  // computed once per binding
    EXPECT_EQ(draws, 3);   // drawn anew every time

    // The nodes hold the values of the last evaluation.
    const CompiledBlock& b = slot::Block();
    for (int i = 1; i <= b.Count(); ++i) {
        const Node& n = b.NodeAt(i);
        // Codes from tk::kOpen to tk::kComma are left out of the evaluated check. After Ft(3), t
        // is 3, gam is 4, the product is 12, and the end node at Count() + 1 holds 15.
        if (n.code < tk::kOpen || n.code > tk::kComma) {
            EXPECT_TRUE(n.evaluated) << i;
        }
        if (n.code == tk::kParamT) {
            EXPECT_EQ(n.value, 3);
        }
        if (n.code == tk::kGam) {
            EXPECT_EQ(n.value, 4);
        }
        if (n.code == tk::kMul) {
            EXPECT_EQ(n.value, 12);
        }
    }
    EXPECT_EQ(b.NodeAt(b.Count() + 1).value, 15);

    // A lazy conditional depending on t keeps the rule too.
    line.LoadText("ifp(t,gam(A),-t)", 0);
    slot::PrepareFt(line, true, calc_->Env());
    // The counter is reset after preparing, so the 1 below counts only evaluations done by Ft.
    // gam's value is kept even across the call where the conditional took the -t branch.
    gammas = 0;
    EXPECT_EQ(slot::Ft(1), 4);
    EXPECT_EQ(slot::Ft(-1), 1);
    EXPECT_EQ(slot::Ft(2), 4);
    EXPECT_EQ(gammas, 1);
}

TEST_F(Evaluator, RecoveryAfterErrorsAndStaleFlags) {
    Expression line;
    line.LoadText("1/t+hav(t,1)", 0);
    slot::PrepareFt(line, true, calc_->Env());
    // Ft(1) = 1/1 + hav(1,1) = 2. After the error at t = 0, Ft(2) = 0.5 + 4/3 shows the slot still
    // works.
    EXPECT_NEAR(slot::Ft(1), 2, 1e-18L);
    try {
        slot::Ft(0);
        FAIL();
    } catch (const Token_Error& e) {
        EXPECT_STREQ(e.what(), "Arithmetic error in \"/\"");
        EXPECT_EQ(e.Code(), tk::kDiv);
    }
    EXPECT_NEAR(slot::Ft(2), 0.5L + 4.0L / 3, 1e-18L);
    // A flag left by someone else is no error of the expression.
    std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO);
    EXPECT_NEAR(slot::Ft(1), 2, 1e-18L);
    // A floating-point flag raised outside the evaluation does not fail it, and the flags are
    // clear again afterwards.
    EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO), 0);
    // Non-finite parameters are caught where the walk meets them.
    try {
        // A NaN for t is reported at the first operation that meets it, the "/".
        slot::Ft(std::numeric_limits<Real>::quiet_NaN());
        FAIL();
    } catch (const Token_Error& e) {
        EXPECT_STREQ(e.what(), "Arithmetic error in \"/\"");
    }
    EXPECT_NEAR(slot::Ft(1), 2, 1e-18L);
}

TEST_F(Evaluator, FunctionSlotRules) {
    Expression line;
    const auto prepareFt = [&](const char* text, bool required) -> std::string {
        line.LoadText(text, 0);
        try {
            slot::PrepareFt(line, required, calc_->Env());
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    };
    const auto prepareFt1t2 = [&](const char* text) -> std::string {
        line.LoadText(text, 0);
        try {
            slot::PrepareFt1t2(line, calc_->Env());
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(prepareFt("t1+1", false), "t1..t4 cannot be used here");
    EXPECT_EQ(prepareFt("2+3", true), "t has to be used here");
    EXPECT_EQ(prepareFt("2+3", false), "");
    EXPECT_EQ(slot::Ft(9), 5);
    EXPECT_EQ(prepareFt("t\xB2", true), "");
    EXPECT_EQ(slot::Ft(3), 9);
    EXPECT_EQ(prepareFt1t2("t3+t1"), "t3 and t4 cannot be used here");
    // With t unset, the unset variable is reported before the rule that forbids mixing t with
    // t1..t4.
    EXPECT_EQ(prepareFt1t2("t+t1"), "Variable t not set");
    vars_.Set(tk::kT, 1);
    EXPECT_EQ(prepareFt1t2("t+t1"), "t cannot be used with t1...t4");
    EXPECT_EQ(prepareFt1t2("t1\xD7t2"), "");
    EXPECT_EQ(slot::Ft1t2(2, 3), 6);
    // The line itself is unchanged by the slot.
    EXPECT_EQ(line.Block().NodeAt(1).code, tk::kT1);

    // Arguments come from the store at every evaluation.
    EXPECT_EQ(prepareFt("v1+t", true), "Variable v1 not set");
    vars_.Set(tk::kV1, 10);
    // Arguments are read at each evaluation: changing v1 to 20 gives 21 without preparing again.
    EXPECT_EQ(prepareFt("v1+t", true), "");
    EXPECT_EQ(slot::Ft(1), 11);
    vars_.Set(tk::kV1, 20);
    EXPECT_EQ(slot::Ft(1), 21);
}

TEST_F(Evaluator, ExpressionSetLines) {
    Expression line;
    line.LoadText("v2\xD7t+A", 0);
    vars_.Set(Code("A"), 1);
    vars_.Set(tk::kV1 + 1, 3);
    // tk::kV1 + 1 is the store code the text names as v2. t enters the used set as tk::kParamT and
    // is read from the store on each evaluation: 3×2+1 = 7, then 3×4+1 = 13.
    const CodeSet used = line.CheckExpressionSetLine(calc_->Env());
    EXPECT_TRUE(used.test(tk::kV1 + 1));
    EXPECT_TRUE(used.test(tk::kParamT));
    EXPECT_FALSE(used.test(tk::kV1));
    vars_.Set(tk::kParamT, 2);
    EXPECT_EQ(line.Block().EvaluateWithStoreParams(), 7);
    vars_.Set(tk::kParamT, 4);
    EXPECT_EQ(line.Block().EvaluateWithStoreParams(), 13);

    line.LoadText("t2+1", 0);
    EXPECT_THROW(line.CheckExpressionSetLine(calc_->Env()), Error);
}

TEST_F(Evaluator, RegisteredFunctions) {
    RegisterFunction(tk::kGam, [](Real x) -> Real {
        if (x <= 0) throw Arg_Error();
        return x;
    });
    EXPECT_EQ(Run("gam 2").value, 2);
    // An Arg_Error from a registered function becomes "Illegal argument", and a NaN result becomes
    // an arithmetic error, both naming the function.
    EXPECT_EQ(Run("gam(-1)").error, "Illegal argument in \"gam\"");
    RegisterFunction(tk::kGam, [](Real) { return std::numeric_limits<Real>::quiet_NaN(); });
    EXPECT_EQ(Run("gam 2").error, "Arithmetic error in \"gam\"");
    RegisterFunction(tk::kBet, [](Real a, Real b) { return a - b; });
    EXPECT_EQ(Run("bet(5,2)").value, 3);
    // Registering a one-argument function for the two-argument bet, or any function for the
    // built-in sin, throws invalid_argument.
    EXPECT_THROW(RegisterFunction(tk::kBet, Function1{}), std::invalid_argument);
    EXPECT_THROW(RegisterFunction(tk::kSin, Function1{}), std::invalid_argument);
    EXPECT_TRUE(IsRegistered(tk::kBet));
    EXPECT_FALSE(IsRegistered(tk::kRgau));

    RegisterFunction(tk::kLin, [](Real) -> Real { throw Error("Wrong data buffer mode"); });
    // An Error thrown by a registered function or a bind check reaches the caller with its own
    // message unchanged.
    EXPECT_EQ(Run("2\xD7lin 1").error, "Wrong data buffer mode");
    RegisterFunction(tk::kLin, Function1{});

    RegisterBindCheck(tk::kYData, [] { throw Error("Wrong Data Buffer mode"); });
    EXPECT_EQ(Run("1+y#1").error, "Wrong Data Buffer mode");
}

}  // namespace
}  // namespace qc::test
