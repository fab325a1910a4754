// The linear algebra tool's windows in the calculator: the "Linear Algebra"
// window composing and computing operation lines, its menus and files, the
// matrix and vector editor, and how the page, the Extras menu, status files
// and "Clear all" reach them.
#include <QContextMenuEvent>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <filesystem>
#include <vector>

#include "tools/Qc_LInpu.h"
#include "tools/Qc_LinFile.h"
#include "tools/Qc_LinOp.h"
#include "ui/Qc_LinPage.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

namespace fs = std::filesystem;

// Each test gets the calculator in the Advanced layout and a folder of its own under the system's
// temporary folder, named after the running test. The constructor empties and creates that folder,
// and the destructor removes it, so files saved by one test never reach another.
class LinAlgWindows : public WindowTest {
  protected:
    LinAlgWindows() {
        panel->SetLayout(Layout::Advanced);
        // The editor is a modal dialog the tests drive themselves.
        guard->SetOther([](QDialog&) {});
        folder_ = fs::temp_directory_path() /
                  ("qc_linalg_windows_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Anything left under the same name is removed first, so every test starts with an empty
        // folder.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    ~LinAlgWindows() override { fs::remove_all(folder_); }

    // These accessors go through the panel on every call, so they follow whatever page, windows
    // and objects the panel holds at that moment, including after "Clear all" or a load.
    TLinPage& Page() { return *panel->LinPage(); }
    TLinOps& Ops() { return Page().OperationsWindow(); }
    TLinInp& Editor() { return Page().EditorWindow(); }
    LinAlgObjects& Objects() { return panel->Work().linalg; }
    Matrix& A() { return Objects().GetMatrix(LinAlgObjects::kA); }
    Vector& Vec(LinAlgObjects::VectorName v) { return Objects().GetVector(v); }
    // The text of the operations window's line, as it is shown there rather than as the engine
    // holds it.
    QString LineShown() { return Ops().Line()->text(); }
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // Keys typed into the operations window.
    void Keys(const QString& keys) { QTest::keyClicks(&Ops(), keys); }
    // "=" and the target chosen from its menu.
    void Into(const QString& target) {
        Keys(QStringLiteral("="));
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        Choose(*menu, target);
    }
    // Sets matrix a to the identity. After Clear, the loop writes 1 on the diagonal with one-based
    // indices; for size 3 that is (1,1), (2,2) and (3,3).
    void Identity() {
        A().Clear();
        for (int i = 1; i <= A().Size(); ++i)
            A()(i, i) = 1;
    }

    // The test's own folder, made by the constructor and deleted by the destructor; PathOf builds
    // file names inside it.
    fs::path folder_;
};

TEST_F(LinAlgWindows, CreatedHiddenAndOpenedFromThePageAndTheExtrasMenu) {
    EXPECT_FALSE(Ops().isVisible());
    EXPECT_FALSE(Editor().isVisible());
    Page().Button(kTagLinOperations)->click();
    EXPECT_TRUE(Ops().isVisible());
    EXPECT_EQ(Ops().windowTitle(), "Linear Algebra");
    Ops().close();

    // Every submenu of the main popup is searched for the item, so the test does not depend on
    // which submenu holds it. If several match, the last one found is kept.
    QAction* item = nullptr;
    for (QAction* action : panel->MainPopup()->actions()) {
        if (action->menu() == nullptr) continue;
        if (QAction* found = Item(*action->menu(), "&Linear algebra")) item = found;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(Ops().isVisible());

    // Edit on the page: the six objects, each in the editor.
    Page().Button(kTagLinEdit)->click();
    // The page's Edit button pops up a menu naming the three matrices and the three vectors, and
    // choosing one opens the editor on it.
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* action : menu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"a", "b", "c", "u", "v", "w"}));
    Choose(*menu, "v");
    EXPECT_TRUE(Editor().isVisible());
    // The editor's title starts with a space; a vector is edited as a grid with a single row.
    EXPECT_EQ(Editor().windowTitle(), " Vector v");
    EXPECT_EQ(Editor().Grid()->rowCount(), 1);
    Editor().CancelAndClose();
    EXPECT_FALSE(Editor().isVisible());
}

