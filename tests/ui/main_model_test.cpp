#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Qc_token.h"
#include "numeric/D_String.h"
#include "ui/Qc_MainModel.h"
#include "ui/Qc_Workspace.h"

namespace qc {
namespace {

// The single byte the engine writes in place of a typed '*', as DecideCharacter and the rewritten
// line texts below show.
const std::string kTimes(1, '\xD7');
// Codes of the letter variables (E is not one).
constexpr int kB = tk::kVarA + 1;
constexpr int kC = tk::kVarA + 2;
// Counting A as 0 in the listed letters, W is entry 19, so its code is kVarA + 19.
constexpr int kW = tk::kVarA + 19;  // A B C D F G H I J K L M N P Q R S U V W

// A workspace with its cycle; the edit is typed as a user would, the cursor
// at the end.
class CycleTest : public ::testing::Test {
  protected:
    // The token table has to exist before any line is compiled.
    CycleTest() {
        InitTokenTable();
        SetDegreeMode(false);
    }
    ~CycleTest() override { SetDegreeMode(false); }

    // Start is text.size() and length 0, so the cursor sits after the last byte with nothing
    // selected.
    void Type(const std::string& text) {
        const int end = static_cast<int>(text.size());
        model.SetEdit({text, end, 0});
    }
    Real Value(int code) const { return work.vars.Get(code); }

