#include "data/Qc_datedState.h"

#include "ui/w_inifil.h"

namespace qc {

TRangeInp MakeDataLimits() {
    TRangeInp record;
    record.labels = {"x[min] =", "x[max] =", "y[min] =", "y[max] ="};
    record.title = "Data point limits";
    record.helpTopic = "Data_Editor";
    record.present = {1, 2, 3, 4};
    return record;
}

void SaveDataEditor(IniFile& file, const DataEditorState& editor, WindowPosition position) {
    SaveWindowPosition(file, kDataEditorSection, position, true);
    file.WriteInteger(kDataEditorSection, "Format", editor.format);
    SaveRange(editor.limits, file, kDataEditorSection);
}

void LoadDataEditor(const IniFile& file, DataEditorState& editor, WindowPosition& position) {
    position = LoadWindowPosition(file, kDataEditorSection, position);
    editor.format = file.ReadIntegerIn(kDataEditorSection, "Format", editor.format, 0, 2);
    // Not checked against the four-field rules: in X mode only the x limits
    // are edited, and the box checks the values again before they are used.
    LoadRange(editor.limits, file, kDataEditorSection);
}

}  // namespace qc
