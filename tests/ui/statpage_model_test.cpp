// The statistics and linear algebra pages without widgets: what their buttons
// and menus offer for a buffer, the size and mode rules, and the commands
// behind Eval, Regr, Good, Fit and the matrix Evaluate, with the values and
// messages they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/Qc_token.h"
#include "ui/Qc_LinPageModel.h"
#include "ui/Qc_StatPageModel.h"
#include "ui/Qc_Workspace.h"

namespace qc::test {
namespace {

// A one-character string joined into the expression texts of the Fit and matrix tests below.
const std::string kTimes(1, '\xD7');

// Runs the action and returns the message of any Error it throws, or an empty string when it
// finishes; other exception types pass through. The case tables below read an empty message as
// success.
template <typename F>
std::string ErrorOf(F&& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

// Answers the questions of the statistics commands without windows.
class FakePrompts final : public StatsPrompts {
  public:
    // Left empty, AskHistogramLimits reports a cancelled box, which makes the chi-square test end
    // with Abort.
    std::optional<HistogramLimits> limits;  // nothing: the box is cancelled
    bool yes = true;
    // Each yes/no question is recorded in order, so a test can check that a question was asked and
    // which one came last.
    std::vector<std::string> questions;
    std::vector<std::string> errors;

    std::optional<HistogramLimits> AskHistogramLimits() override { return limits; }
    bool AskYesNo(const std::string& question) override {
        questions.push_back(question);
        return yes;
    }
    void ShowError(const std::string& message) override { errors.push_back(message); }
};

class StatPageTest : public ::testing::Test {
  protected:
    // The token table is set up before any line is loaded, and the degree mode is global, so each
    // test starts in radians whatever an earlier test left.
    StatPageTest() {
        InitTokenTable();
        SetDegreeMode(false);
    }

    Expression& Line(const std::string& text) {
        Expression& line = work_.calc.Line(1);
        line.LoadText(text, static_cast<int>(text.size()));
        return line;
    }

    void Points(BufMode mode, std::initializer_list<XYPoint> points) {
        // SetMode with true empties the buffer first; the button cases rely on it, each count
        // caption matching only the points its own case appended.
        work_.data.SetMode(mode, true);
        for (const XYPoint& p : points)
            work_.data.Append(p.x, p.y);
    }

    Real Var(int code) const { return work_.vars.Get(code); }
    bool Defined(int code) const { return work_.vars.IsDefined(code); }

    Workspace work_;
    // Declared after work_, so the workspace it is built on already exists.
    StatCommands commands_{work_};
    FakePrompts prompts_;
};

// ---- Buttons and menus ----------------------------------------------------------

TEST_F(StatPageTest, ButtonsFollowModeCountAndStatistics) {
    struct Case {
        BufMode mode;
        int count;
        bool computeStats;
        const char* count_caption;
        const char* mode_caption;
        const char* histog;
        bool eval, histogEnabled, param;
    };
    // With one point Eval is on but Histog stays off; two points turn Histog and Param on, unless
    // ComputeStats has already made the parameters current.
    const Case cases[] = {
        {BufMode::X, 0, false, "0", "X", "Histog", false, false, false},
        {BufMode::X, 1, false, "1", "X", "Histog", true, false, false},
        {BufMode::X, 2, false, "2", "X", "Histog", true, true, true},
        {BufMode::XY, 2, true, "2", "XY", "Regr", true, true, false},  // parameters are current
        {BufMode::XY, 5, false, "5", "XY", "Regr", true, true, true},
    };
    for (const Case& c : cases) {
        work_.data.SetMode(c.mode, true);
        for (int i = 1; i <= c.count; ++i)
            work_.data.Append(i, 2 * i);
        if (c.computeStats) work_.data.ComputeStats();
        const StatButtonStates states = StatButtons(work_.data);
        const std::string where = std::to_string(c.count) + " " + c.mode_caption;
        EXPECT_EQ(states.countCaption, c.count_caption) << where;
        EXPECT_EQ(states.modeCaption, c.mode_caption) << where;
        EXPECT_EQ(states.histogCaption, c.histog) << where;
        EXPECT_EQ(states.evalEnabled, c.eval) << where;
        EXPECT_EQ(states.histogEnabled, c.histogEnabled) << where;
        EXPECT_EQ(states.paramEnabled, c.param) << where;
    }
    work_.data.SetMode(BufMode::X, true);
    // The hints follow the mode alone, with no points in the buffer.
    EXPECT_EQ(StatButtons(work_.data).histogHint, "Draw histogram");
    EXPECT_EQ(StatButtons(work_.data).evalHint, "Compute X data in buffer as f(t)");
    work_.data.SetMode(BufMode::XY, true);
    EXPECT_EQ(StatButtons(work_.data).histogHint, "Polynomial Regression");
    EXPECT_EQ(StatButtons(work_.data).evalHint, "Compute X or Y data in buffer as f(t)");
}

TEST(StatPageMenus, ComputeAndTestMenusByMode) {
    std::vector<std::string> x;
    for (const ComputeItem& item : ComputeMenu(BufMode::X))
        x.push_back(item.caption);
    EXPECT_EQ(x, (std::vector<std::string>{"All &X", "&Bad X"}));
    const std::vector<ComputeItem> xy = ComputeMenu(BufMode::XY);
    ASSERT_EQ(xy.size(), 4u);
    EXPECT_EQ(xy[2].caption, "All &Y");
    EXPECT_EQ(xy[3].caption, "Ba&d Y");
    EXPECT_TRUE(xy[2].column == Column::Y && xy[2].all);
    EXPECT_TRUE(xy[3].column == Column::Y && !xy[3].all);
    EXPECT_TRUE(xy[1].column == Column::X && !xy[1].all);

    const auto captions = [](BufMode mode) {
        std::vector<std::string> out;
        for (const TestItem& item : TestMenu(mode))
            out.push_back(item.caption);
        return out;
    };
    EXPECT_EQ(captions(BufMode::X), (std::vector<std::string>{"&Chi Square", "&Log Likelihood"}));
    EXPECT_EQ(captions(BufMode::XY),
              (std::vector<std::string>{"&Squared Deviations", "&Absolute Deviations"}));
}

TEST(StatPageMenus, RegressionDegreesNeedTwoPointsMore) {
    struct Case {
        int points;
        std::size_t items;
        const char* last;
    };
    // The menu holds one entry per point up to 11: one point gives only Points Only, two reach
    // degree 0, and degree d needs d+2 points, so 500 points still stop at the 9th degree.
    for (const Case& c :
         {Case{0, 0, ""}, Case{1, 1, "&Points Only"}, Case{2, 2, "&0th degree"},
          Case{3, 3, "&1st Degree"}, Case{11, 11, "&9th Degree"}, Case{500, 11, "&9th Degree"}}) {
        const std::vector<std::string> items = RegressionMenu(c.points);
        ASSERT_EQ(items.size(), c.items) << c.points;
        if (!items.empty()) {
            EXPECT_EQ(items.back(), c.last) << c.points;
        }
    }
}

TEST(StatPageSize, CountsAgainstCapacity) {
    // Both ends are inclusive: zero and a count equal to the capacity are accepted, a negative
    // count is illegal, and one above capacity has no room.
    EXPECT_EQ(CheckDataSize(-1, 100), SizeCheck::kIllegal);
    EXPECT_EQ(CheckDataSize(0, 100), SizeCheck::kAccept);
    EXPECT_EQ(CheckDataSize(100, 100), SizeCheck::kAccept);
    EXPECT_EQ(CheckDataSize(101, 100), SizeCheck::kNoRoom);
    EXPECT_EQ(CheckDataSize(65536, CT_XYBuf::kMaxCapacity), SizeCheck::kNoRoom);
}

TEST_F(StatPageTest, ModeSwitchAsksOnlyWithPoints) {
    // An empty buffer gives no question; with points the question names the mode being switched
    // to, the other one.
    EXPECT_FALSE(ModeSwitchQuestion(work_.data).has_value());
    Points(BufMode::X, {{1, 0}});
    EXPECT_EQ(ModeSwitchQuestion(work_.data),
              "Do you wish to clear the data buffer|when switching to the XY mode?");
    Points(BufMode::XY, {{1, 2}});
    EXPECT_EQ(ModeSwitchQuestion(work_.data),
              "Do you wish to clear the data buffer|when switching to the X mode?");
    EXPECT_EQ(OtherMode(BufMode::XY), BufMode::X);
}

// ---- Eval ----------------------------------------------------------------------------

TEST_F(StatPageTest, EvalFillsAColumnAndReportsFailedPoints) {
    work_.data.SetMode(BufMode::XY, true);
    work_.data.Resize(4);
    // Resize gives four points and t runs over their numbers 1..4, so X becomes i*i for i = 1..4.
    commands_.ComputeColumn(Line("t\xB2"), Column::X, true);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(work_.data.GetX(i), i * i);

    // A failing point becomes bad; the others are computed.
    EXPECT_EQ(ErrorOf([&] { commands_.ComputeColumn(Line("1/(t-2)"), Column::Y, true); }),
              kSomePointsMessage);
    // At t = 1 the line gives 1/(1-2) = -1 and at t = 4 it gives 0.5; t = 2 divides by zero, so
    // only that point is marked bad and the whole column still gets computed before
    // kSomePointsMessage is thrown.
    EXPECT_EQ(work_.data.GetY(1), -1);
    EXPECT_TRUE(IsBadValue(work_.data.GetY(2)));
    EXPECT_EQ(work_.data.GetY(4), 0.5L);

    // "Bad" recomputes only the bad values; t need not be used.
    commands_.ComputeColumn(Line("7"), Column::Y, false);
    EXPECT_EQ(work_.data.GetY(1), -1);
    EXPECT_EQ(work_.data.GetY(2), 7);

    // Switching without clearing keeps the points; in X mode the Y column is refused, and only t
    // may stand for the point number.
    work_.data.SetMode(BufMode::X, false);
    EXPECT_EQ(ErrorOf([&] { commands_.ComputeColumn(Line("t"), Column::Y, true); }),
              "Wrong Data Buffer mode");
    EXPECT_EQ(ErrorOf([&] { commands_.ComputeColumn(Line("t1"), Column::X, true); }),
              "t1..t4 cannot be used here");
}

// ---- Param and regression ---------------------------------------------------------------

TEST_F(StatPageTest, RegressionSetsCoefficientsAndKeepsThePolynomial) {
    Points(BufMode::XY, {{0, 1}, {1, 3}, {2, 5}});
    // The points lie on y = 1 + 2x, so the degree-1 fit is exact: a0 = 1, a1 = 2, a2 stays
    // undefined, nn counts the 3 points, and the kept polynomial has degree + 1 coefficients.
    const PolynomialFit fit = commands_.Regression(1);
    EXPECT_EQ(fit.meanSquaredDeviation, 0);
    EXPECT_NEAR(static_cast<double>(Var(kVarA0)), 1, 1e-15);
    EXPECT_NEAR(static_cast<double>(Var(kVarA0 + 1)), 2, 1e-15);
    EXPECT_FALSE(Defined(kVarA0 + 2));
    EXPECT_EQ(Var(kVarNN), 3);
    EXPECT_EQ(work_.regression.Coefficients().Length(), 2);

    // Degree 2 needs four points.
    EXPECT_EQ(ErrorOf([&] { commands_.Regression(2); }), "Too few points in Data Buffer");
}

// ---- Good, Fit and the "?" window -------------------------------------------------------

TEST_F(StatPageTest, GoodnessGivesTheCriterionAndKeepsChiSquareInfo) {
    // 1..100 against the uniform density over 0.5..100.5: every bin gets
    // what it expects.
    work_.data.SetMode(BufMode::X, true);
    // One hundred points, filled with their own numbers 1..100 through t.
    work_.data.Resize(100);
    commands_.ComputeColumn(Line("t"), Column::X, true);
    // Ten bins over 0.5..100.5 hold ten points each, and density 1/100 times bin width 10 times
    // 100 points also expects ten, so chi-square comes out 0.
    prompts_.limits = HistogramLimits{0.5L, 100.5L, 10};
    const GoodnessResult chi = commands_.Goodness(GoodnessTest::ChiSquare, Line("1/100"), prompts_);
    EXPECT_NEAR(static_cast<double>(chi.value), 0, 1e-12);
    ASSERT_TRUE(commands_.Info().has_value());
    EXPECT_EQ(commands_.Info()->title, " Goodness: Sum chi-square");
    EXPECT_EQ(commands_.Info()->label, "Effective number of histogram bins:");
    EXPECT_EQ(commands_.Info()->effectiveBins, 10);
    // The effective bin count is also stored in the variable nh.
    EXPECT_EQ(Var(kVarNH), 10);
    EXPECT_TRUE(prompts_.questions.empty());

    // A density out of its range has no criterion; the question about its
    // mass comes first.
    EXPECT_EQ(
        ErrorOf([&] { commands_.Goodness(GoodnessTest::LogLikelihood, Line("-1"), prompts_); }),
        "Bad arguments");
    // prompts_.yes is true, so the answer lets the check go on to the density, where it fails.
    EXPECT_EQ(prompts_.questions.size(), 1u);

    // The other tests disable "?".
    EXPECT_NEAR(static_cast<double>(
                    commands_.Goodness(GoodnessTest::LogLikelihood, Line("1/100"), prompts_).value),
                std::log(100.0), 1e-15);
    EXPECT_FALSE(commands_.Info().has_value());

    // The chi-square test without its limits ends silently.
    prompts_.limits.reset();
    // Abort, not Error, is how a cancelled limits box ends the command without a message.
    EXPECT_THROW(commands_.Goodness(GoodnessTest::ChiSquare, Line("1/100"), prompts_), Abort);
}

TEST_F(StatPageTest, FitFindsTheArgumentsOrKeepsWhatTheUserChooses) {
    // Four points on y = 2t + 1, with v1 = 1 and v2 = 0 as the starting guess.
    Points(BufMode::XY, {{0, 1}, {1, 3}, {2, 5}, {3, 7}});
    work_.vars.Set(tk::kV1, 1);
    work_.vars.Set(tk::kV1 + 1, 0);
    work_.vars.Set(tk::kV1 + 2, 42);  // above the arguments used: cleared
    const FitResult fit =
        commands_.Fit(GoodnessTest::SquaredDeviations, Line("v1" + kTimes + "t+v2"), prompts_);
    ASSERT_TRUE(fit.succeeded);
    // The search lands on v1 = 2 and v2 = 1, the exact line, and clears v3 because the line uses
    // only two arguments.
    EXPECT_NEAR(static_cast<double>(Var(tk::kV1)), 2, 1e-6);
    EXPECT_NEAR(static_cast<double>(Var(tk::kV1 + 1)), 1, 1e-6);
    EXPECT_FALSE(Defined(tk::kV1 + 2));
    EXPECT_LT(fit.value, 1e-10L);
    EXPECT_FALSE(commands_.Info().has_value());

    // An interrupted search asks whether to keep its point; No restores
    // v1..vk.
    prompts_.yes = false;
    // A starting value that the answer No must bring back after the interrupted search.
    work_.vars.Set(tk::kV1, 5);
    int polls = 0;
    // The poll runs repeatedly during the search; its 50th call throws Abort to cut it short.
    const Poll interrupt = [&polls] {
        if (++polls == 50) throw Abort();
    };
    const FitResult failed = commands_.Fit(GoodnessTest::AbsoluteDeviations,
                                           Line("v1" + kTimes + "t+v2"), prompts_, interrupt);
    EXPECT_FALSE(failed.succeeded);
    EXPECT_FALSE(failed.keptPartial);
    EXPECT_EQ(prompts_.questions.back(), kKeepPartialQuestion);
    // An interruption is asked about, not reported as an error.
    EXPECT_TRUE(prompts_.errors.empty());
    EXPECT_EQ(Var(tk::kV1), 5);
}

TEST_F(StatPageTest, FitParameterCountReadsTheArgumentsWithoutChangingTheLine) {
    // v1..v3 get 1, 2 and 3, and t gets 10.
    for (int k = 1; k <= 3; ++k)
        work_.vars.Set(tk::kV1 + k - 1, k);
    work_.vars.Set(tk::kT, 10);
    struct Case {
        const char* text;
        int count;
        const char* message;
    };
    // The count is the highest v index used when every lower one is used too: v2 without v1 is too
    // few, t alone uses none, and the unset v4 fails as an unset variable.
    for (const Case& c :
         {Case{"v1+t", 1, ""}, Case{"v3+v1+v2", 3, ""}, Case{"t", 0, "v1..v9 have to be used here"},
          Case{"v2+t", 0, "Too few of v1..v9 used"}, Case{"v4+v1", 0, "Variable v4 not set"}}) {
        Expression& line = Line(c.text);
        line.Compile();
        int count = 0;
        EXPECT_EQ(ErrorOf([&] { count = FitParameterCount(line, work_.calc.Env()); }), c.message)
            << c.text;
        // Only cases without a message have a count to check.
        if (c.message[0] == 0) {
            EXPECT_EQ(count, c.count) << c.text;
        }
    }
    // t in the line is still the variable t.
    EXPECT_EQ(Line("v1+t").EvaluateLine(0, work_.calc.Env()), 11);
}

// ---- Linear algebra page ----------------------------------------------------------------

TEST(LinPageMenus, SizesAndObjects) {
    EXPECT_EQ(LinSizeCaption(3), "Size: 3");
    const std::vector<int> sizes = LinSizes();
    EXPECT_EQ(sizes.front(), 2);
    EXPECT_EQ(sizes.back(), 16);
    // Sizes run from 2 to 16, fifteen entries in all.
    EXPECT_EQ(sizes.size(), 15u);
    // The objects are numbered from 1 in this order: 1 is a, 3 is c, 4 is u and 5 is v, as the
    // calls below use.
    EXPECT_EQ(LinEvalMenu(), (std::vector<std::string>{"a", "b", "c", "u", "v", "w"}));
}

TEST_F(StatPageTest, EvaluateFillsMatricesAndVectorsFromT1AndT2) {
    LinAlgObjects& objects = work_.linalg;
    const EvalEnv env = work_.calc.Env();
    // t1 is the row and t2 the column, so a(2,3) = 10*2 + 3 = 23 and a(3,1) = 31.
    EvaluateLinObject(objects, 1, Line("10" + kTimes + "t1+t2"), env);
    const Matrix& a = objects.GetMatrix(LinAlgObjects::kA);
    EXPECT_EQ(a(2, 3), 23);
    EXPECT_EQ(a(3, 1), 31);

    // A vector is a column: t2 is 1.
    EvaluateLinObject(objects, 5, Line("t1+t2"), env);
    const Vector& v = objects.GetVector(LinAlgObjects::kV);
    // v(1) = 1 + 1 = 2 and v(3) = 3 + 1 = 4.
    EXPECT_EQ(v(1), 2);
    EXPECT_EQ(v(3), 4);

    // The line may read the object it replaces.
    EvaluateLinObject(objects, 1, Line("a#(t2,t1)"), env);
    // The new a(2,3) is the old a(3,2) = 32, so all reads see the old matrix and none see values
    // already replaced.
    EXPECT_EQ(a(2, 3), 32);
    EXPECT_EQ(a(3, 2), 23);

    // Failing elements are undefined; the others are computed.
    EXPECT_EQ(ErrorOf([&] { EvaluateLinObject(objects, 4, Line("1/(t1-2)"), env); }),
              kSomeValuesMessage);
    const Vector& u = objects.GetVector(LinAlgObjects::kU);
    // u(1) = 1/(1-2) = -1 and u(3) = 1/(3-2) = 1; only u(2) divides by zero and becomes NaN.
    EXPECT_EQ(u(1), -1);
    EXPECT_TRUE(std::isnan(u(2)));
    EXPECT_EQ(u(3), 1);
}

TEST_F(StatPageTest, EvaluateRefusesOtherParametersAndLeavesTheObjectOnInterruption) {
    LinAlgObjects& objects = work_.linalg;
    const EvalEnv env = work_.calc.Env();
    // t is defined here, so the first error comes from mixing t with t1 and not from an unset
    // variable.
    work_.vars.Set(tk::kT, 1);
    EXPECT_EQ(ErrorOf([&] { EvaluateLinObject(objects, 2, Line("t+t1"), env); }),
              "t cannot be used with t1...t4");
    // Only t1 and t2 may appear in a matrix line.
    EXPECT_EQ(ErrorOf([&] { EvaluateLinObject(objects, 2, Line("t3"), env); }),
              "t3 and t4 cannot be used here");

    int calls = 0;
    // The fifth poll throws Abort, part way through the elements of c.
    const Poll abortAtFifth = [&calls] {
        if (++calls == 5) throw Abort();
    };
    EXPECT_THROW(EvaluateLinObject(objects, 3, Line("1"), env, abortAtFifth), Abort);
    // c still equals the size-3 matrix built beforehand, so an interrupted evaluation writes none
    // of its elements.
    EXPECT_EQ(objects.GetMatrix(LinAlgObjects::kC), Matrix(3));
}

}  // namespace
}  // namespace qc::test
