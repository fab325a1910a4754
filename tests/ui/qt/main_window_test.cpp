/*
 * Tests of the calculator's main window, driven by keys, mouse clicks and menus, that check what
 * the line, the result panel, the output and line-number panels, flashing, layouts and the exit
 * question show. Each test works on the fixture's panel. Errors and questions land in the guard's
 * lists, and SetAnswer picks the answer given to the next question. Menus opened by a click or key
 * are fetched with OpenMenu and items are picked by their text, so the tests follow the same paths
 * a user's input takes.
 */
#include <QClipboard>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>

#include "ui/qc_widgets_qt.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

// The variable that results show as W; evaluating into it puts "=W" in the output panel.
constexpr int kW = tk::kVarA + 19;

using CalcWindow = WindowTest;

TEST_F(CalcWindow, EnterOnAnEmptyLineDoesNothing) {
    // Enter on an empty line gives no result and no flashing, leaves t undefined, and keeps Format
    // disabled.
    Key(Qt::Key_Return);
    EXPECT_EQ(Result(), "");
    EXPECT_FALSE(panel->LineFlashing());
    EXPECT_FALSE(panel->ResultFlashing());
    EXPECT_FALSE(panel->Work().vars.IsDefined(tk::kT));
    EXPECT_FALSE(panel->FormatButton()->isEnabled());
}

TEST_F(CalcWindow, EqualsIntoWShowsTheResultAndSelectsTheEngineLine) {
    Type("2*3");
    Type("=");
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 24);
    Choose(*menu, "&W");
    EXPECT_EQ(Result(), "W = 6");
    // The engine's text holds its times character, while the widget shows "×". After evaluation
    // the whole shown line is selected.
    EXPECT_EQ(LineText(), "2" + kTimes + "3");
    EXPECT_EQ(Line().text(), QString::fromUtf8("2×3"));
    EXPECT_EQ(Line().selectedText(), Line().text());
    EXPECT_EQ(panel->OutputPanel()->text(), "=W");
    EXPECT_TRUE(panel->LineFlashing());
    EXPECT_TRUE(panel->ResultFlashing());
    // QTRY_VERIFY waits until the line stops flashing; the result has stopped by then as well.
    QTRY_VERIFY(!panel->LineFlashing());
    EXPECT_FALSE(panel->ResultFlashing());
    EXPECT_EQ(panel->Work().vars.Get(kW), 6);
}

TEST_F(CalcWindow, AnOperatorOnAnEvaluatedLineContinuesFromTWithAutoPrepend) {
    // With auto-prepend, an operator typed on an evaluated line starts from t, so "t+1" gives 6 +
    // 1 = 7. Without it, the "*" is the whole line.
    Settings([](WindowSettings& s) { s.autoPrepend = true; });
    Type("2*3");
    Key(Qt::Key_Return);
    Type("+");
    EXPECT_EQ(LineText(), "t+");
    Type("1");
    Key(Qt::Key_Return);
    EXPECT_EQ(Result(), "7");

    Settings([](WindowSettings& s) { s.autoPrepend = false; });
    Type("*");
    EXPECT_EQ(LineText(), kTimes);
}

TEST_F(CalcWindow, EscapeClearsAndRestoresTheLineWithItsOutputVariable) {
    Type("1+2");
    panel->EvaluateLine(kW);
    ASSERT_EQ(panel->OutputPanel()->text(), "=W");
    // The first Escape empties the line and resets the output to t. The second brings back both
    // the text and W, with the cursor at the end and nothing selected.
    Key(Qt::Key_Escape);
    EXPECT_EQ(LineText(), "");
    EXPECT_EQ(panel->OutputPanel()->text(), "=t");
    Key(Qt::Key_Escape);
    EXPECT_EQ(LineText(), "1+2");
    EXPECT_EQ(panel->OutputPanel()->text(), "=W");
    EXPECT_EQ(Line().cursorPosition(), 3);
    EXPECT_FALSE(Line().hasSelectedText());

    // Evaluating into t after clearing shows the bare number.
    Key(Qt::Key_Escape);
    Type("5");
    Key(Qt::Key_Return);
    EXPECT_EQ(Result(), "5");
}

TEST_F(CalcWindow, EscapeOnAnEmptyLineWithNothingErasedDoesNothing) {
    Key(Qt::Key_Escape);
    EXPECT_EQ(LineText(), "");
    EXPECT_EQ(panel->OutputPanel()->text(), "=t");
}

TEST_F(CalcWindow, UpAndDownWrapBetweenLines1And24AndKeepEachLine) {
    Type("11");
    Key(Qt::Key_Up);
    EXPECT_EQ(panel->LineNumberPanel()->text(), "24");
    EXPECT_EQ(LineText(), "");
    Type("24");
    Key(Qt::Key_Down);
    EXPECT_EQ(panel->LineNumberPanel()->text(), "1");
    EXPECT_EQ(LineText(), "11");

    // Scrolling after evaluating line 24 leaves line 1 current.
    Settings([](WindowSettings& s) { s.scroll = true; });
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    EXPECT_EQ(panel->LineNumberPanel()->text(), "1");
    EXPECT_EQ(Result(), "24");
}

