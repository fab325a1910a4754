/*
 * Reads and writes the settings file, finds the program's folders and places windows.
 * LocateFolders keeps settings and data beside the executable unless that folder is not writable;
 * it then uses the XDG config and data folders and keeps the program folder's settings file as
 * defaults, which LoadSettings(Folders) reads until a user settings file exists. Window helpers
 * store positions per IniFile section and clamp rectangles to a 4-pixel screen margin.
 */
#include "ui/Qc_init.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qc {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVersionSection = "Quanticore";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kSplashSection = "Splash";
constexpr const char* kDiagnosticsSection = "Diagnostics";
constexpr const char* kLanguageSection = "Language";
constexpr const char* kFontsSection = "Fonts";

// An absolute folder from the environment, else home followed by a default.
std::optional<fs::path> UserFolder(const EnvironmentLookup& environment, const char* variable,
                                   const char* belowHome) {
    // A relative or empty value is ignored, so XDG_CONFIG_HOME="cfg" falls back to HOME followed
    // by .config.
    if (const auto value = environment(variable); value && !value->empty()) {
        const fs::path path(*value);
        if (path.is_absolute()) return path;
    }
    const auto home = environment("HOME");
    // With no usable HOME no folder is found, and LocateFolders keeps the program folder.
    if (!home || home->empty()) return std::nullopt;
    return fs::path(*home) / belowHome;
}

}  // namespace

// ---- Settings ---------------------------------------------------------------

Settings LoadSettings(const std::string& path) {
    const IniFile file(path);
    Settings s;
    s.ownMainMenu = file.ReadBool(kSettingsSection, "OwnMainMenu", s.ownMainMenu);
    s.full = file.ReadBool(kSettingsSection, "Full", s.full);
    // Each read passes the Settings default as its fallback; Hints and PropSize also pass a range,
    // 0 to 2 and 7 to 11.
    s.hints = file.ReadIntegerIn(kSettingsSection, "Hints", s.hints, 0, 2);
    s.warnings = file.ReadBool(kSettingsSection, "Warnings", s.warnings);
    s.scroll = file.ReadBool(kSettingsSection, "Scroll", s.scroll);
    s.miniTop = file.ReadBool(kSettingsSection, "MiniTop", s.miniTop);
    s.useTray = file.ReadBool(kSettingsSection, "UseTray", s.useTray);
    s.autoPrepend = file.ReadBool(kSettingsSection, "AutoPrepend", s.autoPrepend);
    s.sound = file.ReadBool(kSettingsSection, "Sound", s.sound);
    s.splashX = file.ReadInteger(kSplashSection, "x", s.splashX);
    s.splashY = file.ReadInteger(kSplashSection, "y", s.splashY);
    s.badFpu = file.ReadBool(kDiagnosticsSection, "BadFPU", s.badFpu);
    s.farEast = file.ReadBool(kLanguageSection, "FarEast", s.farEast);
    // With FarEast set the proportional font keys are not read and keep their defaults, though
    // SaveSettings still writes them.
    if (!s.farEast) {
        const std::string font = file.ReadString(kFontsSection, "Proportional", s.proportional);
        // An empty stored name does not replace the default font.
        if (!font.empty()) s.proportional = font;
        s.propSize = file.ReadIntegerIn(kFontsSection, "PropSize", s.propSize, 7, 11);
        s.boldProp = file.ReadBool(kFontsSection, "BoldProp", s.boldProp);
    }
    s.thickMono = file.ReadBool(kFontsSection, "ThickMono", s.thickMono);
    return s;
}

void SaveSettings(const Settings& s, const std::string& path, const WriteFault& fault) {
    IniFile file(path);
    // The version is written on every save but is not read back by LoadSettings.
    file.WriteString(kVersionSection, "Version", kAppVersion);
    file.WriteBool(kSettingsSection, "OwnMainMenu", s.ownMainMenu);
    file.WriteBool(kSettingsSection, "Full", s.full);
    file.WriteInteger(kSettingsSection, "Hints", s.hints);
    file.WriteBool(kSettingsSection, "Warnings", s.warnings);
    file.WriteBool(kSettingsSection, "Scroll", s.scroll);
    file.WriteBool(kSettingsSection, "MiniTop", s.miniTop);
    file.WriteBool(kSettingsSection, "UseTray", s.useTray);
    file.WriteBool(kSettingsSection, "AutoPrepend", s.autoPrepend);
    file.WriteBool(kSettingsSection, "Sound", s.sound);
    file.WriteInteger(kSplashSection, "x", s.splashX);
    file.WriteInteger(kSplashSection, "y", s.splashY);
    file.WriteBool(kDiagnosticsSection, "BadFPU", s.badFpu);
    file.WriteString(kFontsSection, "Proportional", s.proportional);
    file.WriteInteger(kFontsSection, "PropSize", s.propSize);
    file.WriteBool(kFontsSection, "BoldProp", s.boldProp);
    file.WriteBool(kFontsSection, "ThickMono", s.thickMono);
    // Save receives fault for reporting a failed write.
    file.Save(fault);
}

// ---- Folders ------------------------------------------------------------------

