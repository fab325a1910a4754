/*
 * Tests how the program loads and saves its Settings through IniFile, where it puts its settings
 * and data files, when it reports the floating-point self-test, and how it keeps windows on the
 * screen. The InitFiles fixture creates a private temporary folder in its constructor and removes
 * it in its destructor. LocateFolders reads environment variables through an EnvironmentLookup,
 * and Lookup builds one from a map so that results do not depend on the machine running the tests.
 * Saving merges into the existing file, and failures are injected through the same WriteStep
 * callback that IniFile::Save takes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "numeric/D_Error.h"
#include "ui/Qc_init.h"

namespace qc {
namespace {

namespace fs = std::filesystem;

class InitFiles : public ::testing::Test {
  protected:
    // The folder is named from the test and a steady-clock count, so each run writes into its own
    // folder.
    InitFiles() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() /
                  (std::string("qc_init_") + info->name() + "_" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(folder_);
    }
    ~InitFiles() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }

    fs::path folder_;
};

// A file that does not exist loads as the defaults checked here, without throwing.
TEST_F(InitFiles, AMissingSettingsFileGivesTheDefaults) {
    const Settings s = LoadSettings(PathOf("none.ini"));
    EXPECT_TRUE(s.ownMainMenu);
    EXPECT_TRUE(s.full);
    EXPECT_EQ(s.hints, 2);
    EXPECT_TRUE(s.warnings);
    EXPECT_FALSE(s.scroll);
    EXPECT_TRUE(s.miniTop);
    EXPECT_TRUE(s.useTray);
    EXPECT_FALSE(s.autoPrepend);
    EXPECT_TRUE(s.sound);
    EXPECT_EQ(s.splashX, -1);
    EXPECT_EQ(s.splashY, -1);
    EXPECT_FALSE(s.badFpu);
    EXPECT_EQ(s.proportional, "Verdana");
    EXPECT_EQ(s.propSize, 8);
    EXPECT_FALSE(s.boldProp);
    EXPECT_TRUE(s.thickMono);
}

// SaveSettings keeps sections it does not own and writes a version and the flags as "0" or "1". It
// leaves FarEast alone, so the file's 0 stays even though s.farEast is true.
TEST_F(InitFiles, SettingsSurviveSavingAndKeepWhatTheFileHeldBefore) {
    Write("quanticore.ini", "[Language]\r\nFarEast=0\r\n[Other]\r\nKey=kept\r\n");
    Settings s;
    s.ownMainMenu = false;
    s.full = false;
    s.hints = 0;
    s.warnings = false;
    s.scroll = true;
    s.miniTop = false;
    s.useTray = false;
    s.autoPrepend = true;
    s.sound = false;
    s.splashX = 120;
    s.splashY = -7;
    s.badFpu = true;
    s.farEast = true;  // never written
    s.proportional = "Tahoma";
    s.propSize = 11;
    s.boldProp = true;
    s.thickMono = false;
    const std::string path = PathOf("quanticore.ini");
    SaveSettings(s, path);

    const IniFile file(path);
    EXPECT_EQ(file.ReadString("Quanticore", "Version", ""), "2.50");
    EXPECT_EQ(file.ReadString("Settings", "OwnMainMenu", ""), "0");
    EXPECT_EQ(file.ReadString("Other", "Key", ""), "kept");
    EXPECT_FALSE(file.ReadBool("Language", "FarEast", true));

    Settings back = LoadSettings(path);
    back.farEast = true;
    EXPECT_EQ(back.ownMainMenu, s.ownMainMenu);
    EXPECT_EQ(back.full, s.full);
    EXPECT_EQ(back.hints, s.hints);
    EXPECT_EQ(back.warnings, s.warnings);
    EXPECT_EQ(back.scroll, s.scroll);
    EXPECT_EQ(back.miniTop, s.miniTop);
    EXPECT_EQ(back.useTray, s.useTray);
    EXPECT_EQ(back.autoPrepend, s.autoPrepend);
    EXPECT_EQ(back.sound, s.sound);
    EXPECT_EQ(back.splashX, s.splashX);
    EXPECT_EQ(back.splashY, s.splashY);
    EXPECT_EQ(back.badFpu, s.badFpu);
    EXPECT_EQ(back.proportional, s.proportional);
    EXPECT_EQ(back.propSize, s.propSize);
    EXPECT_EQ(back.boldProp, s.boldProp);
    EXPECT_EQ(back.thickMono, s.thickMono);
}

// With FarEast=1, the proportional font name, size and bold flag are not read and keep their
// defaults, but ThickMono still is. Hints=7, PropSize=400 and an empty font name are refused and
// keep the defaults 2, 8 and "Verdana".
TEST_F(InitFiles, FarEastSkipsTheProportionalFontAndBadValuesKeepDefaults) {
    Write("east.ini",
          "[Language]\r\nFarEast=1\r\n[Fonts]\r\nProportional=Arial\r\nPropSize=10\r\n"
          "BoldProp=1\r\nThickMono=0\r\n[Settings]\r\nHints=7\r\n");
    const Settings east = LoadSettings(PathOf("east.ini"));
    EXPECT_TRUE(east.farEast);
    EXPECT_EQ(east.proportional, "Verdana");
    EXPECT_EQ(east.propSize, 8);
    EXPECT_FALSE(east.boldProp);
    EXPECT_FALSE(east.thickMono);
    EXPECT_EQ(east.hints, 2);

    Write("sizes.ini", "[Fonts]\r\nPropSize=400\r\nProportional=\r\n");
    const Settings sizes = LoadSettings(PathOf("sizes.ini"));
    EXPECT_EQ(sizes.propSize, 8);
    EXPECT_EQ(sizes.proportional, "Verdana");
}

// The callback fails the final replace step, so Error is thrown and the old Sound=0 can still be
// read.
TEST_F(InitFiles, AFailedSettingsSaveLeavesTheOldFile) {
    const std::string path = PathOf("quanticore.ini");
    Write("quanticore.ini", "[Settings]\r\nSound=0\r\n");
    Settings s;
    EXPECT_THROW(SaveSettings(s, path,
                              [](WriteStep step, const std::string&) {
                                  return step == WriteStep::kReplace;
                              }),
                 Error);
    EXPECT_FALSE(LoadSettings(path).sound);
}

// ---- Folders -------------------------------------------------------------------------

using Environment = std::map<std::string, std::string>;

// The map is captured by value, so the lookup stays valid after the temporary map passed in is
// gone. A missing name gives nullopt, while a name set to "" gives an empty string.
EnvironmentLookup Lookup(const Environment& environment) {
    return [environment](const std::string& name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end()) return std::nullopt;
        return found->second;
    };
}

// The program's folder is writable, so settings, data and the help file all sit beside the
// program. The help file name keeps the executable's spelling "Quanticore". After CreateFolders,
// Bin holds only the data folder, so the writability probe left nothing behind.
TEST_F(InitFiles, AWritableProgramFolderHoldsSettingsAndData) {
    const std::string program = (folder_ / "Bin" / "Quanticore").string();
    fs::create_directories(folder_ / "Bin");
    const Folders f = LocateFolders(program, Lookup({{"HOME", "/home/user"}}));
    EXPECT_TRUE(f.inProgramFolder);
    EXPECT_EQ(f.program, (folder_ / "Bin").string());
    EXPECT_EQ(f.settingsFile, (folder_ / "Bin" / "quanticore.ini").string());
    EXPECT_EQ(f.data, (folder_ / "Bin" / "data").string());
    EXPECT_EQ(f.defaultStatus, (folder_ / "Bin" / "data" / "quorix.qnc").string());
    EXPECT_EQ(f.helpFile, (folder_ / "Bin" / "Quanticore.hlp").string());  // case kept
    EXPECT_TRUE(CreateFolders(f));
    EXPECT_TRUE(fs::is_directory(f.data));
    // The probe leaves nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "Bin"), fs::directory_iterator()), 1);
}

// The program folder does not exist, so the user's folders are used. XDG_CONFIG_HOME and
// XDG_DATA_HOME are taken when they are absolute. The file beside the program, the program path
// plus ".ini", becomes settingsDefaults.
TEST_F(InitFiles, AnInstalledProgramUsesTheUsersFolders) {
    const std::string program = "/nonexistent/qc/bin/quanticore";
    const Folders xdg = LocateFolders(
        program,
        Lookup({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/d"}}));
    EXPECT_FALSE(xdg.inProgramFolder);
    EXPECT_EQ(xdg.settingsFile, "/cfg/quanticore/quanticore.ini");
    EXPECT_EQ(xdg.settingsDefaults, "/nonexistent/qc/bin/quanticore.ini");
    EXPECT_EQ(xdg.data, "/d/quanticore");
    EXPECT_EQ(xdg.defaultStatus, "/d/quanticore/quorix.qnc");

    // Unset, empty or relative variables give the usual defaults.
    const Folders home = LocateFolders(
        program, Lookup({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "rel"}}));
    EXPECT_EQ(home.settingsFile, "/home/u/.config/quanticore/quanticore.ini");
    EXPECT_EQ(home.data, "/home/u/.local/share/quanticore");

    // Without a home there is nowhere else to go.
    EXPECT_TRUE(LocateFolders(program, Lookup({})).inProgramFolder);
}

// While the user's file is absent, Scroll=1 comes from the file beside the program. That file is
// then rewritten with default settings before the user's file, holding only Sound=0, is created
// and read.
TEST_F(InitFiles, TheUsersSettingsFallBackToThoseBesideTheProgram) {
    Write("quanticore.ini", "[Settings]\r\nScroll=1\r\n");
    Folders f;
    f.settingsFile = PathOf("user/quanticore.ini");
    f.settingsDefaults = PathOf("quanticore.ini");
    EXPECT_TRUE(LoadSettings(f).scroll);
    SaveSettings(Settings{}, PathOf("quanticore.ini"));
    fs::create_directories(folder_ / "user");
    Write("user/quanticore.ini", "[Settings]\r\nSound=0\r\n");
    const Settings user = LoadSettings(f);
    EXPECT_FALSE(user.scroll);
    EXPECT_FALSE(user.sound);
}

// ---- Self-test report and window placement ----------------------------------------------

TEST(FpuReport, SpeaksOnlyWhenTheResultChanged) {
    // A message comes back only when the two flags differ, and which flag is true decides between
    // the faulty and the restored message.
    EXPECT_EQ(FpuReport(true, false), std::optional<std::string>(kFpuFaultyMessage));
    EXPECT_EQ(FpuReport(false, true), std::optional<std::string>(kFpuRestoredMessage));
    EXPECT_FALSE(FpuReport(true, true));
    EXPECT_FALSE(FpuReport(false, false));
    EXPECT_EQ(std::string(kFpuRestoredMessage),
              "Your system configuration has been changed, and|the Floating Point Unit seems now "
              "to work correctly.|The full accuracy of 18 digits is restored.");
}

// The screen is 1024 by 768 and a window keeps a margin of 4. A window at 950 and 100 wide moves
// to 1024-4-100=920, and y 730 with height 50 moves to 768-4-50=714. When the window is wider than
// the screen, its right edge is placed at 1020, so x=1020-2000=-980.
TEST(WindowPlacement, WindowsAreKeptOnTheScreen) {
    struct Case {
        WindowRect window;
        WindowRect expected;
    };
    const Case cases[] = {
        {{3, 3, 100, 50}, {4, 4, 100, 50}},            // at the edge: moved in
        {{4, 5, 100, 50}, {4, 5, 100, 50}},            // inside: kept
        {{950, 730, 100, 50}, {920, 714, 100, 50}},    // past the right and bottom
        {{-500, 10, 2000, 50}, {-980, 10, 2000, 50}},  // wider than the screen: right edge wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepOnScreen(c.window, 1024, 768), c.expected);
    // Centring 100 by 50 over a 300 by 250 area at 100,100 gives 100+(300-100)/2=200 and
    // 100+(250-50)/2=200.
    EXPECT_EQ(CentreOver({0, 0, 100, 50}, {100, 100, 300, 250}, 1024, 768),
              (WindowRect{200, 200, 100, 50}));
}

TEST(WindowPlacement, PositionsLiveInTheirSection) {
    IniFile file;
    file.WriteInteger("Roots", "Other", 1);
    // After this call the section's earlier key "Other" is gone, and a section that was never
    // written returns the fallback position.
    SaveWindowPosition(file, "Roots", {12, -3}, true);
    EXPECT_FALSE(file.KeyExists("Roots", "Other"));
    EXPECT_EQ(LoadWindowPosition(file, "Roots", {0, 0}), (WindowPosition{12, -3}));
    EXPECT_EQ(LoadWindowPosition(file, "Hexer", {5, 6}), (WindowPosition{5, 6}));
    // Both dimensions count toward the class: 1600 by 1199 falls one class below 1600 by 1200, and
    // 799 by 600 falls one class below 800 by 600.
    EXPECT_EQ(ScreenClass(1600, 1200), 5);
    EXPECT_EQ(ScreenClass(1600, 1199), 4);
    EXPECT_EQ(ScreenClass(1024, 768), 3);
    EXPECT_EQ(ScreenClass(800, 600), 2);
    EXPECT_EQ(ScreenClass(799, 600), 1);
}

}  // namespace
}  // namespace qc
