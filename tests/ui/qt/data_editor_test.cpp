// The data editor window driven by keys and clicks: typing into cells and
// the entry row, wrong input, the buttons and their popups, questions and
// inputs, point files through the column chooser, the status file's
// section, the busy window and the Reseed dialog.
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "graphics/qc_input_qt.h"
#include "mathlib/D_Random.h"
#include "ui/D_BusBee.h"
#include "ui/Qc_StatPage.h"
#include "ui/Qc_dated_qt.h"
#include "ui/Qc_inbox.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

// Window fixture for the data editor. It sets the Advanced layout, a temporary data folder and a
// file chooser. The chooser records each request and answers with answer inside the folder, or
// cancels when answer is empty.
class DataEditorWindow : public WindowTest {
  protected:
    DataEditorWindow() {
        panel->SetLayout(Layout::Advanced);
        panel->SetDataFolder(QFile::encodeName(folder.path()).toStdString());
        panel->SetFileChooser([this](const FileRequest& request) -> std::optional<QString> {
            requests.push_back(request);
            if (answer.isEmpty()) return std::nullopt;
            return folder.filePath(answer);
        });
        // Makes the panel the active window before any keys are sent.
        QApplication::setActiveWindow(panel.get());
    }
    // The editor is a separate tool window, so it is hidden here explicitly.
    ~DataEditorWindow() override { Editor().hide(); }

    TDataEdit& Editor() { return *panel->DataEdit(); }
    CT_XYBuf& Data() { return panel->Work().data; }
    QTableView& Grid() { return *Editor().Grid(); }
    QPushButton& Button(const char* name) { return *Editor().Button(QString::fromLatin1(name)); }