    Workspace work;
    // Constructed from work, so it must be declared after work, since members are initialised in
    // declaration order.
    CalcPanelModel model{work};
};

TEST_F(CycleTest, EnterOnAnEmptyLineDoesNothing) {
    // With nothing typed, evaluation gives no flash, sound or error, leaves t undefined and shows
    // no result. Checking the empty line is silent too.
    const PanelEffects effects = model.EvaluateLine(0);
    EXPECT_FALSE(effects.flashLine);
    EXPECT_FALSE(effects.flashResult);
    EXPECT_EQ(effects.sound, PanelSound::None);
    EXPECT_FALSE(effects.error);
    EXPECT_FALSE(work.vars.IsDefined(tk::kT));
    EXPECT_FALSE(model.ResultShowing());
    EXPECT_EQ(model.CheckLine().sound, PanelSound::None);
}

TEST_F(CycleTest, EvaluatingIntoWStoresShowsAndSelectsTheEngineText) {
    Type("2*3");
    // Evaluating into W still sets t to 6. The result reads "W = 6", and the line is rewritten to
    // the engine's text and wholly selected, ready to be typed over.
    const PanelEffects effects = model.EvaluateLine(kW);  // W
    ASSERT_FALSE(effects.error) << *effects.error;
    EXPECT_TRUE(effects.flashLine);
    EXPECT_TRUE(effects.flashResult);
    EXPECT_EQ(effects.sound, PanelSound::Done);
    EXPECT_EQ(model.ResultText(), "W = 6");
    EXPECT_EQ(Value(tk::kT), 6);
    EXPECT_EQ(model.Edit().text, "2" + kTimes + "3");
    EXPECT_TRUE(model.Edit().WhollySelected());
    EXPECT_EQ(model.OutputCaption(), "=W");
    EXPECT_EQ(model.RecallBuffer(), "2" + kTimes + "3");
}

TEST_F(CycleTest, AnErrorLeavesTextCursorAndResultAsTheEngineLeftThem) {
    Type("1+2");
    model.EvaluateLine(0);
    // This runs after 1+2 succeeded, so the earlier result 3 must survive the failure, both shown
    // and in t.
    Type("2+)3");
    const PanelEffects effects = model.EvaluateLine(0);
    ASSERT_TRUE(effects.error);
    EXPECT_EQ(*effects.error, "Illegal sequence");
    EXPECT_EQ(model.Edit().text, "2+)3");
    // Offset 2 is the ')' in "2+)3", where the engine stopped.
    EXPECT_EQ(model.Edit().selectionStart, 2);
    EXPECT_EQ(model.Edit().selectionLength, 0);
    EXPECT_EQ(model.ResultText(), "3");
    EXPECT_EQ(Value(tk::kT), 3);
    EXPECT_FALSE(effects.flashLine);
}

TEST_F(CycleTest, CheckCompilesWithoutEvaluatingAndPlacesTheCursorAtAnError) {
    Type("2*3");
    // CheckLine only compiles. The text is rewritten, but t stays undefined and only the line
    // flashes, with the Ok sound.
    PanelEffects effects = model.CheckLine();
    EXPECT_EQ(effects.sound, PanelSound::Ok);
    EXPECT_TRUE(effects.flashLine);
    EXPECT_FALSE(effects.flashResult);
    EXPECT_EQ(model.Edit().text, "2" + kTimes + "3");
    EXPECT_FALSE(work.vars.IsDefined(tk::kT));

    Type("sin(2");
    effects = model.CheckLine();
    ASSERT_TRUE(effects.error);
    EXPECT_EQ(*effects.error, "Missing parenthesis");
    // "sin(2" is 5 bytes, so the cursor lands at its end, where the closing parenthesis is
    // missing.
    EXPECT_EQ(model.Edit().selectionStart, 5);
    EXPECT_FALSE(work.vars.IsDefined(tk::kT));
}

TEST_F(CycleTest, AutoPrependContinuesFromTOrStartsAfresh) {
    Type("2*3");
    model.EvaluateLine(0);
    model.SetOptions({.scroll = false, .autoPrepend = true});
    // After a successful evaluation the line is wholly selected. With autoPrepend it becomes "t"
    // with the cursor after it; without autoPrepend it is emptied, yet both calls report that they
    // applied.
    EXPECT_TRUE(model.ApplyAutoPrepend());
    EXPECT_EQ(model.Edit(), (LineEditState{"t", 1, 0}));

    Type("2*3");
    model.EvaluateLine(0);
    model.SetOptions({.scroll = false, .autoPrepend = false});
    EXPECT_TRUE(model.ApplyAutoPrepend());
    EXPECT_EQ(model.Edit(), (LineEditState{"", 0, 0}));

    // Only a wholly selected, non-empty line is continued.
    model.SetOptions({.scroll = false, .autoPrepend = true});
    // The line is now empty, so nothing is applied. Next, "12" with only its first byte selected
    // is also left as it is.
    EXPECT_FALSE(model.ApplyAutoPrepend());
    model.SetEdit({"12", 0, 1});
    EXPECT_FALSE(model.ApplyAutoPrepend());
    EXPECT_EQ(model.Edit().text, "12");
}

TEST_F(CycleTest, InsertedOperatorsApplyAutoPrepend) {
    model.SetOptions({.scroll = false, .autoPrepend = true});
    Type("4");
    model.EvaluateLine(0);
    // An operator typed over the selected result gets t in front, giving "t" + kTimes with the
    // cursor at byte 2, after the two bytes.
    EXPECT_FALSE(model.InsertText(kTimes).error);
    EXPECT_EQ(model.Edit().text, "t" + kTimes);
    EXPECT_EQ(model.Edit().selectionStart, 2);

    Type("4");
    model.EvaluateLine(0);
    model.InsertText("sin");  // not an operator: inserted at the end of the selection
    // The kept "4" and the inserted text are separated by a space.
    EXPECT_EQ(model.Edit().text, "4 sin");
}

TEST_F(CycleTest, InsertTooLongLeavesTheLineUnchanged) {
    // Adding two digits to these 318 would take the line past its limit. The insert is refused as
    // a whole rather than cut short.
    const std::string long_line(318, '1');
    Type(long_line);
    const PanelEffects effects = model.InsertText("23");
    ASSERT_TRUE(effects.error);
    EXPECT_EQ(*effects.error, "Expression too long");
    EXPECT_EQ(model.Edit().text, long_line);
}

TEST_F(CycleTest, LinesWrapBothWays) {
    EXPECT_EQ(model.CurrentLine(), 1);
    model.GoToLine(0);
    EXPECT_EQ(model.CurrentLine(), 24);
    model.GoToLine(25);
    EXPECT_EQ(model.CurrentLine(), 1);
}

TEST_F(CycleTest, EachLineKeepsItsTextAndScrollLeavesLineOneAfterLine24) {
    Type("1+1");
    model.GoToLine(24);
    Type("5");
    model.SetOptions({.scroll = true, .autoPrepend = false});
    model.EvaluateLine(0);
    EXPECT_EQ(model.CurrentLine(), 1);
    EXPECT_EQ(model.Edit().text, "1+1");
    EXPECT_TRUE(model.Edit().WhollySelected());
    EXPECT_EQ(model.RecallBuffer(), "1+1");
    EXPECT_EQ(work.calc.Line(24).Text(), "5");
}

TEST_F(CycleTest, InsertAfterScrollingBringsTheNewLinesTextWhichMayBeNothing) {
    model.SetOptions({.scroll = true, .autoPrepend = false});
    Type("7");
    model.EvaluateLine(0);
    EXPECT_EQ(model.CurrentLine(), 2);
    model.RecallLine();
    EXPECT_EQ(model.Edit().text, "");
}

TEST_F(CycleTest, InsertWithoutScrollSwapsTheCurrentTextWithTheEvaluatedOne) {
    // Without scroll the model stays on the line. RecallLine swaps the edit with the buffered "7",
    // so two recalls toggle between "7" and "8+".
    Type("7");
    model.EvaluateLine(0);
    Type("8+");
    model.RecallLine();
    EXPECT_EQ(model.Edit(), (LineEditState{"7", 1, 0}));
    EXPECT_EQ(model.RecallBuffer(), "8+");
    model.RecallLine();
    EXPECT_EQ(model.Edit().text, "8+");
    // Recalling into an empty line keeps the buffer.
    Type("");
    // After the toggling the buffer holds "7"; the empty edit is not stored, so "7" is both shown
    // and still buffered.
    model.RecallLine();
    EXPECT_EQ(model.Edit().text, "7");
    EXPECT_EQ(model.RecallBuffer(), "7");
}

TEST_F(CycleTest, GoingToALineEmptiesTheRecallBuffer) {
    Type("7");
    model.EvaluateLine(0);
    model.GoToLine(3);
    model.RecallLine();
    EXPECT_EQ(model.Edit().text, "");
}

TEST_F(CycleTest, ClearAndRestoreSwapTextAndOutputVariable) {
    Type("1+2");
    model.EvaluateLine(tk::kVarA);
    EXPECT_EQ(model.OutputCaption(), "=A");

    // Clearing moves "1+2" and its output variable A into the erase buffer, and the line's
    // variable returns to t.
    model.ClearLine();
    EXPECT_EQ(model.Edit().text, "");
    EXPECT_EQ(model.OutputCaption(), "=t");
    // Evaluating into t shows the bare number.
    Type("5");
    model.EvaluateLine(0);
    EXPECT_EQ(model.ResultText(), "5");

    // Restoring onto a non-empty line swaps the two.
    model.SetEdit({"5", 1, 0});
    // The cursor lands at the end of "1+2", at offset 3.
    model.RestoreLine();
    EXPECT_EQ(model.Edit(), (LineEditState{"1+2", 3, 0}));
    EXPECT_EQ(model.OutputCaption(), "=A");
    model.RestoreLine();
    EXPECT_EQ(model.Edit().text, "5");
    EXPECT_EQ(model.OutputCaption(), "=t");
}

TEST_F(CycleTest, RestoreWithAnEmptyBufferDoesNothingAndClearAlwaysResetsTheVariable) {
    EXPECT_TRUE(model.EraseBufferEmpty());
    model.RestoreLine();
    EXPECT_EQ(model.Edit().text, "");
    // B is set straight on the line, without the model, to show that ClearLine resets it even when
    // there is no text to keep.
    work.calc.CurrentLine().SetOutputVariable(kB);
    model.ClearLine();  // empty line: nothing to keep, but the variable resets
    EXPECT_TRUE(model.EraseBufferEmpty());
    EXPECT_EQ(model.OutputCaption(), "=t");
}

TEST_F(CycleTest, BackspaceDeletesBeforeTheEndOfTheSelection) {
    // Start 1 and length 2 select "23". Backspace removes the byte before the selection's end, the
    // '3', leaving "1245" with the cursor at 2. At offset 0 there is nothing before the cursor, so
    // nothing changes.
    model.SetEdit({"12345", 1, 2});
    model.Backspace();
    EXPECT_EQ(model.Edit(), (LineEditState{"1245", 2, 0}));
    model.SetEdit({"12", 0, 0});
    model.Backspace();
    EXPECT_EQ(model.Edit(), (LineEditState{"12", 0, 0}));
}

TEST_F(CycleTest, VariableMenuModes) {
    // Get lists all 24 variables from A to t and both enables and checks only the defined ones,
    // here B alone.
    work.vars.Set(kB, 2);
    const auto get = model.VariableMenu(VariableMenuMode::Get);
    ASSERT_EQ(get.size(), 24u);
    EXPECT_EQ(get.front().caption, "&A");
    EXPECT_EQ(get.back().caption, "&t");
    for (const auto& item : get) {
        EXPECT_EQ(item.enabled, item.code == kB) << item.caption;
        EXPECT_EQ(item.checked, item.code == kB) << item.caption;
    }
    // Put can write any variable, so every item is enabled.
    for (const auto& item : model.VariableMenu(VariableMenuMode::Put))
        EXPECT_TRUE(item.enabled);

    // Evaluate-into needs a line, store-result a result in t.
    EXPECT_FALSE(model.VariableMenuOpens(VariableMenuMode::EvaluateInto));
    EXPECT_FALSE(model.VariableMenuOpens(VariableMenuMode::StoreResult));

    // Getting B loads 2 into t and shows "B = 2". A result now exists, so StoreResult opens and
    // copies it into C without a sound.
    model.ChooseVariable(VariableMenuMode::Get, kB);
    EXPECT_EQ(model.ResultText(), "B = 2");
    EXPECT_EQ(Value(tk::kT), 2);
    EXPECT_TRUE(model.VariableMenuOpens(VariableMenuMode::StoreResult));
    const PanelEffects stored = model.ChooseVariable(VariableMenuMode::StoreResult, kC);
    EXPECT_EQ(stored.sound, PanelSound::None);
    EXPECT_EQ(model.ResultText(), "C = 2");

    // Putting into A leaves the shown result as it is. Putting into t replaces it with the bare 9.
    model.PutVariable(tk::kVarA, -1.5L);
    EXPECT_EQ(Value(tk::kVarA), -1.5L);
    EXPECT_EQ(model.ResultText(), "C = 2");
    model.PutVariable(tk::kT, 9);
    EXPECT_EQ(model.ResultText(), "9");
}

TEST_F(CycleTest, DegreeModeShowsAngleFormatsInDegrees) {
    // With degree mode on, the deg-min-sec text of 45 starts with "45". rfind at position 0 tests
    // for a prefix.
    model.SetDegreeMode(true);
    Type("45");
    model.EvaluateLine(0);
    model.SetResultFormat(kDegMinSec, 0);
    const std::string text = model.ResultText();
    EXPECT_EQ(text.rfind("45", 0), 0u) << text;
}

TEST_F(CycleTest, AFormatThatCannotShowTheValueIsReported) {
    // 1E30 cannot be shown as a fraction. The format change reports this and empties the shown
    // result.
    Type("1E30");
    model.EvaluateLine(0);
    const PanelEffects effects = model.SetResultFormat(kFraction, 0);
    ASSERT_TRUE(effects.error);
    EXPECT_EQ(*effects.error, "Value too large");
    EXPECT_EQ(model.ResultText(), "");
}

TEST(FormatMenu, DigitItemsFollowTheWidthAndTheFirstThreeAreChecked) {
    // The fixed format gives 11 items, with item 1 checked, its digit list ending at 8 and item
    // 2's at 4. With false, nothing is checked, and the fraction format gives 3 items, item 1
    // offering 18 digit choices.
    auto items = FormatMenuItems({kFixed, 10, 4}, true);
    ASSERT_EQ(items.size(), 11u);
    EXPECT_TRUE(items[1].checked);
    EXPECT_FALSE(items[0].checked);
    EXPECT_EQ(items[1].digitItems.back(), 8);
    EXPECT_EQ(items[2].digitItems.back(), 4);
    EXPECT_EQ(items[8].caption, "Feet + &Inches ");
    items = FormatMenuItems({kFraction, 26, 18}, false);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].digitItems.size(), 18u);
    for (const auto& item : items)
        EXPECT_FALSE(item.checked);
}

