// The terminal calculator's library functions, :seed and :roots, end to end.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace qc::test {
namespace {

// Splits captured output at newlines. A final newline adds no empty element, so "a\nb\n" gives two
// lines.
std::vector<std::string> Lines(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// One command line and the exact text its session must print, trailing newline included.
struct LineCase {
    const char* input;
    const char* output;
};

TEST(CliMathlib, LibraryAndWorkspaceFunctionsAnswerFromExpressionLines) {
    // Each input runs in a fresh session, so no case sees variables, data buffer mode or roots
    // left by another. A line of the form "A:expr" assigns and then echoes "A = value".
    const LineCase cases[] = {
        {"5!", "120\n"},
        {"com(5,2)", "10\n"},
        {"pgau(0,0,1)", "0.5\n"},
        {"A:ipchi(pchi(3,4),4)", "A = 3\n"},
        {"gam(-1)", "error: Illegal argument in \"gam\"\n"},
        {"x#0", "error: Illegal argument in \"x#\"\n"},
        {"y#1", "error: Wrong Data Buffer mode\n"},
        {"a#(4,1)", "error: Illegal argument in \"a#\"\n"},
        {"a#(3,3)+u#3", "0\n"},
        {"poly 1", "error: Undefined polynomial coefficients\n"},
        {"lin 1", "error: Wrong data buffer mode\n"},
    };
    // The input is streamed after a failing check, so the report names the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ(RunCli({c.input}).output, c.output) << c.input;
}

// The expected draws are compared as exact strings, so any change to the generator's sequence or
// to number formatting breaks this test.
TEST(CliMathlib, SeedMakesDrawsReproducible) {
    // Every run starts from the same state; :seed prints nothing, :seed alone
    // the state.
    const CliResult result =
        RunCli({"ran 2147483647", ":seed 1", "ran 2147483647", "ran 2147483647", ":seed -1",
                ":seed", ":seed 77", "A:ran 1", ":seed 77", "B:ran 1", "A-B"});
    const std::vector<std::string> lines = Lines(result.output);
    // Seven lines are expected: three draws, nothing from :seed 1 or :seed -1, the state printed
    // by the bare :seed, the two echoed assignments and their difference.
    ASSERT_EQ(lines.size(), 7u) << result.output;
    EXPECT_EQ(lines[0], "8.82786576E+08");
    EXPECT_EQ(lines[1], "16807");
    EXPECT_EQ(lines[2], "2.82475249E+08");
    // After :seed -1, the bare :seed reports the state as 1.
    EXPECT_EQ(lines[3], "1");
    // substr(4) drops the "A = " and "B = " prefixes, so reseeding with 77 before each draw must
    // repeat the value.
    EXPECT_EQ(lines[4].substr(4), lines[5].substr(4));  // A = x, B = x
    EXPECT_EQ(lines[6], "0");
    EXPECT_EQ(result.status, 0);
}

TEST(CliMathlib, RefusedSeedsKeepTheState) {
    const CliResult result = RunCli({":seed 5", ":seed 0", ":seed 2147483647", ":seed 4294967296",
                                     ":seed 1.5", ":seed x", ":seed"});
    // Only :seed 5 is accepted. 0 and 2147483647 fall inside the stated range but are still
    // refused as values, while 4294967296, 1.5 and x fail the range check. The closing bare :seed
    // prints 5, so no refused seed changed the state.
    EXPECT_EQ(result.output,
              "error: This is not a legal value\n"
              "error: This is not a legal value\n"
              "error: Seed must be a whole number from -2147483648 to 4294967295\n"
              "error: Seed must be a whole number from -2147483648 to 4294967295\n"
              "error: Seed must be a whole number from -2147483648 to 4294967295\n"
              "5\n");
    // The status is 1 because earlier lines failed, even though the last line succeeded.
    EXPECT_EQ(result.status, 1);
}

TEST(CliMathlib, RootsAsTheRootsToolListsThem) {
    // Coefficients run from the constant term up, so "-1 0 1" is t²-1 with roots -1 and 1, and "4
    // 0 -5 0 1" is t⁴-5t²+4 with roots ±2 and ±1. A complex pair takes two lines, a real part and
    // an imaginary magnitude. In "0 -2 1 0" the zero cubic term leaves t²-2t, with roots 0 and 2.
    const LineCase cases[] = {
        {":roots -1 0 1", " t1=-1.0000000000000\n t2= 1.0000000000000\n"},
        {":roots 1 0 1",
         "Re1= 0.0000000000000\nIm1=\xC2\xB1"
         "1.0000000000000\n"},
        {":roots -1 0 0 1",
         " t1= 1.0000000000000\nRe1=-0.5000000000000\nIm1=\xC2\xB1"
         "0.8660254037844\n"},
        {":roots 4 0 -5 0 1",
         " t1= 2.0000000000000\n t2=-2.0000000000000\n t3= 1.0000000000000\n"
         " t4=-1.0000000000000\n"},
        {":roots 1 0 0 0 1",
         "Re1= 0.7071067811865\nIm1=\xC2\xB1"
         "0.7071067811865\nRe2=-0.7071067811865\n"
         "Im2=\xC2\xB1"
         "0.7071067811865\n"},
        // Coefficients are expressions; zero leading ones lower the degree.
        {":roots -1/3 sq(1) 0", " t1= 0.3333333333333\n"},
        {":roots 0 -2 1 0", " t1= 0.0000000000000\n t2= 2.0000000000000\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli({c.input});
        EXPECT_EQ(result.output, c.output) << c.input;
        EXPECT_EQ(result.status, 0) << c.input;
    }
}

TEST(CliMathlib, RootsRefuseWhatCannotBeSolved) {
    // Two to five coefficients are accepted, so one or six are refused. "5 0 0" has no t term at
    // all. A parse fault prints the coefficient text with a caret under the fault.
    const LineCase cases[] = {
        {":roots 5", "error: Usage: :roots C0 C1 [C2 [C3 [C4]]]\n"},
        {":roots 1 2 3 4 5 6", "error: Usage: :roots C0 C1 [C2 [C3 [C4]]]\n"},
        {":roots 5 0 0", "error: No term in t: nothing to solve\n"},
        {":roots 1 2* 3", "error: Incomplete expression\n  2\xC3\x97\n    ^\n"},
        {":roots 1 Q", "error: Variable Q not set\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli({c.input});
        EXPECT_EQ(result.output, c.output) << c.input;
        EXPECT_EQ(result.status, 1) << c.input;
    }
}

TEST(CliMathlib, StoreRootPutsALineOfTheLastRootsIntoAVariable) {
    const CliResult result =
        RunCli({":storeroot 1 A", ":roots 1 0 1", ":storeroot 2 B", "B", ":roots -1 0 1",
                ":storeroot 1 C", "C", ":storeroot 3 C", ":storeroot 1 E", ":storeroot 1", "B"});
    EXPECT_EQ(result.output,
              "error: No roots listed yet (:roots first)\n"
              "Re1= 0.0000000000000\nIm1=\xC2\xB1"
              "1.0000000000000\n"
              "1\n"
              " t1=-1.0000000000000\n t2= 1.0000000000000\n"
              "-1\n"
              "error: Usage: :storeroot LINE VARIABLE (a line of the last :roots, a letter A..Z "
              "but E, O, T)\n"
              "error: Usage: :storeroot LINE VARIABLE (a line of the last :roots, a letter A..Z "
              "but E, O, T)\n"
              "error: Usage: :storeroot LINE VARIABLE (a line of the last :roots, a letter A..Z "
              "but E, O, T)\n"
              "1\n");
    // The status is 1 because of the refused lines, even though the final line succeeds.
    EXPECT_EQ(result.status, 1);
}

}  // namespace
}  // namespace qc::test
