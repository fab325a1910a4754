// The functions a workspace installs, reached through expression lines: data
// buffer points with the index rule and the X-Y mode rules, matrix and vector
// elements, the regression polynomial, interpolation, and which workspace the
// functions read while several are alive.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Qc_Expr.h"
#include "engine/Qc_token.h"
#include "numeric/D_Error.h"
#include "ui/Qc_Workspace.h"

namespace qc::test {
namespace {

struct Outcome {
    bool ok = false;
    Real value = 0;
    std::string error;
};

// Loads the text into a fresh expression and evaluates it against the workspace's calculator
// environment. Any thrown Error leaves ok false and its text in error, so a failing line is
// reported through the outcome rather than failing the test.
Outcome RunLine(Workspace& work, const std::string& text) {
    Expression line;
    line.LoadText(text, static_cast<int>(text.size()));
    Outcome out;
    try {
        out.value = line.EvaluateLine(0, work.calc.Env());
        out.ok = true;
    } catch (const Error& e) {
        out.error = e.what();
    }
    return out;
}

struct Case {
    const char* text;
    Real value;           // when message is empty
    const char* message;  // the error expected, or ""
};

void Expect(Workspace& work, const Case& c) {
    const Outcome out = RunLine(work, c.text);
    EXPECT_EQ(out.error, c.message) << c.text;
    // The value is compared only when evaluation succeeded, so an error case is judged by its
    // message alone, compared exactly, case included.
    if (out.ok) {
        EXPECT_EQ(out.value, c.value) << c.text;
    }
}

class WorkspaceFunctions : public ::testing::Test {
  protected:
    // Sets the angle mode before each test so every test starts from the same setting.
    WorkspaceFunctions() { SetDegreeMode(false); }

    // Points (1, 10), (2, 20), (4, 40) in the given mode.
    void FillBuffer(BufMode mode) {
        // The expectations below assume that passing true here empties the buffer: after the X
        // fill and then the XY fill, y#4 is still out of range, so three points remain.
        work_.data.SetMode(mode, true);
        for (const Real x : {1, 2, 4})
            work_.data.Append(x, 10 * x);
    }

