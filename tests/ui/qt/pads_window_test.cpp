/*
 * Drives the calculator window's function pads and variable pages by real clicks, keys and menus,
 * and checks three things: what lands in the input line, how the mode buttons (Arc, Hyp, Inv and
 * the integral kinds) switch on and off, and what the variable page buttons do to the variables.
 * Every test starts from the PadsWindow fixture, which sets the Advanced layout and puts the focus
 * on the line, so pad clicks insert into it. Variables and user functions are set directly in the
 * workspace. The window's lists, buttons and menus are then read back to see that they follow
 * those changes.
 */
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextDocumentFragment>

#include "ui/Qc_Pads.h"
#include "ui/Qc_VarPages.h"
#include "ui/Qc_inbox.h"
#include "ui/qc_userbox.h"
#include "ui/qc_widgets_qt.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

// The variable code right after kVarA; its button and value menu show it as "B".
constexpr int kB = tk::kVarA + 1;
// The variable code right after kNn; the parameters list shows it as "mx".
constexpr int kMx = tk::kNn + 1;
// Indices passed to DistributionButton; index 0 is the button whose tooltip names the gau
// functions.
constexpr int kGau = 0, kChi = 1, kStu = 2;
// Indices passed to TrigButton; index 2 is the button whose plain tooltip reads cos.
constexpr int kSin = 0, kCos = 2;

// Fixture for the pad and variable page tests, with short ways to reach the pads, the pages, the
// variables and the calculator state of the window under test.
class PadsWindow : public WindowTest {
  protected:
    // The Advanced layout shows both books of pages. Activating the window and focusing the line
    // lets simulated keys and pad insertions reach the line that LineText reads.
    PadsWindow() {
        panel->SetLayout(Layout::Advanced);
        QApplication::setActiveWindow(panel.get());
        Line().setFocus();
    }
    TCalPads& Pads() { return *panel->Pads(); }
    TVarPages& Pages() { return *panel->VarPages(); }
    CTVars& Vars() { return panel->Work().vars; }
    CalcState& Calc() { return panel->Work().calc; }
    void FunctionPage(int page) { panel->FunctionBook()->setCurrentIndex(page); }
    void VariablePage(int page) { panel->VariableBook()->setCurrentIndex(page); }
    // Collects the menu's item texts in order, so a whole menu can be compared with one
    // QStringList.
    QStringList Captions(QMenu& menu) {
        QStringList captions;
        for (QAction* action : menu.actions())
            captions << action->text();
        return captions;
    }
    // Puts body into the current line, defines it as user function slot under name, empties the
    // line and refreshes the window, so the test starts with an empty line and sees the new
    // function on the pads.
    void DefineFunction(int slot, const std::string& name, const std::string& body) {
        Calc().CurrentLine().LoadText(body, static_cast<int>(body.size()));
        DefineUserFunctionAs(Calc(), slot, name, "");
        Calc().CurrentLine().LoadText("", 0);
        panel->RefreshAll();
    }
};

// ---- Pads ---------------------------------------------------------------------------

TEST_F(PadsWindow, PadButtonsInsertTheirTextIntoTheLine) {
    // The π button inserts one engine character rather than its caption, so the expected text
    // holds a single byte between "7" and "sqr".
    Pads().Button("7")->click();
    Pads().Button(QString::fromUtf8("π"))->click();
    Pads().Button("sqr")->click();
    Pads().Button("(")->click();
    Pads().Button("2")->click();
    Pads().Button(")")->click();
    EXPECT_EQ(LineText(), "7\xB6sqr(2)");
    EXPECT_EQ(Pads().Button("sqr")->toolTip(), "sqr(x) - square root of x");
    // A pad click must leave the keyboard focus on the line.
    EXPECT_EQ(QApplication::focusWidget(), &Line());
}

// With autoPrepend on, an operator pressed after an evaluated line starts the new line with t
// followed by the operator in engine form.
TEST_F(PadsWindow, AnOperatorButtonOnAnEvaluatedLineFollowsAutoPrepend) {
    Settings([](WindowSettings& s) { s.autoPrepend = true; });
    Type("2*3");
    Key(Qt::Key_Return);
    Pads().Button(QString::fromUtf8("×"))->click();
    EXPECT_EQ(LineText(), "t" + kTimes);
}