    // Opens the editor through the statistics page button, the same path a user takes.
    void Open() {
        panel->StatPage()->Button(kTagDataEdit)->click();
        Settle();
    }
    // Three passes also run events posted while the earlier ones were handled, such as a popup
    // opened from a click.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Keys to the widget with the focus in the editor (the grid or its cell).
    void Keys(const QString& text) {
        // Sends one character at a time, settling after each: the first key can open the cell
        // editor, and Focused must then send the rest to it.
        for (const QChar c : text) {
            QTest::keyClicks(Focused(), QString(c));
            Settle();
        }
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Focused(), key, modifiers);
        Settle();
    }
    QWidget* Focused() {
        // The cell editor takes the keys while it is visible; otherwise the grid does.
        return Editor().CellEditor()->isVisible() ? static_cast<QWidget*>(Editor().CellEditor())
                                                  : static_cast<QWidget*>(&Grid());
    }
    void GoTo(int row, int column) {
        // Rows and columns are 1-based here, like the editor's labels, while the model's index is
        // 0-based.
        Grid().setCurrentIndex(Grid().model()->index(row - 1, column - 1));
        Settle();
    }
    QString Cell(int row, int column) { return Editor().ShownCell(row, column); }
    QString Label() { return Editor().RowLabel()->text(); }
    void ChooseFrom(const char* button, const QString& item) {
        Button(button).click();
        // The button opens a popup menu, and the test stops if none is open.
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        Choose(*menu, item);
        Settle();
    }
    void Write(const QString& name, const std::string& content) {
        // Binary mode, so files are written and read byte for byte and saved CRLF line ends can be
        // compared.
        std::ofstream(QFile::encodeName(folder.filePath(name)).toStdString(), std::ios::binary)
            << content;
    }
    std::string Read(const QString& name) {
        std::ifstream in(QFile::encodeName(folder.filePath(name)).toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Holds the data and status files; QTemporaryDir removes it with the fixture.
    QTemporaryDir folder;
    // File name the chooser returns, relative to folder; empty makes the chooser cancel.
    QString answer;
    // Every request the chooser saw, so titles, filters and folders can be checked.
    std::vector<FileRequest> requests;
};

TEST_F(DataEditorWindow, EditButtonShowsTheToolWindow) {
    QPushButton& edit = *panel->StatPage()->Button(kTagDataEdit);
    EXPECT_TRUE(edit.isEnabled());
    Open();
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_EQ(Editor().windowTitle(), "Data Editor");
    EXPECT_TRUE(Editor().windowFlags().testFlag(Qt::Tool));
    // In X mode there is one column, and with no data the only row is the entry row, labelled #1
    // of 0.
    EXPECT_EQ(Grid().model()->columnCount(), 1);
    EXPECT_EQ(Grid().model()->rowCount(), 1);  // the entry row
    EXPECT_EQ(Label(), "#1 of 0");
    EXPECT_EQ(Button("xFile").toolTip(), "Load or save data");
    EXPECT_EQ(Button("xLimits").toolTip(), "Delete data out of lmits");
    // With no points, sort, delete, swap and undo are off while insert stays on.
    EXPECT_FALSE(Button("xSort").isEnabled());
    EXPECT_FALSE(Button("xDelete").isEnabled());
    EXPECT_TRUE(Button("xInsert").isEnabled());
    EXPECT_FALSE(Button("xSwap").isEnabled());
    EXPECT_FALSE(Button("xUndo").isEnabled());
    // Escape closes it when nothing is being typed.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Editor().isVisible());
}

TEST_F(DataEditorWindow, TypingIntoTheEntryRowAppends) {
    Open();
    // A is set so an entry can be an expression: A*2 gives 42.
    panel->Work().vars.Set(tk::kVarA, 21);
    Keys("1.5");
    EXPECT_TRUE(Editor().CellEditor()->isVisible());
    // Return on the entry row appends the typed value as point 1.
    Key(Qt::Key_Return);
    EXPECT_EQ(Data().Count(), 1);
    EXPECT_EQ(Data().GetX(1), 1.5L);
    EXPECT_EQ(Cell(1, 1), "1.5");
    // Down on the entry row: the edit is accepted and the cursor moves on.
    Key(Qt::Key_Down);
    EXPECT_EQ(Label(), "#2 of 1");
    Keys("A*2");
    Key(Qt::Key_Down);
    EXPECT_EQ(Data().Count(), 2);
    EXPECT_EQ(Data().GetX(2), 42);
    EXPECT_EQ(Label(), "#3 of 2");
    // Two points plus the entry row make three rows.
    EXPECT_EQ(Grid().model()->rowCount(), 3);
    EXPECT_TRUE(Button("xSort").isEnabled());
    EXPECT_TRUE(guard->errors.isEmpty());
}

TEST_F(DataEditorWindow, UnchangedTextKeepsTheFullValueAndQuestionMarkIsBad) {
    Data().Append(1.0L / 3, 0);
    Data().Append(2, 0);
    Open();
    // The cell shows ten decimals, but an edit opened with F2 and closed unchanged keeps the
    // stored 1/3 rather than the shown text.
    EXPECT_EQ(Cell(1, 1), "0.3333333333");
    Key(Qt::Key_F2);
    Key(Qt::Key_Return);
    EXPECT_EQ(Data().GetX(1), 1.0L / 3);
    GoTo(2, 1);
    // A question mark stores a bad value shown as ?, and Purge removes bad points, leaving one.
    Keys("?");
    Key(Qt::Key_Return);
    EXPECT_TRUE(IsBadValue(Data().GetX(2)));
    EXPECT_EQ(Cell(2, 1), "?");
    Button("xPurge").click();
    Settle();
    EXPECT_EQ(Data().Count(), 1);
    EXPECT_EQ(Label(), "#1 of 1");
}

TEST_F(DataEditorWindow, WrongInputHoldsTheCell) {
    Data().Append(1, 0);
    Data().Append(2, 0);
    Open();
    // 1+ is not a complete expression. It gives one error, the cell editor stays open with the
    // text, and the point keeps its value.
    Keys("1+");
    Key(Qt::Key_Return);
    ASSERT_EQ(guard->errors.size(), 1);
    EXPECT_TRUE(Editor().CellEditor()->isVisible());
    EXPECT_EQ(Editor().CellEditor()->EngineText(), "1+");
    EXPECT_EQ(Data().GetX(1), 1);
    // Moving away is refused; so is a button.
    Key(Qt::Key_Down);
    // The refused move is a second error with its own message, and the row label does not move.
    ASSERT_EQ(guard->errors.size(), 2);
    EXPECT_EQ(guard->errors.back(), "Can't leave: wrong input");
    EXPECT_EQ(Label(), "#1 of 2");
    Button("xInsert").click();
    Settle();
    EXPECT_EQ(guard->errors.back(), "Can't leave: wrong input");
    EXPECT_EQ(Data().Count(), 2);
    // Corrected, Down takes it.
    Keys("5");
    Key(Qt::Key_Down);
    EXPECT_EQ(Data().GetX(1), 6);  // 1+5
    EXPECT_EQ(Label(), "#2 of 2");
    // Escape gives up an edit and restores the cell.
    Keys("99");
    // Escape inside an edit cancels only the edit; unlike Escape with nothing typed, the window
    // stays open.
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_EQ(Cell(2, 1), "2");
    EXPECT_EQ(Data().GetX(2), 2);
}

TEST_F(DataEditorWindow, DeleteKeyAndUndoBeforeTheCurrentRow) {
    for (const Real x : {1, 2, 3, 4})
        Data().Append(x, 0);
    Open();
    GoTo(2, 1);
    // Deleting row 2 removes the value 2 from 1, 2, 3, 4, leaving 1, 3, 4.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Data().Count(), 3);
    EXPECT_TRUE(Button("xUndo").isEnabled());
    GoTo(3, 1);
    // Undo puts the deleted point back before the current row 3, not where it was: 1, 3, 2, 4.
    // Undo is then off.
    Button("xUndo").click();
    Settle();
    EXPECT_EQ(Data().GetX(3), 2);
    EXPECT_EQ(Data().GetX(4), 4);
    EXPECT_FALSE(Button("xUndo").isEnabled());
    // Insert key: a bad point before the current row.
    Key(Qt::Key_Insert);
    // The bad point goes in at row 3, making five points.
    EXPECT_EQ(Data().Count(), 5);
    EXPECT_EQ(Cell(3, 1), "?");
    // Delete is disabled on the entry row.
    GoTo(6, 1);
    // After five points, row 6 is the entry row; the Delete key does nothing there.
    EXPECT_FALSE(Button("xDelete").isEnabled());
    Key(Qt::Key_Delete);
    EXPECT_EQ(Data().Count(), 5);
}

TEST_F(DataEditorWindow, XYModeSortSwapAndPopups) {
    // XY mode adds the Y column; the points are (2,10), (1,30) and (3,20).
    Data().SetMode(BufMode::XY, true);
    Data().Append(2, 10);
    Data().Append(1, 30);
    Data().Append(3, 20);
    Open();
    EXPECT_EQ(Grid().model()->columnCount(), 2);
    EXPECT_EQ(Grid().model()->headerData(1, Qt::Horizontal).toString(), "Y");
    EXPECT_TRUE(Button("xSwap").isEnabled());
    GoTo(2, 2);
    // Sorting by Y gives (2,10), (3,20), (1,30) and moves the cursor back to row 1.
    ChooseFrom("xSort", "By &Y");
    EXPECT_EQ(Data().GetY(1), 10);
    EXPECT_EQ(Data().GetY(3), 30);
    EXPECT_EQ(Label(), "#1 of 3");
    // Swap exchanges X and Y, so the first point becomes (10,2).
    Button("xSwap").click();
    Settle();
    EXPECT_EQ(Data().GetX(1), 10);
    EXPECT_EQ(Data().GetY(1), 2);
    // Space shows the value popup.
    Key(Qt::Key_Space);
    QMenu* popup = OpenMenu();
    ASSERT_NE(popup, nullptr);
    // The popup names the column and point number and shows the value at full precision.
    EXPECT_EQ(popup->actions().value(0)->text(), "x#1 :       10.0000000000000000");
    popup->close();
    // So does a left click on a cell holding a good value.
    const QRect second = Grid().visualRect(Grid().model()->index(1, 1));
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    Settle();
    popup = OpenMenu();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->actions().value(0)->text(), "y#2 :        3.0000000000000000");
    popup->close();
    EXPECT_EQ(Label(), "#2 of 3");
    // Duplicates by X and Y.
    Data().Append(10, 2);
    ChooseFrom("xDupes", "Same X &and Y");
    EXPECT_EQ(Data().Count(), 3);
}

