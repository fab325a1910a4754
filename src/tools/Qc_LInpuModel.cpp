/*
 * Holds the editing state for one of six linear algebra objects and writes each accepted cell
 * straight into LinAlgObjects, keeping the copy taken at Open for Undo and Cancel. Object numbers
 * 1..3 are matrices and 4..6 vectors. Every command that moves the cursor or changes the object
 * ends in EnterCurrent, which clamps the cursor to the current size, keeps its column visible and
 * loads the cell's formatted text into the entry. Leaving a cell goes through Store, which writes
 * only when the entry yields a value.
 */
#include "tools/Qc_LInpuModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "numeric/D_Format.h"
#include "tools/Qc_LinOpModel.h"

namespace qc {

namespace {

// A cell shows 10 significant digits in 13 characters; the pop-up shows the
// value in full.
constexpr int kCellWidth = 13;
constexpr int kCellDigits = 10;
constexpr int kPopupWidth = 24;
constexpr int kPopupDigits = 16;

// Maps object 1..3 to matrix names 0..2 and 4..6 to vector names 0..2; object 5, for example,
// becomes vector 1.
LinAlgObjects::MatrixName MatrixOf(int object) {
    return static_cast<LinAlgObjects::MatrixName>(object - 1);
}
LinAlgObjects::VectorName VectorOf(int object) {
    return static_cast<LinAlgObjects::VectorName>(object - 4);
}

}  // namespace

LInpuModel::LInpuModel(LinAlgObjects& objects, EntryEvaluator evaluate)
    : objects_(objects), evaluate_(std::move(evaluate)) {
    // Opening object 1 here means the model always has a valid object and an entered cell.
    Open(1);
}

void LInpuModel::Open(int object) {
    // Numbers outside 1..6 are rejected before any state changes.
    if (LinObjectKind(object) == LinKind::kEmpty)
        throw std::invalid_argument("linear algebra object 1..6");
    object_ = object;
    if (IsMatrix())
        originalMatrix_ = objects_.GetMatrix(MatrixOf(object_));
    else
        originalVector_ = objects_.GetVector(VectorOf(object_));
    row_ = column_ = firstVisible_ = 1;
    modified_ = false;
    EnterCurrent();
}

std::string LInpuModel::Title() const {
    return std::string(IsMatrix() ? " Matrix " : " Vector ") + LinObjectLetter(object_);
}

int LInpuModel::Rows() const {
    return IsMatrix() ? objects_.Size() : 1;
}

int LInpuModel::Columns() const {
    return objects_.Size();
}

Real LInpuModel::Element(int row, int column) const {
    if (IsMatrix()) return objects_.GetMatrix(MatrixOf(object_))(row, column);
    if (row != 1) throw std::out_of_range("a vector has one row");
    return objects_.GetVector(VectorOf(object_))(column);
}

Real& LInpuModel::ElementRef(int row, int column) {
    if (IsMatrix()) return objects_.GetMatrix(MatrixOf(object_))(row, column);
    if (row != 1) throw std::out_of_range("a vector has one row");
    return objects_.GetVector(VectorOf(object_))(column);
}

// Exponential always; Fixed Point never; Default only for magnitudes above 1e6 or below 1e-6, so
// 2.5e7 is exponential, 1e-6 itself stays fixed, and zero and bad values stay fixed.
bool LInpuModel::Exponential(Real x) const {
    if (format_ == kLinExponential) return true;
    if (format_ != kLinDefault || x == 0 || IsBadValue(x)) return false;
    const Real magnitude = std::fabs(x);
    return magnitude > 1e6L || magnitude < 1e-6L;
}

std::string LInpuModel::CellText(int row, int column) const {
    const Real x = Element(row, column);
    return FixedOrExponential(kCellWidth, kCellDigits, Exponential(x), format_ == kLinDefault,
                              false, x);
}

std::string LInpuModel::CellPopup(int row, int column) const {
    const Real x = Element(row, column);
    return FixedOrExponential(kPopupWidth, kPopupDigits, Exponential(x), false, false, x);
}

void LInpuModel::SetFormat(int format) {
    // An out-of-range format is ignored. The cell is reloaded only when not being edited, so typed
    // text survives a format change.
    if (format < kLinDefault || format > kLinExponential) return;
    format_ = format;
    if (!entry_.Editing()) EnterCurrent();
}

void LInpuModel::EnterCurrent() {
    // The size may have changed under the editor.
    row_ = std::clamp(row_, 1, Rows());
    column_ = std::clamp(column_, 1, Columns());
    KeepVisible();
    entry_.Enter(CellText(row_, column_));
}

void LInpuModel::Store(const std::optional<Real>& value) {
    // An empty value stores nothing, but the cell is still re-entered, showing the element in the
    // current format.
    if (value) {
        ElementRef(row_, column_) = *value;
        modified_ = true;
    }
    EnterCurrent();
}

void LInpuModel::SelectCell(int row, int column) {
    // Out-of-range targets are ignored. Leave may throw, and it runs before the cursor changes, so
    // a failure keeps the current cell.
    if (row < 1 || row > Rows() || column < 1 || column > Columns()) return;
    Store(entry_.Leave(evaluate_));
    row_ = row;
    column_ = column;
    KeepVisible();
    EnterCurrent();
}

// With firstVisible_ = 1 and column 7, firstVisible_ becomes 3 to show 3..7; a later move to
// column 2 makes it 2.
void LInpuModel::KeepVisible() {
    if (column_ < firstVisible_) firstVisible_ = column_;
    if (column_ >= firstVisible_ + kVisibleColumns) firstVisible_ = column_ - kVisibleColumns + 1;
}

void LInpuModel::MoveLeft() {
    if (ArrowsEnabled() && column_ > 1) SelectCell(row_, column_ - 1);
}

void LInpuModel::MoveRight() {
    if (ArrowsEnabled() && column_ < Columns()) SelectCell(row_, column_ + 1);
}

void LInpuModel::AcceptCell() {
    Store(entry_.Accept(evaluate_));
}

bool LInpuModel::Escape() {
    if (entry_.Editing()) {
        EnterCurrent();
        return false;
    }
    return true;
}

void LInpuModel::Zero() {
    if (IsMatrix())
        objects_.GetMatrix(MatrixOf(object_)).Clear();
    else
        objects_.GetVector(VectorOf(object_)).Clear();
    modified_ = true;
    EnterCurrent();
}

void LInpuModel::Undo() {
    // The copy is restored only if its size still matches the objects' size; otherwise the object
    // stays as it is, yet modified_ is still reset.
    if (IsMatrix() && originalMatrix_.Size() == objects_.Size())
        objects_.GetMatrix(MatrixOf(object_)) = originalMatrix_;
    else if (!IsMatrix() && originalVector_.Length() == objects_.Size())
        objects_.GetVector(VectorOf(object_)) = originalVector_;
    modified_ = false;
    EnterCurrent();
}

void LInpuModel::Confirm() {
    // Leaves the cell exactly as a move would, so its error reaches the caller.
    Store(entry_.Leave(evaluate_));
}

void LInpuModel::Cancel() {
    Undo();
}

}  // namespace qc
