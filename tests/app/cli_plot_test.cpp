// End-to-end tests of the picture directives: the files are read back only as
// far as the PNG signature and the size in the header chunk, so no picture
// library is needed here.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace qc::test {
namespace {

namespace fs = std::filesystem;

// Width and height as read from the header. The defaulted == lets EXPECT_EQ compare an optional
// size directly with kPictureSize.
struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const PngSize&, const PngSize&) = default;
};

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string, which
// PngFileSize rejects as too short.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a value from four bytes, most significant first; for bytes 00 00 02 80 the result is 640.
// Each byte is cast to unsigned char so that values above 127 are not sign-extended. The caller
// must ensure that at+4 does not exceed the size.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The size in the header chunk, when the file starts as a PNG file does.
std::optional<PngSize> PngFileSize(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    static const std::string kSignature = "\x89PNG\r\n\x1a\n";
    // 33 bytes cover the 8-byte signature, the first chunk's 4-byte length and 4-byte type, its 13
    // data bytes and its 4-byte checksum. A shorter file, or one with another signature, gives no
    // size.
    if (bytes.size() < 33 || bytes.compare(0, 8, kSignature) != 0) return std::nullopt;
    // The first chunk must be the header with length 13. Its width sits at offset 16 and its
    // height at offset 20, both big-endian.
    if (BigEndian(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
    return PngSize{BigEndian(bytes, 16), BigEndian(bytes, 20)};
}

// The picture size at scale 1. --scale multiplies both sides, so scale 2 gives 1280 by 960.
constexpr PngSize kPictureSize{640, 480};

// Fixture that gives each test its own scratch folder and removes it afterwards.
class CliPlot : public ::testing::Test {
  protected:
    void SetUp() override {
        // A build without pictures lists no :plot in its help, and every test here is then
        // skipped. The trailing blank keeps :plot-points and the like from counting as a match.
        if (RunCli({":help"}).output.find(":plot ") == std::string::npos) {
            GTEST_SKIP() << "this build draws no pictures";
        }
        std::string pattern = (fs::temp_directory_path() / "qc-plot-XXXXXX").string();
        // mkdtemp creates the folder and rewrites the XXXXXX in place, so it needs the writable
        // buffer from data(). A null result means creation failed.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Set only after the folder exists, so TearDown removes nothing when setup was skipped or
        // failed.
        folder_ = pattern;
    }
    void TearDown() override {
        // The folder is empty when the test was skipped before one was created.
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    // Entry order is unspecified, so the only comparison made with this list is against a single
    // name.
    std::vector<std::string> FilesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // Writes a table for :data load and returns its full path. The temporary stream is flushed and
    // closed at the end of the statement.
    std::string WriteTable(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return PathOf(name);
    }

    fs::path folder_;
};

TEST_F(CliPlot, FunctionGraphsAreWholePictures) {
    struct Case {
        const char* name;
        std::string arguments;
    };
    // Each argument string holds either x limits alone, letting :plot find the y range, or x
    // limits followed by y limits. Limits may be expressions, and several functions are separated
    // by semicolons.
    const Case cases[] = {
        {"given y limits", "-6 6 -5 5 tan t"},
        {"y limits found and rounded", "0 10 sin t"},
        {"several functions", "0 10 sin t; cos(2t)/2; exp(-t/4)*sin(3t)"},
        {"limits as expressions", "-2×π 2*π -1-.5 3/2 sin t"},
        {"a value before t begins the function", "0 10 2 t"},
        {"a flat curve gets a range around it", "0 1 5"},
        {"a pole", "-1 1 1/t"},
    };
    for (const Case& c : cases) {
        const std::string file = PathOf("graph.png");
        // The file is removed first, so a picture left by an earlier case cannot pass the size
        // check.
        fs::remove(file);
        const CliResult result = RunCli({":plot " + file + " " + c.arguments});
        // A successful :plot prints nothing.
        EXPECT_EQ(result.output, "") << c.name;
        EXPECT_EQ(result.status, 0) << c.name;
        EXPECT_EQ(PngFileSize(file), kPictureSize) << c.name;
    }
}

TEST_F(CliPlot, FailuresWriteNothingAndLeaveAnEarlierFileWhole) {
    struct Case {
        const char* name;
        std::string arguments;
        const char* output;
    };
    const Case cases[] = {
        {"too narrow", "1 1.0000001 t", "error: Plot limits too narrow\n"},
        {"reversed x limits", "1 0 t", "error: Inconsistent or illegal limit values\n"},
        {"reversed y limits", "0 1 1 0 t", "error: Inconsistent or illegal limit values\n"},
        {"nothing computes", "-2 -1 -1 1 ln t", "error: Plot\n"},
        {"no range to find", "-2 -1 ln t", "error: Function does not compute\n"},
        {"one of several does not compute", "-2 -1 t; ln t", "error: Function does not compute\n"},
        {"function at its fault", "0 1 sin(t))",
         "error: Unexpected parenthesis\n  sin(t))\n        ^\n"},
        {"second function at its fault", "0 1 t; 2+",
         "error: Incomplete expression\n  2+\n    ^\n"},
        {"unreadable function", "0 1 2t+$", "error: Illegal symbol\n  2t+$\n     ^\n"},
        {"unset variable", "0 1 N t", "error: Variable N not set\n"},
        {"limit fails", "0 1/0 t", "error: Arithmetic error in \"/\"\n"},
        {"limit unset", "0 A t", "error: Variable A not set\n"},
        {"empty function", "0 1 t;", "error: Empty expression line\n"},
        {"no function", "0 1",
         "error: Usage: :plot FILE.png XMIN XMAX [YMIN YMAX] EXPR "
         "[; EXPR ...]\n"},
    };
    // The same file is refilled with "earlier" before each case. A refused plot must neither
    // change it nor leave any other file in the folder.
    const std::string file = PathOf("kept.png");
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary) << "earlier";
        const CliResult result = RunCli({":plot " + file + " " + c.arguments});
        EXPECT_EQ(result.output, c.output) << c.name;
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_EQ(ReadFile(file), "earlier") << c.name;
        EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"kept.png"}) << c.name;
    }

    // The folder named in this path does not exist, so the write fails and the message quotes the
    // full path.
    const std::string unwritable = PathOf("no-such-folder/graph.png");
    EXPECT_EQ(RunCli({":plot " + unwritable + " 0 1 t"}).output,
              "error: Error writing " + unwritable + "\n");
}