TEST_F(CalcWindow, InsertRecallsTheEvaluatedLine) {
    Type("7");
    Key(Qt::Key_Return);
    Type("8+");
    EXPECT_EQ(LineText(), "8+");
    // Insert swaps the typed line with the last evaluated one, and pressing it again swaps back.
    Key(Qt::Key_Insert);
    EXPECT_EQ(LineText(), "7");
    Key(Qt::Key_Insert);
    EXPECT_EQ(LineText(), "8+");
}

TEST_F(CalcWindow, CharactersOutsideTheLinesSetAreDropped) {
    Type("1$%&2");
    EXPECT_EQ(LineText(), "12");
}

TEST_F(CalcWindow, CtrlKeysTypeTheSpecialCharactersShownAsUnicode) {
    // Each Ctrl key types one engine character. The engine's string and the widget's Unicode text
    // differ, and the shown third character is checked with IsDisplayedE.
    Key(Qt::Key_P, Qt::ControlModifier);
    Key(Qt::Key_2, Qt::ControlModifier);
    Key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(LineText(), "\xB6\xB2\xE9");
    const QString shown = Line().text();
    EXPECT_EQ(shown.left(2), QString::fromUtf8("π²"));
    EXPECT_TRUE(IsDisplayedE(shown[2]));
    // Typing "π" gives the engine's character too.
    QKeyEvent pi(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("π"));
    QApplication::sendEvent(&Line(), &pi);
    EXPECT_EQ(LineText(), "\xB6\xB2\xE9\xB6");
}

TEST_F(CalcWindow, CheckShowsASyntaxErrorAndLeavesTheCursorAtIt) {
    Type("sin(2");
    // Ctrl+Return only checks the line. The error puts the cursor at position 5, the end of
    // "sin(2", and t stays undefined.
    Key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(guard->errors.size(), 1);
    EXPECT_EQ(guard->errors.front(), "Missing parenthesis");
    EXPECT_EQ(Line().cursorPosition(), 5);
    EXPECT_FALSE(panel->Work().vars.IsDefined(tk::kT));
}

TEST_F(CalcWindow, AnEvaluationErrorKeepsTheResultPanel) {
    Type("4");
    Key(Qt::Key_Return);
    Type("1/0");
    // The failed 1/0 leaves the previous result 4 shown and keeps the line's text.
    Key(Qt::Key_Return);
    ASSERT_EQ(guard->errors.size(), 1);
    EXPECT_EQ(Result(), "4");
    EXPECT_EQ(LineText(), "1/0");
}

TEST_F(CalcWindow, DoubleClickOnTheOutputPanelEvaluatesAndASingleClickOpensTheMenu) {
    Type("3+4");
    // A double click evaluates at once and opens no popup. A single click opens the target menu,
    // and choosing A stores 7 in A.
    QTest::mouseDClick(panel->OutputPanel(), Qt::LeftButton);
    EXPECT_EQ(Result(), "7");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    QTest::mouseClick(panel->OutputPanel(), Qt::LeftButton);
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Choose(*menu, "&A");
    EXPECT_EQ(Result(), "A = 7");
}

TEST_F(CalcWindow, LineNumberClicksGoToLine1OrOpenTheLineMenu) {
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    QTest::mouseDClick(panel->LineNumberPanel(), Qt::LeftButton);
    EXPECT_EQ(panel->LineNumberPanel()->text(), "1");
    QTest::mouseClick(panel->LineNumberPanel(), Qt::LeftButton);
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Choose(*menu, "12");
    EXPECT_EQ(panel->LineNumberPanel()->text(), "12");
}

TEST_F(CalcWindow, TheResultPanelOpensTheStoreMenuOnlyWithAResult) {
    // Without a result, clicking the result panel opens no menu. Shift+Return opens the store menu
    // once there is a result.
    QTest::mouseClick(panel->ResultPanel(), Qt::LeftButton);
    EXPECT_EQ(OpenMenu(100), nullptr);
    Type("5");
    Key(Qt::Key_Return);
    Key(Qt::Key_Return, Qt::ShiftModifier);
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Choose(*menu, "&Z");
    EXPECT_EQ(Result(), "Z = 5");
}

TEST_F(CalcWindow, TheFormatMenuRedrawsTheResult) {
    Type("2/3");
    Key(Qt::Key_Return);
    QTest::mouseClick(panel->FormatButton(), Qt::LeftButton);
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    QAction* fixed = Item(*menu, "&Fixed Point");
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(fixed->menu(), nullptr);
    // Fixed point with 3 digits shows 2/3 as 0.667.
    Choose(*fixed->menu(), "&3");
    EXPECT_EQ(Result(), "0.667");
}

