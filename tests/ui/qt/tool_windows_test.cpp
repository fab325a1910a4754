// The extras tool windows as the user drives them: the polynomial roots
// window, the computer math panel, the Extras menu, the frame setting, the
// calculator window's minimizing, and their state in a status file (the
// linear algebra window follows the calculator window the same way).
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include "tools/Qc_Hexer_qt.h"
#include "tools/Qc_LinOp.h"
#include "tools/Qc_Root_qt.h"
#include "ui/Qc_LinPage.h"
#include "ui/Qc_ToolWins.h"
#include "ui/w_inifil.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

// The engine character that the roots list puts after "Im1=" for a conjugate pair.
constexpr char kPlusMinus = '\xB1';

// Fixture that reaches the tool windows through the calculator window. Each Show helper triggers
// the tool's item in the Extras menu and makes that tool the active window, so simulated keys go
// to it.
class ToolWindowTest : public WindowTest {
  protected:
    TRootPanel& Roots() { return panel->Tools().Roots(); }
    THexPan& Hexer() { return panel->Tools().Hexer(); }
    TLinOps& LinAlg() { return panel->LinPage()->OperationsWindow(); }
    // Finds the Extras submenu of the main popup by its caption. If none is found, it throws, and
    // the test fails on the exception instead of dereferencing null.
    QMenu& Extras() {
        for (QAction* action : panel->MainPopup()->actions()) {
            if (action->menu() != nullptr && action->text() == QStringLiteral("E&xtras"))
                return *action->menu();
        }
        throw std::logic_error("no Extras menu");
    }

    void ShowLinAlg() {
        Item(Extras(), QStringLiteral("&Linear algebra"))->trigger();
        QApplication::setActiveWindow(&LinAlg());
    }

    // ---- Roots ----
    void ShowRoots() {
        Item(Extras(), QStringLiteral("&Polynomial roots"))->trigger();
        QApplication::setActiveWindow(&Roots());
    }
    // The editor of the roots grid's current cell.
    QLineEdit& Cell() { return *Roots().CellEditor(); }
    // Types an entry into the current cell and leaves it with a key.
    void Enter(const QString& text, Qt::Key leaveBy = Qt::Key_Return) {
        Cell().selectAll();
        QTest::keyClicks(&Cell(), text);
        QTest::keyClick(&Cell(), leaveBy);
    }
    // Row k holds the coefficient ck of t^k: rows 0 and 2 set to 1 give t² + 1. The ASSERT stops
    // the entry if the model refused the move.
    void Coefficient(int row, const QString& text) {
        Roots().GoToRow(row);
        ASSERT_EQ(Roots().Model().CurrentRow(), row);
        Enter(text);
    }
    // Converts each roots list line to engine form, so tests compare it with engine characters
    // such as kTimes and kPlusMinus.
    std::vector<std::string> RootLines() {
        std::vector<std::string> lines;
        for (int i = 0; i < Roots().RootsList()->count(); ++i)
            lines.push_back(DisplayToEngine(Roots().RootsList()->item(i)->text()));
        return lines;
    }

    // ---- Computer math ----
    void ShowHexer() {
        Item(Extras(), QStringLiteral("&Computer math"))->trigger();
        QApplication::setActiveWindow(&Hexer());
    }
    // Typed keys and single keys both go to the computer math line.
    void HexType(const QString& keys) { QTest::keyClicks(Hexer().Line(), keys); }
    void HexKey(Qt::Key key) { QTest::keyClick(Hexer().Line(), key); }
    // The stack engine behind the computer math window; Entry(1) is the top.
    const HexCal& Engine() { return Hexer().Model().Engine(); }
    // Closes the menu first and then triggers the action directly, so the command runs with no
    // popup open.
    void ChooseFrom(QMenu& menu, const QString& item) {
        QAction* action = Item(menu, item);
        ASSERT_NE(action, nullptr) << item.toStdString();
        menu.close();
        action->trigger();
    }
};

// ---- Polynomial roots -------------------------------------------------------------