TEST_F(CliPlot, QuotedFileNameMayHoldBlanks) {
    // Quotes let the path contain a blank, and the picture lands under the unquoted name.
    const CliResult result = RunCli({":plot \"" + PathOf("two words.png") + "\" 0 1 t"});
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(PngFileSize(PathOf("two words.png")), kPictureSize);
}

TEST_F(CliPlot, ScatterPlotOfTheDataBuffer) {
    // The row "3 ?" cannot be read as a point; the first case expects the plot to succeed with
    // that row left out.
    const std::string points = WriteTable("points.xy", "1 2\n2 3.5\n3 ?\n4 1\n5 2.5\n");
    const std::string singles = WriteTable("values.x", "1\n2\n3\n");
    // Two identical points give no spread in either direction, yet the plot must still be drawn.
    const std::string flat = WriteTable("flat.xy", "2 7\n2 7\n");
    const std::string file = PathOf("points.png");
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* output;
    };
    const Case cases[] = {
        {"range from the points, a bad one left out",
         {":data mode xy", ":data load " + points, ":plot-points " + file},
         ""},
        {"limits given",
         {":data mode xy", ":data load " + points, ":plot-points " + file + " 0 6 0 4"},
         ""},
        {"points in one place",
         {":data mode xy", ":data load " + flat, ":plot-points " + file},
         ""},
        {"limits refused",
         {":data mode xy", ":data load " + points, ":plot-points " + file + " 0 6 4 0"},
         "error: Inconsistent or illegal limit values\n"},
        {"single values",
         {":data mode x", ":data load " + singles, ":plot-points " + file},
         "error: Wrong Data Buffer mode\n"},
        {"empty buffer", {":plot-points " + file}, "error: The data buffer is empty\n"},
        {"curves over the points",
         {":data mode xy", ":data load " + points, ":plot-points " + file + " t/2+1; 3-t/3"},
         ""},
        {"limits and a curve",
         {":data mode xy", ":data load " + points, ":plot-points " + file + " 0 6 0 4 t/2+1"},
         ""},
        {"curve at its fault",
         {":data mode xy", ":data load " + points, ":plot-points " + file + " 0 6 0 4 t/"},
         "error: Incomplete expression\n  t/\n    ^\n"},
        {"no file",
         {":plot-points"},
         "error: Usage: :plot-points FILE.png [XMIN XMAX YMIN YMAX] [EXPR [; EXPR ...]]\n"},
    };
    for (const Case& c : cases) {
        fs::remove(file);
        const CliResult result = RunCli(c.lines);
        EXPECT_EQ(result.output, c.output) << c.name;
        // An empty expected output marks success, which requires a full-size picture. Any error
        // requires that no file exists at all.
        if (*c.output == '\0') {
            EXPECT_EQ(PngFileSize(file), kPictureSize) << c.name;
        } else {
            EXPECT_FALSE(fs::exists(file)) << c.name;
        }
    }
}