TEST_F(DataEditorWindow, FormatPopupAndModeQuestion) {
    Data().Append(0.5L, 0);
    Open();
    ChooseFrom("xFormat", "Exponential");
    // Exponential shows 0.5 as 5.000000E-01 and is kept in the work state; Fixed Point shows ten
    // decimals.
    EXPECT_EQ(Cell(1, 1), "5.000000E-01");
    EXPECT_EQ(panel->Work().dataEditor.format, kDataExponential);
    ChooseFrom("xFormat", "Fixed Point");
    EXPECT_EQ(Cell(1, 1), "0.5000000000");
    // Answering No to clearing still switches to XY mode but keeps the point, with its Y bad.
    guard->SetAnswer("No");
    Button("xMode").click();
    Settle();
    ASSERT_EQ(guard->questions.size(), 1);
    EXPECT_EQ(guard->questions.front(), "Do you wish to clear the data buffer");
    EXPECT_EQ(Data().Mode(), BufMode::XY);
    EXPECT_EQ(Data().Count(), 1);
    EXPECT_EQ(Grid().model()->columnCount(), 2);
    EXPECT_EQ(Cell(1, 2), "?");
    EXPECT_EQ(panel->StatPage()->Button(kTagDataMode)->text(), "XY");
    // The statistics page's mode button runs the same command.
    guard->SetAnswer("Yes");
    // Yes switches back to X mode and empties the buffer.
    panel->StatPage()->Button(kTagDataMode)->click();
    Settle();
    EXPECT_EQ(Data().Mode(), BufMode::X);
    EXPECT_EQ(Data().Count(), 0);
    EXPECT_EQ(Grid().model()->columnCount(), 1);
}