// Arc and Hyp together turn the cos button into acosh. Arc's underline marks it active. After one
// insertion both switch off, and the tooltip returns to plain cos.
TEST_F(PadsWindow, ArcAndHypMakeTheInverseHyperbolicFunctionAndGoOff) {
    FunctionPage(0);
    Pads().ArcButton()->click();
    Pads().HypButton()->click();
    EXPECT_TRUE(Pads().ArcButton()->font().underline());
    EXPECT_EQ(Pads().TrigButton(kCos)->toolTip(), "acosh(x) - inverse hyperbolic cosine of x");
    Pads().TrigButton(kCos)->click();
    EXPECT_EQ(LineText(), "acosh");
    EXPECT_FALSE(Pads().ArcButton()->isChecked());
    EXPECT_FALSE(Pads().HypButton()->isChecked());
    EXPECT_FALSE(Pads().ArcButton()->font().underline());
    EXPECT_EQ(Pads().TrigButton(kCos)->toolTip(), "cos(x) - cosine of x");
}

// Leaving page 0 turns Arc off and inserts nothing, so the next sin click inserts plain "sin".
TEST_F(PadsWindow, LeavingTheStandardPageSwitchesArcOffWithoutInserting) {
    FunctionPage(0);
    Pads().ArcButton()->click();
    FunctionPage(1);
    EXPECT_FALSE(Pads().ArcButton()->isChecked());
    EXPECT_EQ(LineText(), "");
    FunctionPage(0);
    Pads().TrigButton(kSin)->click();
    EXPECT_EQ(LineText(), "sin");
}

// Kind 'p' is checked by default. Kind 'a' leaves only gau and stu enabled, and the loop checks
// each of the other six buttons by index. Inv keeps the kind and prefixes "i" to the inserted
// name, as the iagau tooltip shows.
TEST_F(PadsWindow, CentralKindLeavesGauAndStuAndInvMakesTheirInverse) {
    FunctionPage(1);
    EXPECT_TRUE(Pads().KindButton('p')->isChecked());
    Pads().KindButton('a')->click();
    EXPECT_TRUE(Pads().DistributionButton(kGau)->isEnabled());
    EXPECT_TRUE(Pads().DistributionButton(kStu)->isEnabled());
    for (int d : {1, 3, 4, 5, 6, 7})
        EXPECT_FALSE(Pads().DistributionButton(d)->isEnabled()) << d;
    Pads().InvButton()->click();
    EXPECT_TRUE(Pads().KindButton('a')->isChecked());
    EXPECT_EQ(Pads().DistributionButton(kGau)->toolTip(),
              "iagau(u,m,s) - inverse central integral function of the\n"
              "normal distribution with mean m and st.dev. s");
    Pads().DistributionButton(kGau)->click();
    EXPECT_EQ(LineText(), "iagau");
}

// Inv with kind q inserts iqchi. Choosing kind f turns Inv off, and turning Inv on again moves the
// kind back to p. Changing to page 2 turns Inv off, so the gau tooltip shows pgau again.
TEST_F(PadsWindow, DensitySwitchesInvOffAndLeavingThePageToo) {
    FunctionPage(1);
    Pads().InvButton()->click();
    Pads().KindButton('q')->click();
    Pads().DistributionButton(kChi)->click();
    EXPECT_EQ(LineText(), "iqchi");
    Pads().KindButton('f')->click();
    EXPECT_FALSE(Pads().InvButton()->isChecked());
    Pads().InvButton()->click();
    EXPECT_TRUE(Pads().KindButton('p')->isChecked());
    FunctionPage(2);
    EXPECT_FALSE(Pads().InvButton()->isChecked());
    EXPECT_EQ(Pads().DistributionButton(kGau)->toolTip(),
              "pgau(x,m,s) - left probability integral of the normal\n"
              "distribution with mean m and st.dev. s");
}

// ---- Variable buttons and lists -------------------------------------------------------