TEST_F(CliPlot, HistogramOfTheDataBuffer) {
    // With limits 0 and 10 and 10 bins, h1, h2, dh and nh print 0, 10, 1 and 10, the width being
    // (10-0)/10. The values -5 and 20 of outside.x both lie beyond those limits.
    const std::string values = WriteTable("values.x", "0\n1\n1.5\n2\n2.5\n9.999\n10\n");
    const std::string outside = WriteTable("outside.x", "-5\n20\n");
    const std::string file = PathOf("histogram.png");
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* output;
    };
    // 300 bins are refused, as are equal limits. Data that lies entirely outside the limits, or an
    // empty buffer, leaves no data in the histogram.
    const Case cases[] = {
        {"bars and their parameters",
         {":data mode x", ":data load " + values, ":plot-histogram " + file + " 0 10 10", "h1",
          "h2", "dh", "nh"},
         "0\n10\n1\n10\n"},
        {"with a density",
         {":data mode x", ":data load " + values, ":plot-histogram " + file + " 0 10 5 t/50"},
         ""},
        {"bins out of range",
         {":data mode x", ":data load " + values, ":plot-histogram " + file + " 0 10 300"},
         "error: Inconsistent or illegal limit values\n"},
        {"no width",
         {":data mode x", ":data load " + values, ":plot-histogram " + file + " 5 5 10"},
         "error: Inconsistent or illegal limit values\n"},
        {"all outside",
         {":data mode x", ":data load " + outside, ":plot-histogram " + file + " 0 10 10"},
         "error: No data in histogram\n"},
        {"empty buffer", {":plot-histogram " + file + " 0 10 10"}, "error: No data in histogram\n"},
        {"density at its fault",
         {":data mode x", ":data load " + values, ":plot-histogram " + file + " 0 10 10 t*"},
         "error: Incomplete expression\n  t×\n    ^\n"},
    };
    for (const Case& c : cases) {
        fs::remove(file);
        const CliResult result = RunCli(c.lines);
        EXPECT_EQ(result.output, c.output) << c.name;
        const bool drawn = result.status == 0;
        // When nothing was drawn both sides are nullopt, so the size is checked only for a drawn
        // picture. The check after this one covers the file's absence.
        EXPECT_EQ(drawn ? PngFileSize(file) : std::nullopt,
                  drawn ? std::optional(kPictureSize) : std::nullopt)
            << c.name;
        EXPECT_EQ(fs::exists(file), drawn) << c.name;
    }
}