TEST_F(DataEditorWindow, SizeClearAndLimits) {
    Data().Append(1, 0);
    Open();
    // Refused, then the box opens again proposing the capacity: cancelled.
    QStringList offered;
    // The first input box proposes the count, 1, and is answered with 70000. That is refused, and
    // the box opens again proposing 65535; this second box is rejected.
    guard->SetOther([&offered](QDialog& dialog) {
        auto* box = qobject_cast<TInBox*>(&dialog);
        if (box == nullptr || !offered.isEmpty()) {
            if (box != nullptr) offered << box->Edit().text();
            dialog.reject();
            return;
        }
        offered << box->Edit().text();
        box->Edit().setText("70000");
        box->Edit().setModified(true);
        QTest::keyClick(&box->Edit(), Qt::Key_Return);
    });
    Button("xSize").click();
    Settle();
    ASSERT_FALSE(guard->errors.isEmpty());
    EXPECT_EQ(guard->errors.front(), "Not enough room in buffer");
    EXPECT_EQ(offered, (QStringList{"1", "65535"}));
    EXPECT_EQ(Data().Count(), 1);
    guard->errors.clear();
    // Size 4 grows the buffer, and the new points are bad.
    AnswerInput("4");
    Button("xSize").click();
    Settle();
    EXPECT_EQ(Data().Count(), 4);
    EXPECT_EQ(Cell(4, 1), "?");
    // The statistics page's count button runs the same input; -1 is refused and the size stays.
    AnswerInput("-1");
    panel->StatPage()->Button(kTagDataCount)->click();
    Settle();
    EXPECT_EQ(guard->errors.value(0), "Illegal value on input");
    EXPECT_EQ(Data().Count(), 4);

    // The points are now 1, 5, 1.5 and a bad one; limits 1 to 2 keep 1 and 1.5.
    Data().SetPoint(2, 5, 0);
    Data().SetPoint(3, 1.5L, 0);
    bool answered = false;
    guard->SetOther([&answered](QDialog& dialog) {
        auto* box = qobject_cast<TLimitsBox*>(&dialog);
        if (box != nullptr && !answered) {
            answered = true;
            // In X mode, field 2 is shown and field 3 is not.
            EXPECT_TRUE(box->Field(2)->isVisible());
            EXPECT_FALSE(box->Field(3)->isVisible());
            for (const auto& [field, text] : {std::pair{1, "1"}, std::pair{2, "2"}}) {
                box->Field(field)->selectAll();
                QTest::keyClicks(box->Field(field), QString::fromLatin1(text));
            }
            box->OkButton()->click();
        } else {
            dialog.reject();
        }
    });
    // Two points remain, and the limits are kept as valid in the work state.
    Button("xLimits").click();
    Settle();
    EXPECT_EQ(Data().Count(), 2);
    EXPECT_EQ(Data().GetX(2), 1.5L);
    EXPECT_TRUE(panel->Work().dataEditor.limits.valid);

    // With warnings on, Clear asks first: No keeps the data and Yes empties it.
    Settings([](WindowSettings& s) { s.warnings = true; });
    guard->SetAnswer("No");
    Button("xClear").click();
    Settle();
    EXPECT_EQ(guard->questions.back(), "All data in the buffer will be lost.");
    EXPECT_EQ(Data().Count(), 2);
    guard->SetAnswer("Yes");
    Button("xClear").click();
    Settle();
    EXPECT_EQ(Data().Count(), 0);
}