TEST_F(LinAlgWindows, DeterminantOfTheIdentityGoesToAVariable) {
    Identity();
    Page().OpenOperations();
    // With an empty line there is nothing to compute, so "=" starts disabled.
    EXPECT_FALSE(Ops().EqualsButton()->isEnabled());
    Ops().OperatorButton(LinOp::kDet)->click();
    EXPECT_EQ(LineShown(), "det ");
    // Only a matrix can follow det.
    EXPECT_TRUE(Ops().ObjectButton(1)->isEnabled());
    EXPECT_FALSE(Ops().ObjectButton(4)->isEnabled());
    Ops().ObjectButton(1)->click();
    ASSERT_TRUE(Ops().EqualsButton()->isEnabled());
    // The determinant of the identity is 1, and it is stored in calculator variable A.
    Into("A");
    EXPECT_EQ(panel->Work().vars.Get(tk::kVarA), 1);
    EXPECT_EQ(LineShown(), "det a = A");
    // Green after the computation, yellow again after the flash.
    EXPECT_EQ(Ops().Line()->palette().color(QPalette::Window), QColor(0, 255, 0));
    // Waits up to 3000 ms for the flash to end and the line to turn yellow again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Ops().Line()->palette().color(QPalette::Window) == QColor(255, 255, 0); },
        3000));

    // A variable given a value in the calculator can be chosen as soon as
    // the mouse comes back to the window.
    Keys(QStringLiteral("\x1b"));
    // With every variable cleared and the window refreshed, the Variables button has nothing to
    // offer and is disabled.
    panel->Work().vars.ClearAll();
    Ops().Refresh();
    EXPECT_FALSE(Ops().VariablesButton()->isEnabled());
    // A variable two places past A is given 5 while the window is open, and no Refresh is called.
    // The enter event alone must be what enables the button again.
    panel->Work().vars.Set(tk::kVarA + 2, 5);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&Ops(), &enter);
    EXPECT_TRUE(Ops().VariablesButton()->isEnabled());
}

TEST_F(LinAlgWindows, ErrorsLeaveTheTargetUnchanged) {
    // a has a zero row: a ÷ u = w is refused.
    A()(1, 1) = 1;
    A()(2, 2) = 1;
    Vec(LinAlgObjects::kU) = Vector::FromArray(std::vector<Real>{1, 1, 1});
    // A copy of w is kept so the test can check that the refused operation left w exactly as it
    // was.
    const Vector w = Vector::FromArray(std::vector<Real>{7, 8, 9});
    Vec(LinAlgObjects::kW) = w;
    Page().OpenOperations();
    Keys(QStringLiteral("a/u"));
    // The typed "/" appears in the line as the division sign, with spaces around it.
    EXPECT_EQ(LineShown(), QStringLiteral("a \u00F7 u"));
    Into("w");
    // The guard collects error messages in order, so index 0 is the first error of this test and
    // index 1 the second.
    EXPECT_EQ(guard->errors.value(0), "Singular matrix");
    EXPECT_EQ(Vec(LinAlgObjects::kW), w);

    // The cross product needs size 3.
    Ops().SizeButton()->click();
    QMenu* sizes = OpenMenu();
    ASSERT_NE(sizes, nullptr);
    Choose(*sizes, "4");
    // The new size shows on both the window's button, which has an accelerator, and the page's
    // button, which does not.
    EXPECT_EQ(Ops().SizeButton()->text(), "&Size: 4");
    EXPECT_EQ(Page().Button(kTagLinSize)->text(), "Size: 4");
    // Changing the size clears the objects, so 5 is written into w(1) as a marker; it must survive
    // the failed cross product.
    Vec(LinAlgObjects::kW)(1) = 5;
    Keys(QStringLiteral("u"));
    Ops().OperatorButton(LinOp::kCross)->click();
    Keys(QStringLiteral("v"));
    Into("w");
    EXPECT_EQ(guard->errors.value(1), "Size not 3 in cross-product");
    EXPECT_EQ(Vec(LinAlgObjects::kW)(1), 5);
}

