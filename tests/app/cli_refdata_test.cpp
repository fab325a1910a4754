/*
 * Checks the terminal calculator's reference-data directives :units, :convert and :const by
 * running the built program through RunCli and comparing all it prints, errors included, with
 * exact text. The first tests use the units and constants files beside the built program. The
 * PrivateFolder fixture instead copies the program into a fresh temporary folder and writes its
 * own reference files there, so loader messages, names beyond ASCII and empty files can be
 * checked. Each ScriptCase gives its lines as -e options, in order, and the whole expected output.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace qc::test {
namespace {

namespace fs = std::filesystem;

// One scripted run: name labels a failed expectation, lines are the commands in order, and output
// is the exact merged standard output and error.
struct ScriptCase {
    const char* name;
    std::vector<std::string> lines;
    const char* output;
};

// With the units and constants files shipped beside the built program.
TEST(CliRefData, ListsCategoriesAndUnits) {
    // With no argument :units lists the category names one per line; only the start and one
    // adjacent pair are pinned, so further categories in the shipped file do not break the test.
    const std::string categories = RunCli({":units"}).output;
    EXPECT_TRUE(categories.starts_with("Length\nArea\nVolume\nMass\n")) << categories;
    EXPECT_NE(categories.find("\nTemperature\nTemperature interval\n"), std::string::npos);

    // A category is picked by its full name in any case, or by a prefix that fits only one
    // category; its units then print with their symbols in brackets where they have one.
    const ScriptCase cases[] = {
        {"exact name in either case",
         {":units temperature interval"},
         "kelvin (K)\ndegree Celsius (°C)\ndegree Fahrenheit (°F)\ndegree Rankine (°R)\n"
         "degree Réaumur (°Ré)\n"},
        {"unique prefix",
         {":units solid"},
         "steradian (sr)\nsquare degree (deg²)\n"
         "square minute of arc\nsquare second of arc\n"
         "sphere (4 pi sr)\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunCli(c.lines).output, c.output) << c.name;
}

TEST(CliRefData, ConvertsTAndShowsTheResult) {
    // Each conversion works on t, the last result: the first line sets t and :convert prints the
    // converted value. Units can be given by name, by symbol or by their full label in quotes. In
    // the offsets case 100 °C gives 212 °F, and that 212 °F, now t, gives 373.15 K, so conversions
    // chain. Naming Temperature interval drops the offset: a difference of 100 °C is 180 °F.
    const ScriptCase cases[] = {
        {"by name", {"1", ":convert mile m"}, "1\n1609.344\n"},
        {"by symbol", {"1", ":convert NM km"}, "1\n1.852\n"},
        {"quoted names", {"1", ":convert \"nautical mile\" \"metre (m)\""}, "1\n1852\n"},
        {"offsets", {"100", ":convert °C °F", ":convert °F K"}, "100\n212\n373.15\n"},
        {"category named", {"100", ":convert °C °F in temperature interval"}, "100\n180\n"},
        {"either case when unambiguous", {"2", ":convert KG G"}, "2\n2000\n"},
        {"category found from both units", {"3", ":convert g kg"}, "3\n0.003\n"},
        {"into the result variable", {"W:1", ":convert km m", "t"}, "W = 1\nW = 1000\n1000\n"},
        {"a constant then a conversion",
         {":const speed of light", ":convert m/s km/h"},
         "2.99792458E+08\n1.0792528488E+09\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli(c.lines);
        EXPECT_EQ(result.output, c.output) << c.name;
        // Every script here must end with exit status 0.
        EXPECT_EQ(result.status, 0) << c.name;
    }
}

TEST(CliRefData, ConversionErrors) {
    // Each failure prints one error line, and lines before it still print. Case is ignored only
    // when one unit is left, so mw fits both milliwatt and megawatt. The in-clause category is
    // matched by prefix, as with :units. In the last case the failed conversion leaves t as it
    // was, so printing t again shows 1E+990.
    const ScriptCase cases[] = {
        {"no result yet", {":convert m km"}, "error: Variable t not set\n"},
        {"ambiguous in either case",
         {"1", ":convert mw kw"},
         "1\nerror: Ambiguous unit \"mw\": milliwatt (mW), megawatt (MW)\n"},
        {"unknown unit", {"1", ":convert furlongs m"}, "1\nerror: Unknown unit \"furlongs\"\n"},
        {"unknown in the category",
         {"1", ":convert m km in mass"},
         "1\nerror: Unknown unit \"m\" in mass\n"},
        {"different categories",
         {"1", ":convert kg m"},
         "1\nerror: \"kg\" and \"m\" are not units of one category\n"},
        {"ambiguous category",
         {"1", ":convert K °C in temp"},
         "1\nerror: Ambiguous category \"temp\": Temperature, Temperature interval\n"},
        {"usage",
         {"1", ":convert m", ":convert m km to"},
         "1\nerror: Usage: :convert FROM TO [in CATEGORY]\n"
         "error: Usage: :convert FROM TO [in CATEGORY]\n"},
        {"out of range keeps t",
         {"1E990", ":convert ly m", "t"},
         "1E+990\nerror: Result out of range\n1E+990\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli(c.lines);
        EXPECT_EQ(result.output, c.output) << c.name;
        // Any failed line makes the run's exit status 1.
        EXPECT_EQ(result.status, 1) << c.name;
    }
}

TEST(CliRefData, ConstantsBecomeTheResult) {
    // With no argument :const lists the constant keys: name, symbol and unit in brackets. Only the
    // first two are pinned.
    const std::string list = RunCli({":const"}).output;
    EXPECT_TRUE(list.starts_with("Speed of light in vacuum c [m/s]\nPlanck constant h [J·s]\n"))
        << list;

    // A constant is chosen by a unique prefix or its exact key, in any case, and its value becomes
    // t. The third case shows that A is left alone, and that :vars lists t first.
    const ScriptCase cases[] = {
        {"prefix", {":const speed"}, "2.99792458E+08\n"},
        {"exact key", {":const Boltzmann constant k [eV/K]"}, "0.00008617333262145\n"},
        {"into t only",
         {"A:5", ":const standard atm", ":vars"},
         "A = 5\n101325\nt = 101325\nA = 5\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunCli(c.lines).output, c.output) << c.name;

    // A key that starts two constants is ambiguous and both are named. Both errors of one run are
    // checked together.
    const CliResult ambiguous = RunCli({":const planck constant h", ":const nothing"});
    EXPECT_EQ(ambiguous.output,
              "error: Ambiguous constant \"planck constant h\": Planck constant h [J·s], Planck "
              "constant h [eV·s]\n"
              "error: Unknown constant \"nothing\"\n");
    EXPECT_EQ(ambiguous.status, 1);
}

// A copy of the program in a folder of its own, with reference files
// written for the test.
class PrivateFolder : public ::testing::Test {
  protected:
    // mkdtemp replaces the XXXXXX in place, hence the writable string. The program is copied in so
    // that it finds the reference files written into this folder.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qc-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        fs::copy_file(QC_CLI_PATH, folder_ / "quanticore-cli");
    }
    // Removes the folder and all written into it, the program copy included.
    void TearDown() override { fs::remove_all(folder_); }

    // Binary mode keeps CR LF line ends and single-byte characters exactly as given.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }

    // Works like RunCli with input on standard input, but runs the copy in folder_. Standard error
    // is merged, so error lines stay in order with results. Status stays -1 when popen fails or
    // the program does not exit normally.
    CliResult Run(const std::string& input) const {
        const std::string command = "printf '%s' " + ShellQuote(input) + " | " +
                                    ShellQuote((folder_ / "quanticore-cli").string()) + " 2>&1";
        CliResult result;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return result;
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            result.output.append(buffer, n);
        const int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    // Full path of a file in the folder, as the program's messages name it.
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

// Each file mixes good entries with ones that have no value or a non-numeric value. The units
// messages print once, before the first :units answer. The constants messages print once, at the
// first :const. Later uses print only the loaded lists. The ? mark on degree Celsius does not stop
// it from being listed and converted: 25 °C gives 298.15 K. The empty constant Zero reads as 0,
// while Bad is left out.
TEST_F(PrivateFolder, LoaderMessagesPrintOnceAtFirstUse) {
    // Windows-1252 text, as the files are written.
    Write("quanticore-units.ini",
          "[Temperature]\r\nkelvin (K) = 1\r\n?degree Celsius (\xB0"
          "C) = 1 -273.15\r\nbroken =\r\nbad = abc\r\n[Length]\r\n!metre (m) = 1\r\n");
    Write("quanticore-const.ini", "[Constants]\nOne [1] = 1\nBad = x1\nZero =\n");

    const CliResult result =
        Run(":units\n:units\n:units temperature\n25\n:convert °C K\n:const\n:const zero\n:const\n");
    EXPECT_EQ(result.output,
              "error: Missing value in unit file: broken\n"
              "error: Illegal constant\n"
              "error: Errors reading " +
                  Path("quanticore-units.ini") +
                  "\n"
                  "Temperature\nLength\nTemperature\nLength\n"
                  "kelvin (K)\ndegree Celsius (°C)\n25\n298.15\n"
                  "error: Illegal constant\n"
                  "error: Error reading " +
                  Path("quanticore-const.ini") +
                  "\n"
                  "One [1]\nZero\n0\nOne [1]\nZero\n");
    // Loader errors are reported but do not fail the run.
    EXPECT_EQ(result.status, 0);
}

// The category name is written in the single-byte encoding of the files, while the typed names are
// UTF-8 in upper and lower case. Both must find the category, and 2 ft gives 0.6096 m.
TEST_F(PrivateFolder, NamesBeyondAsciiMatchInEitherCase) {
    Write("quanticore-units.ini", "[L\xE4nge]\nmetre (m) = 1\nfoot (ft) = 0.3048\n");
    const CliResult result = Run(":units L\xC3\x84NGE\n2\n:convert ft m in l\xC3\xA4nge\n");
    EXPECT_EQ(result.output, "metre (m)\nfoot (ft)\n2\n0.6096\n");
}

// A units file without sections is reported as not found, and no units are left, so m is unknown.
// A constants file without a [Constants] section gives an empty list with no message.
TEST_F(PrivateFolder, EmptyFilesGiveEmptyLists) {
    Write("quanticore-units.ini", "; no categories\n");
    Write("quanticore-const.ini", "[Other]\nx = 1\n");
    const CliResult result = Run(":units\n:const\n1\n:convert m km\n");
    EXPECT_EQ(result.output,
              "error: File \"quanticore-units.ini\" not found\n1\nerror: Unknown unit \"m\"\n");
}

}  // namespace
}  // namespace qc::test