TEST_F(DataEditorWindow, LoadThroughTheColumnChooserAndSave) {
    // Three columns in two rows with a comment line between, using spaces, semicolons and commas
    // as separators.
    Write("table.txt", "1 2 3\n: a comment\n4;5,6\n");
    Data().SetMode(BufMode::XY, true);
    Data().Append(9, 9);
    Open();
    answer = "table.txt";
    QStringList asked;
    guard->SetOther([&asked](QDialog& dialog) {
        if (auto* columns = qobject_cast<TColSel*>(&dialog)) {
            asked << columns->XField()->text() << columns->YField()->text();
            columns->XField()->setText("3");
            columns->YField()->setText("1");
            QTest::keyClick(columns->XField(), Qt::Key_Return);
        } else {
            dialog.reject();
        }
    });
    // Yes to the question before loading drops the old (9,9) point.
    guard->SetAnswer("Yes");  // clear first
    ChooseFrom("xFile", "&Load");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().title, "Load data buffer from a text file");
    EXPECT_EQ(requests.back().filter, "XY Files (*.xy)|*.xy|All Files (*.*)|*.*");
    EXPECT_EQ(requests.back().folder, folder.path());
    EXPECT_EQ(guard->questions.value(0), "Clear the buffer before loading new data?");
    // The chooser proposes columns 1 and 2; the test picks X from column 3 and Y from column 1. So
    // rows 1 2 3 and 4 5 6 give (3,1) and (6,4).
    EXPECT_EQ(asked, (QStringList{"1", "2"}));
    ASSERT_EQ(Data().Count(), 2);
    EXPECT_EQ(Data().GetX(1), 3);
    EXPECT_EQ(Data().GetY(1), 1);
    EXPECT_EQ(Data().GetX(2), 6);
    EXPECT_EQ(Data().GetY(2), 4);
    EXPECT_EQ(Cell(2, 1), "6");

    // A point file is read without asking, appended on No.
    Write("more.xy", "7 8\n");
    answer = "more.xy";
    asked.clear();
    // No to clearing appends 7 8 to the two loaded points.
    guard->SetAnswer("No");
    ChooseFrom("xFile", "&Load");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(Data().Count(), 3);

    // The name has no extension: saving adds .xy and writes one point per line, ending each with
    // CRLF.
    answer = "saved";
    ChooseFrom("xFile", "&Save");
    EXPECT_EQ(requests.back().title, "Save data buffer to a text file");
    EXPECT_EQ(requests.back().filter, "XY Files|*.xy");
    EXPECT_EQ(requests.back().fileName, "*.xy");
    EXPECT_EQ(Read("saved.xy"), "3 1\r\n6 4\r\n7 8\r\n");
    EXPECT_TRUE(guard->errors.isEmpty()) << guard->errors.join("; ").toStdString();
}

