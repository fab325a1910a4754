/*
 * Checks how the terminal calculator keeps its whole state in status files: with :save and :load
 * inside a run, and with --status, which loads a file at the start and writes it back at the end.
 * Each test gets a CliStatus folder under the temp directory, named after the test and a clock
 * count, and removed afterwards. Files are written byte for byte and read back through IniFile or
 * as raw contents. Runs go through RunCli, so every check is on the exact printed text and exit
 * status.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_run.h"
#include "ui/w_inifil.h"

namespace qc::test {
namespace {

namespace fs = std::filesystem;

class CliStatus : public ::testing::Test {
  protected:
    // The test's name plus a steady_clock count keep this folder apart from other tests' folders.
    CliStatus() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() /
                  (std::string("qc_cli_status_") + info->name() + "_" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(folder_);
    }
    ~CliStatus() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    // Reads the whole file in binary, so line ends compare exactly; a file that cannot be opened
    // gives an empty string.
    std::string Contents(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    // Builds the --status option for a file in the folder, quoted for the shell, for RunCli's
    // extra arguments.
    std::string StatusOption(const std::string& name) const {
        return "--status " + ShellQuote(PathOf(name));
    }

    fs::path folder_;
};

// The first run sets a variable, degree mode, fixed format with 3 digits and a user function, then
// saves. The second run starts fresh and loads. Its output shows that all of these came back:
// :vars prints in the restored format, sin 30 uses degrees and fa is still defined.
TEST_F(CliStatus, SaveAndLoadCarryTheCalculatorAcrossRuns) {
    const std::string file = PathOf("work.qnc");
    const CliResult first =
        RunCli({"A:2", ":deg", ":format fixed 3", ":def fa t²+1", "Q:fa(A)", ":save " + file});
    EXPECT_EQ(first.output, "A = 2\nQ = 5.000\n");
    EXPECT_EQ(first.status, 0);

    const CliResult second = RunCli({":load " + file, ":vars", "sin 30", "fa(A)"});
    EXPECT_EQ(second.output, "t = 5.000\nA = 2.000\nQ = 5.000\n0.500\n5.000\n");
    EXPECT_EQ(second.status, 0);
}

// The bare :histogram in the loaded run must print the same counts as the run that set the limits.
TEST_F(CliStatus, HistogramLimitsTravelWithTheStatusFile) {
    const std::string file = PathOf("bins.qnc");
    const CliResult first = RunCli(
        {":data add 1", ":data add 2", ":data add 6", ":histogram 0 8 2", ":save " + file});
    EXPECT_EQ(first.output, "2\n1\n");
    // Without limits the loaded ones are used, not new ones from Find.
    const CliResult second = RunCli({":load " + file, ":histogram"});
    EXPECT_EQ(second.output, "2\n1\n");
    EXPECT_EQ(second.status, 0);
}

// The first run names a file that does not exist, so it starts empty and creates the file at the
// end. The second run reads standard input: gx(B,2) is 7·2 = 14, the unset Z makes the status 1,
// and C:3 after it is still saved, as the third run's :vars shows with t = 3.
TEST_F(CliStatus, StatusOptionStartsEmptyAndSavesAtTheEnd) {
    const std::string option = StatusOption("quorix.qnc");
    const CliResult first = RunCli({"B:7", ":def gx t1·t2"}, "", option);
    EXPECT_EQ(first.output, "B = 7\n");
    EXPECT_EQ(first.status, 0);
    ASSERT_TRUE(fs::exists(PathOf("quorix.qnc")));

    // Standard input works the same way; a failing line still saves.
    const CliResult second = RunCli({}, "gx(B,2)\nZ+1\nC:3\n", option);
    EXPECT_EQ(second.output, "14\nerror: Variable Z not set\nC = 3\n");
    EXPECT_EQ(second.status, 1);

    const CliResult third = RunCli({":vars"}, "", option);
    EXPECT_EQ(third.output, "t = 3\nB = 7\nC = 3\n");
}

// The two entries and the 16-bit width carry into the next run, where + adds them: FF + 3 shows as
// 0102.
TEST_F(CliStatus, TheComputerMathStackCarriesAcrossRuns) {
    const std::string option = StatusOption("hex.qnc");
    const CliResult first = RunCli({":hex", "FF", "3", ":bits 16", ":exit"}, "", option);
    EXPECT_EQ(first.output, "0000 00FF\n0000 0003\n0003\n");
    const CliResult second = RunCli({":hex", "+", ":exit"}, "", option);
    EXPECT_EQ(second.output, "0102\n");
}

// desk.qnc has sections for several tools, next to desk.x and desk.bmp with the same base name.
// After one run with --status, the listed keys and the side files must match both in desk.qnc,
// written at the end, and in copy.qnc from :save, whose side files take its name.
TEST_F(CliStatus, ToolStatesDataAndPictureOfTheDesktopSurvive) {
    Write("desk.qnc",
          "[MainPanel]\r\nLayout=0\r\nButton=12\r\n"
          "[Calculator]\r\nCurrentLine=3\r\nEx3=W:2+2\r\nEx9=t:sqr 2\r\n"
          "[Graph]\r\nOK=1\r\nX1=0\r\nX2=1\r\nY1=0\r\nY2=1\r\nColor=3\r\n"
          "[LinAlg]\r\nN=2\r\na001=0000000000000080FF3F\r\n"
          "[Roots]\r\nDegreeEntered=1\r\nCoeff002=0000000000000080FF3F\r\n"
          "[Hexer]\r\nMode=2\r\nBits=1\r\nStack=07000000\r\n");
    Write("desk.x", "1.5\r\n-2\r\n");
    // The length 20 keeps the zero bytes in the literal, so the copies are checked byte for byte.
    const std::string picture("BM\x01\x00\xFF picture bytes", 20);
    Write("desk.bmp", picture);

    const CliResult run =
        RunCli({"1+1", ":save " + PathOf("copy.qnc")}, "", StatusOption("desk.qnc"));
    EXPECT_EQ(run.output, "2\n");
    EXPECT_EQ(run.status, 0);

    for (const char* name : {"desk", "copy"}) {
        const std::string base = name;
        const IniFile file(PathOf(base + ".qnc"));
        EXPECT_EQ(file.ReadInteger("MainPanel", "Button", 0), 12) << name;
        EXPECT_EQ(file.ReadString("Calculator", "Ex9", ""), "t:sqr 2") << name;
        EXPECT_EQ(file.ReadInteger("Graph", "Color", 0), 3) << name;
        EXPECT_EQ(file.ReadInteger("LinAlg", "N", 0), 2) << name;
        EXPECT_EQ(file.ReadReal("LinAlg", "a001"), 1) << name;
        EXPECT_EQ(file.ReadString("Roots", "Coeff002", ""), "0000000000000080FF3F") << name;
        EXPECT_EQ(file.ReadString("Hexer", "Stack", ""), "07000000") << name;
        EXPECT_EQ(Contents(base + ".x"), "1.5\r\n-2\r\n") << name;
        EXPECT_EQ(Contents(base + ".bmp"), picture) << name;
    }
    // The line typed at the terminal went to the current line, as typing does.
    EXPECT_EQ(IniFile(PathOf("desk.qnc")).ReadString("Calculator", "Ex3", ""), "t:1+1");
}

// Each failure prints one error line. A missing file and an unwritable path give status 1, and
// :save without a name is a usage error. The out-of-range linear algebra size is checked only by
// the error prefix.
TEST_F(CliStatus, FailuresAreReported) {
    const CliResult missing = RunCli({":load " + PathOf("none.qnc")});
    EXPECT_EQ(missing.output, "error: File does not exist\n");
    EXPECT_EQ(missing.status, 1);

    const CliResult usage = RunCli({":save"});
    EXPECT_EQ(usage.output, "error: Usage: :save FILE\n");

    const std::string unwritable = PathOf("no/such/folder/x.qnc");
    const CliResult write = RunCli({":save " + unwritable});
    EXPECT_EQ(write.output, "error: Error writing " + unwritable + "\n");
    EXPECT_EQ(write.status, 1);

    Write("damaged.qnc", "[Calculator]\r\nEx1=A:5\r\n[LinAlg]\r\nN=40\r\n");
    const CliResult damaged = RunCli({":load " + PathOf("damaged.qnc"), ":vars"});
    EXPECT_EQ(damaged.output.substr(0, 7), "error: ");
    EXPECT_EQ(damaged.status, 1);
}

// A folder and /dev/null both open but cannot be read as text. Each gives a read error and leaves
// A at the 5 set before :load.
TEST_F(CliStatus, WhatCannotBeReadAsTextLoadsNothingAndTheStateStays) {
    fs::create_directory(folder_ / "folder.qnc");
    for (const std::string& path : {PathOf("folder.qnc"), std::string("/dev/null")}) {
        const CliResult run = RunCli({"A:5", ":load " + path, "A"});
        EXPECT_EQ(run.output, "A = 5\nerror: Error reading " + path + "\n5\n");
        EXPECT_EQ(run.status, 1);
    }
}

// The reading stops at a linear algebra size out of range: saving what was
// read would lose the rest of the file (the points beside it among them).
TEST_F(CliStatus, AStatusFileThatFailsToLoadIsNotSavedAtTheEnd) {
    // The run still fails with status 1 and names the failed load, although B:2 itself succeeded.
    // The file and its .x side file keep their bytes.
    const std::string damaged = "[Calculator]\r\nEx1=A:5\r\n[LinAlg]\r\nN=40\r\n";
    Write("damaged.qnc", damaged);
    Write("damaged.x", "1\r\n2\r\n");
    const CliResult run = RunCli({"B:2"}, "", StatusOption("damaged.qnc"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("failed to load and is not saved"), std::string::npos);
    EXPECT_EQ(Contents("damaged.qnc"), damaged);
    EXPECT_EQ(Contents("damaged.x"), "1\r\n2\r\n");
}

// A --status file that is not a status file stops the run with usage status 2, and its text stays
// unchanged.
TEST_F(CliStatus, AFileThatIsNoStatusFileIsLeftAlone) {
    Write("notes.txt", "shopping list\n");
    const CliResult run = RunCli({"1"}, "", StatusOption("notes.txt"));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("is not a status file"), std::string::npos);
    EXPECT_EQ(Contents("notes.txt"), "shopping list\n");
}

// fa, fb and fc call one another in a ring and are reported once, in fc's name. fd is not part of
// it and loads, so fd(A) uses the stored A, while fc stays undefined.
TEST_F(CliStatus, FunctionsCallingEachOtherInARingAreReportedAndTheRestLoads) {
    Write("ring.qnc",
          "[Calculator]\nA=00000000000000E00140\nF1=fa:fb(t)+1\nF2=fb:2*fc(t)\nF3=fc:fa(t)\n"
          "F4=fd:t^2\n");
    const CliResult result = RunCli({":load " + PathOf("ring.qnc"), "fd(A)", "fc(1)"});
    EXPECT_EQ(result.output,
              "error: Illegal user function nesting in \"fc\"\n49\n"
              "error: Undefined user function \"fc\"\n");
    EXPECT_EQ(result.status, 1);
}

}  // namespace
}  // namespace qc::test