TEST_F(LinAlgWindows, OuterAndDotProducts) {
    Vec(LinAlgObjects::kU) = Vector::FromArray(std::vector<Real>{1, 2, 3});
    Vec(LinAlgObjects::kV) = Vector::FromArray(std::vector<Real>{4, 5, 6});
    Page().OpenOperations();
    // A vector times a vector is an outer product, which gives a matrix.
    Keys(QStringLiteral("u*v"));
    // An outer product: only matrices take the result.
    Keys(QStringLiteral("="));
    QMenu* targets = OpenMenu();
    ASSERT_NE(targets, nullptr);
    QStringList items;
    for (QAction* action : targets->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"a", "b", "c"}));
    Choose(*targets, "c");
    EXPECT_EQ(Objects().GetMatrix(LinAlgObjects::kC),
              Outer(Vec(LinAlgObjects::kU), Vec(LinAlgObjects::kV)));

    // u.v is the dot product: 1×4 + 2×5 + 3×6 = 32, stored in variable B.
    Keys(QStringLiteral("u.v"));
    Into("B");
    EXPECT_EQ(panel->Work().vars.Get(tk::kVarA + 1), 32);
    // Backspace takes the result, then the operand; Escape clears, then closes.
    QTest::keyClick(&Ops(), Qt::Key_Backspace);
    QTest::keyClick(&Ops(), Qt::Key_Backspace);
    EXPECT_EQ(LineShown(), QStringLiteral("u \u00B7 "));
    QTest::keyClick(&Ops(), Qt::Key_Escape);
    EXPECT_EQ(LineShown(), "");
    EXPECT_TRUE(Ops().isVisible());
    QTest::keyClick(&Ops(), Qt::Key_Escape);
    EXPECT_FALSE(Ops().isVisible());
}

TEST_F(LinAlgWindows, SizeChangeClearsAndFilesCarryTheirSize) {
    // These marker values must be gone once the size changes.
    Vec(LinAlgObjects::kV)(2) = 3;
    A()(1, 1) = 2;
    Page().OpenOperations();
    Keys(QStringLiteral("a+"));
    Ops().SizeButton()->click();
    QMenu* sizes = OpenMenu();
    ASSERT_NE(sizes, nullptr);
    // Choosing size 5 resizes every object to zero objects of that size and empties the half-typed
    // "a+" line.
    Choose(*sizes, "5");
    EXPECT_EQ(Objects().Size(), 5);
    EXPECT_EQ(A(), Matrix(5));
    EXPECT_EQ(Vec(LinAlgObjects::kV), Vector(5));
    EXPECT_EQ(LineShown(), "");

    // A file of size 4 loaded into a tool of size 3.
    LinAlgObjects four;
    four.SetSize(4);
    four.GetVector(LinAlgObjects::kU)(4) = 7;
    const std::string file = PathOf("four.qli");
    SaveLinAlgFile(file, four);
    // "Clear all" puts the tool back at size 3, so loading the file has to change the size.
    panel->ClearAllCommand();
    EXPECT_EQ(Objects().Size(), 3);
    // The file asker stands in for the file dialog. This one checks that it was called for a load
    // and returns the saved file.
    Ops().SetFileAsker([&](bool save, const QString& title) -> std::optional<QString> {
        EXPECT_FALSE(save);
        EXPECT_EQ(title, "Load vectors and matrices from a text file");
        return QString::fromStdString(file);
    });
    Ops().LoadFile();
    // Loading takes the size from the file; u(1) is 0 because only u(4) was set in the file.
    EXPECT_EQ(Objects().Size(), 4);
    EXPECT_EQ(Vec(LinAlgObjects::kU)(4), 7);
    EXPECT_EQ(Vec(LinAlgObjects::kU)(1), 0);
    EXPECT_EQ(Page().Button(kTagLinSize)->text(), "Size: 4");

    // Saving over it asks first; No asks for another name, Yes replaces.
    std::vector<QString> answers = {QString::fromStdString(file),
                                    QString::fromStdString(PathOf("other"))};
    Ops().SetFileAsker([&](bool save, const QString&) -> std::optional<QString> {
        EXPECT_TRUE(save);
        if (answers.empty()) return std::nullopt;
        const QString next = answers.front();
        answers.erase(answers.begin());
        return next;
    });
    // Answering "No" to the overwrite question makes the window ask for another name. It gets
    // "other" and saves there with ".qli" added.
    guard->SetAnswer("No");
    Ops().SaveFile();
    EXPECT_EQ(guard->questions.value(0), "This file already exists.");
    EXPECT_TRUE(fs::exists(PathOf("other.qli")));
}

