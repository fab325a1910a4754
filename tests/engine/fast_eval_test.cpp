// Repeated evaluation with parameters (the function slot): after the first
// evaluation the parameter-dependent part runs as a program. Whatever runs,
// values, errors, laziness and the values left in the nodes are the walk's.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/Qc_builtin.h"
#include "engine/Qc_native.h"
#include "engine_fixture.h"

namespace qc::test {
namespace {

struct NodeState {
    int code;
    bool evaluated;
    Real value;
    bool operator==(const NodeState&) const = default;
};

std::vector<NodeState> Snapshot(const CompiledBlock& block) {
    std::vector<NodeState> nodes;
    for (int i = 1; i <= block.Count() + 1; ++i) {
        const Node& n = block.NodeAt(i);
        nodes.push_back({n.code, n.evaluated, n.evaluated ? n.value : 0});
    }
    return nodes;
}

std::ostream& operator<<(std::ostream& os, const NodeState& n) {
    return os << "{" << n.code << (n.evaluated ? " " : " stale ") << static_cast<double>(n.value)
              << "}";
}

class FastEvaluation : public EngineTest {
  protected:
    FastEvaluation() {
        Define(1, "fa", "t\xB2+1");
        Define(2, "fb", "sqr(1+sq(fa(t)))");
        Define(3, "fc", "ifp(t,1/t,sqr t)");
        Define(4, "fs",
               "t\xD7"
               "1E-600");
        Define(5, "fd", "t1/t2");
        Define(6, "fg", "sin t");
        // Not inlined: its body needs the walk's computation of max.
        Define(7, "fm", "max(t,1)-t");
        vars_.Set(Code("A"), 3);
    }
    ~FastEvaluation() override { RegisterFunction(tk::kGam, Function1{}); }

