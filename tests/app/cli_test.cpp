/*
 * Checks single lines of the terminal calculator through RunCli. Results and assignments print as
 * the result panel text, and errors print a message with a caret under the fault where there is
 * one. State carries across the -e lines of one run. The exit status is 0 when all lines succeed,
 * 1 when any fails and 2 for a bad option.
 */
#include <gtest/gtest.h>

#include "cli_run.h"

namespace qc::test {
namespace {

// One line run on its own and its exact expected output.
struct LineCase {
    const char* input;
    const char* output;
};

// Assignments print the variable name in upper case, and a negative value has no space after the
// equals sign. 2^3^2 groups to the right as 2^9 = 512, 1234567 shows in exponent form, and :check
// prints the expression in a normalised form.
TEST(Cli, EachLineAnswersWithTheResultPanelText) {
    const LineCase cases[] = {
        {"2*3", "6\n"},          {"W:2*3", "W = 6\n"},           {"w:-1.5", "W =-1.5\n"},
        {"2^3^2", "512\n"},      {"1234567", "1.234567E+06\n"},  {"π", "3.14159265358979324\n"},
        {"2×π/π", "2\n"},        {"é", "2.71828182845904524\n"}, {":check 2 x+sinx", "2X+sin X\n"},
        {":check 2*3", "2×3\n"}, {":check 30°", "30°\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli({c.input});
        EXPECT_EQ(result.output, c.output) << c.input;
        EXPECT_EQ(result.status, 0) << c.input;
    }
}

// The echoed expression loses its spaces and is indented two spaces, like the caret line, so in
// 2+3$ the caret stands under the $. Errors with no position, such as 1/0, print only the message.
TEST(Cli, ErrorsPrintTheMessageAndTheFaultPosition) {
    const LineCase cases[] = {
        {"sin(X)^2", "error: Illegal sequence\n  sin(X)^2\n        ^\n"},
        {"2+3 $", "error: Illegal symbol\n  2+3$\n     ^\n"},
        {"1.2.3", "error: Wrong number format\n  1.2.3\n  ^\n"},
        {"1/0", "error: Arithmetic error in \"/\"\n"},
        {"Q+1", "error: Variable Q not set\n"},
        {"E:1", "error: \"E\" is not a variable\n"},
        {"ü:1", "error: \"ü\" is not a variable\n"},
        {":format ü", "error: Unknown format \"ü\"\n"},
        {":nonsense", "error: Unknown directive \":nonsense\"\n"},
        {":format fixed 19", "error: Digits must be a whole number from 1 to 18\n"},
        {":def fb t2+1", "error: t1 has to be used t2 is, etc.\n"},
        {":kill nothere", "error: No user function named \"nothere\"\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli({c.input});
        EXPECT_EQ(result.output, c.output) << c.input;
        EXPECT_EQ(result.status, 1) << c.input;
    }
}

TEST(Cli, StateCarriesFromLineToLine) {
    // Each line sees the state left by earlier ones: t+1 uses the last result B = 1024 to give
    // 1025, and the angle and format settings stay until changed.
    const CliResult result =
        RunCli({"A:2", "B:A^10", "t+1", ":deg", "sin 30", ":rad", "sin 0", ":format fixed 2", "1/3",
                ":format fraction", "2.75", ":def fa t²+1", "fa(2)", ":kill fa", "fa(2)"});
    EXPECT_EQ(result.output,
              "A = 2\nB = 1024\n1025\n0.5\n0\n0.33\n2 3/4\n5\n"
              "error: Variable F not set\n");  // without fa, "fa" reads as F·A
    EXPECT_EQ(result.status, 1);
}

TEST(Cli, UserFunctionsCallingEachOtherInARingAreRefused) {
    // The third :def would close the ring fa, fb, fa, so it is refused and fa keeps t*2: fa(3) = 6
    // and fb(3) = 6+1 = 7.
    const CliResult result =
        RunCli({":def fa t*2", ":def fb fa(t)+1", ":def fa fb(t)+1", "fa(3)", "fb(3)"});
    EXPECT_EQ(result.output,
              "error: Illegal user function nesting in \"fa\"\n"
              "6\n7\n");
    EXPECT_EQ(result.status, 1);
}

TEST(Cli, ListsDefinedVariables) {
    // :vars lists t first, holding the last result 3, then the variables that were set.
    const CliResult result = RunCli({"A:2", "Z:3", ":vars"});
    EXPECT_EQ(result.output, "A = 2\nZ = 3\nt = 3\nA = 2\nZ = 3\n");
}

TEST(Cli, ReadsStandardInputWithoutPrompt) {
    // With no -e lines the commands come from standard input, and only results print, with no
    // prompt.
    const CliResult result = RunCli({}, "1+1\n:deg\nX:cos 60\n");
    EXPECT_EQ(result.output, "2\nX = 0.5\n");
    EXPECT_EQ(result.status, 0);
}

TEST(Cli, UsageErrorsExitWithTwo) {
    // An unknown option exits with 2, while --help exits with 0.
    EXPECT_EQ(RunCli({}, "", "--bogus").status, 2);
    EXPECT_EQ(RunCli({}, "", "--help").status, 0);
}

}  // namespace
}  // namespace qc::test
