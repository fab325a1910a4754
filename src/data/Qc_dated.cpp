/*
 * Implements the data editor over a CT_XYBuf without its widgets. The grid is worked out from the
 * buffer each time it is asked for. EnterCurrent resets the current cell's state (row_, column_,
 * shown_, text_, cursor_, editing_, wrong_), and EditCell and AcceptCurrent change it. Each
 * command calls LeaveCell before touching the buffer, so an entry that fails to evaluate throws
 * and the command does nothing. Each command then ends with EnterCurrent or GoToFirstRow, so the
 * cell shows the changed buffer.
 */
#include "data/Qc_dated.h"

#include <algorithm>
#include <cmath>

#include "numeric/D_Format.h"
#include "numeric/D_String.h"
#include "ui/Qc_StatPageModel.h"

namespace qc {
namespace {

constexpr int kCellWidth = 13;
constexpr int kCellDigits = 10;
constexpr int kPopupWidth = 24;
constexpr int kPopupDigits = 16;

// The Exponential format always uses the exponential form and Fixed never does. Default uses it
// only for a nonzero, non-bad value whose magnitude is above 1e6 or below 1e-6, so 2e6 and 5e-7
// are exponential while 0 and 1e6 are not.
bool ExponentialIn(int format, Real x) {
    if (format == kDataExponential) return true;
    if (format != kDataDefault || x == 0 || IsBadValue(x)) return false;
    const Real magnitude = std::fabs(x);
    return magnitude > 1e6L || magnitude < 1e-6L;
}

}  // namespace

std::string DataCellText(Real x, int format) {
    // A bad value in the plain form, which prints "?".
    if (IsBadValue(x)) return FixedOrExponential(kCellWidth, kCellDigits, false, false, false, x);
    return FixedOrExponential(kCellWidth, kCellDigits, ExponentialIn(format, x),
                              format == kDataDefault, false, x);
}

std::string DataPopupValue(Real x, int format) {
    return FixedOrExponential(kPopupWidth, kPopupDigits, ExponentialIn(format, x), false, true, x);
}

DataEditModel::DataEditModel(CT_XYBuf& buffer, DataEditorState& state, EntryEvaluator evaluate)
    : buffer_(buffer), state_(state), evaluate_(std::move(evaluate)) {
    // Fills shown_ and text_ for the first cell, so the editor never starts with an empty entry
    // over a stored point.
    EnterCurrent();
}

// ---- Grid -----------------------------------------------------------------------

int DataEditModel::Columns() const {
    return buffer_.Mode() == BufMode::XY ? 2 : 1;
}

int DataEditModel::Rows() const {
    // With capacity 10, 5 points give 6 rows, where row 6 is the entry row; 10 points give 10 rows
    // and no entry row.
    return buffer_.Count() < buffer_.Capacity() ? buffer_.Count() + 1 : buffer_.Count();
}

Real DataEditModel::Value(int row, int column) const {
    return column == 1 ? buffer_.GetX(row) : buffer_.GetY(row);
}

bool DataEditModel::Exponential(Real x) const {
    return ExponentialIn(state_.format, x);
}

std::string DataEditModel::CellText(int row, int column) const {
    if (row < 1 || row > buffer_.Count() || column < 1 || column > Columns()) return {};
    return DataCellText(Value(row, column), state_.format);
}

std::optional<std::string> DataEditModel::PopupText(int row, int column) const {
    if (row < 1 || row > buffer_.Count() || column < 1 || column > Columns()) return std::nullopt;
    const Real x = Value(row, column);
    if (IsBadValue(x)) return std::nullopt;
    return std::string(column == 1 ? "x#" : "y#") + std::to_string(row) + " :  " +
           DataPopupValue(x, state_.format);
}

std::string DataEditModel::RowLabel() const {
    return "#" + std::to_string(row_) + " of " + std::to_string(buffer_.Count());
}

void DataEditModel::SetFormat(int format) {
    if (format < kDataDefault || format > kDataExponential) return;
    state_.format = format;
    // While an entry is being typed, the cell keeps that entry; the new format shows the next time
    // the cell is entered.
    if (!editing_) EnterCurrent();
}

// ---- The current cell -------------------------------------------------------------

void DataEditModel::EnterCurrent() {
    // Rows() is 0 for an empty buffer of capacity 0, and std::clamp needs a lower bound no greater
    // than the upper one, hence the max with 1.
    row_ = std::clamp(row_, 1, std::max(Rows(), 1));
    column_ = std::clamp(column_, 1, Columns());
    shown_ = CellText(row_, column_);
    text_ = shown_;
    cursor_ = static_cast<int>(text_.size());
    editing_ = false;
    wrong_ = false;
    editedSinceFailure_ = false;
}

void DataEditModel::EditCell(const std::string& text) {
    text_ = text;
    cursor_ = static_cast<int>(text_.size());
    editing_ = true;
    editedSinceFailure_ = true;
}

std::optional<Real> DataEditModel::ValueOf(std::string& text, const std::string& shown,
                                           bool entryRow, int& cursor) {
    text = TrimSpaces(text);
    cursor = static_cast<int>(text.size());
    // An empty entry row gives no value, so leaving it does not append a point.
    if (entryRow && text.empty()) return std::nullopt;
    if (text == "?") return UndefinedValue();
    // What the cell showed: the stored value, not its rounded display.
    if (text == TrimSpaces(shown)) return std::nullopt;
    return evaluate_(text, cursor);
}

void DataEditModel::Store(int row, int column, Real value) {
    if (column < 1 || column > Columns()) throw Error("Wrong Data Buffer mode");
    CT_XYBuf::Batch batch(buffer_);
    // A value typed into the entry row appends the point first: with 5 points, row 6 resizes the
    // buffer to 6 and then sets the value. The other column of that point holds whatever Resize
    // leaves there.
    if (row == buffer_.Count() + 1) buffer_.Resize(buffer_.Count() + 1);
    buffer_.SetValue(row, column == 1 ? Column::X : Column::Y, value);
}

void DataEditModel::AcceptCurrent(bool leaving) {
    // Leaving is refused only while the failed text has not been typed again; after EditCell, the
    // same text is evaluated again and may fail again.
    if (leaving && wrong_ && !editedSinceFailure_) throw Error(kCantLeaveMessage);
    if (!editing_ && !wrong_) return;
    std::string text = text_;
    int cursor = 0;
    std::optional<Real> value;
    try {
        value = ValueOf(text, shown_, IsEntryRow(row_), cursor);
    } catch (const Error&) {
        // The trimmed text and the evaluator's cursor are kept so the window can show the fault.
        // The cursor is clamped in case the evaluator left it outside the text.
        text_ = text;
        cursor_ = std::clamp(cursor, 0, static_cast<int>(text_.size()));
        wrong_ = true;
        editing_ = true;
        editedSinceFailure_ = false;
        throw;
    }
    editing_ = false;
    wrong_ = false;
    // With no value (an empty entry row or unchanged text), nothing is stored, and EnterCurrent
    // reloads the cell from the buffer.
    if (value) Store(row_, column_, *value);
    EnterCurrent();
}

void DataEditModel::AcceptCell() {
    AcceptCurrent(false);
}

void DataEditModel::LeaveCell() {
    AcceptCurrent(true);
}

void DataEditModel::SelectCell(int row, int column) {
    // If leaving throws, the selection stays where it is.
    LeaveCell();
    row_ = std::clamp(row, 1, std::max(Rows(), 1));
    column_ = std::clamp(column, 1, Columns());
    EnterCurrent();
}

void DataEditModel::MoveDown() {
    LeaveCell();
    if (row_ < Rows()) ++row_;
    EnterCurrent();
}

bool DataEditModel::Escape() {
    if (!editing_ && !wrong_) return true;
    EnterCurrent();
    return false;
}

// ---- Buttons ------------------------------------------------------------------

DataEditButtons DataEditModel::Buttons() const {
    DataEditButtons b;
    const int count = buffer_.Count();
    b.sort = count > 1;
    b.purge = count > 0;
    b.clear = count > 0;
    // Delete needs a point under the cursor, so it is off on the entry row even when points exist.
    b.del = count > 0 && !IsEntryRow(row_);
    b.insert = count < buffer_.Capacity();
    b.swap = buffer_.Mode() == BufMode::XY;
    b.undo = deleted_.has_value();
    return b;
}

// ---- Commands -------------------------------------------------------------------

void DataEditModel::Delete() {
    LeaveCell();
    if (IsEntryRow(row_)) return;
    // X mode has no Y, so the undefined value is remembered in its place.
    const XYPoint point{buffer_.GetX(row_),
                        buffer_.Mode() == BufMode::XY ? buffer_.GetY(row_) : UndefinedValue()};
    buffer_.Delete(row_);
    deleted_ = point;
    EnterCurrent();
}

void DataEditModel::Undo() {
    LeaveCell();
    if (!deleted_) return;
    // Only one deleted point is remembered. It goes back before the current row, which need not be
    // the row it was deleted from.
    buffer_.Insert(row_, deleted_->x, deleted_->y);
    deleted_.reset();
    EnterCurrent();
}

void DataEditModel::Insert() {
    LeaveCell();
    buffer_.Insert(row_, UndefinedValue(), UndefinedValue());
    EnterCurrent();
}

void DataEditModel::Clear() {
    LeaveCell();
    buffer_.Clear();
    GoToFirstRow();
}

void DataEditModel::Purge() {
    LeaveCell();
    buffer_.Purge();
    GoToFirstRow();
}

void DataEditModel::Resize(long long count) {
    LeaveCell();
    switch (CheckDataSize(count, buffer_.Capacity())) {
        case SizeCheck::kIllegal:
            throw Error(kIllegalValueMessage);
        case SizeCheck::kNoRoom:
            throw Error(kNoRoomMessage);
        case SizeCheck::kAccept:
            break;
    }
    buffer_.Resize(static_cast<int>(count));
    EnterCurrent();
}

void DataEditModel::Swap() {
    LeaveCell();
    buffer_.SwapXY();
    // The remembered point holds X and Y in the old order, so Undo is forgotten rather than
    // inserting the point reversed.
    deleted_.reset();
    EnterCurrent();
}

void DataEditModel::Sort(bool byY) {
    LeaveCell();
    buffer_.Sort(byY);
    GoToFirstRow();
}

void DataEditModel::SwitchMode(bool clear) {
    LeaveCell();
    buffer_.SetMode(OtherMode(buffer_.Mode()), clear);
    deleted_.reset();
    EnterCurrent();
}

void DataEditModel::RemoveDuplicates(Duplicates which) {
    LeaveCell();
    buffer_.RemoveDuplicates(which);
    EnterCurrent();
}

TRangeInp DataEditModel::LimitsRecord() const {
    TRangeInp record = state_.limits;
    record.present = buffer_.Mode() == BufMode::XY ? FieldSet{1, 2, 3, 4} : FieldSet{1, 2};
    return record;
}

void DataEditModel::Filter(const TRangeInp& confirmed) {
    LeaveCell();
    const bool xy = buffer_.Mode() == BufMode::XY;
    // Only the fields the mode edits are copied, so in X mode the stored y limits keep their
    // earlier values.
    for (int field = 1; field <= (xy ? 4 : 2); ++field)
        state_.limits.Value(field) = confirmed.Value(field);
    state_.limits.valid = true;
    if (xy) {
        buffer_.FilterXY(confirmed.Value(1), confirmed.Value(2), confirmed.Value(3),
                         confirmed.Value(4));
    } else {
        buffer_.FilterX(confirmed.Value(1), confirmed.Value(2));
    }
    EnterCurrent();
}

void DataEditModel::Load(const std::string& path, int xColumn, int yColumn, const Poll& poll) {
    LeaveCell();
    struct FirstRow {
        DataEditModel& model;
        // The destructor also runs when ReadTextFile throws, so the editor returns to the first
        // row after a failed read as well as after a good one.
        ~FirstRow() { model.GoToFirstRow(); }
    } firstRow{*this};
    buffer_.ReadTextFile(path, xColumn, yColumn, poll);
}

void DataEditModel::Save(const std::string& path) const {
    buffer_.WriteTextFile(path);
}

// ---- Files ----------------------------------------------------------------------

std::string DataEditModel::Extension() const {
    return buffer_.Mode() == BufMode::XY ? "xy" : "x";
}

std::string DataEditModel::LoadFilter() const {
    return buffer_.Mode() == BufMode::XY ? "XY Files (*.xy)|*.xy|All Files (*.*)|*.*"
                                         : "X Files (*.x)|*.x|All Files (*.*)|*.*";
}

std::string DataEditModel::SaveFilter() const {
    return buffer_.Mode() == BufMode::XY ? "XY Files|*.xy" : "X Files|*.x";
}

std::string DataEditModel::SaveName() const {
    return "*." + Extension();
}

// ---- Keeping in step ------------------------------------------------------------------

void DataEditModel::BufferChanged() {
    const int row = std::clamp(row_, 1, std::max(Rows(), 1));
    const int column = std::clamp(column_, 1, Columns());
    const bool moved = row != row_ || column != column_;
    row_ = row;
    column_ = column;
    // When the cell had to move back into the grid, any typed entry is dropped; otherwise an entry
    // being typed is kept.
    if (moved || !editing_) EnterCurrent();
}

void DataEditModel::GoToFirstRow() {
    row_ = 1;
    column_ = 1;
    EnterCurrent();
}

}  // namespace qc
