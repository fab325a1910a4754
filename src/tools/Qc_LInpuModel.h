// The matrix and vector editor of the linear algebra tool, without the grid
// widget: which object it edits, the text of every cell in the chosen
// display format, the acceptance of a cell typed as an expression, the
// Zero, Undo, OK and Cancel commands and the value pop-up.
//
// The editor changes the object in place, as each cell is accepted; the
// copy taken when it opened serves Undo and Cancel.
#pragma once

#include <optional>
#include <string>

#include "mathlib/D_LinAlg.h"
#include "tools/Qc_ToolLinks.h"

namespace qc {

// The editor's display formats, as the "Format" menu lists them.
enum LinEditFormat : int { kLinDefault = 0, kLinFixed = 1, kLinExponential = 2 };

class LInpuModel {
  public:
    static constexpr const char* kHelpTopic = "Vector_And_Matrix_Editor";
    static constexpr const char* kCancelQuestion =
        "This will abandon the changes and restore|the object to the original state. Proceed?";
    static constexpr int kVisibleColumns = 5;

    LInpuModel(LinAlgObjects& objects, EntryEvaluator evaluate);

    // Starts editing object 1..6 (a, b, c, u, v, w) at its first element.
    void Open(int object);
    int Object() const { return object_; }
    bool IsMatrix() const { return object_ <= 3; }
    // " Matrix a", " Vector u".
    std::string Title() const;

    // ---- Grid -----------------------------------------------------------------
    // Element rows: N for a matrix, 1 for a vector; columns: N.
    int Rows() const;
    int Columns() const;
    Real Element(int row, int column) const;
    // The element in the chosen format (cells of the row being edited show
    // Entry() instead while it is the current one).
    std::string CellText(int row, int column) const;
    // The element in full, for the one-item menu of a right click.
    std::string CellPopup(int row, int column) const;

    int Format() const { return format_; }
    // 0 Default, 1 Fixed Point, 2 Exponential; the current cell shows the new
    // format unless it is being edited.
    void SetFormat(int format);

    // ---- The current cell -------------------------------------------------------
    int CurrentRow() const { return row_; }
    int CurrentColumn() const { return column_; }
    const CellEntry& Entry() const { return entry_; }
    // Moves to another cell after leaving the current one; an entry that
    // does not evaluate raises its error (or "Can't leave: wrong input") and
    // keeps the cursor where it is.
    void SelectCell(int row, int column);
    // The arrow buttons, which move the cursor one column when N > 2.
    bool ArrowsEnabled() const { return Columns() > 2; }
    void MoveLeft();
    void MoveRight();
    // The first of the at most five element columns shown.
    int FirstVisibleColumn() const { return firstVisible_; }

    void EditCell(const std::string& text) { entry_.Edit(text); }
    // Enter: accepts the current cell.
    void AcceptCell();
    // Escape: true when the window should close as by Cancel, false when it
    // only abandoned an edit.
    bool Escape();

    // ---- Commands ---------------------------------------------------------------
    // Every element 0.
    void Zero();
    // Back to the object as it was when the editor opened (unless the size
    // has changed since, which cleared it).
    void Undo();
    // Something was stored since the editor opened (or since Undo).
    bool Modified() const { return modified_; }
    // OK: accepts the current cell; its error is raised and the editor stays
    // open.
    void Confirm();
    // Cancel needs the question when something was changed.
    bool CancelAsks() const { return modified_ || entry_.Changed(); }
    // Cancel after the question was answered Yes (or not needed).
    void Cancel();

  private:
    Real& ElementRef(int row, int column);
    bool Exponential(Real x) const;
    void EnterCurrent();
    void Store(const std::optional<Real>& value);
    void KeepVisible();

    LinAlgObjects& objects_;
    EntryEvaluator evaluate_;
    int object_ = 1;
    Matrix originalMatrix_;
    Vector originalVector_;
    int format_ = kLinDefault;
    int row_ = 1;
    int column_ = 1;
    int firstVisible_ = 1;
    bool modified_ = false;
    CellEntry entry_;
};

}  // namespace qc
