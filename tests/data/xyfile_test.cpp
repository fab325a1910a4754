/*
 * Tests reading tables of numbers into a CT_XYBuf from streams and files, writing its points back
 * as CRLF lines, and the point files kept beside a status file. Read turns a thrown Error into its
 * message, so table cases compare the message and the points left in the buffer side by side.
 * Reads keep whatever was appended before an error or an abort, and several tests check the buffer
 * after the exception. The PointFiles fixture gives each file test its own temporary folder.
 * SaveBeside does what a status save does: it hands the buffer's files to a FileSet covering both
 * the X-Y and the X point file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/d_xybuf.h"
#include "data/d_xyfile.h"
#include "xybuf_test_util.h"

namespace qc {
namespace {

namespace fs = std::filesystem;
using test::Load;
using test::LoadX;
using test::Show;

// The undefined value marks a missing point; Show prints it as "?" and WriteText writes it as "?".
const Real kBad = UndefinedValue();

// The message a read ends with, "" when it ends without one.
std::string Read(CT_XYBuf& buffer, const std::string& text, int xColumn, int yColumn) {
    std::istringstream in(text);
    // An Error ends the read, but the points appended before it stay in the buffer for the caller
    // to inspect.
    try {
        buffer.ReadText(in, xColumn, yColumn);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

TEST(ReadText, ReadsTablesOfNumbers) {
    // The columns are 1-based. points is the buffer as Show prints it after the read, and message
    // is what Read returned.
    struct Case {
        const char* name;
        BufMode mode;
        int xColumn, yColumn;
        std::string text;
        const char* points;
        const char* message;
    };
    // A bad word becomes a "?" point and reading goes on to the end, with the message raised
    // afterwards. Tabs and other controls are trimmed only at the line ends, so "1\t2" stays one
    // bad word. Column assignments are rejected before any point is read, which leaves the buffer
    // empty. In X mode the Y column is not checked, so equal columns pass there. The longest
    // accepted line is kMaxLineLength - 1 blanks plus the digit, exactly kMaxLineLength characters
    // before the line end.
    const Case cases[] = {
        {"separators", BufMode::XY, 1, 2, ";1,2\n", "1 2", ""},
        {"comments and empty lines", BufMode::X, 1, 0, ":1\n\n  \t \n2\n:3 4\n", "2", ""},
        {"a colon not at the start", BufMode::X, 1, 0, " :1\n", "?", "Bad points in data buffer"},
        {"question mark", BufMode::X, 1, 0, "?\n5\n", "?, 5", ""},
        {"bad word read to the end", BufMode::X, 1, 0, "1\nabc\n3\n", "1, ?, 3",
         "Bad points in data buffer"},
        {"columns by number", BufMode::XY, 3, 1, "1 2 3\n4 5 6\n", "3 1, 6 4", ""},
        {"missing column", BufMode::XY, 1, 3, "1 2 3\n4 5\n", "1 3, 4 ?",
         "Bad points in data buffer"},
        {"X mode ignores the Y column", BufMode::X, 2, 2, "1 2\n", "2", ""},
        {"CR LF endings", BufMode::XY, 1, 2, "1 .5\r\n-2 3E2\r\n", "1 0.5, -2 300", ""},
        {"no final line end", BufMode::X, 1, 0, "1\n2", "1, 2", ""},
        {"tabs do not separate", BufMode::X, 1, 0, "\t1\t2\t\n", "?", "Bad points in data buffer"},
        {"blanks and controls trimmed", BufMode::XY, 1, 2, " \t 7   8 \f\r\n", "7 8", ""},
        {"out of range", BufMode::X, 1, 0, "1E1000\n-1e999\n", "?, -1e+999",
         "Bad points in data buffer"},
        {"byte order mark", BufMode::X, 1, 0,
         "\xEF\xBB\xBF"
         "4\n",
         "4", ""},
        {"binary data", BufMode::X, 1, 0, std::string("1\n2\n3\0\x01 4\n5\n", 12), "1, 2",
         "Not a text file: binary data in line 3"},
        {"binary beats bad tokens", BufMode::X, 1, 0, std::string("x\n\x02\n", 4), "?",
         "Not a text file: binary data in line 2"},
        {"over-long line", BufMode::X, 1, 0,
         "1\n" + std::string(TextLineReader::kMaxLineLength + 1, '9') + "\n3\n", "1",
         "Line 2 is too long for a text table"},
        {"longest line accepted", BufMode::X, 1, 0,
         std::string(TextLineReader::kMaxLineLength - 1, ' ') + "6\n", "6", ""},
        {"column 0", BufMode::X, 0, 1, "1\n", "", "Wrong table column assignment"},
        {"equal columns", BufMode::XY, 2, 2, "1 2\n", "", "Wrong table column assignment"},
        {"Y column 0", BufMode::XY, 1, 0, "1 2\n", "", "Wrong table column assignment"},
        {"column above 255", BufMode::X, 256, 1, "1\n", "", "Wrong table column assignment"},
    };
    // The binary cases build their strings with an explicit length so the embedded NUL is kept.
    // Binary data stops the read at once, and its message replaces the "Bad points" message of
    // earlier bad words.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CT_XYBuf buffer;
        // Passing true empties the buffer, so each case sees only what its own read appended.
        buffer.SetMode(c.mode, true);
        EXPECT_EQ(Read(buffer, c.text, c.xColumn, c.yColumn), c.message);
        EXPECT_EQ(Show(buffer), c.points);
    }
}

TEST(ReadText, AppendsUntilTheBufferIsFull) {
    // Room for three points with 9 already held: the read appends 1 and 2, stops at the third line
    // with "Data Buffer full", and keeps what it appended.
    CT_XYBuf buffer(3);
    LoadX(buffer, {9});
    // Sorting and computing stats first shows that appending invalidates both: the stats flag
    // clears and the sort state falls back to Unknown.
    buffer.Sort(false);
    buffer.ComputeStats();
    EXPECT_EQ(Read(buffer, "1\n2\n3\n4\n", 1, 0), "Data Buffer full");
    EXPECT_EQ(Show(buffer), "9, 1, 2");
    EXPECT_FALSE(buffer.StatsValid());
    EXPECT_EQ(buffer.Sorted(), SortState::Unknown);
}

TEST(ReadText, SwappedColumnsGiveSwappedPoints) {
    // The header line has no numbers, so it becomes a "? ?" point and raises the Bad points
    // message, while ";" splits "3.5;-4". Reading columns 2,1 and then swapping gives the same
    // points as reading 1,2.
    const std::string table = "x y\n1 2\n3.5;-4\n";
    CT_XYBuf straight;
    CT_XYBuf swapped;
    straight.SetMode(BufMode::XY, true);
    swapped.SetMode(BufMode::XY, true);
    EXPECT_EQ(Read(straight, table, 1, 2), "Bad points in data buffer");
    EXPECT_EQ(Read(swapped, table, 2, 1), "Bad points in data buffer");
    ASSERT_EQ(straight.Count(), 3);
    swapped.SwapXY();
    EXPECT_EQ(Show(swapped), Show(straight));
    EXPECT_EQ(Show(straight), "? ?, 1 2, 3.5 -4");
}

TEST(ReadText, PollRunsAndMayAbortKeepingThePoints) {
    std::string table;
    for (int i = 1; i <= 200; ++i)
        table += std::to_string(i) + "\n";
    CT_XYBuf buffer;
    int polls = 0;
    std::istringstream in(table);
    EXPECT_THROW(buffer.ReadText(in, 1, 0,
                                 [&] {
                                     if (++polls == 2) throw Abort();
                                 }),
                 Abort);
    EXPECT_GT(buffer.Count(), 0);
    EXPECT_LT(buffer.Count(), 200);
    EXPECT_EQ(buffer.GetX(buffer.Count()), buffer.Count());
}

TEST(WriteText, WritesOnePointPerCRLFLine) {
    struct Case {
        const char* name;
        BufMode mode;
        std::vector<XYPoint> points;
        const char* text;
    };
    // WriteText drops the leading zero (".5"), uses an E exponent for 12345, and writes "?" for
    // undefined values. X mode writes no Y even though the points carry 9. An empty buffer writes
    // nothing.
    const Case cases[] = {
        {"X mode", BufMode::X, {{0.5L, 9}, {12345, 9}, {kBad, 9}}, ".5\r\n1.2345E4\r\n?\r\n"},
        {"X-Y mode", BufMode::XY, {{-0.25L, 1}, {2, kBad}}, "-.25 1\r\n2 ?\r\n"},
        {"empty", BufMode::XY, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CT_XYBuf buffer;
        Load(buffer, c.mode, c.points);
        std::ostringstream out;
        buffer.WriteText(out);
        EXPECT_EQ(out.str(), c.text);
    }
}

// A fresh folder per test, removed afterwards.
class PointFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        // A random number in the name keeps runs at the same time from sharing a folder in most
        // cases.
        folder_ = fs::temp_directory_path() / ("qc_data_test_" + std::to_string(random()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    bool Exists(const std::string& name) const { return fs::exists(folder_ / name); }
    std::string Contents(const std::string& name) const {
        // Binary mode returns the CR LF bytes exactly as they were written, with no newline
        // translation.
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream is flushed and closed at the end of this statement, before the test
        // reads the file.
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        // Sorted because directory_iterator yields entries in an unspecified order.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

// Writes the point files beside a status file as a status save does.
void SaveBeside(const CT_XYBuf& buffer, const std::string& statusFile) {
    // The FileSet covers the X-Y and the X file, and Replace gets only the file for the buffer's
    // current mode. The next test shows that a save in X mode leaves work.x alone, with work.xy
    // gone.
    FileSet(statusFile,
            {PointFileBeside(statusFile, BufMode::XY), PointFileBeside(statusFile, BufMode::X)})
        .Replace(buffer.FilesBesideStatus(statusFile));
}

TEST_F(PointFiles, SavedBesideTheStatusFileInTheModesExtension) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{1, 2}, {0.5L, kBad}});
    SaveBeside(buffer, PathOf("work.qnc"));
    EXPECT_EQ(Names(), std::vector<std::string>{"work.xy"});
    EXPECT_EQ(Contents("work.xy"), "1 2\r\n.5 ?\r\n");

    // false keeps the points, so the X file holds the X values 1 and .5.
    buffer.SetMode(BufMode::X, false);
    SaveBeside(buffer, PathOf("work.qnc"));
    EXPECT_EQ(Names(), std::vector<std::string>{"work.x"});
    EXPECT_EQ(Contents("work.x"), "1\r\n.5\r\n");
}

TEST_F(PointFiles, LoadSetsTheModeFromTheExtensionFound) {
    CT_XYBuf saved;
    Load(saved, BufMode::XY, {{1, 2}, {3, 4}});
    SaveBeside(saved, PathOf("work.qnc"));

    CT_XYBuf loaded;
    // The target starts in X mode with other points, so the checks show that loading replaces both
    // the points and the mode.
    LoadX(loaded, {7, 8, 9});
    EXPECT_TRUE(loaded.LoadFromFile(PathOf("work.qnc")));
    EXPECT_EQ(loaded.Mode(), BufMode::XY);
    EXPECT_EQ(Show(loaded), "1 2, 3 4");

    // The X-Y file wins when both are there.
    Write("work.x", "5\r\n");
    EXPECT_TRUE(loaded.LoadFromFile(PathOf("work.qnc")));
    EXPECT_EQ(Show(loaded), "1 2, 3 4");

    fs::remove(folder_ / "work.xy");
    // With the X-Y file gone, the hand-written X file is found and the mode switches to X.
    EXPECT_TRUE(loaded.LoadFromFile(PathOf("work.qnc")));
    EXPECT_EQ(loaded.Mode(), BufMode::X);
    EXPECT_EQ(Show(loaded), "5");
}

TEST_F(PointFiles, LoadWithoutAFileChangesNothing) {
    CT_XYBuf buffer;
    LoadX(buffer, {7});
    fs::create_directory(folder_ / "none.xy");  // a folder is not a point file
    // A directory with the point file's name does not count as a point file: the load returns
    // false and leaves the points and the mode as they were.
    EXPECT_FALSE(buffer.LoadFromFile(PathOf("none.qnc")));
    EXPECT_EQ(Show(buffer), "7");
    EXPECT_EQ(buffer.Mode(), BufMode::X);
}

TEST_F(PointFiles, WritingReplacesTheFileWholeOrNotAtAll) {
    CT_XYBuf buffer;
    LoadX(buffer, {1, 2});
    Write("points.x", "old contents\n");
    buffer.WriteTextFile(PathOf("points.x"));
    EXPECT_EQ(Contents("points.x"), "1\r\n2\r\n");
    // Only points.x is listed afterwards, so the write leaves no second file in the folder.
    EXPECT_EQ(Names(), std::vector<std::string>{"points.x"});

    const std::string unreachable = PathOf("missing/points.x");
    // The folder in the path does not exist. The error names the full path, and the existing file
    // keeps its new contents.
    try {
        buffer.WriteTextFile(unreachable);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Error writing " + unreachable);
    }
    EXPECT_EQ(Contents("points.x"), "1\r\n2\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"points.x"});
}

TEST_F(PointFiles, ReadingAFileKeepsWhatWasReadBeforeAnError) {
    // The literal is split because E and F are hex digits, and a single escape would swallow them.
    // The length 12 keeps the NUL bytes and cuts off the final CR LF.
    Write("table.txt", std::string("1\r\n2\r\n\x7F"
                                   "ELF\0\0\r\n",
                                   12));
    CT_XYBuf buffer;
    try {
        buffer.ReadTextFile(PathOf("table.txt"), 1, 0);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Not a text file: binary data in line 3");
    }
    EXPECT_EQ(Show(buffer), "1, 2");
    // A missing file and a directory both raise Error.
    EXPECT_THROW(buffer.ReadTextFile(PathOf("absent.txt"), 1, 0), Error);
    EXPECT_THROW(buffer.ReadTextFile(folder_.string(), 1, 0), Error);
}

TEST(PointFileName, RecognisesTheExtensionsInAnyCase) {
    // The extension is matched in any letter case, and only the last extension counts. A dot in a
    // directory name does not matter, and a bare "x" or "xy" is not a point file name.
    for (const char* name : {"a.x", "b.XY", "dir.d/c.xY", "d.X"})
        EXPECT_TRUE(IsPointFileName(name)) << name;
    for (const char* name : {"a.txt", "b.xyz", "x", "xy", "c.x.bak", "d.dat"}) {
        EXPECT_FALSE(IsPointFileName(name)) << name;
    }
}

}  // namespace
}  // namespace qc