TEST_F(LinAlgWindows, EditorAcceptsExpressionsAndHoldsWrongInput) {
    // Object 1 is matrix a.
    Page().OpenEditor(1);
    ASSERT_TRUE(Editor().isVisible());
    EXPECT_EQ(Editor().windowTitle(), " Matrix a");
    QLineEdit& cell = *Editor().CellEdit();
    // Selecting all first makes the typed text replace the cell's "0". The cell accepts the
    // expression 1/3, evaluates it, and the grid shows it with ten decimals.
    cell.selectAll();
    QTest::keyClicks(&cell, "1/3");
    QTest::keyClick(&cell, Qt::Key_Return);
    EXPECT_EQ(A()(1, 1), Real{1} / 3);
    EXPECT_EQ(Editor().Grid()->item(0, 0)->text(), "0.3333333333");

    // A wrong entry: the error, the text kept, the cell held.
    QTest::keyClick(&cell, Qt::Key_Down);
    cell.selectAll();
    QTest::keyClicks(&cell, "2*");
    QTest::keyClick(&cell, Qt::Key_Return);
    ASSERT_FALSE(guard->errors.isEmpty());
    // After the error the cell stays on row index 1, and a later attempt to move up is refused
    // with a second error.
    EXPECT_EQ(Editor().Grid()->currentRow(), 1);
    QTest::keyClick(&cell, Qt::Key_Up);
    EXPECT_EQ(guard->errors.value(1), "Can't leave: wrong input");
    EXPECT_EQ(Editor().Grid()->currentRow(), 1);
    // Escape abandons the edit; the element keeps its value.
    QTest::keyClick(&cell, Qt::Key_Escape);
    EXPECT_EQ(cell.text(), "0");
    EXPECT_TRUE(Editor().isVisible());

    // Cancel after a change asks; No keeps editing, Yes restores.
    guard->SetAnswer("No");
    Editor().CancelAndClose();
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_EQ(guard->questions.value(0), "This will abandon the changes and restore");
    guard->SetAnswer("Yes");
    Editor().CancelAndClose();
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_EQ(A()(1, 1), 0);
}

TEST_F(LinAlgWindows, EditorShowsFiveColumnsAndKeepsItsFormat) {
    Objects().SetSize(8);
    Page().OpenEditor(2);
    QTableWidget& grid = *Editor().Grid();
    // Returns the one-based numbers of the grid columns that are not hidden.
    const auto shown = [&grid] {
        QList<int> columns;
        for (int j = 0; j < grid.columnCount(); ++j)
            if (!grid.isColumnHidden(j)) columns << j + 1;
        return columns;
    };
    EXPECT_EQ(shown(), (QList<int>{1, 2, 3, 4, 5}));
    for (int k = 0; k < 6; ++k)
        Editor().RightButton()->click();
    EXPECT_EQ(shown(), (QList<int>{3, 4, 5, 6, 7}));

    // A right click shows the element in full.
    Objects().GetMatrix(LinAlgObjects::kB)(1, 4) = Real{2} / 3;
    Editor().Refresh();
    const QRect cell = grid.visualItemRect(grid.item(0, 3));
    // The context menu event is sent to the grid's viewport at the cell's centre, with its global
    // position mapped from that point. The editor's menu then shows the value with more digits
    // than the grid's ten decimals.
    QContextMenuEvent click(QContextMenuEvent::Mouse, cell.center(),
                            grid.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid.viewport(), &click);
    ASSERT_NE(Editor().Menu(), nullptr);
    ASSERT_EQ(Editor().Menu()->actions().size(), 1);
    EXPECT_EQ(Editor().Menu()->actions().front()->text(), "0.6666666666666667");
    Editor().Menu()->close();

    // Exponential format redraws the grid, so the zero in (1,1) shows as "0.000000E+00". The
    // choice is kept in the work state as format 2.
    Editor().FormatButton()->click();
    QMenu* formats = OpenMenu();
    ASSERT_NE(formats, nullptr);
    Choose(*formats, "Exponential");
    EXPECT_EQ(grid.item(0, 0)->text(), "0.000000E+00");
    EXPECT_EQ(panel->Work().linAlgFormat, 2);
    Editor().ConfirmAndClose();
    EXPECT_FALSE(Editor().isVisible());
}

