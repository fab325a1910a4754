// What the data editor keeps between runs: its display format and the
// limits of its Limits command, saved in section "DataBuffer" of the status
// file with the window's position.
#pragma once

#include "graphics/d_range.h"
#include "ui/Qc_init.h"

namespace qc {

class IniFile;

inline constexpr const char* kDataEditorSection = "DataBuffer";

// The "Data point limits" record: x[min], x[max], y[min], y[max].
TRangeInp MakeDataLimits();

struct DataEditorState {
    int format = 0;  // 0 Default, 1 Fixed Point, 2 Exponential
    TRangeInp limits = MakeDataLimits();
};

// Erases the section, then writes "WinX", "WinY", "Format" and the limits.
void SaveDataEditor(IniFile& file, const DataEditorState& editor, WindowPosition position);
// Reads them back; a format outside 0..2 keeps the current one.
void LoadDataEditor(const IniFile& file, DataEditorState& editor, WindowPosition& position);

}  // namespace qc