    Workspace work_;
};

TEST_F(WorkspaceFunctions, DataBufferPointsByIndex) {
    FillBuffer(BufMode::X);
    const Case cases[] = {
        {"x#1", 1, ""},
        {"x#3", 4, ""},
        {"x#1.4", 1, ""},
        {"x#2.5", 2, ""},  // ties go to the even point
        {"x#0", 0, "Illegal argument in \"x#\""},
        {"x#0.4", 0, "Illegal argument in \"x#\""},
        {"x#4", 0, "Illegal argument in \"x#\""},
        {"x#(-1)", 0, "Illegal argument in \"x#\""},
        {"y#1", 0, "Wrong Data Buffer mode"},
        {"ifz(1,y#1,2)", 0, "Wrong Data Buffer mode"},  // refused at binding, unevaluated
    };
    for (const auto& c : cases)
        Expect(work_, c);

    FillBuffer(BufMode::XY);
    // y#3 is 40, from the point (4, 40), and x#2 is 2, so the sum is 42.
    Expect(work_, {"y#3+x#2", 42, ""});
    Expect(work_, {"y#4", 0, "Illegal argument in \"y#\""});
    work_.data.Clear();
    // Once the buffer is cleared, even index 1 is out of range.
    Expect(work_, {"x#1", 0, "Illegal argument in \"x#\""});
}

TEST_F(WorkspaceFunctions, UserFunctionBodyReadingYAfterTheModeChanged) {
    FillBuffer(BufMode::XY);
    Expression body;
    body.LoadText("y#t", 0);
    work_.calc.DefineUserFunction(1, "fy", "", body);
    Expect(work_, {"fy(2)", 20, ""});
    // The body was accepted while the buffer was in XY mode. It fails once the mode is X, so the
    // mode is checked again each time the body runs.
    work_.data.SetMode(BufMode::X, false);
    Expect(work_, {"fy(2)", 0, "Wrong Data Buffer mode"});
}

TEST_F(WorkspaceFunctions, MatrixAndVectorElements) {
    // With three rows, three columns and three elements, any index of 4 or 0 is refused.
    ASSERT_EQ(work_.linalg.Size(), 3);
    work_.linalg.GetMatrix(LinAlgObjects::kA)(2, 3) = 23;
    work_.linalg.GetMatrix(LinAlgObjects::kB)(3, 1) = 31;
    work_.linalg.GetMatrix(LinAlgObjects::kC)(1, 2) = 12;
    work_.linalg.GetVector(LinAlgObjects::kU)(1) = 1;
    work_.linalg.GetVector(LinAlgObjects::kV)(2) = 2;
    work_.linalg.GetVector(LinAlgObjects::kW)(3) = 3;
    const Case cases[] = {
        {"a#(2,3)", 23, ""},
        {"a#(3,2)", 0, ""},
        {"b#(3,1)+c#(1,2)", 43, ""},
        {"u#1+v#2+w#3", 6, ""},
        {"u#1.5", 0, ""},  // rounds to element 2
        {"a#(4,1)", 0, "Illegal argument in \"a#\""},
        {"c#(1,0)", 0, "Illegal argument in \"c#\""},
        {"v#4", 0, "Illegal argument in \"v#\""},
    };
    for (const auto& c : cases)
        Expect(work_, c);
}

TEST_F(WorkspaceFunctions, RegressionPolynomial) {
    Expect(work_, {"poly 2", 0, "Undefined polynomial coefficients"});
    Vector coefficients(3);
    coefficients(1) = 1;
    coefficients(2) = 2;
    coefficients(3) = 3;
    work_.regression.Store(coefficients);
    // The coefficients 1, 2 and 3 give 1 + 2·2 + 3·4 = 17 at 2, and 1 − 2 + 3 = 2 at −1.
    Expect(work_, {"poly 2", 17, ""});
    Expect(work_, {"poly(-1)", 2, ""});
}

TEST_F(WorkspaceFunctions, Interpolation) {
    FillBuffer(BufMode::X);
    // This message is lowercase, unlike the x#/y# one, and Expect compares the text exactly.
    Expect(work_, {"lin 1.5", 0, "Wrong data buffer mode"});
    Expect(work_, {"spl 1.5", 0, "Wrong data buffer mode"});
    FillBuffer(BufMode::XY);
    // A spline through points on a line is that line.
    const Case cases[] = {
        {"lin 1.5", 15, ""}, {"lin 3", 30, ""}, {"lin 5", 50, ""}, {"spl 3", 30, ""}};
    for (const auto& c : cases)
        Expect(work_, c);
    // Leaving one point is too few to interpolate.
    work_.data.SetCount(1);
    Expect(work_, {"lin 1", 0, "Too few points in Data Buffer"});
}

TEST(WorkspaceRegistration, TheNewestLiveWorkspaceIsRead) {
    auto older = std::make_unique<Workspace>();
    older->data.Append(1, 0);
    {
        Workspace newer;
        newer.data.Append(2, 0);
        EXPECT_EQ(RunLine(newer, "x#1").value, 2);
        // While newer is alive, evaluating through older still reads newer's buffer.
        EXPECT_EQ(RunLine(*older, "x#1").value, 2);
    }
    // Once newer is destroyed, older is the newest live workspace again, so its own point is read.
    EXPECT_EQ(RunLine(*older, "x#1").value, 1);
    older.reset();
    Workspace alone;
    // The new workspace's buffer is empty, so index 1 is out of range.
    EXPECT_EQ(RunLine(alone, "x#1").error, "Illegal argument in \"x#\"");
}

// The status file saves one "ArgOK": the numerical commands move it.
TEST(WorkspaceArguments, TheCommandsMoveTheSavedValidityFlag) {
    Workspace work;
    work.mainPanel.argOK = true;
    // ArgumentsValid reports the panel's argOK flag, and ClearArguments resets that same flag.
    EXPECT_TRUE(work.numeric.ArgumentsValid());
    work.numeric.ClearArguments();
    EXPECT_FALSE(work.mainPanel.argOK);
}

}  // namespace
}  // namespace qc::test