TEST_F(PadsWindow, RightPressShowsTheValueAndInsertsNothing) {
    // A right press only opens a one-line value menu. Before B holds a value the caption says it
    // is not assigned; afterwards it reads "B = 2.5". The line stays empty throughout.
    VariablePage(0);
    QTest::mousePress(Pages().VariableButton(kB), Qt::RightButton);
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(*menu), QStringList{"B: Variable not assigned"});
    menu->close();
    EXPECT_EQ(LineText(), "");

    Vars().Set(kB, 2.5L);
    QTest::mousePress(Pages().VariableButton(kB), Qt::RightButton);
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(*menu), QStringList{"B = 2.5"});
    menu->close();
    // A left click is what inserts the variable's name.
    Pages().VariableButton(kB)->click();
    EXPECT_EQ(LineText(), "B");
}

// A change made while the buttons page (0) shows leaves the book there. From page 1, setting mx
// switches to page 2 and selects mx's row, shown with fifteen decimals.
TEST_F(PadsWindow, AChangedVariableShowsItsPageAndRowUnlessOnTheButtons) {
    VariablePage(0);
    Vars().Set(kMx, 4);
    EXPECT_EQ(panel->VariableBook()->currentIndex(), 0);
    VariablePage(1);
    Vars().Set(kMx, 5);
    EXPECT_EQ(panel->VariableBook()->currentIndex(), 2);
    QListWidget* pars = Pages().List(VarGroup::Parameters);
    ASSERT_EQ(pars->count(), 1);
    EXPECT_EQ(pars->item(0)->text(), "mx=5.000000000000000");
    EXPECT_TRUE(pars->item(0)->isSelected());

    // A left click inserts the name and drops the selection.
    QTest::mouseClick(pars->viewport(), Qt::LeftButton, {},
                      pars->visualItemRect(pars->item(0)).center());
    EXPECT_EQ(LineText(), "mx");
    EXPECT_TRUE(pars->selectedItems().isEmpty());
}

// Gives A..Z a value each, in order, so Z is the last change and decides the scroll position.
TEST_F(PadsWindow, PageKeysScrollTheShownListWithinItsRows) {
    for (int code = tk::kVarA; code <= tk::kVarZ; ++code)
        Vars().Set(code, 1);
    VariablePage(1);
    // The last change showed Z as the seventh visible row of 23.
    EXPECT_EQ(Pages().Rows(VarGroup::Variables).TopRow(), 16);
    // PageDown at the last possible top row (16) cannot scroll further.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Pages().Rows(VarGroup::Variables).TopRow(), 16);
    // Twenty PageUps are more than the list needs, so it stops at row 0.
    for (int i = 0; i < 20; ++i)
        Key(Qt::Key_PageUp);
    EXPECT_EQ(Pages().Rows(VarGroup::Variables).TopRow(), 0);
    // From row 0 each PageDown here moves one row: 0, then 1, then 2. The scroll bar value stays
    // equal to TopRow.
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Pages().Rows(VarGroup::Variables).TopRow(), 2);
    EXPECT_EQ(Pages().List(VarGroup::Variables)->verticalScrollBar()->value(), 2);
}

// Zap asks once per click. With No, B and the "B = 7" result stay. With Yes, A..Z are cleared but
// t stays defined, and the result drops the "B =" prefix and reads "7".
TEST_F(PadsWindow, ZapAnsweredNoKeepsAndYesLeavesTShown) {
    VariablePage(0);
    Type("7");
    // Evaluates the typed 7 into B, which makes the result read "B = 7".
    panel->EvaluateLine(kB);
    guard->SetAnswer("No");
    Pages().PageButton(0, "&Zap")->click();
    EXPECT_EQ(guard->questions, QStringList{"Clear variables A..Z ?"});
    EXPECT_TRUE(Vars().IsDefined(kB));
    EXPECT_EQ(Result(), "B = 7");

    guard->SetAnswer("Yes");
    Pages().PageButton(0, "&Zap")->click();
    EXPECT_FALSE(Vars().IsDefined(kB));
    EXPECT_TRUE(Vars().IsDefined(tk::kT));
    EXPECT_EQ(Result(), "7");
}