TEST_F(LinAlgWindows, ClearAllAndStatusFilesResetTheTool) {
    Page().OpenOperations();
    // "a+b" is left on the line, and w(1) = 4 with the window at 100,150 are what the status file
    // should keep.
    Keys(QStringLiteral("a+b"));
    Objects().GetVector(LinAlgObjects::kW)(1) = 4;
    Ops().move(100, 150);
    const std::string status = PathOf("state.qnc");
    ASSERT_TRUE(panel->SaveStatusFile(status));
    // The window is moved elsewhere before the load, so the position check can only pass if the
    // load moves it back.
    Ops().move(150, 250);
    panel->ClearAllCommand();
    EXPECT_EQ(LineShown(), "");
    EXPECT_EQ(Objects().GetVector(LinAlgObjects::kW)(1), 0);
    // The "u" typed after clearing is dropped by the load, and the "a+b" from before the save is
    // not brought back, so the line ends up empty.
    Keys(QStringLiteral("u"));
    ASSERT_TRUE(panel->LoadStatusFile(status));
    EXPECT_EQ(LineShown(), "");
    EXPECT_EQ(Objects().GetVector(LinAlgObjects::kW)(1), 4);
    // The window goes back to the place the status file keeps.
    EXPECT_EQ(Ops().pos(), QPoint(100, 150));
}

TEST_F(LinAlgWindows, FramelessWindowHasItsDragBarAndF1AsksForHelp) {
    Page().OpenOperations();
    // A framed window keeps its drag bar disabled. Without the frame the bar is enabled and the
    // window stays shown.
    EXPECT_FALSE(Ops().DragBar()->isEnabled());
    Ops().SetFramed(false);
    EXPECT_TRUE(Ops().DragBar()->isEnabled());
    EXPECT_TRUE(Ops().isVisible());
    // The spy records each helpRequested emission; F1 must emit it once, with the topic name as
    // its first argument.
    QSignalSpy help(&Ops(), &TLinOps::helpRequested);
    QTest::keyClick(&Ops(), Qt::Key_F1);
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.at(0).at(0).toString(), "Linear_Algebra");
}

// Pictures of both windows at sizes 3 and 16, from the screen of a virtual
// display (as window_pictures_test.cpp describes):
//
//   QC_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb
//       xvfb-run -a -s "-screen 0 1600x1000x24" build/tests/test_ui_qt
//       --gtest_filter='LinAlgWindows.Pictures'
TEST_F(LinAlgWindows, Pictures) {
    const QString folder = qEnvironmentVariable("QC_SCREENSHOT_DIR");
    // The pictures are taken only when a folder is named in QC_SCREENSHOT_DIR; otherwise the test
    // is skipped.
    if (folder.isEmpty()) GTEST_SKIP() << "QC_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    panel->move(24, 24);
    // The stored linear algebra position is set 16 pixels to the right of the panel's frame, level
    // with its top.
    panel->Work().positions.linAlg = {panel->frameGeometry().right() + 16, 24};
    for (const int n : {3, 16}) {
        Objects().SetSize(n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                A()(i, j) = i == j ? Real{2} : Real{1} / (i + j);
        Page().OpenOperations();
        Keys(QStringLiteral("a/u"));
        // The operations window is made active, and the 400 ms wait lets it finish drawing before
        // the capture.
        QApplication::setActiveWindow(&Ops());
        QTest::qWait(400);
        EXPECT_TRUE(SaveScreenArea(Ops().frameGeometry(), Ops(), folder,
                                   QStringLiteral("linalg-operations-%1").arg(n)));
        Page().OpenEditor(1);
        // The editor is placed 16 pixels below the operations window, so the combined picture
        // shows the panel and both windows without overlap.
        Editor().move(Ops().frameGeometry().left(), Ops().frameGeometry().bottom() + 16);
        QTest::qWait(400);
        EXPECT_TRUE(SaveScreenArea(Editor().frameGeometry(), Editor(), folder,
                                   QStringLiteral("linalg-editor-%1").arg(n)));
        EXPECT_TRUE(SaveScreenArea(
            panel->frameGeometry().united(Ops().frameGeometry()).united(Editor().frameGeometry()),
            *panel, folder, QStringLiteral("linalg-%1").arg(n)));
        // The editor is closed and Escape clears the line, so the next size starts from an empty
        // line.
        Editor().ConfirmAndClose();
        Keys(QStringLiteral("\x1b"));
    }
}

}  // namespace
}  // namespace qc::test
