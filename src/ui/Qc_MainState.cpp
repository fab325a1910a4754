/*
 * Saves and restores the calculator window's lasting state in the MainPanel section of the status
 * file through IniFile: the window position, four display formats (the three lists and the
 * result), each as a Digits and a Format key under its own prefix, the argument flags, the
 * notebook pages, the selected button and the layout. Loading reads every key with the caller's
 * current value as the default and with a range, so a missing or out-of-range entry leaves that
 * field as it was.
 */
#include "ui/Qc_MainState.h"

#include <string>

#include "ui/w_inifil.h"

namespace qc {
namespace {

constexpr int kMaxDigits = 18;
// Stored format kinds must lie between kDefault and kHrsMinSec; a Format entry outside that span
// keeps the current kind on loading.
constexpr int kLastFormatKind = kHrsMinSec;

// Only digits and kind are written; the width stays whatever the caller's format already holds.
void WriteFormat(IniFile& file, const std::string& prefix, const DisplayFormat& format) {
    file.WriteInteger(kMainPanelSection, prefix + "Digits", format.digits);
    file.WriteInteger(kMainPanelSection, prefix + "Format", format.mode);
}

void ReadFormat(const IniFile& file, const std::string& prefix, DisplayFormat& format) {
    format.digits =
        file.ReadIntegerIn(kMainPanelSection, prefix + "Digits", format.digits, 1, kMaxDigits);
    format.mode = file.ReadIntegerIn(kMainPanelSection, prefix + "Format", format.mode, kDefault,
                                     kLastFormatKind);
}

void ReadInRange(const IniFile& file, const char* key, int& value, int low, int high) {
    value = file.ReadIntegerIn(kMainPanelSection, key, value, low, high);
}

}  // namespace

int ListWidthBesideScrollBar(int width, int scrollThumbPixels) {
    // Worked example: width 40 with a 20-pixel thumb gives (20 - 4) / 8 - 1 = 1, so 39; a 12-pixel
    // thumb gives 8 / 8 - 1 = 0 and leaves 40.
    return width - ((scrollThumbPixels - 4) / 8 - 1);
}

void SaveMainPanel(IniFile& file, const MainPanelState& panel, const DisplayFormat& resultFormat,
                   WindowPosition position, bool statsValid) {
    SaveWindowPosition(file, kMainPanelSection, position, true);
    WriteFormat(file, "Var", panel.varFormat);
    WriteFormat(file, "Par", panel.parFormat);
    WriteFormat(file, "Arg", panel.argFormat);
    WriteFormat(file, "Res", resultFormat);
    // ParOK comes from the caller's statsValid, not from the panel, and LoadMainPanel never reads
    // it back.
    file.WriteBool(kMainPanelSection, "ParOK", statsValid);
    file.WriteBool(kMainPanelSection, "ArgOK", panel.argOK);
    file.WriteInteger(kMainPanelSection, "FunPage", panel.funPage);
    file.WriteInteger(kMainPanelSection, "VarPage", panel.varPage);
    file.WriteInteger(kMainPanelSection, "OpsPage", panel.opsPage);
    file.WriteInteger(kMainPanelSection, "Button", panel.button);
    file.WriteInteger(kMainPanelSection, "Layout", static_cast<int>(panel.layout));
}

void LoadMainPanel(const IniFile& file, MainPanelState& panel, DisplayFormat& resultFormat,
                   WindowPosition& position) {
    position = LoadWindowPosition(file, kMainPanelSection, position);
    ReadFormat(file, "Var", panel.varFormat);
    ReadFormat(file, "Par", panel.parFormat);
    ReadFormat(file, "Arg", panel.argFormat);
    ReadFormat(file, "Res", resultFormat);
    panel.argOK = file.ReadBool(kMainPanelSection, "ArgOK", panel.argOK);
    ReadInRange(file, "FunPage", panel.funPage, 0, 3);
    ReadInRange(file, "VarPage", panel.varPage, 0, 3);
    ReadInRange(file, "OpsPage", panel.opsPage, 0, 2);
    ReadInRange(file, "Button", panel.button, 0, 24);
    // The layout goes through an int so that the 0..2 range check, matching the three Layout
    // values, runs before the cast back.
    int layout = static_cast<int>(panel.layout);
    ReadInRange(file, "Layout", layout, 0, 2);
    panel.layout = static_cast<Layout>(layout);
}

}  // namespace qc