// With nothing defined, the Get menu of page 2 has no items, so it is read through SelectMenu.
// Once mx and a0 are set, it lists exactly those two in that order. Choosing a0 shows "a0 = 4" and
// copies 4 into t.
TEST_F(PadsWindow, GetOnParametersListsOnlyDefinedOnes) {
    VariablePage(2);
    Pages().PageButton(2, "&Get")->click();
    QMenu* menu = Pages().SelectMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().isEmpty());
    menu->close();

    Vars().Set(kMx, 3);
    Vars().Set(tk::kA0, 4);
    VariablePage(2);
    Pages().PageButton(2, "&Get")->click();
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(*menu), (QStringList{"mx", "a0"}));
    Choose(*menu, "a0");
    EXPECT_EQ(Result(), "a0 = 4");
    EXPECT_EQ(Vars().Get(tk::kT), 4);
}

TEST_F(PadsWindow, PutIntoAnArgumentGreysTheListAndZapAsks) {
    panel->Work().mainPanel.argOK = true;
    Pages().Refresh();
    VariablePage(3);
    QListWidget* args = Pages().List(VarGroup::Arguments);
    EXPECT_EQ(args->palette().color(QPalette::Text), QColor(255, 0, 255));
    AnswerInput("1.5");
    Pages().PageButton(3, "&Put")->click();
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // Nine items, one for each argument v1..v9.
    ASSERT_EQ(menu->actions().size(), 9);
    Choose(*menu, "v2");
    EXPECT_EQ(Vars().Get(tk::kV1 + 1), 1.5L);
    EXPECT_FALSE(panel->Work().mainPanel.argOK);
    EXPECT_EQ(args->palette().color(QPalette::Text), QColor(192, 192, 192));
    EXPECT_EQ(args->count(), 1);

    // Zap on page 3 asks about v1..v9 and clears v2, which leaves the list empty.
    Pages().PageButton(3, "&Zap")->click();
    EXPECT_EQ(guard->questions, QStringList{"Clear arguments v1..v9 ?"});
    EXPECT_FALSE(Vars().IsDefined(tk::kV1 + 1));
    EXPECT_EQ(args->count(), 0);
}

// Only the shown page's buttons are enabled. Minimal disables even those, together with the user
// command buttons, and Basic brings both back.
TEST_F(PadsWindow, ButtonsOfAVariablePageWorkOnlyWhileItIsShown) {
    VariablePage(1);
    EXPECT_TRUE(Pages().PageButton(1, "&Get")->isEnabled());
    EXPECT_FALSE(Pages().PageButton(0, "&Get")->isEnabled());
    EXPECT_FALSE(Pages().PageButton(3, "&Zap")->isEnabled());
    panel->SetLayout(Layout::Minimal);
    EXPECT_FALSE(Pages().PageButton(1, "&Get")->isEnabled());
    EXPECT_FALSE(Pads().UserCommandButton(UserCommand::Define)->isEnabled());
    panel->SetLayout(Layout::Basic);
    EXPECT_TRUE(Pages().PageButton(1, "&Get")->isEnabled());
    EXPECT_TRUE(Pads().UserCommandButton(UserCommand::Define)->isEnabled());
}

TEST_F(PadsWindow, AcceleratorsReachOnlyTheShownPage) {
    // A button's accelerator clicks it after a short press animation.
    auto asked = [this](qsizetype count) {
        return QTest::qWaitFor([&] { return guard->questions.size() >= count; }, 2000);
    };
    Vars().Set(tk::kV1, 1);
    VariablePage(3);
    // Both questions are answered No, so v1 stays defined and nothing reaches the line.
    guard->SetAnswer("No");
    Key(Qt::Key_Z, Qt::AltModifier);
    ASSERT_TRUE(asked(1));
    VariablePage(2);
    QApplication::setActiveWindow(panel.get());  // the question had it
    Key(Qt::Key_Z, Qt::AltModifier);
    ASSERT_TRUE(asked(2));
    EXPECT_EQ(guard->questions,
              (QStringList{"Clear arguments v1..v9 ?", "Clear statistical parameters?"}));
    EXPECT_TRUE(Vars().IsDefined(tk::kV1));
    EXPECT_EQ(LineText(), "");
}

// ---- User functions ---------------------------------------------------------------------

