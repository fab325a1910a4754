// The data editor's model: accepting cells ("?", unchanged text, expressions,
// the entry row, wrong input), Undo, the enabled buttons, the texts of cells,
// popup and row label, the commands and keeping in step with the buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "data/QC_Cols.h"
#include "data/Qc_dated.h"
#include "engine/Qc_token.h"
#include "ui/Qc_Workspace.h"
#include "xybuf_test_util.h"

namespace qc::test {
namespace {

// The fixture ties the model to a workspace's buffer and editor state, and evaluates cell text
// through the workspace, so expressions see its variables.
class DataEditTest : public ::testing::Test {
  protected:
    DataEditTest() { InitTokenTable(); }

    Workspace work;
    // This is a reference, so the buffer the tests load is the same one the model edits.
    CT_XYBuf& data = work.data;
    DataEditModel model{data, work.dataEditor, [this](std::string& text, int& cursor) {
                            return work.EvaluateEntry(text, cursor);
                        }};

    // Types text into a cell and accepts it with Enter.
    void Type(int row, int column, const std::string& text) {
        // Select, edit, then accept: the same steps as typing into a cell and pressing Enter.
        model.SelectCell(row, column);
        model.EditCell(text);
        model.AcceptCell();
    }
};

// ---- Display ----------------------------------------------------------------------

TEST(DataCellTextTest, DefaultFormatStripsAndSwitchesToExponential) {
    // Trailing zeros are dropped. Large values go exponential between 1e6 and 1234567, and small
    // ones between 1e-6 and 2.5e-7.
    EXPECT_EQ(DataCellText(0.5L, kDataDefault), "0.5");
    EXPECT_EQ(DataCellText(12345, kDataDefault), "12345");
    EXPECT_EQ(DataCellText(0, kDataDefault), "0");
    EXPECT_EQ(DataCellText(1.0L / 3, kDataDefault), "0.3333333333");
    EXPECT_EQ(DataCellText(1e6L, kDataDefault), "1000000");
    EXPECT_EQ(DataCellText(1234567, kDataDefault), "1.234567E+06");
    EXPECT_EQ(DataCellText(1e-6L, kDataDefault), "0.000001");
    EXPECT_EQ(DataCellText(2.5e-7L, kDataDefault), "2.5E-07");
    EXPECT_EQ(DataCellText(-2.5e-7L, kDataDefault), "-2.5E-07");
    EXPECT_EQ(DataCellText(UndefinedValue(), kDataDefault), "?");
}

TEST(DataCellTextTest, FixedAndExponentialFormatsKeepTheirZeros) {
    // Fixed keeps its trailing zeros, but the number of decimals shrinks for the larger value: ten
    // for 0.5, four for 1234567.
    EXPECT_EQ(DataCellText(0.5L, kDataFixed), "0.5000000000");
    EXPECT_EQ(DataCellText(1234567, kDataFixed), "1234567.0000");
    EXPECT_EQ(DataCellText(0.5L, kDataExponential), "5.000000E-01");
    EXPECT_EQ(DataCellText(UndefinedValue(), kDataFixed), "?");
    EXPECT_EQ(DataCellText(UndefinedValue(), kDataExponential), "?");
}

TEST(DataCellTextTest, PopupIsPaddedTo24With16Digits) {
    const std::string third = DataPopupValue(1.0L / 3, kDataDefault);
    // The 18 characters of the value with sixteen decimals plus six leading blanks make up the 24.
    EXPECT_EQ(third, "      0.3333333333333333");
    EXPECT_EQ(third.size(), 24u);
    EXPECT_EQ(DataPopupValue(0.5L, kDataDefault), "      0.5000000000000000");
    const std::string big = DataPopupValue(1234567, kDataDefault);
    EXPECT_EQ(big.size(), 24u);
    EXPECT_NE(big.find("E+06"), std::string::npos) << big;
}

TEST_F(DataEditTest, CellsPopupAndRowLabel) {
    Load(data, BufMode::XY, {{1.0L / 3, 2}, {UndefinedValue(), 4}});
    EXPECT_EQ(model.Columns(), 2);
    // Rows counts the two points plus the empty entry row: 2 + 1 = 3.
    EXPECT_EQ(model.Rows(), 3);
    EXPECT_EQ(model.CellText(1, 1), "0.3333333333");
    EXPECT_EQ(model.CellText(2, 1), "?");
    EXPECT_EQ(model.CellText(3, 1), "");
    // The popup puts the column letter and point number before the padded 24-character value.
    EXPECT_EQ(model.PopupText(1, 1), "x#1 :        0.3333333333333333");
    EXPECT_EQ(model.PopupText(2, 2), "y#2 :        4.0000000000000000");
    EXPECT_FALSE(model.PopupText(2, 1));  // a bad value has no popup
    EXPECT_FALSE(model.PopupText(3, 1));  // nor the entry row
    model.SelectCell(2, 2);
    // The label counts only data points, so the entry row is not included in the "of 2".
    EXPECT_EQ(model.RowLabel(), "#2 of 2");
}

TEST_F(DataEditTest, FormatChangesTheCells) {
    LoadX(data, {0.5L});
    model.SetFormat(kDataExponential);
    EXPECT_EQ(model.CellText(1, 1), "5.000000E-01");
    // The selected cell's entry text is reformatted along with the grid.
    EXPECT_EQ(model.EntryText(), "5.000000E-01");
    EXPECT_EQ(work.dataEditor.format, kDataExponential);
    // An unknown format code is ignored and the previous format stays.
    model.SetFormat(7);  // unknown: kept
    EXPECT_EQ(model.Format(), kDataExponential);
}

TEST_F(DataEditTest, AFullBufferHasNoEntryRow) {
    // Three points fill this buffer, so Rows equals the point count with no entry row, and Insert
    // is disabled.
    CT_XYBuf small(3);
    DataEditorState state;
    DataEditModel full(small, state, [](std::string&, int&) -> Real { return 0; });
    LoadX(small, {1, 2, 3});
    // After the buffer is changed directly, BufferChanged lets the model catch up.
    full.BufferChanged();
    EXPECT_EQ(full.Rows(), 3);
    EXPECT_FALSE(full.Buttons().insert);
}

// ---- Accepting cells ---------------------------------------------------------------

TEST_F(DataEditTest, QuestionMarkMakesThePointBadAndPurgeRemovesIt) {
    LoadX(data, {1, 2, 3});
    // Blanks around the question mark are ignored, and the point becomes bad.
    Type(2, 1, " ? ");
    EXPECT_EQ(Show(data), "1, ?, 3");
    model.Purge();
    EXPECT_EQ(Show(data), "1, 3");
    // Purge removes the bad point, and the selection ends on row 1.
    EXPECT_EQ(model.CurrentRow(), 1);
}

TEST_F(DataEditTest, UnchangedTextKeepsFullPrecision) {
    const Real third = 1.0L / 3;
    LoadX(data, {third});
    model.SelectCell(1, 1);
    EXPECT_EQ(model.EntryText(), "0.3333333333");
    model.EditCell("0.3333333333");
    // Accepting the shown ten-digit text unchanged keeps the stored 1/3 instead of parsing the
    // rounded text.
    model.AcceptCell();
    EXPECT_EQ(data.GetX(1), third);
    // Leaving and re-entering with the shown text in blanks changes nothing.
    model.EditCell("  0.3333333333 ");
    model.SelectCell(2, 1);
    EXPECT_EQ(data.GetX(1), third);
    // Other text is a new value.
    Type(1, 1, "0.33333333330");
    EXPECT_NE(data.GetX(1), third);
}

TEST_F(DataEditTest, ExpressionInTheEntryRowAppends) {
    work.vars.Set(tk::kVarA, 21);  // A
    LoadX(data, {5});
    // With one point, row 2 is the entry row, so 21*2 = 42 is appended and a new entry row
    // follows.
    Type(2, 1, "A*2");
    EXPECT_EQ(Show(data), "5, 42");
    EXPECT_EQ(model.Rows(), 3);
    EXPECT_FALSE(model.Editing());
}

TEST_F(DataEditTest, EntryRowInXYModeAppendsABadPartner) {
    data.SetMode(BufMode::XY, true);
    // A Y typed on the entry row appends a point whose X is bad.
    Type(1, 2, "7");
    EXPECT_EQ(Show(data), "? 7");
    // Row 1 is now a data row, so this replaces the bad X instead of appending.
    Type(1, 1, "3");
    EXPECT_EQ(Show(data), "3 7");
}

TEST_F(DataEditTest, EmptyEntryRowChangesNothing) {
    LoadX(data, {1});
    // Blank text on the entry row appends nothing, whether accepted with Enter or left by moving
    // down.
    Type(2, 1, "   ");
    EXPECT_EQ(data.Count(), 1);
    model.SelectCell(2, 1);
    model.EditCell("");
    model.MoveDown();
    EXPECT_EQ(data.Count(), 1);
}

TEST_F(DataEditTest, DownOnTheEntryRowAppendsAndMovesToTheNewEntryRow) {
    LoadX(data, {1});
    model.SelectCell(2, 1);
    model.EditCell("2");
    // Moving down from the entry row with text appends the point and lands on the next entry row.
    model.MoveDown();
    EXPECT_EQ(Show(data), "1, 2");
    EXPECT_EQ(model.CurrentRow(), 3);
    EXPECT_TRUE(model.IsEntryRow(3));
}

TEST_F(DataEditTest, WrongInputBlocksLeavingUntilCorrected) {
    LoadX(data, {1, 2});
    model.SelectCell(1, 1);
    model.EditCell("1+");
    // "1+" is an incomplete expression: accepting throws, keeps the text and the editing state,
    // and leaves the stored value alone.
    EXPECT_THROW(model.AcceptCell(), Error);
    EXPECT_TRUE(model.Wrong());
    EXPECT_TRUE(model.Editing());
    EXPECT_EQ(model.EntryText(), "1+");
    EXPECT_EQ(data.GetX(1), 1);
    try {
        // A wrong cell cannot be left. Selecting another cell throws kCantLeaveMessage, and the
        // current row stays 1.
        model.SelectCell(2, 1);
        FAIL() << "left a wrong cell";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kCantLeaveMessage);
    }
    EXPECT_EQ(model.CurrentRow(), 1);
    // Buttons accept the cell first: they are stopped as well.
    EXPECT_THROW(model.Insert(), Error);
    EXPECT_EQ(data.Count(), 2);
    // Corrected, it leaves.
    model.EditCell("1+2");
    model.SelectCell(2, 1);
    EXPECT_EQ(Show(data), "3, 2");
    EXPECT_FALSE(model.Wrong());
}

TEST_F(DataEditTest, WrongInputOnTheEntryRowAppendsNothing) {
    model.SelectCell(1, 1);
    // Q has no value, so evaluation fails and the entry row appends nothing.
    model.EditCell("Q");  // not set
    EXPECT_THROW(model.AcceptCell(), Error);
    EXPECT_EQ(data.Count(), 0);
}

TEST_F(DataEditTest, EscapeRestoresTheCellOrCloses) {
    LoadX(data, {1});
    model.EditCell("99");
    // The first Escape restores the cell's text and returns false. With nothing left to restore,
    // the next returns true.
    EXPECT_FALSE(model.Escape());
    EXPECT_EQ(model.EntryText(), "1");
    EXPECT_EQ(data.GetX(1), 1);
    EXPECT_TRUE(model.Escape());
    model.EditCell("1+");
    EXPECT_THROW(model.AcceptCell(), Error);
    // Escape on a wrong cell also clears the wrong state, so the selection below can leave it
    // without throwing.
    EXPECT_FALSE(model.Escape());
    EXPECT_FALSE(model.Wrong());
    model.SelectCell(2, 1);
}

// ---- Commands ------------------------------------------------------------------------

TEST_F(DataEditTest, UndoReinsertsBeforeTheCurrentRow) {
    LoadX(data, {1, 2, 3, 4});
    model.SelectCell(2, 1);
    // Delete removes the current row and remembers the point for Undo.
    model.Delete();
    EXPECT_EQ(Show(data), "1, 3, 4");
    EXPECT_TRUE(model.Buttons().undo);
    model.SelectCell(3, 1);
    // Undo inserts before current row 3, which puts 2 between 3 and 4. Only one point is
    // remembered, so Undo then turns off.
    model.Undo();
    EXPECT_EQ(Show(data), "1, 3, 2, 4");
    EXPECT_FALSE(model.Buttons().undo);
    // On the entry row Undo appends.
    model.Delete();
    // Rows() is the entry row's number, and Undo there appends the point.
    model.SelectCell(model.Rows(), 1);
    model.Undo();
    EXPECT_EQ(Show(data), "1, 3, 4, 2");
}

TEST_F(DataEditTest, UndoKeepsBothValuesAndIsForgottenBySwapAndMode) {
    Load(data, BufMode::XY, {{1, 10}, {2, 20}});
    // With no selection made, Delete acts on row 1, and Undo brings back both its X and its Y.
    model.Delete();
    model.Undo();
    EXPECT_EQ(Show(data), "1 10, 2 20");
    model.Delete();
    // Swap exchanges X and Y in the points left and forgets the deleted point.
    model.Swap();
    EXPECT_FALSE(model.CanUndo());
    EXPECT_EQ(Show(data), "20 2");
    model.Delete();
    model.SwitchMode(false);
    EXPECT_FALSE(model.CanUndo());
}

TEST_F(DataEditTest, InsertPutsABadPointBeforeTheCurrentRow) {
    Load(data, BufMode::XY, {{1, 10}, {2, 20}});
    model.SelectCell(2, 2);
    // The new point goes before row 2, and both its values are bad.
    model.Insert();
    EXPECT_EQ(Show(data), "1 10, ? ?, 2 20");
}

TEST_F(DataEditTest, ButtonsFollowCountModeAndRow) {
    // An empty buffer enables only Insert.
    DataEditButtons b = model.Buttons();
    EXPECT_FALSE(b.sort);
    EXPECT_FALSE(b.purge);
    EXPECT_FALSE(b.clear);
    EXPECT_FALSE(b.del);
    EXPECT_TRUE(b.insert);
    EXPECT_FALSE(b.swap);
    EXPECT_FALSE(b.undo);
    LoadX(data, {1});
    model.BufferChanged();
    b = model.Buttons();
    // One point enables purge, clear and delete, but not sort.
    EXPECT_FALSE(b.sort);
    EXPECT_TRUE(b.purge);
    EXPECT_TRUE(b.clear);
    EXPECT_TRUE(b.del);
    data.Append(2, 0);
    model.SelectCell(3, 1);  // the entry row
    b = model.Buttons();
    // A second point enables sort, while delete is off on the entry row.
    EXPECT_TRUE(b.sort);
    EXPECT_FALSE(b.del);
    data.SetMode(BufMode::XY, false);
    // Swap is read as enabled right after the mode change, with no BufferChanged call.
    EXPECT_TRUE(model.Buttons().swap);
}

TEST_F(DataEditTest, SizeChecksAndResizes) {
    LoadX(data, {1, 2, 3});
    try {
        // A negative size is refused as illegal input, and 65536 for lack of room.
        model.Resize(-1);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Illegal value on input");
    }
    try {
        model.Resize(65536);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Not enough room in buffer");
    }
    model.Resize(5);
    // Growing pads with bad points.
    EXPECT_EQ(Show(data), "1, 2, 3, ?, ?");
    model.SelectCell(5, 1);
    model.Resize(0);
    EXPECT_EQ(data.Count(), 0);
    // Shrinking to zero moves the current row from 5 to 1, the only row left.
    EXPECT_EQ(model.CurrentRow(), 1);
}

TEST_F(DataEditTest, SortGoesBackToTheFirstRow) {
    LoadX(data, {3, UndefinedValue(), 1, 2});
    model.SelectCell(4, 1);
    EXPECT_FALSE(model.SortShowsBusy());
    model.Sort(false);
    // The bad value sorts last, and the selection returns to the first row.
    EXPECT_EQ(Show(data), "1, 2, 3, ?");
    EXPECT_EQ(model.CurrentRow(), 1);
    // The variant with true is refused while the buffer is in X mode.
    EXPECT_THROW(model.Sort(true), Error);  // X mode
}

TEST_F(DataEditTest, DuplicatesAndLimits) {
    LoadX(data, {3, 1, 3, 2, 1});
    model.RemoveDuplicates(Duplicates::SameX);
    // Dropping points with the same X also leaves the rest in ascending order here.
    EXPECT_EQ(Show(data), "1, 2, 3");
    TRangeInp record = model.LimitsRecord();
    // The limits record has two fields in X mode and four in XY mode.
    EXPECT_TRUE(record.present.Has(2));
    EXPECT_FALSE(record.present.Has(3));
    record.Value(1) = 1;
    record.Value(2) = 2;
    record.valid = true;
    // Filtering keeps X in [1, 2] and stores the record in the editor state.
    model.Filter(record);
    EXPECT_EQ(Show(data), "1, 2");
    EXPECT_TRUE(work.dataEditor.limits.valid);
    EXPECT_EQ(work.dataEditor.limits.Value(2), 2);

    Load(data, BufMode::XY, {{1, 1}, {2, 5}, {3, 2}});
    record = model.LimitsRecord();
    EXPECT_TRUE(record.present.Has(4));
    record.Value(1) = 0;
    record.Value(2) = 10;
    record.Value(3) = 0;
    record.Value(4) = 3;
    // X in [0, 10] and Y in [0, 3] keep (1, 1) and (3, 2) and drop (2, 5), whose Y is 5.
    model.Filter(record);
    EXPECT_EQ(Show(data), "1 1, 3 2");
}

TEST_F(DataEditTest, SwitchModeKeepsOrClears) {
    LoadX(data, {1, 2});
    model.SelectCell(1, 1);
    // Going from X to XY keeps the X values and adds bad Y values. Going back to X clears the
    // buffer and moves to column 1.
    model.SwitchMode(false);
    EXPECT_EQ(Show(data), "1 ?, 2 ?");
    EXPECT_EQ(model.Columns(), 2);
    model.SelectCell(1, 2);
    model.SwitchMode(true);
    EXPECT_EQ(data.Count(), 0);
    EXPECT_EQ(model.CurrentColumn(), 1);
}

TEST_F(DataEditTest, FilesFiltersAndLoadByColumns) {
    EXPECT_EQ(model.LoadFilter(), "X Files (*.x)|*.x|All Files (*.*)|*.*");
    EXPECT_EQ(model.SaveFilter(), "X Files|*.x");
    EXPECT_EQ(model.SaveName(), "*.x");
    data.SetMode(BufMode::XY, true);
    EXPECT_EQ(model.LoadFilter(), "XY Files (*.xy)|*.xy|All Files (*.*)|*.*");
    EXPECT_EQ(model.SaveFilter(), "XY Files|*.xy");

    const auto path = std::filesystem::temp_directory_path() / "dated_test_table.txt";
    {
        std::ofstream out(path);
        // Blanks, semicolons and commas all separate values, and a line starting with a colon is
        // skipped.
        out << "1 2 3\n: comment\n4;5,6\n";
    }
    model.SelectCell(1, 2);
    // Columns 3 and 1 become X and Y, giving (3, 1) and (6, 4), and the selection returns to the
    // first cell.
    model.Load(path.string(), 3, 1);
    EXPECT_EQ(Show(data), "3 1, 6 4");
    EXPECT_EQ(model.CurrentRow(), 1);
    EXPECT_EQ(model.CurrentColumn(), 1);
    const auto saved = std::filesystem::temp_directory_path() / "dated_test_saved.xy";
    model.Save(saved.string());
    std::ifstream in(saved, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Save writes one "x y" line per point, ending in CR LF.
    EXPECT_EQ(text, "3 1\r\n6 4\r\n");
    std::filesystem::remove(path);
    std::filesystem::remove(saved);
}

TEST_F(DataEditTest, BufferChangesElsewhereKeepTheCellInTheGrid) {
    LoadX(data, {1, 2, 3});
    model.SelectCell(4, 1);
    data.Resize(1);
    model.BufferChanged();
    // Shrinking to one point turns the selected row 4 into an out-of-range row, so the selection
    // moves to the new entry row 2 with empty text.
    EXPECT_EQ(model.CurrentRow(), 2);
    EXPECT_EQ(model.EntryText(), "");
    // An edit in progress survives a change that keeps its cell.
    model.SelectCell(1, 1);
    model.EditCell("8");
    data.Append(5, 0);
    model.BufferChanged();
    // An edit in progress survives a change that keeps its cell, and accepting it then replaces
    // the first point.
    EXPECT_EQ(model.EntryText(), "8");
    model.AcceptCell();
    EXPECT_EQ(Show(data), "8, 5");
}

// ---- Column chooser --------------------------------------------------------------

TEST(ColSelTest, KeepsTheLastChoiceAndRefusesEmptyFields) {
    ColSelModel columns;
    // The columns start at 1 and 2, and a failed Confirm keeps the last accepted choice.
    EXPECT_EQ(columns.XText(), "1");
    EXPECT_EQ(columns.YText(), "2");
    columns.Confirm("3", "1", true);
    EXPECT_EQ(columns.XColumn(), 3);
    EXPECT_EQ(columns.YColumn(), 1);
    try {
        columns.Confirm("", "1", true);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Missing value on input");
    }
    EXPECT_EQ(columns.XColumn(), 3);
    // In X mode an empty Y field is allowed and Y keeps its earlier value.
    columns.Confirm("4", "", false);  // X mode: no Y field
    EXPECT_EQ(columns.XColumn(), 4);
    EXPECT_EQ(columns.YColumn(), 1);
    EXPECT_TRUE(ColSelModel::Accepts('7'));
    // Only digits are accepted as keys, and Digits removes everything else.
    EXPECT_FALSE(ColSelModel::Accepts('-'));
    EXPECT_EQ(ColSelModel::Digits("1a2"), "12");
}

}  // namespace
}  // namespace qc::test