TEST_F(ToolWindowTest, TheExtrasMenuOpensEveryTool) {
    // Each tool item in Extras is enabled, and opening the roots and computer math tools shows
    // each with its title.
    for (const char* item : {"&Linear algebra", "&Polynomial roots", "&Computer math"})
        EXPECT_TRUE(Item(Extras(), QString::fromLatin1(item))->isEnabled()) << item;
    ShowRoots();
    EXPECT_TRUE(Roots().isVisible());
    EXPECT_EQ(Roots().windowTitle(), QStringLiteral("Polynomial Roots"));
    ShowHexer();
    EXPECT_TRUE(Hexer().isVisible());
    EXPECT_EQ(Hexer().windowTitle(), QStringLiteral("Computer Math"));
}

// A constant alone gives degree 0, so there is no equation to show and Solve stays off.
TEST_F(ToolWindowTest, OnlyAConstantTermLeavesTheEquationEmptyAndSolveDisabled) {
    ShowRoots();
    Coefficient(0, QStringLiteral("5"));
    EXPECT_EQ(Roots().Grid()->item(0, 1)->text(), QStringLiteral("5"));
    EXPECT_TRUE(Roots().EquationLine()->text().isEmpty());
    EXPECT_FALSE(Roots().SolveButton()->isEnabled());
}

// t² + 1 has no real roots, so the list holds one conjugate pair: Re1 and Im1 = ±1. The equation
// line turns green at the solve.
TEST_F(ToolWindowTest, TSquaredPlusOneGivesAPairWithThePlusMinusSign) {
    ShowRoots();
    Coefficient(0, QStringLiteral("1"));
    Coefficient(2, QStringLiteral("1"));
    EXPECT_EQ(DisplayToEngine(Roots().EquationLine()->text()),
              "c2" + kTimes + "t^2+c1" + kTimes + "t+c0 = 0");
    ASSERT_TRUE(Roots().SolveButton()->isEnabled());
    Roots().SolveButton()->click();
    EXPECT_TRUE(guard->errors.isEmpty()) << guard->errors.join('|').toStdString();
    EXPECT_EQ(Roots().Model().State().realRoots, 0);
    const std::vector<std::string> lines = RootLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 4), "Re1=");
    EXPECT_EQ(lines[1].substr(0, 5), std::string("Im1=") + kPlusMinus);
    EXPECT_EQ(lines[1].substr(5), "1.0000000000000");
    const auto textColor = [](QWidget* widget) { return widget->palette().color(QPalette::Text); };
    EXPECT_EQ(textColor(Roots().EquationLine()), QColor(0, 255, 0));
    // The equation line turns back to yellow a second later.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return textColor(Roots().EquationLine()) == QColor(255, 255, 0); }, 5000));

    // A changed coefficient greys the roots until the next solve.
    Coefficient(0, QStringLiteral("1/3"));
    EXPECT_EQ(Roots().Model().RootsShade(), RootShade::kGrey);
    EXPECT_EQ(textColor(Roots().RootsList()), QColor(128, 128, 128));
    // 1/3 is evaluated on entry, so the cell shows its decimal value, starting 0.3333.
    EXPECT_EQ(Roots().Grid()->item(0, 1)->text().left(6), QStringLiteral("0.3333"));
    Roots().SolveButton()->click();
    EXPECT_EQ(Roots().Model().RootsShade(), RootShade::kGreen);
}

// "2*" is incomplete. Leaving it by Down shows one error and keeps row 1 with the text, marked
// wrong.
TEST_F(ToolWindowTest, AnIncompleteEntryHoldsTheCursorInItsCellAndRefusesToClose) {
    ShowRoots();
    Roots().GoToRow(1);
    Enter(QStringLiteral("2*"), Qt::Key_Down);
    ASSERT_EQ(guard->errors.size(), 1);
    EXPECT_EQ(Roots().Model().CurrentRow(), 1);
    EXPECT_TRUE(Roots().Model().Entry().Wrong());
    EXPECT_EQ(DisplayToEngine(Cell().text()), "2" + kTimes);

    // Another row by the mouse, then closing: both refused.
    Roots().GoToRow(3);
    // Moving to another row is refused with the can't-leave error, and so is closing the window.
    EXPECT_EQ(Roots().Model().CurrentRow(), 1);
    ASSERT_EQ(guard->errors.size(), 2);
    EXPECT_EQ(guard->errors.back(), QString::fromLatin1(CellEntry::kCantLeave));
    Roots().close();
    EXPECT_TRUE(Roots().isVisible());

    // Escape gives the old value back; a second Escape closes the window.
    QTest::keyClick(&Cell(), Qt::Key_Escape);
    EXPECT_FALSE(Roots().Model().Entry().Wrong());
    EXPECT_TRUE(Cell().text().isEmpty());
    QTest::keyClick(&Cell(), Qt::Key_Escape);
    EXPECT_FALSE(Roots().isVisible());
}

