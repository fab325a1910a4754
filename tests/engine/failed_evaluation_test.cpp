// After an evaluation that fails, the next evaluations give what a fresh
// evaluation gives: nothing of the failed one is kept, whether the walk, the
// program loop or the machine code ran.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/Qc_native.h"
#include "engine_fixture.h"

namespace qc::test {
namespace {

// One evaluation of the slot: t (or t1) and t2, and the argument v1 that
// the store holds at that time.
struct Point {
    Real t;
    Real t2 = 0;
    Real v1 = 0;
};

std::string Shown(Real x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.21Lg", x);
    return text;
}

class FailedEvaluation : public EngineTest {
  protected:
    ~FailedEvaluation() override { native::SetEnabled(true); }

    Outcome Evaluate(const Point& p, bool twoParameters) {
        vars_.Set(tk::kV1, p.v1);
        Outcome out;
        try {
            out.value = twoParameters ? slot::Ft1t2(p.t, p.t2) : slot::Ft(p.t);
            out.ok = true;
        } catch (const Error& e) {
            out.error = e.what();
        }
        return out;
    }
    void Prepare(const std::string& text, bool twoParameters) {
        Expression line;
        line.LoadText(text, 0);
        if (twoParameters)
            slot::PrepareFt1t2(line, calc_->Env());
        else
            slot::PrepareFt(line, true, calc_->Env());
    }
    // Evaluates the slot prepared once at every point in turn and compares
    // each outcome, to the bit, with the first evaluation of a freshly
    // prepared slot (the walk). Gives false when the line cannot be prepared.
    bool ExpectSameAsFresh(const std::string& text, const std::vector<Point>& points,
                           bool twoParameters = false) {
        try {
            Prepare(text, twoParameters);
        } catch (const Error&) {
            return false;
        }
        std::vector<Outcome> repeated;
        for (const Point& p : points)
            repeated.push_back(Evaluate(p, twoParameters));
        std::string trail = text + (DegreeMode() ? " (deg)" : " (rad)") + " at";
        for (std::size_t k = 0; k < points.size(); ++k) {
            const Point& p = points[k];
            trail += " (" + Shown(p.t) + " " + Shown(p.t2) + " v1=" + Shown(p.v1) + ")";
            Prepare(text, twoParameters);
            const Outcome fresh = Evaluate(p, twoParameters);
            EXPECT_EQ(repeated[k].error, fresh.error) << trail << Functions();
            EXPECT_EQ(std::memcmp(&repeated[k].value, &fresh.value, 10), 0)
                << trail << ": " << Shown(repeated[k].value) << " instead of " << Shown(fresh.value)
                << Functions();
        }
        return true;
    }
    std::string Functions() const {
        std::string text;
        for (int k = 1; k <= kUserFunctionCount; ++k) {
            const Usr_Fun& f = calc_->UserFunction(k);
            if (f.kind != 0) text += "\n  " + f.name + " = " + calc_->BodyText(k);
        }
        return text;
    }
};

TEST_F(FailedEvaluation, ConditionalCallAfterOverflow) {
    Define(1, "fa", "exp(t)");
    for (const bool machineCode : {true, false}) {
        native::SetEnabled(machineCode);
        ExpectSameAsFresh("ifp(t,fa(t),1)", {{1}, {20000}, {-1}, {5}});
        ExpectSameAsFresh("t-ifp(t,fa(t),1)", {{1}, {20000}, {-1}, {5}});
    }
}

TEST_F(FailedEvaluation, NestedConditionalInDegrees) {
    SetDegreeMode(true);
    Define(1, "fa", "4+t\xD7t+(t-t)");
    Define(2, "fb", "ifp(cos(t),fa(t),t+0.5)");
    for (const bool machineCode : {true, false}) {
        native::SetEnabled(machineCode);
        ExpectSameAsFresh("fb((t)^1E4)", {{0.75L}, {2}, {1.5L}, {0}});
    }
}

// The first failing operation of the walk is named, also where a faster
// evaluation computes a call before the operand on its left.
TEST_F(FailedEvaluation, FirstFailureInTheWalksOrder) {
    SetDegreeMode(true);
    Define(1, "fa", "t+ifn(2,t,ifz(t,t,t))");
    vars_.Set(Code("A"), 3);
    for (const bool machineCode : {true, false}) {
        native::SetEnabled(machineCode);
        ExpectSameAsFresh(
            "t-t^2\xD7"
            "fa(t)",
            {{2}, {1E4000L}});
        ExpectSameAsFresh("t^2\xD7ifp(t-3,1/(A-3),1)", {{2}, {1E4000L}});
    }
}

// Random lines over random user functions, with conditionals, huge
// exponents and both angle modes, evaluated at random sequences of points
// of which many fail. Conditions and arguments are often a parameter
// itself, so that branches change from point to point and calls pass it on.
class LineGenerator {
  public:
    explicit LineGenerator(std::uint32_t seed) : random_(seed) {}