TEST(KeyTable, Decisions) {
    // Each case pairs a key, its modifiers and the panel's context with the action DecideKey must
    // choose.
    struct Case {
        PanelKey key;
        KeyModifiers modifiers;
        KeyContext context;
        KeyAction expected;
    };
    const KeyModifiers none;
    const KeyModifiers shift{.shift = true};
    const KeyModifiers ctrl{.ctrl = true};
    const KeyModifiers alt{.alt = true};
    const KeyModifiers ctrlShift{.shift = true, .ctrl = true};
    // Designated initialisers leave every other field at its default, so each context differs from
    // the default in one field.
    const KeyContext text{.lineEmpty = false};
    const KeyContext empty{.lineEmpty = true};
    const KeyContext advanced{.layout = Layout::Advanced};
    const KeyContext graph{.graphShown = true};
    const KeyContext frameless{.menuBar = false};
    // Cases come in contrasting pairs. For example, Escape clears a line with text but restores an
    // empty one, and Shift+Enter opens the store-result menu unless a graph is shown, in which
    // case it hides the graph.
    const std::vector<Case> cases = {
        {PanelKey::Enter, none, empty, KeyAction::Evaluate},
        {PanelKey::Enter, ctrl, text, KeyAction::Check},
        {PanelKey::Enter, shift, text, KeyAction::StoreResultMenu},
        {PanelKey::Enter, shift, graph, KeyAction::HideGraph},
        {PanelKey::Enter, alt, text, KeyAction::Consume},
        {PanelKey::Enter, alt, advanced, KeyAction::ClickSelectedButton},
        {PanelKey::Escape, none, text, KeyAction::ClearLine},
        {PanelKey::Escape, none, empty, KeyAction::RestoreLine},
        {PanelKey::Escape, shift, text, KeyAction::PassOn},
        {PanelKey::Escape, shift, graph, KeyAction::HideGraph},
        {PanelKey::Pause, none, graph, KeyAction::HideGraph},
        {PanelKey::Up, none, text, KeyAction::PreviousLine},
        {PanelKey::Down, none, text, KeyAction::NextLine},
        {PanelKey::PageUp, none, text, KeyAction::ScrollListUp},
        {PanelKey::Insert, none, text, KeyAction::RecallLine},
        {PanelKey::Insert, alt, text, KeyAction::RestoreLine},
        {PanelKey::Delete, alt, text, KeyAction::ClearLine},
        {PanelKey::Delete, none, text, KeyAction::PassOn},
        {PanelKey::Left, alt, advanced, KeyAction::SelectPreviousButton},
        {PanelKey::Right, alt, advanced, KeyAction::SelectNextButton},
        {PanelKey::Right, alt, text, KeyAction::Consume},
        {PanelKey::Left, none, advanced, KeyAction::PassOn},
        {PanelKey::F10, none, text, KeyAction::PassOn},
        {PanelKey::F10, none, frameless, KeyAction::MainPopup},
        {PanelKey::F12, none, text, KeyAction::Copy},
        {PanelKey::Digit2, ctrl, text, KeyAction::TypeSquare},
        {PanelKey::LetterP, ctrl, text, KeyAction::TypePi},
        {PanelKey::LetterE, ctrlShift, text, KeyAction::PassOn},
        {PanelKey::LetterD, none, text, KeyAction::PassOn},
        {PanelKey::Other, ctrl, text, KeyAction::PassOn},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideKey(c.key, c.modifiers, c.context), c.expected)
            << "key " << static_cast<int>(c.key);
    }
}

