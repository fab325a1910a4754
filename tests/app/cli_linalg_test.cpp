// The terminal calculator's linear algebra, :lin, end to end: operation
// lines as the Linear Algebra window composes them, the objects' values,
// the refused lines with their messages, and the objects in .qli and status
// files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace qc::test {
namespace {

namespace fs = std::filesystem;

struct LinCase {
    std::vector<std::string> lines;
    std::string output;
};

void ExpectCases(const std::vector<LinCase>& cases) {
    for (const LinCase& c : cases) {
        std::string input;
        for (const std::string& line : c.lines)
            input += line + "\n";
        EXPECT_EQ(RunCli({}, input).output, c.output) << input;
    }
}

const std::string kIdentity = ":lin set a 1 0 0 0 1 0 0 0 1";

TEST(CliLinAlg, OperationsComputeIntoTheTarget) {
    ExpectCases({
        // det a = A with the identity stores 1 in A.
        {{kIdentity, ":lin det a = A", "A"}, "1\n"},
        // The outer and the dot product.
        {{":lin set u 1 2 3", ":lin set v 4 5 6", ":lin u * v = c", ":lin show c",
          ":lin u \xC2\xB7 v = A", ":lin u . v = t", "A+t"},
         "4 5 6\n8 10 12\n12 15 18\n64\n"},
        // The cross product, written with the sign or with x.
        {{":lin set u 1 0 0", ":lin set v 0 1 0", ":lin u \xC3\x97 v = w", ":lin show w",
          ":lin v x u = w", ":lin show w"},
         "0 0 1\n0 0 -1\n"},
        // A linear system, with ÷ or /; the vector times the matrix.
        {{":lin set a 2 0 0 0 4 0 1 0 1", ":lin set u 2 8 3", ":lin a \xC3\xB7 u = w",
          ":lin show w", ":lin a/u=v", ":lin show v", ":lin u * a = w", ":lin show w"},
         "1 2 2\n1 2 2\n7 32 3\n"},
        // Inverse, transposition, sums, copies and scaling by a variable.
        {{":lin set a 2 0 0 0 4 0 0 0 8", ":lin inv a = b", ":lin show b", ":lin trn b = c",
          ":lin b + c = c", ":lin show c", ":lin c - b = a", ":lin a = b", ":lin show b", "K:3",
          ":lin K * b = b", ":lin b * K = b", ":lin show b", ":lin K * u = u"},
         "0.5 0 0\n0 0.25 0\n0 0 0.125\n"
         "1 0 0\n0 0.5 0\n0 0 0.25\n"
         "0.5 0 0\n0 0.25 0\n0 0 0.125\n"
         "K = 3\n4.5 0 0\n0 2.25 0\n0 0 1.125\n"},
        // Scalar arithmetic on the calculator's variables.
        {{"A:6", "B:4", ":lin A - B = C", ":lin A * B = t", ":lin C = D", "C+t+D"},
         "A = 6\nB = 4\n28\n"},
        // Elements are expressions; shown in the result format.
        {{"X:2", ":lin set u 1/4 X^10 sqr(X)", ":lin show u", ":format fixed 2", ":lin show u"},
         "X = 2\n0.25 1024 1.41421356237309505\n0.25 1024.00 1.41\n"},
    });
}

TEST(CliLinAlg, RefusedLinesChangeNothing) {
    ExpectCases({
        // a ÷ u with a singular a leaves w unchanged.
        {{":lin set a 1 0 0 0 1 0 0 0 0", ":lin set u 1 1 1", ":lin set w 7 8 9", ":lin a / u = w",
          ":lin show w"},
         "error: Singular matrix\n7 8 9\n"},
        // The cross product needs N = 3.
        {{":lin size 4", ":lin set w 1 2 3 4", ":lin u x v = w", ":lin show w"},
         "error: Size not 3 in cross-product\n1 2 3 4\n"},
        {{"C:5", ":lin B + B = C", "C"}, "C = 5\nerror: Variable B not set\n5\n"},
        // Lines the window could not compose.
        {{":lin a + u = w"}, "error: \"u\" cannot follow \"a +\"\n"},
        {{":lin + a = b"}, "error: \"+\" cannot start an operation line\n"},
        {{":lin a + = c"}, "error: \"=\" cannot follow \"a +\"\n"},
        {{":lin det a b = c"}, "error: \"b\" cannot follow \"det a\"\n"},
        {{":lin u \xC2\xB7 v = w"}, "error: \"w\" cannot take the result of \"u \xC2\xB7 v\"\n"},
        {{":lin a + b"}, "error: An operation line ends with \"= TARGET\": a + b\n"},
        {{":lin a + b = c u"},
         "error: \"=\" is followed by one matrix, vector or variable: a + b = c u\n"},
        {{":lin a q b = c"}, "error: Unknown object or operator \"q\"\n"},
        {{":lin E = A"}, "error: Unknown object or operator \"E\"\n"},
        // Sizes, objects and their values.
        {{":lin size 1", ":lin size 17", ":lin size x", ":lin size"},
         "error: Size must be a whole number from 2 to 16\n"
         "error: Size must be a whole number from 2 to 16\n"
         "error: Size must be a whole number from 2 to 16\n3\n"},
        {{":lin set u 5 6 7", ":lin set u 1 2", ":lin set a 1 2 3", ":lin set q 1", ":lin show",
          ":lin show u"},
         "error: Vector u takes 3 values\n"
         "error: Matrix a takes 9 values, row by row\n"
         "error: Objects are the matrices a, b, c and the vectors u, v, w\n"
         "error: Objects are the matrices a, b, c and the vectors u, v, w\n5 6 7\n"},
        {{":lin set u 5 6 7", ":lin set u 1 2* 3", ":lin show u"},
         "error: Incomplete expression\n  2\xC3\x97\n    ^\n5 6 7\n"},
        {{":lin", ":lin load", ":lin save"},
         "error: Usage: :lin size [N] | set OBJECT VALUES... | show OBJECT | load FILE | "
         "save FILE | OPERATION = TARGET\n"
         "error: Usage: :lin load FILE\nerror: Usage: :lin save FILE\n"},
    });
}

class CliLinAlgFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("qc_cli_linalg_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(CliLinAlgFiles, QliFilesCarryTheSizeAndTheObjects) {
    const std::string file = PathOf("four.qli");
    ExpectCases({
        {{":lin size 4", ":lin set u 1 2 3 4", ":lin save " + file}, ""},
        // A file of size 4 loaded into a tool of size 3 sets the size.
        {{":lin load " + file, ":lin size", ":lin show u", ":lin show a"},
         "4\n1 2 3 4\n0 0 0 0\n0 0 0 0\n0 0 0 0\n0 0 0 0\n"},
        // A failed load keeps the objects.
        {{":lin set u 5 6 7", ":lin load " + PathOf("none.qli"), ":lin show u"},
         "error: File does not exist\n5 6 7\n"},
        {{":lin save " + PathOf("no/such/folder/x.qli")},
         "error: Error writing " + PathOf("no/such/folder/x.qli") + "\n"},
    });
    std::ofstream(PathOf("big.qli")) << "[LinAlg]\nN=17\n";
    ExpectCases({{{":lin set u 5 6 7", ":lin load " + PathOf("big.qli"), ":lin show u"},
                  "error: Illegal size of matrices and vectors\n5 6 7\n"}});
}

TEST_F(CliLinAlgFiles, StatusFilesKeepTheObjects) {
    const std::string status = PathOf("state.qnc");
    EXPECT_EQ(
        RunCli({":lin size 2", ":lin set b 1 2 3 4", ":lin set w 0.5 -1"}, "", "--status " + status)
            .output,
        "");
    EXPECT_EQ(RunCli({":lin show b", ":lin show w"}, "", "--status " + status).output,
              "1 2\n3 4\n0.5 -1\n");
    const std::string saved = PathOf("saved.qnc");
    EXPECT_EQ(RunCli({":lin size 5", ":lin set v 1 2 3 4 5", ":save " + saved, ":lin size 3",
                      ":load " + saved, ":lin size", ":lin show v"})
                  .output,
              "5\n1 2 3 4 5\n");
}

}  // namespace
}  // namespace qc::test
