/*
 * Tests the matrix and vector editor as it runs over a LinAlgObjects store, with a fake expression
 * evaluator. The fixture gives the tests access to the editor and to its objects. Type sends text
 * to the current cell, and A reads or presets matrix kA directly, without the editor. ErrorOf
 * turns a thrown Error into its message, so a test can compare the message as text. The tests
 * cover the shape of each object, how cells accept and hold entries, undo and cancel, number
 * formats, and the scrolling that follows the cursor.
 */
#include <gtest/gtest.h>

#include <string>

#include "mathlib/D_LinAlg.h"
#include "numeric/D_Error.h"
#include "tool_fakes.h"
#include "tools/Qc_LInpuModel.h"

namespace qc {
namespace {

class MatrixEditor : public ::testing::Test {
  protected:
    MatrixEditor() : editor_(objects_, testing::FakeEvaluator()) {}

    // A returns a reference, so a test can set an element before Open or check what an accepted
    // entry wrote.
    Matrix& A() { return objects_.GetMatrix(LinAlgObjects::kA); }
    void Type(const std::string& text) { editor_.EditCell(text); }
    // Calls the given command through a member pointer and returns the Error's message, or "" if
    // nothing was thrown; any other exception type propagates.
    std::string ErrorOf(void (LInpuModel::*command)()) {
        try {
            (editor_.*command)();
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }

    // objects_ is declared before editor_, so it is built first and is ready when the editor's
    // constructor receives it.
    LinAlgObjects objects_;
    LInpuModel editor_;
};

// Open(2) gives a 3-row matrix titled " Matrix b"; Open(6) shows vector w as one row of three
// columns.
TEST_F(MatrixEditor, ShapeAndTitle) {
    editor_.Open(2);
    EXPECT_EQ(editor_.Title(), " Matrix b");
    EXPECT_EQ(editor_.Rows(), 3);
    editor_.Open(6);
    EXPECT_EQ(editor_.Title(), " Vector w");
    EXPECT_EQ(editor_.Rows(), 1);
    EXPECT_EQ(editor_.Columns(), 3);
}

// "1/3" is found in the fake evaluator's formula table, and moving to another cell accepts it; the
// cell shows 10 decimals and the element keeps the full quotient.
TEST_F(MatrixEditor, AcceptedEntryReplacesTheElement) {
    editor_.Open(1);
    Type("1/3");
    editor_.SelectCell(2, 3);
    EXPECT_EQ(A()(1, 1), Real{1} / 3);
    EXPECT_EQ(editor_.CellText(1, 1), "0.3333333333");
    EXPECT_TRUE(editor_.Modified());

    // Coming back and leaving with the displayed text keeps the full value.
    editor_.SelectCell(1, 1);
    // Leaving again with the rounded text "0.3333333333" unchanged must not reparse it, so the
    // element stays exactly 1/3, and the popup shows 16 decimals.
    editor_.SelectCell(1, 2);
    EXPECT_EQ(A()(1, 1), Real{1} / 3);
    EXPECT_EQ(editor_.CellPopup(1, 1), "0.3333333333333333");
}

TEST_F(MatrixEditor, WrongEntryHoldsTheCell) {
    editor_.Open(1);
    editor_.SelectCell(2, 2);
    Type("2*");
    // On failure the fake evaluator rewrites the '*' and sets the cursor to the text length, which
    // is 2 for "2*"; the editor keeps both.
    EXPECT_EQ(ErrorOf(&LInpuModel::AcceptCell), "Incomplete expression");
    EXPECT_EQ(editor_.Entry().Text(), "2\xD7");
    EXPECT_EQ(editor_.Entry().Cursor(), 2);
    EXPECT_TRUE(editor_.Entry().Wrong());
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees an Error.
    EXPECT_THROW(
        try { editor_.SelectCell(1, 1); } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Can't leave: wrong input");
            throw;
        },
        Error);
    EXPECT_EQ(editor_.CurrentRow(), 2);
    EXPECT_EQ(A()(2, 2), 0);

    // Corrected, it is accepted; Escape would have restored the old value.
    Type("2*3");
    // Under the fake evaluator "2*3" still fails, so the cell stays held; a plain "6" is accepted.
    EXPECT_THROW(editor_.SelectCell(1, 1), Error);
    Type("6");
    editor_.SelectCell(1, 1);
    EXPECT_EQ(A()(2, 2), 6);

    Type("oops");
    // The first Escape drops the pending text and returns false; the second has nothing to drop
    // and returns true.
    EXPECT_FALSE(editor_.Escape());
    EXPECT_EQ(editor_.Entry().Text(), "0");
    EXPECT_TRUE(editor_.Escape());
}

TEST_F(MatrixEditor, UndoAndCancelRestoreTheOriginal) {
    A()(1, 2) = 5;
    editor_.Open(1);
    // CancelAsks is false until something differs from what Open found: Zero, a pending edit or a
    // confirmed one.
    EXPECT_FALSE(editor_.CancelAsks());
    editor_.Zero();
    EXPECT_EQ(A(), Matrix(3));
    EXPECT_TRUE(editor_.CancelAsks());
    editor_.Undo();
    EXPECT_EQ(A()(1, 2), 5);
    EXPECT_FALSE(editor_.Modified());

    Type("8");
    EXPECT_TRUE(editor_.CancelAsks());  // a pending edit is a change too
    editor_.Confirm();
    EXPECT_EQ(A()(1, 1), 8);
    // Cancel after Confirm still goes back to the values present at Open: (1,1) to 0 and (1,2)
    // stays 5.
    editor_.Cancel();
    EXPECT_EQ(A()(1, 1), 0);
    EXPECT_EQ(A()(1, 2), 5);
}

TEST_F(MatrixEditor, CellFormats) {
    editor_.Open(4);
    objects_.GetVector(LinAlgObjects::kU) = Vector::FromArray(std::vector<Real>{1234567, 0.5L, 0});
    // Opening again after the vector is assigned makes the editor show the new values.
    editor_.Open(4);
    const struct {
        int format;
        const char* cells[3];
    } cases[] = {
        {kLinDefault, {"1.234567E+06", "0.5", "0"}},
        {kLinFixed, {"1234567.0000", "0.5000000000", "0.0000000000"}},
        {kLinExponential, {"1.234567E+06", "5.000000E-01", "0.000000E+00"}},
    };
    for (const auto& c : cases) {
        editor_.SetFormat(c.format);
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(editor_.CellText(1, j), c.cells[j - 1]) << "format " << c.format;
    }
}

// With size 8, six moves right from column 1 reach column 7, and the view scrolls to start at
// column 3. Two more moves stop at column 8, and seven moves left return to column 1.
TEST_F(MatrixEditor, ArrowsMoveTheCursorAndKeepItVisible) {
    objects_.SetSize(8);
    editor_.Open(1);
    for (int k = 0; k < 6; ++k)
        editor_.MoveRight();
    EXPECT_EQ(editor_.CurrentColumn(), 7);
    EXPECT_EQ(editor_.FirstVisibleColumn(), 3);
    editor_.MoveRight();
    editor_.MoveRight();
    EXPECT_EQ(editor_.CurrentColumn(), 8);
    for (int k = 0; k < 7; ++k)
        editor_.MoveLeft();
    EXPECT_EQ(editor_.FirstVisibleColumn(), 1);

    objects_.SetSize(2);
    editor_.Open(1);
    // At size 2 the arrows are turned off.
    EXPECT_FALSE(editor_.ArrowsEnabled());
}

}  // namespace
}  // namespace qc