TEST_F(CliPlot, OptionsChangeThePictures) {
    // Each RunCli is a fresh session, so the defaults show first and options set in one run do not
    // carry into the next.
    EXPECT_EQ(RunCli({":plot-options"}).output, "grid axes fine black linx liny\n");
    EXPECT_EQ(RunCli({":plot-options white nogrid logy", ":plot-options"}).output,
              "nogrid axes fine white linx logy\n");
    // An unknown word rejects the whole line. white is not applied, because the following listing
    // is still the default.
    EXPECT_EQ(RunCli({":plot-options white dotted", ":plot-options"}).output,
              "error: Usage: :plot-options [grid|nogrid] [axes|noaxes] [fine|normal] "
              "[white|black] [linx|logx] [liny|logy]\ngrid axes fine black linx liny\n");

    const std::string black = PathOf("black.png");
    const std::string white = PathOf("white.png");
    ASSERT_EQ(RunCli({":plot " + black + " 0 1 t"}).status, 0);
    // The same function is plotted with only the colour option changed, so differing bytes show
    // that the option reaches the picture.
    ASSERT_EQ(RunCli({":plot-options white", ":plot " + white + " 0 1 t"}).status, 0);
    EXPECT_EQ(PngFileSize(white), kPictureSize);
    EXPECT_NE(ReadFile(black), ReadFile(white));
}

TEST_F(CliPlot, LogarithmicAxes) {
    const std::string points = WriteTable("powers.xy", "1 1\n10 100\n100 10000\n");
    const std::string linear = PathOf("linear.png");
    const std::string logarithmic = PathOf("log.png");
    ASSERT_EQ(RunCli({":plot " + linear + " 1 1000 t*t"}).status, 0);
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* output;
    };
    // Under logx a lower limit of 0 is refused, and linx switches back so the same limits plot
    // again.
    const Case cases[] = {
        {"both axes", {":plot-options logx logy", ":plot " + logarithmic + " 1 1000 t*t"}, ""},
        {"y range found in decades",
         {":plot-options logy", ":plot " + logarithmic + " 0 5 exp t"},
         ""},
        {"points",
         {":plot-options logx logy", ":data mode xy", ":data load " + points,
          ":plot-points " + logarithmic},
         ""},
        {"a limit at zero",
         {":plot-options logx", ":plot " + logarithmic + " 0 10 t"},
         "error: Inconsistent or illegal limit values\n"},
        {"back to linear",
         {":plot-options logx", ":plot-options linx", ":plot " + logarithmic + " 0 10 t"},
         ""},
    };
    for (const Case& c : cases) {
        fs::remove(logarithmic);
        const CliResult result = RunCli(c.lines);
        EXPECT_EQ(result.output, c.output) << c.name;
        // The picture must exist exactly when no output was expected.
        EXPECT_EQ(fs::exists(logarithmic), *c.output == '\0') << c.name;
    }
    ASSERT_EQ(RunCli({":plot-options logx logy", ":plot " + logarithmic + " 1 1000 t*t"}).status,
              0);
    // The same function and limits on linear and logarithmic axes must give different files.
    EXPECT_NE(ReadFile(linear), ReadFile(logarithmic));
}

// The numbers a run printed after the lines that set the arguments.
std::vector<double> PrintedNumbers(const std::string& output, std::size_t skipLines) {
    // Lines before skipLines echo the argument assignments. Every later line must be a number,
    // because stod throws on anything else.
    std::vector<double> numbers;
    std::istringstream lines(output);
    std::string line;
    for (std::size_t n = 0; std::getline(lines, line); ++n) {
        if (n >= skipLines) numbers.push_back(std::stod(line));
    }
    return numbers;
}