TEST_F(PadsWindow, DefineTakesTheLineAsBodyUnderTheTypedName) {
    // The typed t^2+1 becomes the body, and the box answered with "fa" gives the name. The slot
    // menu has twelve items labelled "n:  " followed by the name, so empty slots end in spaces.
    FunctionPage(2);
    Type("t^2+1");
    AnswerInput("fa");
    Pads().UserCommandButton(UserCommand::Define)->click();
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 12);
    EXPECT_EQ(menu->actions()[0]->text(), "1:  ");
    Choose(*menu, "3:  ");
    EXPECT_TRUE(guard->errors.isEmpty()) << guard->errors.join("|").toStdString();
    EXPECT_EQ(Calc().UserFunction(3).kind, 1);
    QPushButton* button = Pads().UserButton(3);
    EXPECT_EQ(button->text(), "fa");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), "User function");
    // The line is empty before the button click, so the button's insertion alone is checked.
    Key(Qt::Key_Escape);
    button->click();
    EXPECT_EQ(LineText(), "fa");
}

// With the output on B, Show loads fb's one-argument body into the line, switches the output to t
// and puts the cursor at the end. In the menu, item 0 is disabled, while item 1, slot 2 holding
// fb, is checked.
TEST_F(PadsWindow, ShowPutsAOneArgumentBodyWithTAndMakesTTheOutput) {
    DefineFunction(2, "fb", "t*3+1");
    FunctionPage(2);
    Type("5");
    panel->EvaluateLine(kB);
    ASSERT_EQ(panel->OutputPanel()->text(), "=B");
    Pads().UserCommandButton(UserCommand::Show)->click();
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    Choose(*menu, "2:  fb");
    EXPECT_EQ(LineText(), "t" + kTimes + "3+1");
    EXPECT_EQ(panel->OutputPanel()->text(), "=t");
    EXPECT_EQ(Line().cursorPosition(), Line().text().size());
}

// fb calls fa, so killing fa is refused with one error naming fb, and fa keeps its name and its
// enabled button. Menu item 2, the empty slot 3, is disabled.
TEST_F(PadsWindow, KillOfAFunctionInUseShowsTheCaller) {
    DefineFunction(1, "fa", "t+1");
    DefineFunction(2, "fb", "fa(t)*2");
    FunctionPage(2);
    Pads().UserCommandButton(UserCommand::Kill)->click();
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->actions()[2]->isEnabled());
    Choose(*menu, "1:  fa");
    ASSERT_EQ(guard->errors.size(), 1);
    // The error window holds rich text.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(guard->errors.front()).toPlainText(),
              "Cannot kill: function used in \"fb\"");
    EXPECT_EQ(Calc().UserFunction(1).name, "fa");
    EXPECT_TRUE(Pads().UserButton(1)->isEnabled());
}

// The Digits menu of a list has no Fraction item. Fixed Point with 3 digits shows 2/3 ending in
// "0.667". Default is unchecked while a fixed format holds, and choosing it brings back a longer
// form.
TEST_F(PadsWindow, DigitsMenuSetsTheListFormat) {
    Vars().Set(tk::kVarA, 2.0L / 3);
    VariablePage(1);
    QListWidget* list = Pages().List(VarGroup::Variables);
    Pages().PageButton(1, "D&igits")->click();
    QMenu* menu = Pages().DigitsMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Item(*menu, "F&raction"), nullptr) << "no unit kinds for a list";
    QAction* fixed = Item(*menu, "&Fixed Point");
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(fixed->menu(), nullptr);
    Choose(*fixed->menu(), "&3");
    EXPECT_TRUE(list->item(0)->text().endsWith("0.667")) << list->item(0)->text().toStdString();

    Pages().PageButton(1, "D&igits")->click();
    menu = Pages().DigitsMenu();
    QAction* fallback = Item(*menu, "Def&ault");
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(fallback->isCheckable());
    EXPECT_FALSE(fallback->isChecked());
    Choose(*menu, "Def&ault");
    EXPECT_FALSE(list->item(0)->text().endsWith("0.667")) << list->item(0)->text().toStdString();
}

}  // namespace
}  // namespace qc::test