TEST_F(ToolWindowTest, ARootIsStoredFromTheVariableMenuAndTheValueMenusShowValues) {
    // t - 6 = 0 has one root, t1 = 6. The variable menu lists 23 names from A, and choosing G
    // stores the root in code kVarA+5.
    ShowRoots();
    Coefficient(0, QStringLiteral("-6"));
    Coefficient(1, QStringLiteral("1"));
    Roots().SolveButton()->click();
    ASSERT_EQ(RootLines().size(), 1u);
    EXPECT_EQ(RootLines()[0].substr(0, 4), " t1=");

    Roots().OpenVariableMenu(0, Roots().mapToGlobal(QPoint(0, 0)));
    QMenu& variables = *Roots().VariableMenu();
    EXPECT_EQ(variables.actions().front()->text(), QStringLiteral("A"));
    EXPECT_EQ(variables.actions().size(), 23);
    ChooseFrom(variables, QStringLiteral("G"));
    EXPECT_EQ(panel->Work().vars.Get(tk::kVarA + 5), 6.0L);

    // The root popup shows t1 with its value, and the cell popup names c0.
    Roots().OpenRootPopup(0, Roots().mapToGlobal(QPoint(0, 0)));
    const QString popup = Roots().ValueMenu()->actions().front()->text();
    EXPECT_EQ(popup.left(5), QStringLiteral(" t1= "));
    EXPECT_EQ(popup.mid(5).trimmed().left(2), QStringLiteral("6."));
    Roots().ValueMenu()->close();
    Roots().OpenCellPopup(0, Roots().mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(Roots().ValueMenu()->actions().front()->text().left(5), QStringLiteral("c0 : "));
    Roots().ValueMenu()->close();
}

// ---- Computer math --------------------------------------------------------------------

TEST_F(ToolWindowTest, FFTypedInHexadecimalThenPlusPushesItAndAdds) {
    // "1" Return pushes 1. Typing "ff" then "+" pushes 0xff and adds, leaving the single entry
    // 0x100, shown as two four-digit groups. With one entry, Pop is on and Swap is off.
    ShowHexer();
    HexType(QStringLiteral("1"));
    HexKey(Qt::Key_Return);
    HexType(QStringLiteral("ff+"));
    ASSERT_EQ(Engine().Count(), 1);
    EXPECT_EQ(Engine().Entry(1), 0x100u);
    EXPECT_EQ(Hexer().Line()->text().trimmed(), QStringLiteral("0000 0100"));
    EXPECT_TRUE(Hexer().Control("xPop")->isEnabled());
    EXPECT_FALSE(Hexer().Control("xSwap")->isEnabled());

    // An emptied pending entry makes an operation do nothing.
    HexType(QStringLiteral("5"));
    HexKey(Qt::Key_Escape);
    HexType(QStringLiteral("+"));
    EXPECT_EQ(Engine().Count(), 1);
    EXPECT_EQ(Engine().Entry(1), 0x100u);
}

// Binary mode enables only the digit buttons xd00 and xd01 among xd00..xd15, and drops other digit
// keys, so typing 1293a leaves "1". Clicking xd01 makes "11", which pushes as 3.
TEST_F(ToolWindowTest, BinaryModeDisablesTheDigitsTwoToFAndIgnoresTheirKeys) {
    ShowHexer();
    Hexer().Control("xMode")->click();
    ChooseFrom(*Hexer().ModeMenu(), QStringLiteral("&Binary"));
    EXPECT_EQ(Hexer().Control("xMode")->text(), QStringLiteral("Bin&ary"));
    for (int digit = 0; digit < 16; ++digit) {
        const std::string name =
            digit < 10 ? "xd0" + std::to_string(digit) : "xd" + std::to_string(digit);
        EXPECT_EQ(Hexer().Control(name)->isEnabled(), digit < 2) << name;
    }
    HexType(QStringLiteral("1293a"));
    EXPECT_EQ(Hexer().Line()->text(), QStringLiteral("1"));
    Hexer().Control("xd01")->click();
    HexKey(Qt::Key_Return);
    ASSERT_EQ(Engine().Count(), 1);
    EXPECT_EQ(Engine().Entry(1), 3u);
}

// At 8 bits, the bit menu has only 0..7 visible. Hex 81 rotated left by 1 within 8 bits goes from
// 1000 0001 to 0000 0011, which is 0x03.
TEST_F(ToolWindowTest, TheBitMenuAtEightBitsOffersZeroToSeven) {
    ShowHexer();
    Hexer().Control("xLen")->click();
    ChooseFrom(*Hexer().WidthMenu(), QStringLiteral(" &8 bits"));
    EXPECT_EQ(Hexer().Control("xLen")->text(), QStringLiteral("8 &Bits"));
    HexType(QStringLiteral("81"));
    Hexer().Control("xRoL")->click();
    QMenu& bits = *Hexer().BitMenu();
    QStringList offered;
    for (QAction* action : bits.actions()) {
        if (action->isVisible()) offered << action->text();
    }
    EXPECT_EQ(offered, QStringList({"0", "1", "2", "3", "4", "5", "6", "7"}));
    ChooseFrom(bits, QStringLiteral("1"));
    ASSERT_EQ(Engine().Count(), 1);
    EXPECT_EQ(Engine().Entry(1), 0x03u);
}

// Dividing the pushed 7 by 0 shows "Division by zero" and leaves both entries: 7 below the 0.
TEST_F(ToolWindowTest, AFailedOperationIsShownAndLeavesTheStack) {
    ShowHexer();
    HexType(QStringLiteral("7"));
    HexKey(Qt::Key_Return);
    HexType(QStringLiteral("0/"));
    ASSERT_EQ(guard->errors.size(), 1);
    EXPECT_EQ(guard->errors.front(), QStringLiteral("Division by zero"));
    ASSERT_EQ(Engine().Count(), 2);
    EXPECT_EQ(Engine().Entry(2), 7u);

    // The stack list: Down opens it, Delete removes the selected entry.
    HexKey(Qt::Key_Down);
    ASSERT_TRUE(Hexer().StackList()->isVisible());
    EXPECT_EQ(Hexer().StackList()->count(), 2);
    QTest::keyClick(Hexer().StackList(), Qt::Key_Delete);
    EXPECT_EQ(Engine().Count(), 1);
    EXPECT_EQ(Engine().Entry(1), 7u);
    QTest::keyClick(Hexer().StackList(), Qt::Key_Escape);
    EXPECT_FALSE(Hexer().StackList()->isVisible());
}

// With a and b pushed, F12 copies the top as shown. Escape clears the line, and Insert brings the
// shown text back. Return and then Up leave two entries with B on top.
TEST_F(ToolWindowTest, TheLineKeysCopySwapAndPopAndTheMemoryMenuOffersOnlyValidRecalls) {
    ShowHexer();
    HexType(QStringLiteral("a"));
    HexKey(Qt::Key_Return);
    HexType(QStringLiteral("b"));
    HexKey(Qt::Key_Return);
    HexKey(Qt::Key_F12);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("0000 000B"));
    // Insert brings the last shown text back into a cleared line.
    HexKey(Qt::Key_Escape);
    EXPECT_TRUE(Hexer().Line()->text().isEmpty());
    HexKey(Qt::Key_Insert);
    EXPECT_EQ(Hexer().Line()->text().trimmed(), QStringLiteral("0000 000B"));
    HexKey(Qt::Key_Return);
    HexKey(Qt::Key_Up);
    ASSERT_EQ(Engine().Count(), 2);
    EXPECT_EQ(Engine().Entry(1), 0xBu);

    // B is stored in memory 4. The recall menu then enables and checks 4 and disables the unused
    // 5, and recalling pushes B again, for three entries.
    Hexer().Control("xSto")->click();
    ChooseFrom(*Hexer().MemoryMenu(), QStringLiteral("4"));
    Hexer().Control("xRcl")->click();
    QMenu& memories = *Hexer().MemoryMenu();
    EXPECT_TRUE(Item(memories, QStringLiteral("4"))->isEnabled());
    EXPECT_TRUE(Item(memories, QStringLiteral("4"))->isChecked());
    EXPECT_FALSE(Item(memories, QStringLiteral("5"))->isEnabled());
    ChooseFrom(memories, QStringLiteral("4"));
    ASSERT_EQ(Engine().Count(), 3);
    EXPECT_EQ(Engine().Entry(1), 0xBu);
}

