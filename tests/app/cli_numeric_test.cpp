// The numerical directives of the terminal calculator, run end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"

namespace qc::test {
namespace {

// A whole session's input lines, with the exact combined output and exit status expected once all
// have run.
struct SessionCase {
    std::vector<std::string> lines;
    const char* output;
    int status;
};

// Each case runs in a fresh session. Failures are labelled with the case's last line, which is the
// directive under test.
void ExpectSessions(const std::vector<SessionCase>& cases) {
    for (const SessionCase& c : cases) {
        const CliResult result = RunCli(c.lines);
        EXPECT_EQ(result.output, c.output) << c.lines.back();
        EXPECT_EQ(result.status, c.status) << c.lines.back();
    }
}

TEST(CliNumeric, CommandsPrintTheirResultAndKeepTheArguments) {
    // After :integral, t*3 prints 1, so t is left holding the result 1/3. :sum with step 2 adds
    // 1+3+5+7+9 = 25, and a start above the end sums to 0. :minimum and :maximum print the extreme
    // value and leave v1 and v2 at the point found, here 1 and -2, and then 3. :ode prints the end
    // of t and leaves v1..v9 at the solution there, such as e for v1'=v1 over 0..1.
    ExpectSessions({
        {{":format fixed 12", ":integral 0 1 1e-15 t^2", "t*3"},
         "0.333333333333\n1.000000000000\n",
         0},
        {{":integral -π/2 π/2 1e-12 cos t"}, "2\n", 0},
        {{":derivative 0 0.001 sin t", ":format fixed 12", ":derivative 2 1e-3 t³"},
         "1\n12.000000000000\n",
         0},
        {{":sum 1 10 1 t", ":sum 1 10 2 t", ":sum 10 1 1 t"}, "55\n25\n0\n", 0},
        {{":format fixed 12", ":zero 0 2 1e-15 t^2-2"}, "1.414213562373\n", 0},
        {{":format fixed 6", "v1:0", "v2:0", ":minimum (v1-1)^2+(v2+2)^2", "v1", "v2"},
         "v1 = 0.000000\nv2 = 0.000000\n0.000000\n1.000000\n-2.000000\n",
         0},
        {{":format fixed 6", "v1:0", ":maximum 5-(v1-3)^2", "v1"},
         "v1 = 0.000000\n5.000000\n3.000000\n",
         0},
        {{":format fixed 9", "v1:1", "v2:0.5", ":nonlin v1^2+v2^2-4 ; v1-v2", "v1", "v2"},
         "v1 = 1.000000000\nv2 = 0.500000000\n0.000000000\n1.414213562\n1.414213562\n",
         0},
        {{"v1:0", "v2:0", ":nonlin v1+v2-3 ; v1-v2-1", "v1", "v2"}, "v1 = 0\nv2 = 0\n0\n2\n1\n", 0},
        {{":format fixed 12", "v1:1", ":ode 0 1 1e-12 v1", "v1"},
         "v1 = 1.000000000000\n1.000000000000\n2.718281828459\n",
         0},
        {{":format fixed 9", "v1:0", "v2:1", ":ode 0 π/2 1e-12 v2 ; -v1", "v1"},
         "v1 = 0.000000000\nv2 = 1.000000000\n1.570796327\n1.000000000\n",
         0},
        {{"A:2", "v3:A^2+1", "v3*2"}, "A = 2\nv3 = 5\n10\n", 0},
    });
}

TEST(CliNumeric, FailuresPrintTheMessageAndRestoreTheArguments) {
    // After a failed directive, the v variables keep the values they had: v1 is still 3 after the
    // failed :nonlin and still 2 after the failed :ode and :minimum. Parse faults print the text
    // with a caret under the fault. v0 is refused as a variable name.
    ExpectSessions({
        {{":integral 0 1 1e-10 2+3"}, "error: t has to be used here\n", 1},
        {{":integral 0 1 0 t"}, "error: Illegal accuracy value\n", 1},
        {{":zero 0 1 1e-10 t^2+1"}, "error: Cannot solve if F(x1)*F(x2) > 0\n", 1},
        {{":integral 0 1 1e-10"}, "error: Usage: :integral FROM TO ACCURACY EXPR\n", 1},
        {{":integral 0 (1 1e-10 t"}, "error: Missing parenthesis\n  (1\n    ^\n", 1},
        {{":minimum 3"}, "error: v1..v9 have to be used here\n", 1},
        {{":nonlin ; v1"}, "error: Usage: :nonlin EXPR ; EXPR ; ...\n", 1},
        {{"v1:1", ":nonlin v1 ; v1+"}, "v1 = 1\nerror: Incomplete expression\n  v1+\n     ^\n", 1},
        {{"v1:1", "v2:1", ":nonlin v1+t ; v2"},
         "v1 = 1\nv2 = 1\nerror: t cannot be used here\n",
         1},
        {{"v1:1", ":ode 0 1 1e-10 1 ; 1"},
         "v1 = 1\nerror: All used v1..v9 must be initialized\n",
         1},
        {{"v1:3", "v2:2", ":nonlin v1^2+v2^2+1 ; v1-v2", "v1"},
         "v1 = 3\nv2 = 2\nerror: Unable to find solution\n3\n",
         1},
        {{"v1:2", ":ode 0 1 1e-10 sqr(0.5-t)", "v1"},
         "v1 = 2\nerror: Arithmetic error in \"sqr\"\n2\n",
         1},
        {{"v1:2", ":minimum ln v1", "v1"}, "v1 = 2\nerror: Unable to find extremum\n2\n", 1},
        {{"v0:1"}, "error: \"v0\" is not a variable\n", 1},
    });
}

}  // namespace
}  // namespace qc::test
