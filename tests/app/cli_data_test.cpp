// The data and statistics directives of the terminal calculator, run end to
// end on small point files written here.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_run.h"

namespace qc::test {
namespace {

// Each case is a whole terminal session: lines is fed in order, output is the exact text expected
// on the terminal, and status is the expected exit status, 1 in these cases whenever an error line
// appears.
struct SessionCase {
    std::vector<std::string> lines;
    std::string output;
    int status;
};

// The cases are written as if each RunCli call starts from an empty data buffer and default
// settings. lines must not be empty, because its last entry labels a failure.
void ExpectSessions(const std::vector<SessionCase>& cases) {
    for (const SessionCase& c : cases) {
        const CliResult result = RunCli(c.lines);
        EXPECT_EQ(result.output, c.output) << c.lines.back();
        EXPECT_EQ(result.status, c.status) << c.lines.back();
    }
}

// Gives every test its own scratch folder so that the point files and saved files of one test
// never meet another's.
class CliData : public ::testing::Test {
  protected:
    // The folder name joins the test name and the process id, so concurrent test processes, and
    // tests in one process, get different folders.
    CliData() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("qc_cli_data_") + info->name() + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    // remove_all also deletes whatever the sessions saved into the folder, including the fifo made
    // in DataDirectiveErrors.
    ~CliData() override { std::filesystem::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    std::string Write(const std::string& name, const std::string& content) const {
        // Binary mode keeps the line ends exactly as given, which the CR LF and LF cases depend
        // on. The temporary stream is closed at the end of this statement, so the file is complete
        // before any session reads it.
        std::ofstream(Path(name), std::ios::binary) << content;
        return Path(name);
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        // Read in binary so that the CR LF written by :data save is compared byte for byte.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
};

// The same table is written once with LF and once with CR LF line ends.
TEST_F(CliData, LoadsTablesWithEitherLineEndAndColumnsByNumber) {
    for (const std::string eol : {"\n", "\r\n"}) {
        // The line starting with a colon and the blank line yield no point, while ";3,4,30" still
        // gives the point 3 4. The blanks around "5 6 50 extra" and the fourth field are ignored.
        const std::string table = Write("t.txt", "1 2 10" + eol + ": a comment" + eol + eol +
                                                     ";3,4,30" + eol + "  5 6 50 extra  " + eol);
        const std::string out = Path("out.xy");
        ExpectSessions({
            {{":data mode xy", ":data load " + table, ":data save " + out, "y#2"}, "4\n", 0},
        });
        // Saved files always end lines with CR LF, whatever the loaded file used. eol.size() (1 or
        // 2) tells which pass failed.
        EXPECT_EQ(Read("out.xy"), "1 2\r\n3 4\r\n5 6\r\n") << "line end " << eol.size();

        // X from column 3, Y from column 1; the loads append.
        ExpectSessions({
            {{":data mode xy", ":data load " + table + " 3 1", ":data load " + table + " 2 1",
              ":data save " + out},
             "",
             0},
        });
        // Trace: columns 3 and 1 give (10,1), (30,3) and (50,5); the second load adds (2,1), (4,3)
        // and (6,5) after them.
        EXPECT_EQ(Read("out.xy"), "10 1\r\n30 3\r\n50 5\r\n2 1\r\n4 3\r\n6 5\r\n");

        // Without a mode line the session stays single-column, so one column number takes X from
        // column 2 and the file is saved one value per line.
        ExpectSessions({{{":data load " + table + " 2", ":data save " + out}, "", 0}});
        EXPECT_EQ(Read("out.xy"), "2\r\n4\r\n6\r\n");
    }
}

// An unreadable token and a missing second column each become the bad value "?". Loading goes on
// to the end, so x#4 still prints 5, and the single error line sets status 1.
TEST_F(CliData, BadTokensGiveBadPointsAndOneMessageAfterTheWholeFile) {
    const std::string table = Write("bad.xy", "1 2\nabc 3\n4\n5 6\n? ?\n");
    const std::string out = Path("out.xy");
    ExpectSessions({
        {{":data mode xy", ":data load " + table, ":data save " + out, "x#4"},
         "error: Bad points in data buffer\n5\n",
         1},
        // "?" is a bad value on purpose: no complaint.
        {{":data load " + Write("q.x", "1\n?\n3\n"), "x#3"}, "3\n", 0},
    });
    // Row by row: "abc" gives "? 3", the lone "4" gets "?" as its Y, and "? ?" stays bad in both
    // columns.
    EXPECT_EQ(Read("out.xy"), "1 2\r\n? 3\r\n4 ?\r\n5 6\r\n? ?\r\n");
}

// The file name contains a blank, so it is quoted in the save and load lines.
TEST_F(CliData, AddedPointsAreSavedInTheCompactForm) {
    const std::string out = Path("a b.x");
    ExpectSessions({
        {{"A:2", ":data add 0.5", ":data add 12345", ":data add A*3", ":data add ?",
          ":data save \"" + out + "\"", ":data clear", ":data load \"" + out + "\"", "x#3"},
         "A = 2\n6\n",
         0},
    });
    // The compact form drops the leading zero (.5) and writes 12345 as 1.2345E4. A*3 is stored as
    // its value 6, which x#3 prints again after the file is loaded back.
    EXPECT_EQ(Read("a b.x"), ".5\r\n1.2345E4\r\n6\r\n?\r\n");
}

// X-Y mode adds the Y block and cv. In the one-point case nn+mx+x1+x2 = 1+5+5+5 = 16 shows that
// these were set even though vx failed.
TEST_F(CliData, ParametersPrintWhatBecameDefined) {
    ExpectSessions({
        {{":data mode xy", ":data add 1 2", ":data add 3 6", ":param"},
         "nn = 2\nmx = 2\nsx = 1.41421356237309505\nvx = 2\nx1 = 1\nx2 = 3\n"
         "my = 4\nsy = 2.8284271247461901\nvy = 8\ny1 = 2\ny2 = 6\ncv = 4\n",
         0},
        {{":data add 1", ":data add 3", ":data add 5", ":format fixed 3", ":param"},
         "nn = 3.000\nmx = 3.000\nsx = 2.000\nvx = 4.000\nx1 = 1.000\nx2 = 5.000\n",
         0},
        // One point: the variance fails; what was set before it stays.
        {{":data add 5", ":param", "nn+mx+x1+x2", "vx"},
         "error: Invalid floating point operation\n16\nerror: Variable vx not set\n",
         1},
    });
}

// Checks of the cubic: poly(4) = 1 - 8 + 32 = 25, and degree 3 sets only a0..a3, so a4 stays
// unset. The 0 before 25 comes from :regress itself.
TEST_F(CliData, RegressionRecoversAnExactPolynomial) {
    // y = 1 - 2x + x³/2 at x = -2..3.
    const std::string points = Write("cubic.xy", "-2 1\n-1 2.5\n0 1\n1 -0.5\n2 1\n3 8.5\n");
    ExpectSessions({
        {{":data mode xy", ":data load " + points, ":regress 3", "poly(4)", "a4", "nn"},
         "a0 = 1\na1 =-2\na2 = 0\na3 = 0.5\n0\n25\nerror: Variable a4 not set\n6\n",
         1},
        {{":data mode xy", ":data add 0 1", ":data add 1 3", ":data add 2 5", ":regress 1", "t",
          "h1"},
         "a0 = 1\na1 = 2\n0\n0\nerror: Variable h1 not set\n",
         1},
        // Degree d needs d + 2 points.
        {{":data mode xy", ":data load " + points, ":regress 5"},
         "error: Too few points in Data Buffer\n",
         1},
        {{":data add 1", ":data add 2", ":regress 0"}, "error: Wrong Data Buffer mode\n", 1},
        {{":regress 10"}, "error: Usage: :regress N (N = 0..9)\n", 1},
        {{"poly(1)"}, "error: Undefined polynomial coefficients\n", 1},
    });
}

// The trailing sum is h1 + h2 + dh + nh = 0 + 10 + 1 + 10 = 21: the two limits, the bin width and
// the bin count. The ten counts before it put 0 and 0.5 in bin 1, 3 and 3.5 in bin 4, 7 in bin 8
// and 9.999 in bin 10.
TEST_F(CliData, HistogramCountsBinsAndSetsItsVariables) {
    const std::string values = Write("h.x", "0\n0.5\n9.999\n10\n3\n3.5\n7\n-1\n");
    // Each case loads the same eight values into its own session.
    const std::string load = ":data load " + values;
    ExpectSessions({
        // 10 is above the last bin, -1 below the first.
        {{load, ":histogram 0 10 10", "h1+h2+dh+nh"}, "2\n0\n0\n2\n0\n0\n0\n1\n0\n1\n21\n", 0},
        // Limits are expressions read after the parameters; without limits
        // the last ones are used again.
        {{load, ":histogram x1 x2 4", ":histogram"}, "3\n2\n1\n1\n3\n2\n1\n1\n", 0},
        {{load, ":histogram 10 0 5"}, "error: Inconsistent or illegal limit values\n", 1},
        {{load, ":histogram 0 10 2.5"}, "error: Inconsistent or illegal limit values\n", 1},
        {{load, ":histogram 20 30 4"}, "error: No data in histogram\n", 1},
        {{load, ":histogram 0 10"}, "error: Usage: :histogram [FROM TO BINS]\n", 1},
        {{":data mode xy", ":data add 1 1", ":data add 2 2", ":histogram 0 3 2"},
         "error: Wrong Data Buffer mode\n",
         1},
    });
}

// Histogram and chi cases: the two bin counts 12 and 8 are printed by :histogram before the chi
// result.
TEST_F(CliData, GoodnessOfCurvesAndDensities) {
    // 12 values below 5 and 8 above: the uniform density over 0..10 expects
    // 10 in each of two bins, so chi-square per bin is (4/10 + 4/10) / 2.
    const std::string sample =
        Write("c.x", "1\n1\n1\n2\n2\n2\n3\n3\n3\n4\n4\n4\n6\n6\n7\n7\n8\n8\n9\n9\n");
    // These three points lie exactly on y = 2x + 1.
    const std::vector<std::string> line = {":data mode xy", ":data add 0 1", ":data add 1 3",
                                           ":data add 2 5"};
    // Builds a new list with the extra lines appended, leaving the shared prefix untouched.
    auto with = [](std::vector<std::string> lines, std::initializer_list<std::string> more) {
        lines.insert(lines.end(), more);
        return lines;
    };
    // :param comes before :good loglik, which needs mx set, as the last-but-two case shows.
    const std::vector<std::string> exponential = {":data add 1",     ":data add 2", ":data add 3",
                                                  ":format fixed 6", "A:0",         ":param"};
    const char* parameters =
        "A = 0.000000\nnn = 3.000000\nmx = 2.000000\nsx = 1.000000\nvx = 1.000000\n"
        "x1 = 1.000000\nx2 = 3.000000\n";
    // The squares and absolute results are means over the points: with 2t each residual is 1, so
    // 3/3 = 1. Log-likelihood gives -ln L / n. For exp(-t) at 1, 2 and 3 that is (1+2+3)/3 = 2.
    // For 2exp(-t) it is 2 - ln 2 = 1.306853, with a warning because that density integrates to 2.
    ExpectSessions({
        {with(line, {":good squares 2t+1", ":good squares 2t", ":good absolute 2t", "t"}),
         "0\n1\n1\n1\n", 0},
        {{":data load " + sample, ":histogram 0 10 2", ":good chi 0.1"},
         "12\n8\nEffective number of histogram bins: 2\n0.4\n",
         0},
        {with(exponential, {":good loglik exp(-t)", ":good loglik 2exp(-t)"}),
         std::string(parameters) +
             "2.000000\n"
             "warning: This does not seem to be a normalized distribution density function\n"
             "1.306853\n",
         0},
        // A negative density has no likelihood.
        {with(exponential, {":good loglik exp(-t)-0.2"}),
         std::string(parameters) +
             "warning: This does not seem to be a normalized distribution density function\n"
             "error: Bad arguments\n",
         1},
        {with(line, {":good chi 0.1"}), "error: Wrong Data Buffer mode\n", 1},
        {with(line, {":good loglik exp(-t)"}), "error: Wrong Data Buffer mode\n", 1},
        {{":data add 1", ":data add 2", ":good loglik exp(-t)"}, "error: Variable mx not set\n", 1},
        {{":good normal t"}, "error: Usage: :good chi|loglik|squares|absolute EXPR\n", 1},
        {{":good squares"}, "error: Usage: :good chi|loglik|squares|absolute EXPR\n", 1},
    });
}

// Fit cases share the straight-line data y = 2x + 1 printed in fixed format.
TEST_F(CliData, FitAdjustsTheArgumentsOrLeavesThemAsTheyWere) {
    const std::vector<std::string> line = {":data mode xy", ":data add 0 1", ":data add 1 3",
                                           ":data add 2 5", ":format fixed 6"};
    auto with = [](std::vector<std::string> lines, std::initializer_list<std::string> more) {
        lines.insert(lines.end(), more);
        return lines;
    };
    // The squares fit moves v1 and v2 from 1 and 0 to 2 and 1 with residual 0. The v3 set
    // beforehand is unset afterwards. In the absolute fit, |1-3|, |3-3| and |5-3| average to 4/3.
    // For the exponential density the mean is 2, so the rate becomes 0.5 and -ln L / n = ln 2 +
    // 0.5·2 = 1.693147.
    ExpectSessions({
        {with(line, {"v1:1", "v2:0", "v3:7", ":fit squares v1*t+v2", "v3"}),
         "v1 = 1.000000\nv2 = 0.000000\nv3 = 7.000000\n"
         "v1 = 2.000000\nv2 = 1.000000\n0.000000\nerror: Variable v3 not set\n",
         1},
        // The constant nearest in absolute deviation is the median.
        {with(line, {"v1:0", ":fit absolute v1"}), "v1 = 0.000000\nv1 = 3.000000\n1.333333\n", 0},
        // The rate of an exponential density: 1 / mean.
        {{":data add 1", ":data add 2", ":data add 3", ":param", "v1:1", ":format fixed 6",
          ":fit loglik v1*exp(-v1*t)"},
         "nn = 3\nmx = 2\nsx = 1\nvx = 1\nx1 = 1\nx2 = 3\nv1 = 1\nv1 = 0.500000\n1.693147\n",
         0},
        {with(line, {"v1:-1", ":fit squares sqr(v1)*t", "v1"}),
         "v1 =-1.000000\nerror: Starting value not computable\n-1.000000\n", 1},
        {with(line, {"v2:1", ":fit squares v2*t"}),
         "v2 = 1.000000\nerror: Too few of v1..v9 used\n", 1},
        {with(line, {":fit squares 2t"}), "error: v1..v9 have to be used here\n", 1},
        {with(line, {":fit squares v1*t"}), "error: Variable v1 not set\n", 1},
    });
}

// The buffer keeps its order, since x#1 prints 2 both before and after. Linear interpolation
// between (1,1) and (2,0) gives 0.5 at 1.5, and the segment from (0,0) to (1,1) extended gives -1
// at -1.
TEST_F(CliData, InterpolationAndPointsReadTheLoadedBuffer) {
    const std::string points = Write("s.xy", "2 0\n0 0\n1 1\n");
    ExpectSessions({
        {{":data mode xy", ":data load " + points, "x#1", "spl(0.5)", "spl(1)", "lin(-1)",
          "lin(1.5)", "x#1"},
         "2\n0.6875\n1\n-1\n0.5\n0\n",  // interpolation sorts the points by X
         0},
        {{":data load " + points, "lin(1)"}, "error: Wrong data buffer mode\n", 1},
        {{":data mode xy", ":data add 1 1", "spl(1)"}, "error: Too few points in Data Buffer\n", 1},
    });
}

// A fifo is not a regular file, so loading it must fail with "Cannot open file". ASSERT stops the
// test when the fifo cannot be made, because the remaining cases would then not test it.
TEST_F(CliData, DataDirectiveErrors) {
    const std::string table = Write("t.xy", "1 2\n");
    ASSERT_EQ(::mkfifo(Path("pipe.x").c_str(), 0600), 0);  // never waited on
    ExpectSessions({
        {{":data frob"},
         "error: Usage: :data clear | mode x|xy | load FILE [XCOL [YCOL]] | save FILE | add X "
         "[Y] | size N | set I X [Y] | insert I | delete I | purge | sort x|y | swap | dupes "
         "x|y|xy | limits XMIN XMAX [YMIN YMAX] | list\n",
         1},
        {{":data mode z"}, "error: Usage: :data mode x|xy\n", 1},
        {{":data add 1 2"}, "error: Usage: :data add X (X mode)\n", 1},
        {{":data mode xy", ":data add 1"}, "error: Usage: :data add X Y (X-Y mode)\n", 1},
        {{":data add (1"}, "error: Missing parenthesis\n  (1\n    ^\n", 1},
        // A failing Y adds nothing.
        {{":data mode xy", ":data add 1 Q", ":data add 2 3", "x#1"},
         "error: Variable Q not set\n2\n",
         1},
        {{":data load"}, "error: Usage: :data load FILE [XCOL [YCOL]]\n", 1},
        {{":data load " + table + " x"}, "error: Usage: :data load FILE [XCOL [YCOL]]\n", 1},
        {{":data load " + table + " 0"}, "error: Wrong table column assignment\n", 1},
        {{":data mode xy", ":data load " + table + " 2 2"},
         "error: Wrong table column assignment\n",
         1},
        {{":data load " + Path("none.x")},
         "error: Cannot open file \"" + Path("none.x") + "\"\n",
         1},
        {{":data load " + Path("pipe.x")},
         "error: Cannot open file \"" + Path("pipe.x") + "\"\n",
         1},
        {{":data save " + Path("no/such/dir.x")},
         "error: Error writing " + Path("no/such/dir.x") + "\n",
         1},
    });
}

// ---- The data editor's operations --------------------------------------------------------

TEST_F(CliData, ListShowsTheEditorsCells) {
    // Cells show up to ten significant digits and switch to an exponent with sign and two digits
    // for large or tiny values. Each row starts with its index.
    ExpectSessions({
        {{":data add 1", ":data add 0.5", ":data add 1/3", ":data add 1234567", ":data add ?",
          ":data add 2.5E-7", ":data list"},
         "1 1\n2 0.5\n3 0.3333333333\n4 1.234567E+06\n5 ?\n6 2.5E-07\n",
         0},
        {{":data mode xy", ":data add 1 ?", ":data add -2 1E6", ":data list"},
         "1 1 ?\n2 -2 1000000\n",
         0},
        {{":data list"}, "", 0},
    });
}

// Index size+1 is the entry row, which appends. A number above it, or 0, is rejected, and X mode
// accepts only one value.
TEST_F(CliData, SetFollowsTheCellRules) {
    ExpectSessions({
        // The entry row appends; "?" is the bad value; expressions are evaluated.
        {{"A:21", ":data set 1 A*2", ":data set 2 ?", ":data set 1 ?", ":data set 1 7",
          ":data list"},
         "A = 21\n1 7\n2 ?\n",
         0},
        // The text the cell shows keeps the full value.
        {{":data add 1/3", ":data set 1 0.3333333333", "x#1*3"}, "1\n", 0},
        {{":data add 1/3", ":data set 1 0.33333333330", "x#1*3"}, "0.9999999999\n", 0},
        // X-Y mode: Y alone keeps X, the entry row gets a bad partner.
        {{":data mode xy", ":data set 1 5", ":data set 2 1 2", ":data set 1 ? 9", ":data list"},
         "1 ? 9\n2 1 2\n",
         0},
        // A failing value stores nothing.
        {{":data mode xy", ":data set 1 1 Q", ":data list", ":data size 0"},
         "error: Variable Q not set\n",
         1},
        {{":data set 2 1"}, "error: Illegal Data Buffer index\n", 1},
        {{":data set 0 1"}, "error: Illegal Data Buffer index\n", 1},
        {{":data set 1 1 2"}, "error: Usage: :data set I X [Y]\n", 1},
        {{":data set x 1"}, "error: Usage: :data set I X [Y]\n", 1},
        {{":data set 1 (1"}, "error: Missing parenthesis\n  (1\n    ^\n", 1},
    });
}

// Trace of the insert case: [1,2] with insert 2 gives [1,?,2]; insert 4 is then the entry row and
// appends ?, giving [1,?,2,?]. With one row, insert 3 and delete 2 are both past the limit.
TEST_F(CliData, SizeInsertDeleteAndPurge) {
    ExpectSessions({
        {{":data add 1", ":data add 2", ":data size 4", ":data list"}, "1 1\n2 2\n3 ?\n4 ?\n", 0},
        {{":data add 1", ":data add 2", ":data size 0", ":data list"}, "", 0},
        {{":data size -1"}, "error: Illegal value on input\n", 1},
        {{":data size 65536"}, "error: Not enough room in buffer\n", 1},
        {{":data size many"}, "error: Usage: :data size N\n", 1},
        {{":data add 1", ":data add 2", ":data insert 2", ":data insert 4", ":data list"},
         "1 1\n2 ?\n3 2\n4 ?\n",
         0},
        {{":data add 1", ":data insert 3"}, "error: Illegal Data Buffer index\n", 1},
        {{":data add 1", ":data add 2", ":data add 3", ":data delete 2", ":data list"},
         "1 1\n2 3\n",
         0},
        {{":data add 1", ":data delete 2"}, "error: Illegal Data Buffer index\n", 1},
        {{":data delete"}, "error: Usage: :data delete I\n", 1},
        {{":data add 1", ":data add ?", ":data add 3", ":data purge", ":data list"},
         "1 1\n2 3\n",
         0},
    });
}

// Sorting puts bad values last. After sort y the rows are (2,10) and (1,30); swap exchanges X and
// Y in each. dupes x gives 1 2 3, sorted rather than in first-seen order 3 1 2. The limit cases
// drop 0.5, 2.00001 and the bad value, and in X-Y mode (2,5) because 5 is above the Y limit 3.
TEST_F(CliData, SortSwapDupesAndLimits) {
    ExpectSessions({
        {{":data add 3", ":data add ?", ":data add 1", ":data add 2", ":data sort x", ":data list"},
         "1 1\n2 2\n3 3\n4 ?\n",
         0},
        {{":data add 3", ":data sort y"}, "error: Wrong Data Buffer mode\n", 1},
        {{":data mode xy", ":data add 1 30", ":data add 2 10", ":data sort y", ":data swap",
          ":data list"},
         "1 10 2\n2 30 1\n",
         0},
        {{":data swap"}, "error: Wrong Data Buffer mode\n", 1},
        {{":data add 3", ":data add 1", ":data add 3", ":data add 2", ":data add 1",
          ":data dupes x", ":data list"},
         "1 1\n2 2\n3 3\n",
         0},
        {{":data mode xy", ":data add 1 1", ":data add 1 2", ":data add 1 1", ":data dupes xy",
          ":data list"},
         "1 1 1\n2 1 2\n",
         0},
        {{":data dupes y"}, "error: Wrong Data Buffer mode\n", 1},
        {{":data dupes z"}, "error: Usage: :data dupes x|y|xy\n", 1},
        // The upper limit is widened a little: 2.0000000000000004 stays.
        {{":data add 0.5", ":data add 1", ":data add 2.0000000000000004", ":data add 2.00001",
          ":data add ?", ":data limits 1 2", ":data list"},
         "1 1\n2 2\n",
         0},
        {{":data mode xy", ":data add 1 1", ":data add 2 5", ":data add 3 2",
          ":data limits 0 10 0 3", ":data list"},
         "1 1 1\n2 3 2\n",
         0},
        {{":data add 1", ":data limits 0 1 0 1"}, "error: Wrong Data Buffer mode\n", 1},
        {{":data add 1", ":data limits 2 1"}, "error: Inconsistent or illegal limit values\n", 1},
        {{":data limits 1"}, "error: Usage: :data limits XMIN XMAX [YMIN YMAX]\n", 1},
    });
}

// :save writes the session's status file. The editor's limits show up there as RangeOK=1 in the
// DataBuffer section.
TEST_F(CliData, EditorLimitsAreKeptInTheStatusFile) {
    const std::string status = Path("s.qnc");
    ExpectSessions({{{":data add 1", ":data limits 0.5 2", ":save " + status}, "", 0}});
    std::ifstream in(status);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("[DataBuffer]"), std::string::npos);
    EXPECT_NE(text.find("RangeOK=1"), std::string::npos) << text;
}

// The help text must list the editor's operations, including the limits syntax.
TEST_F(CliData, HelpNamesTheEditorOperations) {
    const CliResult result = RunCli({":help"});
    EXPECT_NE(result.output.find("limits XMIN XMAX [YMIN YMAX], list"), std::string::npos)
        << result.output;
}

}  // namespace
}  // namespace qc::test