// ---- The tools with the calculator window ----------------------------------------------

TEST_F(ToolWindowTest, TheFrameSettingReachesTheToolsAndKeepsTheirOuterSize) {
    // Turning the frame setting off reaches both tools. Roots stays visible, keeps its earlier
    // outer size and gets an enabled drag bar. Turning it back on disables the drag bar.
    ShowRoots();
    const QSize outer = Roots().frameGeometry().size();
    Settings([](WindowSettings& settings) { settings.full = false; });
    EXPECT_FALSE(Roots().Framed());
    EXPECT_FALSE(Hexer().Framed());
    EXPECT_TRUE(Roots().isVisible());
    EXPECT_TRUE(Roots().DragBar()->isEnabled());
    // Without a frame the window itself is all there is of it.
    EXPECT_EQ(Roots().size(), outer);
    Settings([](WindowSettings& settings) { settings.full = true; });
    EXPECT_TRUE(Roots().Framed());
    EXPECT_FALSE(Roots().DragBar()->isEnabled());
}

// Minimizing hides the showing computer math window. Restoring brings back only that one, not the
// roots window, which was never shown.
TEST_F(ToolWindowTest, ShowingToolsHideWithTheMinimizedCalculatorAndComeBack) {
    ShowHexer();
    panel->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(Hexer().isVisible());
    EXPECT_FALSE(Roots().isVisible());
    panel->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(Hexer().isVisible());
    EXPECT_FALSE(Roots().isVisible());
}

