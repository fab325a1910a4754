// The data editor without its widgets: the grid of the data buffer (one row
// per point and the empty entry row, one column per value), the texts of its
// cells and of the value popup, the current cell with the entry typed into it
// and its wrong-input state, the Undo memory of the last deleted point, the
// enabled state of every button, and the commands the buttons run.
//
// The model never asks anything: the window asks the questions (Clear, Mode,
// Load) and the inputs (Size, Limits, columns) and calls the commands with
// the answers. Every command first accepts the entry of the current cell,
// as the window does before any button acts; an entry that does not
// evaluate keeps its error and stops the command.
//
// The buffer may change under the editor (statistics page, terminal
// commands, a status file): BufferChanged keeps the current cell inside the
// grid.
#pragma once

#include <optional>
#include <string>

#include "data/Qc_datedState.h"
#include "data/d_xybuf.h"
#include "tools/Qc_ToolLinks.h"

namespace qc {

// ---- Texts of the editor --------------------------------------------------------

inline constexpr const char* kDataEditorCaption = "Data Editor";
inline constexpr const char* kDataEditorHelp = "Data_Editor";
inline constexpr const char* kCantLeaveMessage = "Can't leave: wrong input";
inline constexpr const char* kClearBufferQuestion = "All data in the buffer will be lost.|Proceed?";
inline constexpr const char* kClearBeforeLoadQuestion = "Clear the buffer before loading new data?";
inline constexpr const char* kLoadTitle = "Load data buffer from a text file";
inline constexpr const char* kSaveTitle = "Save data buffer to a text file";
inline constexpr const char* kDataOverwriteQuestion =
    "This file already exists.|Do you wish to overwrite it?";
// Sorting more points than this shows the busy window.
inline constexpr int kSortBusyPoints = 256;
// Rows the grid shows at a time.
inline constexpr int kDataEditorVisibleRows = 12;

// The editor's display formats, as its Format popup lists them.
enum DataEditFormat : int { kDataDefault = 0, kDataFixed = 1, kDataExponential = 2 };

// A value as a grid cell shows it: width 13 with 10 digits, exponential in
// the Exponential format and, in the Default format, for a value other than
// 0 above 1e6 or below 1e-6 in magnitude; trailing zeros cut in the Default
// format; a bad value "?".
std::string DataCellText(Real x, int format);
// A value as the value popup shows it: width 24 with 16 digits, padded, the
// same choice of exponential form, nothing cut.
std::string DataPopupValue(Real x, int format);

// The enabled state of the editor's buttons.
struct DataEditButtons {
    bool sort = false;    // more than one point
    bool purge = false;   // points held
    bool clear = false;   // points held
    bool del = false;     // points held and the current row is not the entry row
    bool insert = false;  // room left
    bool swap = false;    // X-Y mode
    bool undo = false;    // a deleted point is remembered
};

class DataEditModel {
  public:
    // state: the format and the limits record kept in the status file.
    DataEditModel(CT_XYBuf& buffer, DataEditorState& state, EntryEvaluator evaluate);

    CT_XYBuf& Buffer() { return buffer_; }
    const CT_XYBuf& Buffer() const { return buffer_; }

    // ---- Grid -------------------------------------------------------------------
    // mode + 1.
    int Columns() const;
    // count + 1 while the buffer has room (the last row is the entry row),
    // else count.
    int Rows() const;
    bool IsEntryRow(int row) const { return row > buffer_.Count(); }
    // The text of a cell in the chosen format: empty at or beyond the entry
    // row; the current cell shows Entry().Text() instead while edited.
    std::string CellText(int row, int column) const;
    // The one item of the value popup: "x#" or "y#", the row, " :  " and the
    // value; nothing for a bad value or a cell without a point.
    std::optional<std::string> PopupText(int row, int column) const;
    // "#", the current row, " of ", the count.
    std::string RowLabel() const;
    // The column captions: "X", or "X" and "Y".
    std::string ColumnTitle(int column) const { return column == 1 ? "X" : "Y"; }

    int Format() const { return state_.format; }
    void SetFormat(int format);

    // ---- The current cell -------------------------------------------------------
    int CurrentRow() const { return row_; }
    int CurrentColumn() const { return column_; }
    // The text in the current cell and whether it is being typed.
    const std::string& EntryText() const { return text_; }
    int EntryCursor() const { return cursor_; }
    bool Editing() const { return editing_; }
    // The last accepted text failed to evaluate and was not accepted since.
    bool Wrong() const { return wrong_; }

