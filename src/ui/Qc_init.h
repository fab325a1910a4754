// What the program remembers outside the status file and where it keeps its
// files: the settings record and its file, the program and data folders, the
// report of the floating-point self-test, and the window position helpers
// every window uses.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "ui/w_inifil.h"

namespace qc {

inline constexpr const char* kAppTitle = "Quanticore";
inline constexpr const char* kAppVersion = "2.50";
inline constexpr const char* kSettingsFileName = "quanticore.ini";
inline constexpr const char* kDataFolderName = "data";
inline constexpr const char* kDefaultStatusName = "quorix.qnc";
// The folder below the user's configuration and data folders used when the
// program's own folder cannot be written.
inline constexpr const char* kUserFolderName = "quanticore";

// The program's fonts, in "fon" beside the program, and its sounds, in "wav".
inline constexpr const char* kFontFolderName = "fon";
inline constexpr std::array<const char*, 6> kFontFiles = {
    "qnc-p08.fon", "qnc-m10.fon", "qnc-m12.fon", "qnc-t09.fon", "qnc-t11.fon", "qnc-d24.fon"};
inline constexpr const char* kSoundFolderName = "wav";
inline constexpr const char* kErrorSound = "qsnd_err.wav";  // the error window
inline constexpr const char* kDoneSound = "qsnd_don.wav";   // an evaluation or computation ended
inline constexpr const char* kOkSound = "qsnd_ok.wav";      // a check, function command or drawing
inline constexpr const char* kShowSound = "qsnd_sho.wav";   // a tool window is shown
inline constexpr const char* kQuestionSound = "qsnd_que.wav";  // a question or message window
inline constexpr const char* kInputSound = "qsnd_inp.wav";     // an input dialog
inline constexpr const char* kFontFilesMessage = "Error finding or loading font files";
inline constexpr const char* kFontNotRemovedMessage = "Font resource not removed!";

// ---- Settings -----------------------------------------------------------

// The preferences of the process, with the values in force before the
// settings file is read.
struct Settings {
    bool ownMainMenu = true;   // the main menu bar is drawn by the program
    bool full = true;          // framed window with caption and menu bar
    int hints = 2;             // 0 none, 1 standard, 2 balloon
    bool warnings = true;      // ask before exit and before "Clear all"
    bool scroll = false;       // after an evaluation go to the next line
    bool miniTop = true;       // the Minimal layout stays on top
    bool useTray = true;       // minimizing puts the program in the tray
    bool autoPrepend = false;  // an operator typed on an evaluated line continues from t
    bool sound = true;
    int splashX = -1;  // -1 keeps the designed position
    int splashY = -1;
    bool badFpu = false;   // the self-test failed in the last run
    bool farEast = false;  // read only: ASCII substitutes for the special characters
    std::string proportional = "Verdana";
    int propSize = 8;  // points, 7..11
    bool boldProp = false;
    bool thickMono = true;  // thick or thin monospaced fonts
};

// Reads the settings file. A missing or unreadable file leaves every
// default; a missing key or a value out of its range keeps its default. With
// "FarEast" set the proportional-font keys are not read.
Settings LoadSettings(const std::string& path);
// Writes every key except "FarEast" into the file, keeping whatever else it
// holds; the file is replaced only once it is complete. Raises Error when it
// cannot be written.
void SaveSettings(const Settings& settings, const std::string& path, const WriteFault& fault = {});

// ---- Folders ------------------------------------------------------------

// Where the program's files are.
struct Folders {
    std::string program;           // the executable's folder
    std::string settingsFile;      // written at shut-down
    std::string settingsDefaults;  // read when settingsFile does not exist yet (may be empty)
    std::string data;              // status, point and linear algebra files
    std::string defaultStatus;     // "quorix.qnc" in the data folder
    std::string helpFile;          // the executable's path with extension ".hlp"
    bool inProgramFolder = true;   // false: the user's own folders are used
};

// Looks up an environment variable; nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
// The process environment.
std::optional<std::string> ProcessEnvironment(const std::string& name);

// The folders for a program at executablePath. When the program's folder can
// be written, the settings file and the "data" folder are in it; otherwise
// (an installed program) the settings file goes to
// $XDG_CONFIG_HOME/quanticore (default ~/.config/quanticore) and the data
// folder is $XDG_DATA_HOME/quanticore (default ~/.local/share/quanticore),
// and the settings file beside the program, if any, supplies the defaults.
// Paths keep their letter case.
Folders LocateFolders(const std::string& executablePath,
                      const EnvironmentLookup& environment = ProcessEnvironment);
// The user's own data folder, $XDG_DATA_HOME/quanticore (default
// ~/.local/share/quanticore); nothing without a home folder.
std::optional<std::string> UserDataFolder(const EnvironmentLookup& environment = ProcessEnvironment);
// The path of the running executable; empty when it cannot be found.
std::string ExecutablePath();
// The settings of the folders' settings file, or of the defaults beside the
// program while the user has none yet.
Settings LoadSettings(const Folders& folders);
// Creates the data folder and the settings file's folder when missing.
// Returns false when either cannot be created (saving will then report it).
bool CreateFolders(const Folders& folders);
// Whether files can be created in folder.
bool FolderWritable(const std::string& folder);

// ---- Floating-point self-test ---------------------------------------------

inline constexpr const char* kFpuFaultyMessage =
    "The Floating Point Unit does not work correctly on|your system. The display precision "
    "and accuracy of|some calculations will be reduced to 16 digits in|order to work around "
    "the problem.|See \"The FPU Problem\" in Help for more.";
inline constexpr const char* kFpuRestoredMessage =
    "Your system configuration has been changed, and|the Floating Point Unit seems now to "
    "work correctly.|The full accuracy of 18 digits is restored.";

// The message shown after the second run of the self-test, comparing its
// result with "BadFPU" of the last run; nothing when they agree.
std::optional<std::string> FpuReport(bool faultyNow, bool faultyLastRun);

// ---- Window positions ------------------------------------------------------

struct WindowPosition {
    int x = 0;
    int y = 0;
    friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// The positions of the windows whose place the status file keeps.
struct WindowPositions {
    WindowPosition main;
    WindowPosition linAlg;
    WindowPosition roots;
    WindowPosition hexer;
    WindowPosition dataEditor;
    // The tool windows that were showing when the state was saved; they are
    // shown again at start-up.
    bool linAlgShown = false;
    bool rootsShown = false;
    bool hexerShown = false;
};

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// "WinX", "WinY" of a section, the current position as default.
WindowPosition LoadWindowPosition(const IniFile& file, const std::string& section,
                                  WindowPosition current);
// Writes "WinX", "WinY", erasing the section first when asked.
void SaveWindowPosition(IniFile& file, const std::string& section, WindowPosition position,
                        bool eraseSection);

// "Shown" of a tool window's section: written (as true) only for a window
// that was showing; a missing key reads as false.
bool LoadWindowShown(const IniFile& file, const std::string& section);
void SaveWindowShown(IniFile& file, const std::string& section, bool shown);

// Moves a window whose left (top) edge is at 3 pixels or less to 4, then one
// whose right (bottom) edge passes the screen's width (height) less 4 back
// so that it ends there.
WindowRect KeepOnScreen(WindowRect window, int screenWidth, int screenHeight);
// Centres window over owner, then keeps it on the screen.
WindowRect CentreOver(WindowRect window, const WindowRect& owner, int screenWidth,
                      int screenHeight);
// The screen's class for windows that size themselves by it: 5 at least
// 1600x1200, 4 at least 1280x1024, 3 at least 1024x768, 2 at least 800x600,
// 1 smaller.
int ScreenClass(int screenWidth, int screenHeight);

}  // namespace qc