TEST_F(ToolWindowTest, TheLinearAlgebraWindowHidesWithTheMinimizedCalculatorAndComesBack) {
    // Hidden, it stays hidden.
    panel->setWindowState(Qt::WindowMinimized);
    panel->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(LinAlg().isVisible());

    ShowLinAlg();
    // Once shown and moved, it hides while the calculator is minimized, and returns at 150,170
    // when the calculator is restored.
    LinAlg().move(150, 170);
    panel->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(LinAlg().isVisible());
    // A status saved meanwhile counts it as showing.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = QFile::encodeName(folder.filePath("minimized.qnc")).toStdString();
    ASSERT_TRUE(panel->SaveStatusFile(path));
    EXPECT_TRUE(IniFile(path).ReadBool("LinAlg", "Shown", false));
    panel->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(LinAlg().isVisible());
    EXPECT_EQ(LinAlg().pos(), QPoint(150, 170));

    // It follows the frame setting as the other tools do.
    Settings([](WindowSettings& settings) { settings.full = false; });
    EXPECT_FALSE(LinAlg().Framed());
    EXPECT_TRUE(LinAlg().isVisible());
    EXPECT_EQ(LinAlg().pos(), QPoint(150, 170));
}

TEST_F(ToolWindowTest, AStatusFileSavedWhileTheLinearAlgebraWindowShowsReopensItAtStartUp) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // One file is saved with the linear algebra window showing at 140,160, and one after closing
    // it.
    const std::string shown = QFile::encodeName(folder.filePath("shown.qnc")).toStdString();
    const std::string hidden = QFile::encodeName(folder.filePath("hidden.qnc")).toStdString();
    ShowLinAlg();
    LinAlg().move(140, 160);
    ASSERT_TRUE(panel->SaveStatusFile(shown));
    LinAlg().close();
    ASSERT_TRUE(panel->SaveStatusFile(hidden));

    // As the program starts: the windows are made hidden, the status file
    // is loaded, then the calculator window appears.
    const auto startWith = [this](const std::string& path) {
        // Each started panel shares the test's windows object and takes the test panel's settings.
        // The panel started from the hidden file is destroyed at the end of its statement.
        auto started = std::make_unique<TCalPanel>(*windows);
        started->ApplySettings(panel->Settings());
        EXPECT_TRUE(started->LoadStatusFile(path));
        EXPECT_FALSE(started->LinPage()->OperationsWindow().isVisible());
        started->show();
        return started;
    };
    // Loading the shown file reopens the window at its place once the panel shows, while roots and
    // computer math stay hidden.
    const std::unique_ptr<TCalPanel> again = startWith(shown);
    const TLinOps& ops = again->LinPage()->OperationsWindow();
    EXPECT_TRUE(ops.isVisible());
    EXPECT_EQ(ops.pos(), QPoint(140, 160));
    EXPECT_FALSE(again->Tools().Roots().isVisible());
    EXPECT_FALSE(again->Tools().Hexer().isVisible());
    EXPECT_FALSE(startWith(hidden)->LinPage()->OperationsWindow().isVisible());
}

