// What the calculator window keeps between runs besides the engine state:
// the formats of its three variable lists, whether the arguments are valid,
// the pages of its notebooks, the selected operation button and the layout,
// saved in section "MainPanel" of the status file.
#pragma once

#include "numeric/D_Format.h"
#include "ui/Qc_MainModel.h"
#include "ui/Qc_init.h"

namespace qc {

class IniFile;

inline constexpr const char* kMainPanelSection = "MainPanel";

// Formats of the variable, parameter and argument lists (kind, width,
// digits); the widths are not saved.
inline constexpr DisplayFormat kDefaultVarFormat{kFixed, 19, 15};
inline constexpr DisplayFormat kDefaultParFormat{kFixed, 18, 15};
inline constexpr DisplayFormat kDefaultArgFormat{kFixed, 18, 15};

// A list's width in characters once the scroll bar beside it is allowed
// for: less ((thumb - 4) / 8) - 1 characters for a scroll-bar thumb of that
// many pixels.
int ListWidthBesideScrollBar(int width, int scrollThumbPixels);

struct MainPanelState {
    DisplayFormat varFormat = kDefaultVarFormat;
    DisplayFormat parFormat = kDefaultParFormat;
    DisplayFormat argFormat = kDefaultArgFormat;
    bool argOK = false;  // the arguments v1..v9 are valid
    int funPage = 0;     // function pads 0..3
    int varPage = 0;     // variable pages 0..3
    int opsPage = 0;     // command pages 0..2
    int button = 0;      // selected operation button 1..24, 0 none
    Layout layout = Layout::Basic;
};

// Erases the section and writes "WinX", "WinY", the eight format keys,
// "ParOK" (statsValid), "ArgOK", the three pages, "Button" and "Layout".
void SaveMainPanel(IniFile& file, const MainPanelState& panel, const DisplayFormat& resultFormat,
                   WindowPosition position, bool statsValid);
// Reads them back, each with the current value as default; a value out of
// its range keeps the current one. "ParOK" is not read.
void LoadMainPanel(const IniFile& file, MainPanelState& panel, DisplayFormat& resultFormat,
                   WindowPosition& position);

}  // namespace qc