TEST_F(DataEditorWindow, ColumnChooserRefusesAnEmptyField) {
    // The chooser is asked directly; Ask returns true when accepted and fills the column numbers.
    TColSel& columns = Editor().ColumnChooser();
    guard->SetOther([&columns](QDialog& dialog) {
        if (&dialog != &columns) {
            dialog.reject();
            return;
        }
        // The first time, the X field holds 1; emptying it and pressing OK gives an error and
        // keeps the box open.
        if (columns.XField()->text() == "1") {
            columns.XField()->clear();
            columns.OkButton()->click();  // refused: the error, the box stays
            // The typing is deferred by a timer so it runs from the box's own event loop once this
            // handler returns.
            QTimer::singleShot(100, &columns, [&columns] {
                // Only digits go in.
                QTest::keyClicks(columns.XField(), "a2-");
                QTest::keyClick(columns.XField(), Qt::Key_Return);
            });
        }
    });
    int x = 0;
    int y = 0;
    // false asks for X only, so the Y field is hidden; of the typed a2-, only the 2 is taken.
    ASSERT_TRUE(columns.Ask(false, x, y));
    EXPECT_EQ(guard->errors.value(0), "Missing value on input");
    EXPECT_EQ(x, 2);
    EXPECT_FALSE(columns.YField()->isVisible());
}

TEST_F(DataEditorWindow, GridFollowsChangesMadeElsewhereAndBusyDisablesIt) {
    Open();
    Data().Append(7, 0);
    Data().Append(8, 0);
    Data().Resize(2);  // Append alone announces nothing; the next change does
    // Two points plus the entry row, with the cursor still on row 1.
    EXPECT_EQ(Grid().model()->rowCount(), 3);
    EXPECT_EQ(Cell(2, 1), "8");
    EXPECT_EQ(Label(), "#1 of 2");
    Data().Clear();
    // Clearing elsewhere leaves only the entry row.
    EXPECT_EQ(Grid().model()->rowCount(), 1);

    // The editor is disabled while a computation runs and enabled again when it ends.
    windows->Busy().BeginComputation();
    EXPECT_FALSE(Editor().isEnabled());
    windows->Busy().EndComputation(false);
    EXPECT_TRUE(Editor().isEnabled());
}

TEST_F(DataEditorWindow, StatusFileKeepsPositionFormatAndLimits) {
    Open();
    // Position, format and limits all go into the status file, with the exponential format written
    // as Format=2 in the [DataBuffer] section.
    Editor().move(140, 120);
    Settle();
    const QPoint place = Editor().pos();
    ChooseFrom("xFormat", "Exponential");
    TRangeInp& limits = panel->Work().dataEditor.limits;
    limits.Value(1) = -1;
    limits.Value(2) = 5;
    limits.Value(3) = 0;
    limits.Value(4) = 1;
    limits.valid = true;
    const std::string path = QFile::encodeName(folder.filePath("s.qnc")).toStdString();
    ASSERT_TRUE(panel->SaveStatusFile(path));
    const std::string text = Read("s.qnc");
    EXPECT_NE(text.find("[DataBuffer]"), std::string::npos);
    EXPECT_NE(text.find("Format=2"), std::string::npos) << text;

    // All three are changed before loading so the load has something to restore.
    ChooseFrom("xFormat", "Default");
    limits.valid = false;
    Editor().move(300, 300);
    ASSERT_TRUE(panel->LoadStatusFile(path));
    Settle();
    EXPECT_EQ(panel->Work().dataEditor.format, kDataExponential);
    EXPECT_EQ(Editor().Model().Format(), kDataExponential);
    EXPECT_TRUE(limits.valid);
    EXPECT_EQ(limits.Value(2), 5);
    EXPECT_EQ(panel->Work().positions.dataEditor.x, place.x());
    EXPECT_EQ(panel->Work().positions.dataEditor.y, place.y());
    // Loading restores the format, limits and position in the work state and applies them to the
    // open editor.
    EXPECT_EQ(Editor().pos(), place);
}

// The editor is built when first opened: a status file loaded before must
// reach it, and one saved before must keep what the loaded one gave.
TEST_F(DataEditorWindow, AStatusLoadedBeforeTheEditorIsFirstOpenedStillReachesIt) {
    Open();
    Editor().move(140, 120);
    Settle();
    const QPoint place = Editor().pos();
    ChooseFrom("xFormat", "Exponential");
    const std::string path = QFile::encodeName(folder.filePath("s.qnc")).toStdString();
    const std::string again = QFile::encodeName(folder.filePath("again.qnc")).toStdString();
    ASSERT_TRUE(panel->SaveStatusFile(path));

    // A second panel whose editor has not been built: loading and saving still carry the format
    // through, and findChild confirms no editor exists.
    TCalPanel started(*windows);
    started.ApplySettings(panel->Settings());
    ASSERT_TRUE(started.LoadStatusFile(path));
    ASSERT_TRUE(started.SaveStatusFile(again));
    EXPECT_EQ(started.findChild<TDataEdit*>(), nullptr);
    EXPECT_NE(Read("again.qnc").find("Format=2"), std::string::npos);

    started.show();
    TDataEdit& editor = *started.DataEdit();
    // When the editor is first shown, it takes the loaded position and format.
    editor.ShowEditor();
    Settle();
    EXPECT_EQ(editor.pos(), place);
    EXPECT_EQ(editor.Model().Format(), kDataExponential);
    editor.hide();
}