TEST_F(ToolWindowTest, AStatusFileKeepsBothToolsStatesAndPlacesExactly) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = QFile::encodeName(folder.filePath("tools.qnc")).toStdString();

    // The equation -4 + t²/3 has two real roots, ±2√3. The computer math window is put in octal,
    // 16 bits, with xUnsig clicked.
    ShowRoots();
    Coefficient(0, QStringLiteral("-4"));
    Coefficient(2, QStringLiteral("1/3"));
    Roots().SolveButton()->click();
    ShowHexer();
    Hexer().Control("xMode")->click();
    ChooseFrom(*Hexer().ModeMenu(), QStringLiteral("&Octal"));
    Hexer().Control("xLen")->click();
    ChooseFrom(*Hexer().WidthMenu(), QStringLiteral("&16 bits"));
    Hexer().Control("xUnsig")->click();
    HexType(QStringLiteral("17"));
    HexKey(Qt::Key_Return);
    // 5 is typed but not entered; Sto stores it in memory 3.
    HexType(QStringLiteral("5"));
    Hexer().Control("xSto")->click();
    ChooseFrom(*Hexer().MemoryMenu(), QStringLiteral("3"));
    // Both tools are moved to known places, and roots is hidden, so both shown flags get checked.
    Roots().move(123, 145);
    Hexer().move(201, 222);
    Roots().hide();

    // Copies taken before saving, compared with what the file gives back.
    const RootState roots = Roots().Model().State();
    const HexCal hexer = Engine();
    ASSERT_TRUE(panel->SaveStatusFile(path));

    // Clearing, changing the mode and moving both tools make every restored value come from the
    // file.
    Roots().ClearCommand();
    Hexer().Control("xClear")->click();
    Hexer().Control("xMode")->click();
    ChooseFrom(*Hexer().ModeMenu(), QStringLiteral("&Hexadecimal"));
    Roots().move(400, 400);
    Hexer().move(500, 500);
    ASSERT_TRUE(panel->LoadStatusFile(path));

    const RootState loaded = Roots().Model().State();
    EXPECT_EQ(loaded.degreeEntered, roots.degreeEntered);
    EXPECT_EQ(loaded.degreeSolved, roots.degreeSolved);
    EXPECT_EQ(loaded.realRoots, roots.realRoots);
    EXPECT_EQ(loaded.coeff, roots.coeff);
    EXPECT_EQ(loaded.root, roots.root);
    // The mode, width, signedness, stack, memory, places, captions and shown flags all come back
    // as saved.
    EXPECT_EQ(Engine().Mode(), HexCal::kOctal);
    EXPECT_EQ(Engine().Width(), HexCal::k16Bits);
    EXPECT_TRUE(Engine().Signed());
    ASSERT_EQ(Engine().Count(), hexer.Count());
    for (int k = 1; k <= hexer.Count(); ++k)
        EXPECT_EQ(Engine().Entry(k), hexer.Entry(k));
    EXPECT_TRUE(Engine().MemoryValid(3));
    EXPECT_EQ(Engine().Memory(3), 5u);
    EXPECT_EQ(Roots().pos(), QPoint(123, 145));
    EXPECT_EQ(Hexer().pos(), QPoint(201, 222));
    EXPECT_EQ(Hexer().Control("xMode")->text(), QStringLiteral("Oct&al"));
    EXPECT_EQ(Hexer().Control("xUnsig")->text(), QStringLiteral("Sig&ned"));
    EXPECT_EQ(Roots().RootsList()->count(), 2);
    EXPECT_TRUE(panel->Work().positions.hexerShown);
    EXPECT_FALSE(panel->Work().positions.rootsShown);
}