TEST_F(CliPlot, DifferentialEquationSolutions) {
    const std::string file = PathOf("ode.png");
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::size_t argumentLines;
        std::vector<double> printed;  // t, then the arguments asked for
    };
    // "growth" solves v1'=v1 from 0 to 1, printing the end 1 and then e. "oscillator backwards"
    // runs v1'=v2 and v2'=-v1 from (0,1) down to -π, where the solution is sin and cos, giving 0
    // and -1.
    const Case cases[] = {
        {"growth", {"v1:1", ":plot-ode " + file + " 0 1 1e-10 v1", "v1"}, 1, {1, std::exp(1.0)}},
        {"oscillator backwards",
         {"v1:0", "v2:1", ":plot-ode " + file + " 0 -π 1e-10 v2; -v1", "v1", "v2"},
         2,
         {-std::numbers::pi, 0, -1}},
    };
    for (const Case& c : cases) {
        fs::remove(file);
        const CliResult result = RunCli(c.lines);
        EXPECT_EQ(result.status, 0) << c.name << "\n" << result.output;
        const std::vector<double> printed = PrintedNumbers(result.output, c.argumentLines);
        // The assertion stops the case before the loop indexes past a shorter vector.
        ASSERT_EQ(printed.size(), c.printed.size()) << c.name << "\n" << result.output;
        for (std::size_t i = 0; i < printed.size(); ++i)
            EXPECT_NEAR(printed[i], c.printed[i], 1e-8) << c.name << " number " << i;
        EXPECT_EQ(PngFileSize(file), kPictureSize) << c.name;
    }
}