TEST_F(DataEditorWindow, BorderlessFrameHasTheDragBar) {
    Open();
    // With the full frame the drag bar is hidden; turning full off makes the window frameless and
    // shows the bar.
    EXPECT_FALSE(Editor().DragBar()->isVisible());
    Settings([](WindowSettings& s) { s.full = false; });
    EXPECT_TRUE(Editor().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(Editor().DragBar()->isVisible());
    EXPECT_EQ(Editor().DragBar()->toolTip(), "Click and Drag Here");
}

TEST_F(DataEditorWindow, ReseedAsksForTheSeed) {
    // AnswerInput supplies the seed; 1 is accepted and becomes the random state.
    AnswerInput("1");
    panel->ReseedCommand();
    EXPECT_EQ(RandomState(), 1u);
    // 2147483647 is refused with an error, and the state stays 1.
    AnswerInput("2147483647");
    panel->ReseedCommand();
    EXPECT_EQ(guard->errors.value(0), "This is not a legal value");
    EXPECT_EQ(RandomState(), 1u);
    // Restores the random generators so later tests are not left with this state.
    ResetRandomGenerators();
}

}  // namespace
}  // namespace qc::test

namespace qc::test {
namespace {

// A full buffer opens, scrolls and sorts inside the busy window's bracket
// (its speed is data_bench's SortByX).
TEST_F(DataEditorWindow, FullBufferOpensScrollsAndSorts) {
    // Fills the buffer to kMaxCapacity from a fixed seed, so the data is the same on every run.
    CT_XYBuf& data = Data();
    std::uint64_t seed = 12345;
    for (int i = 0; i < CT_XYBuf::kMaxCapacity; ++i) {
        // Each step multiplies and adds fixed 64-bit constants; unsigned arithmetic wraps modulo
        // 2^64.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The 53 bits left after the shift, divided by 2^53, give a fraction below 1, which is
        // stretched to values from -1e6 up to 1e6.
        data.Append(static_cast<Real>(seed >> 11) / 9007199254740992.0L * 2e6L - 1e6L, 0);
    }
    // Append alone does not notify the grid, so resizing to the same count announces the new
    // points.
    data.Resize(data.Count());
    Open();
    EXPECT_EQ(Grid().model()->rowCount(), CT_XYBuf::kMaxCapacity);  // full: no entry row
    QScrollBar* bar = Grid().verticalScrollBar();
    // Scrolls through the whole range in 21 even steps, repainting each one, then pages back up 50
    // times.
    for (int step = 0; step <= 20; ++step) {
        bar->setValue(bar->maximum() * step / 20);
        Grid().viewport()->repaint();
    }
    for (int i = 0; i < 50; ++i) {
        QTest::keyClick(&Grid(), Qt::Key_PageUp);
    }
    Settle();
    int begun = 0;
    // Counts computation starts, so the sort is seen to run inside exactly one busy bracket; the
    // busy window has stopped running afterwards.
    QObject::connect(&windows->Busy(), &TBusyBee::computationStarted, [&begun] { ++begun; });
    Button("xSort").click();
    Settle();
    EXPECT_EQ(begun, 1);  // the busy window's bracket
    EXPECT_FALSE(windows->Busy().Running());
    // Every neighbouring pair must be in order, and the cursor goes back to row 1 of 65535.
    for (int i = 2; i <= data.Count(); ++i)
        ASSERT_LE(data.GetX(i - 1), data.GetX(i));
    EXPECT_EQ(Label(), "#1 of 65535");
}

}  // namespace
}  // namespace qc::test