// The tools are built when first shown: a status file loaded before that
// must still reach them, and a status saved before that must keep what the
// file gave them.
TEST_F(ToolWindowTest, AStatusLoadedBeforeTheToolsAreFirstShownStillGivesThemTheirState) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = QFile::encodeName(folder.filePath("tools.qnc")).toStdString();
    const std::string again = QFile::encodeName(folder.filePath("again.qnc")).toStdString();
    ShowRoots();
    Coefficient(0, QStringLiteral("-4"));
    Coefficient(2, QStringLiteral("1"));
    Roots().SolveButton()->click();
    ShowHexer();
    Hexer().Control("xMode")->click();
    ChooseFrom(*Hexer().ModeMenu(), QStringLiteral("&Octal"));
    Roots().move(123, 145);
    Hexer().move(201, 222);
    Roots().hide();
    // Frames are off before saving, so the tools built later come up frameless.
    Settings([](WindowSettings& settings) { settings.full = false; });
    ASSERT_TRUE(panel->SaveStatusFile(path));

    // A fresh panel has built neither tool, and loading the file must not build them.
    TCalPanel started(*windows);
    started.ApplySettings(panel->Settings());
    ASSERT_TRUE(started.LoadStatusFile(path));
    EXPECT_EQ(started.findChild<TRootPanel*>(), nullptr);
    EXPECT_EQ(started.findChild<THexPan*>(), nullptr);
    // Saved before either is built, the file keeps their places.
    ASSERT_TRUE(started.SaveStatusFile(again));
    EXPECT_EQ(started.findChild<TRootPanel*>(), nullptr);
    EXPECT_EQ(IniFile(again).ReadInteger("Roots", "WinX", 0), 123);
    EXPECT_EQ(IniFile(again).ReadInteger("Hexer", "WinY", 0), 222);

    // The computer math window was showing: it comes back with the calculator.
    started.show();
    // The computer math window was recorded as showing, so show builds it with its loaded place,
    // its octal caption and no frame. Roots and linear algebra stay unbuilt.
    THexPan* hexer = started.findChild<THexPan*>();
    ASSERT_NE(hexer, nullptr);
    EXPECT_TRUE(hexer->isVisible());
    EXPECT_EQ(hexer->pos(), QPoint(201, 222));
    EXPECT_EQ(hexer->Control("xMode")->text(), QStringLiteral("Oct&al"));
    EXPECT_FALSE(hexer->Framed());
    EXPECT_EQ(started.findChild<TRootPanel*>(), nullptr);
    EXPECT_EQ(started.findChild<TLinOps*>(), nullptr);

    // ShowRoots builds the roots window only now, yet it takes the loaded place and the two roots
    // of t² - 4.
    started.Tools().ShowRoots();
    TRootPanel& roots = started.Tools().Roots();
    EXPECT_EQ(roots.pos(), QPoint(123, 145));
    EXPECT_EQ(roots.RootsList()->count(), 2);
    EXPECT_FALSE(roots.Framed());
}

}  // namespace
}  // namespace qc::test