    // An expression of the parameters that may call the first `callable`
    // functions of one parameter, and the two-parameter function when
    // `pairCallable`.
    std::string Expression(int depth, int callable, bool pairCallable) {
        if (depth <= 0 || Chance(0.2)) return Leaf();
        const auto next = [&] { return Expression(depth - 1, callable, pairCallable); };
        switch (Pick(14)) {
            case 0:
            case 1: {
                static const char* const kOperators[] = {"+", "-", "*", "/", "^"};
                return "(" + next() + kOperators[Pick(5)] + next() + ")";
            }
            case 2: {
                static const char* const kFunctions[] = {"sin", "cos", "exp", "ln",
                                                         "sqr", "abs", "sq",  "tan"};
                return std::string(kFunctions[Pick(8)]) + "(" + next() + ")";
            }
            case 3:
            case 4:
            case 5: {
                static const char* const kConditionals[] = {"ifp", "ifz", "ifn"};
                const std::string condition = Chance(0.6) ? Parameter() : next();
                const std::string first = Branch(depth - 1, callable, pairCallable);
                return std::string(kConditionals[Pick(3)]) + "(" + condition + "," + first + "," +
                       Branch(depth - 1, callable, pairCallable) + ")";
            }
            case 6:
            case 7:
            case 8: {
                if (callable == 0) return Leaf();
                static const char* const kNames[] = {"fa", "fb", "fc", "fd"};
                const std::string argument = Chance(0.5) ? Parameter() : next();
                return std::string(kNames[Pick(callable)]) + "(" + argument + ")";
            }
            case 9:
                if (!pairCallable) return Leaf();
                return "fe(" + (Chance(0.5) ? Parameter() : next()) + "," + next() + ")";
            case 10:
                return "(" + next() + ")^" + (Chance(0.5) ? "1E4" : "2");
            case 11:
                // Computed by the walk's code, never inlined.
                return "max(" + next() + "," + next() + ")";
            case 12:
                return "exp(" + next() + ")";
            default:
                return "(" + next() + "-" + Parameter() + ")";
        }
    }

    // The parameters that leaves name: t, or t1 and t2.
    void UseParameters(std::vector<std::string> names) { parameters_ = std::move(names); }

    std::vector<Point> Points(int count) {
        std::vector<Point> points;
        for (int k = 0; k < count; ++k)
            points.push_back({Value(), Value(), Chance(0.7) ? 1 : Value()});
        return points;
    }

    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  private:
    Real Value() {
        static const Real kValues[] = {1,     -1,     0,     0.75L,  2,       1.5L,   -0.5L,
                                       20000, -20000, 90,    180,    1E-300L, 1E300L, 1E4000L,
                                       3,     0.25L,  -2.5L, 1E-10L, 710,     12000};
        return kValues[Pick(static_cast<int>(std::size(kValues)))];
    }
    std::string Parameter() {
        return parameters_[static_cast<std::size_t>(Pick(static_cast<int>(parameters_.size())))];
    }
    std::string Leaf() {
        static const char* const kLeaves[] = {"A", "2", "0.5", "1E4", "0", "v1"};
        if (Chance(0.5)) return Parameter();
        return kLeaves[Pick(static_cast<int>(std::size(kLeaves)))];
    }
    // A branch of a conditional: sometimes free of parameters, and then
    // computed on demand when first chosen, which may fail.
    std::string Branch(int depth, int callable, bool pairCallable) {
        static const char* const kConstant[] = {"1/(A-3)", "ln(A-3)", "(A+1)", "exp(A)"};
        if (Chance(0.2)) return kConstant[Pick(static_cast<int>(std::size(kConstant)))];
        return Expression(depth, callable, pairCallable);
    }

    std::mt19937 random_;
    std::vector<std::string> parameters_{"t"};
};

TEST_F(FailedEvaluation, RepeatedEvaluationIsFresh) {
    vars_.Set(Code("A"), 3);
    LineGenerator generate(20261213);
    int lines = 0;
    for (int round = 0; round < 300; ++round) {
        // Each function may call the ones defined before it; fe takes two
        // parameters and may call all four others.
        static const char* const kNames[] = {"fa", "fb", "fc", "fd", "fe"};
        for (int k = 0; k < 5; ++k) {
            const bool pair = k == 4;
            generate.UseParameters(pair ? std::vector<std::string>{"t1", "t2"}
                                        : std::vector<std::string>{"t"});
            for (int attempt = 0;; ++attempt) {
                try {
                    Define(k + 1, kNames[k],
                           (pair ? "t1+t2+" : "t+") + generate.Expression(2, k, false));
                    break;
                } catch (const Error&) {
                    ASSERT_LT(attempt, 100);  // such a body compiles in the end
                }
            }
        }
        for (int k = 0; k < 10; ++k) {
            SetDegreeMode(generate.Chance(0.5));
            native::SetEnabled(generate.Chance(0.8));
            const bool pair = generate.Chance(0.25);
            generate.UseParameters(pair ? std::vector<std::string>{"t1", "t2"}
                                        : std::vector<std::string>{"t"});
            std::string line = generate.Expression(3, 4, true);
            if (generate.Chance(0.5)) line = (pair ? "t1+" : "t+") + line;
            lines += ExpectSameAsFresh(line, generate.Points(12), pair) ? 1 : 0;
            if (HasFailure()) return;
        }
    }
    // Most lines compile (the others are refused for not using t): the
    // test does what it says.
    EXPECT_GT(lines, 2000);
}

}  // namespace
}  // namespace qc::test