TEST_F(CliPlot, DifferentialEquationFailuresKeepTheStartingValues) {
    const std::string file = PathOf("kept.png");
    struct Case {
        const char* name;
        std::string arguments;
        const char* error;
    };
    // Equal limits and a zero accuracy share one message. Ten right-hand sides are too many. A
    // trailing semicolon or no expression at all gives the usage text.
    const Case cases[] = {
        {"equal limits", "1 1 1e-10 v1", "error: Inconsistent or illegal limit values\n"},
        {"no accuracy", "0 1 0 v1", "error: Inconsistent or illegal limit values\n"},
        {"too many lines", "0 1 1e-10 1;1;1;1;1;1;1;1;1;1", "error: Too many lines selected\n"},
        {"expression at its fault", "0 1 1e-10 v1; v1+",
         "error: Incomplete expression\n  v1+\n     ^\n"},
        {"empty expression", "0 1 1e-10 v1;",
         "error: Usage: :plot-ode FILE.png FROM TO ACCURACY EXPR [; EXPR ...]\n"},
        {"no expression", "0 1 1e-10",
         "error: Usage: :plot-ode FILE.png FROM TO ACCURACY EXPR [; EXPR ...]\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary) << "earlier";
        const CliResult result = RunCli({"v1:1", ":plot-ode " + file + " " + c.arguments, "v1"});
        // The expected output is v1's echo, the error, then 1 from the final v1, so the start
        // value survives every failure, as does the prefilled file.
        EXPECT_EQ(result.output, std::string("v1 = 1\n") + c.error + "1\n") << c.name;
        EXPECT_EQ(ReadFile(file), "earlier") << c.name;
    }

    // A right-hand side that fails on the way ends with its error.
    std::ofstream(file, std::ios::binary) << "earlier";
    // The error text for a pole met during the solve is not fixed, so only its start, the final
    // "1" and the untouched file are checked.
    const CliResult pole = RunCli({"v1:1", ":plot-ode " + file + " 0 1 1e-10 1/(t-0.5)", "v1"});
    // rfind from position 0 succeeds only if the output starts with the prefix.
    EXPECT_EQ(pole.output.rfind("v1 = 1\nerror: ", 0), 0u) << pole.output;
    EXPECT_EQ(pole.output.substr(pole.output.size() - 2), "1\n") << pole.output;
    EXPECT_EQ(ReadFile(file), "earlier");
}

TEST_F(CliPlot, ScaledAndVectorPictures) {
    const std::string values = WriteTable("values.x", "1\n2\n2.5\n3\n");
    const std::string points = WriteTable("points.xy", "1 2\n2 3\n3 1\n");
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // the picture last, its file named FILE
        std::optional<PngSize> png;      // nothing for an SVG file
    };
    const Case cases[] = {
        {"twice as sharp", {":plot --scale 2 FILE 0 10 sin t"}, PngSize{1280, 960}},
        {"scale 1", {":plot --scale 1 FILE 0 10 sin t"}, kPictureSize},
        {"four times, y limits given", {":plot --scale 4 FILE -1 1 -1 1 t"}, PngSize{2560, 1920}},
        {"points",
         {":data mode xy", ":data load " + points, ":plot-points --scale 3 FILE"},
         PngSize{1920, 1440}},
        {"histogram",
         {":data mode x", ":data load " + values, ":plot-histogram --scale 2 FILE 0 4 4"},
         PngSize{1280, 960}},
        {"solutions", {"v1:1", ":plot-ode --scale 2 FILE 0 1 1e-8 v1"}, PngSize{1280, 960}},
        {"SVG", {":plot FILE.svg 0 10 sin t; cos t"}, std::nullopt},
        {"SVG in capitals, scale of no matter",
         {":plot --scale 2 FILE.SVG 0 10 sin t"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = c.lines;
        std::string& last = lines.back();
        // PNG cases always write picture.png. For SVG, the four characters after FILE, ".svg" or
        // ".SVG", become the extension.
        const std::string name =
            c.png ? "picture.png" : "picture" + last.substr(last.find("FILE") + 4, 4);
        const std::string file = PathOf(name);
        // Replaces FILE alone for PNG, or FILE together with its four-character extension for SVG,
        // with the full path.
        last.replace(last.find("FILE"), c.png ? 4 : 8, file);
        fs::remove(file);
        const CliResult result = RunCli(lines);
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.output;
        if (c.png) {
            EXPECT_EQ(PngFileSize(file), c.png) << c.name;
        } else {
            const std::string svg = ReadFile(file);
            EXPECT_EQ(svg.rfind("<?xml", 0), 0u) << c.name;
            // The view box stays 640 by 480 even when --scale 2 is given.
            EXPECT_NE(svg.find("viewBox=\"0 0 640 480\""), std::string::npos) << c.name;
            EXPECT_NE(svg.find("<path"), std::string::npos) << c.name;
            EXPECT_NE(svg.find("</svg>"), std::string::npos) << c.name;
        }
    }
}

TEST_F(CliPlot, BadScalesAreRefusedBeforeAnythingIsDrawn) {
    struct Case {
        const char* scale;
        const char* output;
    };
    const Case cases[] = {
        {"0", "error: --scale takes a whole number from 1 to 4, not \"0\"\n"},
        {"5", "error: --scale takes a whole number from 1 to 4, not \"5\"\n"},
        {"1.5", "error: --scale takes a whole number from 1 to 4, not \"1.5\"\n"},
        {"-2", "error: --scale takes a whole number from 1 to 4, not \"-2\"\n"},
        {"two", "error: --scale takes a whole number from 1 to 4, not \"two\"\n"},
        {"", "error: --scale takes a whole number from 1 to 4\n"},
    };
    const std::string file = PathOf("scaled.png");
    for (const Case& c : cases) {
        // Every picture directive must refuse the scale with the same message and status 1, and
        // create no file.
        for (const char* directive : {":plot", ":plot-points", ":plot-histogram", ":plot-ode"}) {
            // Without a number nothing follows: a file name would be read as
            // the scale.
            const std::string rest = *c.scale == '\0' ? "" : " " + file + " 0 1 1 t";
            // With an empty scale the line ends in a blank after --scale.
            const std::string line = std::string(directive) + " --scale " + c.scale + rest;
            const CliResult result = RunCli({line});
            EXPECT_EQ(result.output, c.output) << line;
            EXPECT_EQ(result.status, 1) << line;
            EXPECT_FALSE(fs::exists(file)) << line;
        }
    }
}

}  // namespace
}  // namespace qc::test