std::optional<std::string> ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// An error from is_directory, such as a missing folder, counts as not writable; both W_OK and X_OK
// are needed to create files inside.
bool FolderWritable(const std::string& folder) {
    std::error_code error;
    // Asked of the system rather than tried with a file: nothing is written.
    return fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::optional<std::string> UserDataFolder(const EnvironmentLookup& environment) {
    const auto data = UserFolder(environment, "XDG_DATA_HOME", ".local/share");
    if (!data) return std::nullopt;
    // With XDG_DATA_HOME unset and HOME=/home/u the folder is /home/u/.local/share followed by
    // kUserFolderName.
    return (*data / kUserFolderName).string();
}

Folders LocateFolders(const std::string& executablePath, const EnvironmentLookup& environment) {
    std::error_code error;
    fs::path executable(executablePath);
    // A relative path is made absolute against the current directory; if that fails, the relative
    // path is kept and its parent used as is.
    if (!executable.is_absolute()) {
        const fs::path absolute = fs::absolute(executable, error);
        if (!error) executable = absolute;
    }
    const fs::path program = executable.parent_path();

    Folders folders;
    folders.program = program.string();
    // The executable's path with its extension replaced by .hlp, or with .hlp added when it has
    // none.
    folders.helpFile = fs::path(executable).replace_extension(".hlp").string();
    folders.settingsFile = (program / kSettingsFileName).string();
    folders.data = (program / kDataFolderName).string();

    // Settings and data move only when both user folders are found; otherwise everything stays in
    // the program folder even though it is not writable.
    if (!FolderWritable(folders.program)) {
        const auto config = UserFolder(environment, "XDG_CONFIG_HOME", ".config");
        const auto data = UserDataFolder(environment);
        if (config && data) {
            // The program folder's settings file becomes the source of defaults for a first run.
            folders.settingsDefaults = folders.settingsFile;
            folders.settingsFile = (*config / kUserFolderName / kSettingsFileName).string();
            folders.data = *data;
            folders.inProgramFolder = false;
        }
    }
    folders.defaultStatus = (fs::path(folders.data) / kDefaultStatusName).string();
    return folders;
}

std::string ExecutablePath() {
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    // Empty when the link cannot be read.
    return error ? std::string() : path.string();
}

Settings LoadSettings(const Folders& folders) {
    std::error_code error;
    // Defaults are read only while the user settings file does not exist; an error from exists
    // counts as absent.
    if (!folders.settingsDefaults.empty() && !fs::exists(folders.settingsFile, error))
        return LoadSettings(folders.settingsDefaults);
    return LoadSettings(folders.settingsFile);
}

bool CreateFolders(const Folders& folders) {
    bool created = true;
    for (const fs::path& folder :
         {fs::path(folders.data), fs::path(folders.settingsFile).parent_path()}) {
        if (folder.empty()) continue;
        std::error_code error;
        fs::create_directories(folder, error);
        // A failure on one folder does not stop the other; the result is false if either is
        // missing afterwards.
        if (error || !fs::is_directory(folder, error)) created = false;
    }
    return created;
}

// ---- Floating-point self-test --------------------------------------------------

std::optional<std::string> FpuReport(bool faultyNow, bool faultyLastRun) {
    // A message only when the state differs from the last run; the same state twice reports
    // nothing.
    if (faultyNow && !faultyLastRun) return std::string(kFpuFaultyMessage);
    if (!faultyNow && faultyLastRun) return std::string(kFpuRestoredMessage);
    return std::nullopt;
}

// ---- Window positions ------------------------------------------------------------

WindowPosition LoadWindowPosition(const IniFile& file, const std::string& section,
                                  WindowPosition current) {
    return {file.ReadInteger(section, "WinX", current.x),
            file.ReadInteger(section, "WinY", current.y)};
}

void SaveWindowPosition(IniFile& file, const std::string& section, WindowPosition position,
                        bool eraseSection) {
    // Erasing first drops any other keys left in the section, such as an old Shown.
    if (eraseSection) file.EraseSection(section);
    file.WriteInteger(section, "WinX", position.x);
    file.WriteInteger(section, "WinY", position.y);
}

bool LoadWindowShown(const IniFile& file, const std::string& section) {
    return file.ReadBool(section, "Shown", false);
}

void SaveWindowShown(IniFile& file, const std::string& section, bool shown) {
    // Only true is written, so a hidden window relies on the key being absent, which
    // LoadWindowShown reads as false.
    if (shown) file.WriteBool(section, "Shown", true);
}

WindowRect KeepOnScreen(WindowRect window, int screenWidth, int screenHeight) {
    // A 300-wide window at x=1000 on a 1280 screen moves to x=976; as the right edge is checked
    // last, a window wider than the screen ends with its left edge off screen.
    if (window.x <= 3) window.x = 4;
    if (window.x + window.width > screenWidth - 4) window.x = screenWidth - 4 - window.width;
    if (window.y <= 3) window.y = 4;
    if (window.y + window.height > screenHeight - 4) window.y = screenHeight - 4 - window.height;
    return window;
}

WindowRect CentreOver(WindowRect window, const WindowRect& owner, int screenWidth,
                      int screenHeight) {
    // Centres by halving the size difference, then clamps; an owner smaller than the window gives
    // a negative offset.
    window.x = owner.x + (owner.width - window.width) / 2;
    window.y = owner.y + (owner.height - window.height) / 2;
    return KeepOnScreen(window, screenWidth, screenHeight);
}

// Classes 1 to 5 by the largest size both dimensions reach: 1366 by 768 is class 3, since its
// height is below 1024.
int ScreenClass(int screenWidth, int screenHeight) {
    if (screenWidth >= 1600 && screenHeight >= 1200) return 5;
    if (screenWidth >= 1280 && screenHeight >= 1024) return 4;
    if (screenWidth >= 1024 && screenHeight >= 768) return 3;
    if (screenWidth >= 800 && screenHeight >= 600) return 2;
    return 1;
}

}  // namespace qc