TEST_F(CalcWindow, DegreeModeFromTheRadiansButton) {
    QTest::mouseClick(panel->RadiansButton(), Qt::LeftButton);
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // After the switch to degrees the button reads "&Deg", and sin 30 gives 0.5.
    Choose(*menu, "&Degrees");
    EXPECT_EQ(panel->RadiansButton()->text(), "&Deg");
    Type("sin 30");
    Key(Qt::Key_Return);
    EXPECT_EQ(Result(), "0.5");
}

TEST_F(CalcWindow, ButtonsAndSpinnerWorkTheLine) {
    Type("123");
    QTest::mouseClick(panel->BackspaceButton(), Qt::LeftButton);
    EXPECT_EQ(LineText(), "12");
    QTest::mouseClick(panel->ClearButton(), Qt::LeftButton);
    EXPECT_EQ(LineText(), "");
    QTest::mouseClick(panel->Spinner()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(panel->LineNumberPanel()->text(), "2");
    QTest::mouseClick(panel->Spinner()->DownButton(), Qt::LeftButton);
    QTest::mouseClick(panel->Spinner()->DownButton(), Qt::LeftButton);
    EXPECT_EQ(panel->LineNumberPanel()->text(), "24");
}

TEST_F(CalcWindow, F12CopiesTheResultAsUnicode) {
    Type("2");
    Key(Qt::Key_Return);
    Key(Qt::Key_F12);
    EXPECT_EQ(QApplication::clipboard()->text(), "2");
}

TEST_F(CalcWindow, LayoutsShowTheirRegionsAndPageTabs) {
    panel->SetLayout(Layout::Advanced);
    EXPECT_TRUE(panel->OperationsBook()->isVisible());
    // Tab index 3 is made current in Advanced. Basic hides tab 2 and disables the operations book,
    // and the current tab becomes index 1.
    EXPECT_TRUE(panel->VariableBook()->isTabVisible(3));
    EXPECT_EQ(panel->VariableBook()->tabText(0), "&Butn");
    const int advancedWidth = panel->width();
    const int advancedHeight = panel->height();

    panel->VariableBook()->setCurrentIndex(3);
    panel->SetLayout(Layout::Basic);
    EXPECT_FALSE(panel->OperationsBook()->isVisible());
    EXPECT_FALSE(panel->OperationsBook()->isEnabled());
    EXPECT_TRUE(panel->VariableBook()->isVisible());
    EXPECT_FALSE(panel->VariableBook()->isTabVisible(2));
    EXPECT_EQ(panel->VariableBook()->tabText(1), "&Variables");
    EXPECT_EQ(panel->VariableBook()->currentIndex(), 1);
    EXPECT_LT(panel->height(), advancedHeight);

    panel->SetLayout(Layout::Minimal);
    EXPECT_FALSE(panel->VariableBook()->isVisible());
    EXPECT_TRUE(panel->ResultPanel()->isVisible());
    // Minimal keeps the Advanced width, hides the variable book and keeps the window on top.
    EXPECT_EQ(panel->width(), advancedWidth);
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(CalcWindow, WithoutTheFrameF10OpensTheMainPopup) {
    // With the frame shown, F10 opens no popup. Turning Full off hides the menu bar, removes the
    // frame, and makes F10 open the main popup.
    Key(Qt::Key_F10);
    EXPECT_EQ(OpenMenu(100), nullptr);
    Settings([](WindowSettings& s) { s.full = false; });
    EXPECT_FALSE(panel->menuBar()->isVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The panel is made active and the line focused, so the F10 key event reaches the line.
    QApplication::setActiveWindow(panel.get());
    Line().setFocus();
    Key(Qt::Key_F10);
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, panel->MainPopup());
    EXPECT_NE(Item(*menu, "&Help"), nullptr);
}

TEST_F(CalcWindow, ExitAsksWithWarningsOnAndSavesOnlyOnYes) {
    Settings([](WindowSettings& s) { s.warnings = true; });
    int saved = 0;
    // Saving is counted instead of done, and the counter's return value of true reports success.
    panel->SetSaveStatus([&] {
        ++saved;
        return true;
    });
    // With warnings on, "Cancel" keeps the window open, "No" closes it without saving, and "Yes"
    // saves once. That is three exit questions in all.
    guard->SetAnswer("Cancel");
    EXPECT_FALSE(panel->close());
    EXPECT_TRUE(panel->isVisible());
    guard->SetAnswer("No");
    EXPECT_TRUE(panel->close());
    EXPECT_EQ(saved, 0);
    panel->show();
    guard->SetAnswer("Yes");
    EXPECT_TRUE(panel->close());
    EXPECT_EQ(saved, 1);
    ASSERT_EQ(guard->questions.size(), 3);
    EXPECT_EQ(guard->questions.front(), "You are about to exit Quanticore.");

    // With warnings off, closing saves without asking, so the count reaches 2.
    Settings([](WindowSettings& s) { s.warnings = false; });
    panel->show();
    EXPECT_TRUE(panel->close());
    EXPECT_EQ(saved, 2);
}

}  // namespace
}  // namespace qc::test