    // f(x) evaluated first by the walk alone (a freshly prepared slot).
    Outcome Walked(const std::string& text, Real x) {
        Expression line;
        line.LoadText(text, 0);
        slot::PrepareFt(line, true, calc_->Env());
        return Evaluate(x);
    }
    // f(x) after evaluations at the warm-up points.
    Outcome Repeated(const std::string& text, std::initializer_list<Real> warmUp, Real x) {
        Expression line;
        line.LoadText(text, 0);
        slot::PrepareFt(line, true, calc_->Env());
        for (const Real w : warmUp)
            Evaluate(w);
        return Evaluate(x);
    }
    static Outcome Evaluate(Real x) {
        Outcome out;
        try {
            out.value = slot::Ft(x);
            out.ok = true;
        } catch (const Error& e) {
            out.error = e.what();
        }
        return out;
    }
};

// Points where every case can be computed.
const std::initializer_list<Real> kWarmUp{0.75L, 2.0L, 1.5L};

TEST_F(FastEvaluation, ValuesAndErrorsAreTheWalks) {
    const struct {
        const char* text;
        Real x;
    } cases[] = {
        {"3.5t^4-2t^3+t^2-7t+1.25", 1.3L},
        {"sin t\xD7"
         "exp(-t\xB2/2)+cos(2t)/(1+t\xB2)",
         -0.7L},
        {"t+2t+3t+4t", 0.1L},
        {"ifp(t,sqr t,-t)", -2},
        {"ifp(t,sqr t,-t)", 2},
        {"sqr(1+(t\xB2+1)^2)\xD7ln(1+t\xB2)", 0.3L},
        {"fb(t)\xD7ln(fa(t))", -1.1L},
        {"fc(t)+fc(t\xB2)", 0.5L},
        {"fc(t)+fc(t\xB2)", -0.5L},
        {"fd(t,2)-fd(3,t)", 1.5L},
        {"t+fm(t)\xD7"
         "fa(t)",
         0.5L},
        // A pending left operand before a function or a call, inlined or
        // not.
        {"(t+1)/sin(2t)-(t-1)\xD7"
         "fm(t)",
         0.7L},
        {"ifp(t,(t+1)-exp t,(t-1)\xD7"
         "fa(t))",
         -0.7L},
        {"2^t+t^A+(t+1)^(t+2)+A^t-t/A+A/t+(t\xB3-t)/(t-2)", 1.25L},
        {"abs t+cos t\xB2-sin(t\xB7t)+ln(t\xB2)+exp t", -0.6L},
        {"max(t,1)+min(t,-1)+ifz(t,1,2)+ifn(t-1,t,A)", 0.4L},
        // A negative zero comes out as 0, of a line and of a function.
        {"0/(t-3)", 1},
        {"fd(0,-t)", 2},
        {"fd(0,-t)+0/(t-3)", 2},
        // Errors: an infinity or NaN hidden by a later operation, a flag
        // without one (hav), out of range, the result rule of a function.
        {"1/t", 0},
        {"1/(1/t)", 0},
        {"exp(-1/t\xB2)", 0},
        {"t^(1/t)+1", 0},
        {"2/(1/(t-1))+0^(1/(t-1))", 1},
        {"ifp(1/t,1,2)", 0},
        {"hav(t,1)", 0},
        {"t^5000", 1E10L},
        {"t^(A-12000)", 3},
        {"(t/1024)^(1E998^4\xD7"
         "1E940)",
         1},
        {"ln t", 0},
        {"sqr t", -1},
        {"fc(t)", -1},
        {"fc(t)-fa(t)", -1E3000L},
        {"fs(t)\xD7"
         "1E600",
         1E-500L},
        {"fs(t)\xD7"
         "1E600",
         1E-50L},
        {"fs(t)", 1E2000L},
        {"fd(1,t)", 0},
        // A parameter that is not finite: the error names the first
        // operation on it.
        {"exp(-t)", std::numeric_limits<Real>::infinity()},
        {"1/t+fa(t)", std::numeric_limits<Real>::infinity()},
    };
    for (const auto& c : cases) {
        const Outcome walked = Walked(c.text, c.x);
        const Outcome repeated = Repeated(c.text, kWarmUp, c.x);
        EXPECT_EQ(repeated.ok, walked.ok) << c.text;
        EXPECT_EQ(repeated.error, walked.error) << c.text;
        if (walked.ok) {
            EXPECT_EQ(repeated.value, walked.value) << c.text;
            EXPECT_EQ(std::signbit(repeated.value), std::signbit(walked.value)) << c.text;
        }
        // After the error the slot is evaluated as before.
        EXPECT_EQ(Evaluate(1.0625L).value, Walked(c.text, 1.0625L).value) << c.text;
    }
    EXPECT_EQ(Repeated("fs(t)\xD7"
                       "1E600",
                       kWarmUp, 1E-500L)
                  .value,
              0);
    EXPECT_EQ(Repeated("exp(-1/t\xB2)", kWarmUp, 0).error, "Arithmetic error in \"/\"");
    EXPECT_EQ(Repeated("hav(t,1)", kWarmUp, 0).error, "Arithmetic error in \"hav\"");
    EXPECT_EQ(Repeated("fc(t)", kWarmUp, -1).error, "Arithmetic error in \"sqr\"");
    EXPECT_EQ(Repeated("fs(t)", kWarmUp, 1E2000L).error, "Result out of range");
}

TEST_F(FastEvaluation, NodesHoldTheWalksValues) {
    const char* texts[] = {
        "3.5t^4-2t^3+t^2-7t+1.25",
        "sin t\xD7"
        "exp(-t\xB2/2)+cos(2t)/(1+t\xB2)",
        "ifp(t,sqr t,-t)+ifn(t,t\xB3,1)",
        "fb(t)\xD7ln(fa(t))+fc(t)",
        // Inlined calls keep no value: the inspection calls the function
        // again, in the angle mode of the evaluation.
        "fg(t)+fg(2t)\xD7"
        "fa(t)",
        "t+fm(t)\xD7"
        "fa(t)",
    };
    const int bodies[] = {1, 2, 3, 6, 7};
    for (const bool degrees : {false, true}) {
        for (const char* text : texts) {
            for (const Real x : {0.5L, -2.0L}) {
                SetDegreeMode(degrees);
                Walked(text, x);
                const auto walked = Snapshot(slot::Block());
                std::vector<std::vector<NodeState>> walkedBodies;
                for (const int k : bodies)
                    walkedBodies.push_back(Snapshot(calc_->UserFunction(k).body));

                Repeated(text, kWarmUp, x);
                // The angle mode of the evaluation counts, not the one at
                // inspection.
                SetDegreeMode(!degrees);
                EXPECT_EQ(Snapshot(slot::Block()), walked) << text << " " << static_cast<double>(x);
                for (std::size_t k = 0; k < std::size(bodies); ++k) {
                    EXPECT_EQ(Snapshot(calc_->UserFunction(bodies[k]).body), walkedBodies[k])
                        << text << " body " << bodies[k];
                }
            }
        }
    }
}

// The program as machine code: every instruction it translates, its failures
// and the rare results, against the program loop: values, errors, exception
// flags and the nodes left for inspection.
TEST_F(FastEvaluation, MachineCodeIsTheLoops) {
    struct Run {
        Outcome outcome;
        int flags;
        std::vector<NodeState> nodes;
        bool native;
    };
    const auto run = [this](const char* text, Real x, bool native) {
        native::SetEnabled(native);
        Expression line;
        line.LoadText(text, 0);
        slot::PrepareFt(line, true, calc_->Env());
        for (const Real w : kWarmUp)
            Evaluate(w);
        std::feclearexcept(FE_ALL_EXCEPT);
        // The flags that the engine reads; the machine code may raise
        // underflow and inexact where the loop does not.
        Run r{Evaluate(x),
              std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW),
              {},
              slot::Block().HasMachineCode()};
        // The bodies first: inspecting the block would call them again.
        for (int k = 1; k <= 8; ++k) {
            const std::vector<NodeState> body = Snapshot(calc_->UserFunction(k).body);
            r.nodes.insert(r.nodes.end(), body.begin(), body.end());
        }
        const std::vector<NodeState> block = Snapshot(slot::Block());
        r.nodes.insert(r.nodes.end(), block.begin(), block.end());
        native::SetEnabled(true);
        return r;
    };
    // A value below 1E-999 is 0 by the rule for function values.
    Define(8, "fz",
           "t\xD7"
           "1E-600\xD7"
           "1E-600");
    const char* texts[] = {
        // Operand forms with every operation, pending operands, powers.
        "t+A-t\xB2\xD7(t-A\xD7t)/(A+t\xB3)-A/t^4+t\xB2/(A\xD7t)-(t\xD7t)/t",
        "A-t+(A\xD7t\xB2)-(t\xB2\xD7t)+A/(t\xB2\xD7t)-A/(A\xD7t)-1/t\xB2",
        "(t+1)\xB2\xD7(t+2)\xB3\xD7(t-3)^4",
        "t-(t-(t-(t-(t-(t\xD7(t+(A/(t-(t+(A-t))))))))))",
        "(t+1)/(t-1)-(t+2)\xD7(t-3)+(t-(t+1)/(t-2))/(t+3)-(t+1)/(t\xB3+1)",
        "(t+1)-((t+2)-((t+3)-((t+4)-((t+5)-(t+6)))))+(t+1)-((t+2)-sin(t+3))",
        // Divisions by numbers, powers of two among them.
        "t/2+t\xB2/0.25-t/(-8)+A/2",
        "t/3",
        // Numbers of every kind of constant load: zero, one, single, double,
        // a sum of two doubles, and 80-bit values beyond a double's range.
        "0\xD7t+1+2.5t+0.1\xD7t-(t+1)/0.125+123456789\xD7t",
        "1E300\xD7t-1E-4000\xD7t+1E400/(t+2)",
        // Functions of the running value and of operand forms.
        "-t+(-(t\xB2))+(-(A\xD7t))+sqr(t\xB2)+sqr(A\xD7t\xB2)+abs(t)+abs(-t\xB3)+abs(t-A)",
        "exp(t)+exp(-t\xB2/2)+exp(A\xD7t)+ln(t\xB2)+ln(A\xD7t\xB2)+ln(abs(t)+1)",
        "sin t\xD7(exp(-t\xB2/2))+cos(2t)/(1+t\xB2)+sin(t\xB2)-cos(A\xD7t\xB3)+sin(t+1)",
        // Conditionals on the running value and on a parameter.
        "ifp(t,sqr t,-t)+ifn(t,t\xB3,1)+ifz(t,2,3)+ifz(t-1,A,t)+ifp(t-2,t,ifn(t+1,1,2))",
        // Inlined bodies, nested and with branches; a failure inside a body
        // and a function value outside the plain range are the loop's.
        "fb(t)\xD7ln(fa(t))",
        "t\xD7(fc(t)-fa(t))/(A+fg(t))",
        "fs(t)+fa(t)",
        "fc(t)\xD7"
        "fa(t)+fg(t)/fb(t)",
        "fz(t)\xD7"
        "1E600",
        // Failures: a divisor, exponent or condition that is not finite,
        // results out of range, NaN results, trigonometric residue.
        "1/t\xB3",
        "A/(t\xD7t\xB2)+1/(1/t)",
        "exp(t\xB3)",
        "ifz(t\xB3-t\xB3,1,2)+ifp(t^4,1,2)",
        "sqr(t)+ln(t)",
        "t^4",
        "sin t+cos t",
    };
    const Real points[] = {0.5L,   -1.25L,  0,       1,       3,        -2,
                           1E-25L, 1E-280L, 1E-300L, 1E2000L, 1E-4940L, 1.5707963267948966192L};
    for (const bool degrees : {false, true}) {
        for (const char* text : texts) {
            for (const Real x : points) {
                SetDegreeMode(degrees);
                // The machine code first: the bodies keep what the previous
                // run left unless the code passes the arguments and modes.
                const Run code = run(text, x, true);
                const Run loop = run(text, x, false);
                const std::string where = std::string(text) + " at " +
                                          std::to_string(static_cast<double>(x)) +
                                          (degrees ? " deg" : " rad");
                EXPECT_FALSE(loop.native) << where;
                EXPECT_TRUE(code.native) << where;
                EXPECT_EQ(code.outcome.ok, loop.outcome.ok) << where;
                EXPECT_EQ(code.outcome.error, loop.outcome.error) << where;
                EXPECT_EQ(std::memcmp(&code.outcome.value, &loop.outcome.value, 10), 0) << where;
                EXPECT_EQ(code.flags, loop.flags) << where;
                EXPECT_EQ(code.nodes, loop.nodes) << where;
            }
        }
    }
}

// The machine code reads parameters as the sum of two doubles.
TEST(NativeSplit, SumsBackExactlyWithinItsRange) {
    const Real exact[] = {0.5L,
                          -1.25L,
                          0.1L,
                          -1 / 3.0L,
                          std::numeric_limits<Real>::epsilon(),
                          std::ldexp(1.0L, -959),
                          -std::ldexp(1.0L, 1024) * (1 - std::numeric_limits<Real>::epsilon()),
                          1E300L};
    for (const Real x : exact) {
        native::Split split{};
        ASSERT_TRUE(native::SplitExactly(x, split)) << static_cast<double>(x);
        const Real sum = static_cast<Real>(split.high) + static_cast<Real>(split.low);
        EXPECT_EQ(std::memcmp(&sum, &x, 10), 0) << static_cast<double>(x);
    }
    for (const Real zero : {0.0L, -0.0L}) {
        native::Split split{};
        ASSERT_TRUE(native::SplitExactly(zero, split));
        EXPECT_EQ(std::signbit(split.high + split.low), std::signbit(zero));
    }
    const Real outside[] = {
        std::ldexp(1.0L, -960), std::ldexp(1.0L, 1024), std::numeric_limits<Real>::denorm_min(),
        std::numeric_limits<Real>::infinity(), std::numeric_limits<Real>::quiet_NaN()};
    for (const Real x : outside) {
        native::Split split{};
        EXPECT_FALSE(native::SplitExactly(x, split)) << static_cast<double>(x);
    }
}

TEST_F(FastEvaluation, ConditionalsStayLazy) {
    int gammas = 0;
    RegisterFunction(tk::kGam, [&](Real x) {
        ++gammas;
        if (x < 0) throw Arg_Error();
        return x;
    });
    // The parameter-free branch is computed once, when first chosen.
    Expression line;
    line.LoadText("ifp(t,-t,gam(A)+1/(A-3))", 0);
    slot::PrepareFt(line, true, calc_->Env());
    EXPECT_EQ(slot::Ft(1), -1);
    EXPECT_EQ(slot::Ft(2), -2);
    EXPECT_EQ(gammas, 0);
    EXPECT_EQ(Evaluate(-1).error, "Arithmetic error in \"/\"");
    EXPECT_EQ(gammas, 1);
    EXPECT_EQ(slot::Ft(3), -3);

    vars_.Set(Code("A"), -1);
    line.LoadText("ifp(t,-t,gam(A))", 0);
    slot::PrepareFt(line, true, calc_->Env());
    EXPECT_EQ(slot::Ft(1), -1);
    EXPECT_EQ(Evaluate(-1).error, "Illegal argument in \"gam\"");
    EXPECT_EQ(slot::Ft(1), -1);

    vars_.Set(Code("A"), 4);
    gammas = 0;
    slot::PrepareFt(line, true, calc_->Env());
    for (const Real x : {1.0L, -1.0L, 2.0L, -2.0L})
        slot::Ft(x);
    EXPECT_EQ(gammas, 1);
}

TEST_F(FastEvaluation, NestedInlinedBodiesKeepTheirWaitingOperands) {
    // Twelve functions, each holding 35 left operands while it calls the one
    // before: inlined into each other they wait on one another's operands.
    std::string previous = "t";
    for (int slot = 1; slot <= 12; ++slot) {
        std::string body;
        for (int k = 0; k < 35; ++k)
            body += "t\xD7(";
        body += previous;
        body += std::string(35, ')');
        const std::string name = std::string("q") + static_cast<char>('a' + slot - 1);
        Define(slot, name, body);
        previous = name + "(t)";
    }
    const std::string line = previous + "+1";
    const Outcome walked = Walked(line, 1.0625L);
    const Outcome repeated = Repeated(line, kWarmUp, 1.0625L);
    ASSERT_TRUE(walked.ok) << walked.error;
    EXPECT_EQ(repeated.error, walked.error);
    EXPECT_EQ(repeated.value, walked.value);
}

TEST_F(FastEvaluation, RedefinedFunctionIsNotRunInlined) {
    Expression line;
    line.LoadText("fa(t)+1", 0);
    slot::PrepareFt(line, true, calc_->Env());
    EXPECT_EQ(slot::Ft(2), 6);
    EXPECT_EQ(slot::Ft(3), 11);
    Define(1, "fa", "t+1");
    EXPECT_EQ(Evaluate(2).error, "Undefined user function \"fa\"");
    slot::PrepareFt(line, true, calc_->Env());
    EXPECT_EQ(slot::Ft(2), 4);
    EXPECT_EQ(slot::Ft(3), 5);
}

}  // namespace
}  // namespace qc::test