TEST(KeyFilter, CharactersAndTheirFate) {
    // A typed '*' is replaced and, like '-', counts as an operator, so auto-prepend applies to it.
    // '^' is not an operator, and '=' opens the evaluate-into menu.
    EXPECT_EQ(DecideCharacter('*').character, '\xD7');
    EXPECT_TRUE(DecideCharacter('*').operatorKey);
    EXPECT_TRUE(DecideCharacter('-').operatorKey);
    EXPECT_FALSE(DecideCharacter('^').operatorKey);
    EXPECT_EQ(DecideCharacter('=').kind, CharDecision::OpenEvaluateMenu);
    // These characters are always dropped. The following set, which includes the backspace byte
    // and several bytes above the ASCII range, passes through unchanged.
    for (const char c : std::string("$%&<>[]{}`;:@\\|~_\xE4")) {
        EXPECT_EQ(DecideCharacter(c).kind, CharDecision::Drop) << c;
    }
    for (const char c : std::string("aZ09 !\"#'(),.?\b\xB2\xB3\xB0\xB6\xE9")) {
        EXPECT_EQ(DecideCharacter(c).kind, CharDecision::Pass) << c;
    }
}

TEST(KeyFilter, FarEastSubstitutesPass) {
    // All three readings are taken in far-east mode, which is switched off before the checks
    // because the mode outlasts this test. In that mode '$' is allowed, 0xB2 is not, and '*'
    // becomes ']'.
    SetFarEastMode(true);
    const bool dollar = IsAllowedLineCharacter('$');
    const bool square = IsAllowedLineCharacter('\xB2');
    const char multiply = DecideCharacter('*').character;
    SetFarEastMode(false);
    EXPECT_TRUE(dollar);
    EXPECT_FALSE(square);
    EXPECT_EQ(multiply, ']');
}

TEST(OperationButtons, SelectionWrapsAndSkipsUnavailableButtons) {
    // Only odd buttons are available here. From 1, a step of 2 reaches 3. From 23, stepping up
    // passes 24 to 0, meaning none. From 0, stepping down reaches 24, which is unavailable, and
    // then 23.
    const auto onlyOdd = [](int n) { return n % 2 == 1; };
    EXPECT_EQ(StepOperationButton(0, 1, onlyOdd), 1);
    EXPECT_EQ(StepOperationButton(1, 2, onlyOdd), 3);
    EXPECT_EQ(StepOperationButton(23, 24, onlyOdd), 0);  // past 24 comes none
    EXPECT_EQ(StepOperationButton(0, -1, onlyOdd), 23);  // below none comes 24, stepping down
    EXPECT_EQ(StepOperationButton(3, 3, onlyOdd), 3);
    // With no button available, stepping either way stays at 0.
    const auto nothing = [](int) { return false; };
    EXPECT_EQ(StepOperationButton(0, 1, nothing), 0);
    EXPECT_EQ(StepOperationButton(0, -1, nothing), 0);
}

}  // namespace
}  // namespace qc