    // The user typed: the cell now holds text.
    void EditCell(const std::string& text);
    // Enter: accepts the current cell. An evaluation error is raised and the
    // cell keeps the text (marked wrong, the cursor at the fault).
    void AcceptCell();
    // Leaving the current cell (selecting another, Down, a button): a wrong
    // cell whose text was not changed since it failed raises "Can't leave:
    // wrong input"; otherwise as AcceptCell.
    void LeaveCell();
    // Moves to another cell after leaving the current one (clipped to the
    // grid); a failure keeps the current cell and is raised.
    void SelectCell(int row, int column);
    // Down: leaves the cell and moves one row down where there is one.
    void MoveDown();
    // Escape: true when nothing was being edited (the editor closes), else
    // the cell shows its value again and forgets a wrong entry.
    bool Escape();

    // The value of text typed for a cell, by the rules of accepting a cell:
    // "?" is the bad value, the text shown when the edit began (shown) keeps
    // the stored value (nothing), anything else is evaluated. Empty text on
    // the entry row is nothing too. text becomes the trimmed text (the
    // engine's text after a failure, cursor at the fault).
    std::optional<Real> ValueOf(std::string& text, const std::string& shown, bool entryRow,
                                int& cursor);
    // Stores a value accepted for a cell; on the entry row a bad point is
    // appended first.
    void Store(int row, int column, Real value);

    // ---- Buttons ----------------------------------------------------------------
    DataEditButtons Buttons() const;

    // ---- Commands (each accepts the current cell first) -------------------------
    // Delete: remembers the current point for Undo and deletes it.
    void Delete();
    // Undo: inserts the remembered point before the current row.
    void Undo();
    bool CanUndo() const { return deleted_.has_value(); }
    // Insert: a bad point before the current row.
    void Insert();
    // Clear (after the question).
    void Clear();
    // Purge: bad points go; back to the first row.
    void Purge();
    // Size: the count typed; "Illegal value on input" when negative, "Not
    // enough room in buffer" above the capacity (the window offers the
    // capacity then).
    void Resize(long long count);
    // Swap (X-Y mode): X and Y exchanged; Undo forgotten.
    void Swap();
    // Sort by X or Y; back to the first row.
    void Sort(bool byY);
    bool SortShowsBusy() const { return buffer_.Count() > kSortBusyPoints; }
    // Mode: the other mode, clearing the points when asked; Undo forgotten.
    void SwitchMode(bool clear);
    // Dupes: duplicates removed by the rule.
    void RemoveDuplicates(Duplicates which);
    // Limits: the record the limits box edits for the mode (x limits in X
    // mode, all four in X-Y mode); after OK, Filter keeps the points inside.
    TRangeInp LimitsRecord() const;
    void Filter(const TRangeInp& confirmed);
    // Load: reads a file appended to the points (the window clears first
    // when asked); back to the first row, also after an error.
    void Load(const std::string& path, int xColumn, int yColumn, const Poll& poll = {});
    // Save: writes the points.
    void Save(const std::string& path) const;

    // ---- Files ------------------------------------------------------------------
    // "XY Files (*.xy)|*.xy|All Files (*.*)|*.*" or the X form.
    std::string LoadFilter() const;
    // "XY Files|*.xy" or "X Files|*.x".
    std::string SaveFilter() const;
    // "*.xy" or "*.x".
    std::string SaveName() const;
    // The point files of the mode: "xy" or "x".
    std::string Extension() const;

    // ---- Keeping in step --------------------------------------------------------
    // After any change of the buffer: the current cell stays in the grid;
    // a cell not being edited shows its value again.
    void BufferChanged();
    // Back to the first row (first column).
    void GoToFirstRow();

  private:
    Real Value(int row, int column) const;
    bool Exponential(Real x) const;
    void EnterCurrent();
    void AcceptCurrent(bool leaving);

    CT_XYBuf& buffer_;
    DataEditorState& state_;
    EntryEvaluator evaluate_;
    int row_ = 1;
    int column_ = 1;
    std::string shown_;  // what the cell showed when the edit began
    std::string text_;
    int cursor_ = 0;
    bool editing_ = false;
    bool wrong_ = false;
    bool editedSinceFailure_ = false;
    std::optional<XYPoint> deleted_;
};

}  // namespace qc
