// The rules of the preferences dialog: the font faces it offers, how the
// settings record sets its controls, and how OK copies them back.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ui/Qc_MainModel.h"
#include "ui/Qc_init.h"

namespace qc {

inline constexpr const char* kPreferencesCaption = " Preferences";
inline constexpr const char* kPreferencesHelpTopic = "Customizing_Quanticore";

// The faces the font list may offer, in its order; only installed ones are
// listed.
inline constexpr std::array<const char*, 9> kFontCandidates = {
    "Arial",        "Eurostile", "Georgia", "Microsoft Sans Serif", "Tahoma", "Times New Roman",
    "Trebuchet MS", "Verdana",   "QNC-P08"};
inline constexpr std::array<const char*, 3> kLayoutItems = {"Advanced", "Basic", "Minimal"};
inline constexpr std::array<const char*, 3> kHintItems = {"None", "System", "Balloon"};
inline constexpr std::array<const char*, 5> kFontSizeItems = {"   7 pt", "   8 pt", "   9 pt",
                                                              " 10 pt", " 11 pt"};
inline constexpr int kSmallestFontSize = 7;
inline constexpr int kLargestFontSize = 11;

// The candidates, in order, that installed() accepts.
std::vector<std::string> AvailableFonts(const std::function<bool(const std::string&)>& installed);

// What the dialog's controls show.
struct PreferenceControls {
    int layout = 1;                // xLayout: index of kLayoutItems
    int hints = 2;                 // xHints: index of kHintItems
    int font = -1;                 // xFont: index in the font list; -1 when the list is empty
    int fontSize = 1;              // xFSize: index of kFontSizeItems
    bool fontListsEnabled = true;  // off in far-east mode
    bool bold = false;             // xBold
    bool menuBar = true;           // xMenuBar
    bool thickMono = true;         // xThick
    bool sound = true;             // xSound
    bool scroll = false;           // xScroll
    bool miniTop = true;           // xMiniTop
    bool autoPrepend = false;      // xPrep
    bool warnings = true;          // xWarning
    bool useTray = true;           // xUseTray

    friend bool operator==(const PreferenceControls&, const PreferenceControls&) = default;
};

// The controls for the settings: the current proportional face selected in
// fonts (the first entry when it is not there), the size clamped to 7..11.
PreferenceControls ControlsFor(const Settings& settings, Layout layout,
                               const std::vector<std::string>& fonts);

// OK: every control back into the settings and the layout. The face and size
// are left alone while their lists are disabled (the face also while its list
// is empty).
void CopyBack(const PreferenceControls& controls, const std::vector<std::string>& fonts,
              Settings& settings, Layout& layout);

}  // namespace qc
