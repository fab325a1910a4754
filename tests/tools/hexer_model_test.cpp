/*
 * Tests HexerModel, the state behind the hex calculator window, by driving it the way the window
 * does. Characters go through Character, accepted inserts are written into the edit with
 * EditChanged, and Enter, Key, the menus and the stack list act on the engine's stack. The fixture
 * reads the stack top first through Engine() and the shown value through ClipboardText. An entry
 * that is typed but not yet pushed is pending: operations, menus and Swap push it first, Pop drops
 * it instead, and failures leave the stack, edit text and pending flag consistent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/D_Error.h"
#include "tools/Qc_HexerModel.h"

namespace qc {
namespace {

// Drives the model as the window does: typed characters the model accepts
// go into the edit.
class HexerWindow : public ::testing::Test {
  protected:
    // Characters the model does not pass, or passes with a zero insert such as backspace, leave
    // the edit untouched here.
    void Type(const std::string& keys) {
        for (const char c : keys) {
            const HexerModel::CharacterResult result = model_.Character(c);
            if (result.action != HexerAction::kPass || result.insert == 0) continue;
            // A refreshed edit is all selected, so typing replaces its text.
            const bool replaces = model_.Cursor() == EditCursor::kSelectAll;
            // After a push the edit shows the padded top, all selected, so typing '5' makes the
            // edit "5" rather than the padded text followed by 5.
            model_.EditChanged((replaces ? std::string() : model_.EditText()) + result.insert);
        }
    }
    void PushTyped(const std::string& digits) {
        Type(digits);
        // ASSERT_TRUE returns only from this helper, so a failed push does not stop the calling
        // test by itself.
        ASSERT_TRUE(model_.Enter());
    }
    std::vector<Word> Stack() const {
        std::vector<Word> entries;
        for (int k = 1; k <= model_.Engine().Count(); ++k)
            entries.push_back(model_.Engine().Entry(k));
        return entries;
    }
    // ClipboardText gives the shown value without the padding EditText carries, for example "0000
    // 002A" instead of 26 spaces followed by it.
    std::string Trimmed() const { return model_.ClipboardText(); }

    HexerModel model_;
};

TEST_F(HexerWindow, TypedEntryIsPushedBeforeTheOperation) {
    PushTyped("1");
    Type("ff");  // a..f become upper case
    EXPECT_EQ(model_.EditText(), "FF");
    EXPECT_TRUE(model_.Pending());
    // '+' first pushes the pending FF and then adds: 1 + 0xFF = 0x100. The model returns kSound.
    EXPECT_EQ(model_.Character('+').action, HexerAction::kSound);
    EXPECT_EQ(Stack(), (std::vector<Word>{0x100}));
    // A 32-bit hexadecimal value is shown as two groups of four digits.
    EXPECT_EQ(Trimmed(), "0000 0100");
    EXPECT_FALSE(model_.Pending());
    EXPECT_EQ(model_.Cursor(), EditCursor::kSelectAll);
}

TEST_F(HexerWindow, EnterShowsTheTopAndPushesOnlyWhenTheEditHoldsSomething) {
    EXPECT_FALSE(model_.Enter());
    EXPECT_EQ(model_.EditText(), "");
    PushTyped("2A");
    // After a push, the edit holds the top right-aligned behind 26 spaces.
    EXPECT_EQ(model_.EditText(), std::string(26, ' ') + "0000 002A");
    EXPECT_EQ(model_.Key(HexerKey::kEnter, false),
              HexerAction::kNone);  // pushes the shown top again
    EXPECT_EQ(Stack(), (std::vector<Word>{0x2A, 0x2A}));
}

TEST_F(HexerWindow, EmptiedPendingEditMakesOperationKeysDoNothing) {
    PushTyped("5");
    PushTyped("3");
    // Escape on a pending edit empties it but leaves it pending. From then on, every operation key
    // does nothing and the stack stays {3, 5}.
    EXPECT_EQ(model_.Key(HexerKey::kEscape, false), HexerAction::kNone);
    EXPECT_EQ(model_.EditText(), "");
    EXPECT_TRUE(model_.Pending());
    for (const char op : std::string("+-*/%&|^~<>[]")) {
        EXPECT_EQ(model_.Character(op).action, HexerAction::kNone) << op;
    }
    EXPECT_EQ(Stack(), (std::vector<Word>{3, 5}));
    // Esc on the empty edit brings the cleared text back.
    model_.Key(HexerKey::kEscape, false);
    EXPECT_EQ(Trimmed(), "0000 0003");
    EXPECT_TRUE(model_.Pending());
}

TEST_F(HexerWindow, BinaryModeDisablesAndDropsDigitsItHasNot) {
    model_.ChooseMode(HexCal::kBinary);
    EXPECT_EQ(model_.ModeCaption(), "Bin&ary");
    // In binary mode only digits 0 and 1 are enabled. Every other digit, letter and the space
    // return kNone with no insert, while backspace still passes to the edit.
    for (int d = 0; d < 16; ++d)
        EXPECT_EQ(model_.DigitEnabled(d), d < 2) << d;
    for (const char c : std::string("23456789ABCDEFabcdefxyz ")) {
        const HexerModel::CharacterResult result = model_.Character(c);
        EXPECT_EQ(result.action, HexerAction::kNone) << c;
        EXPECT_EQ(result.insert, 0) << c;
    }
    EXPECT_EQ(model_.Character('1').insert, '1');
    EXPECT_EQ(model_.Character('\b').action, HexerAction::kPass);
}

TEST_F(HexerWindow, BitMenuOffersTheCountsOfTheWidth) {
    // Choosing 8 bits changes the caption and sets the bit menu to eight items.
    model_.ChooseWidth(HexCal::k8Bits);
    EXPECT_EQ(model_.BitsCaption(), "8 &Bits");
    EXPECT_EQ(model_.BitMenuCount(), 8);
    Type("81");
    // '[' pushes the pending 0x81 before opening the menu. The count is applied only when a count
    // is chosen from it.
    EXPECT_EQ(model_.Character('[').action, HexerAction::kOpenBitMenu);
    EXPECT_EQ(Stack(), (std::vector<Word>{0x81}));            // pushed before the menu opened
    EXPECT_EQ(model_.ChooseBitCount(8), HexerAction::kNone);  // not offered
    EXPECT_EQ(Stack(), (std::vector<Word>{0x81}));

    EXPECT_EQ(model_.Character('[').action, HexerAction::kOpenBitMenu);
    EXPECT_EQ(model_.ChooseBitCount(1), HexerAction::kSound);
    // 0x81 is 1000 0001; with count 1 in 8 bits it becomes 0000 0011, because the top bit comes
    // round to bit 0.
    EXPECT_EQ(Stack(), (std::vector<Word>{0x03}));
    EXPECT_EQ(model_.ChooseBitCount(1), HexerAction::kNone);  // the menu was used up
}

TEST_F(HexerWindow, CountKeysMapToTheirOperations) {
    struct Case {
        char key;
        Word expected;
    };
    // Neither the top nor the bottom bit of 0x1234 is set in 16 bits, so the rotating keys give
    // the same results as the shifts: 0x1234 × 2 = 0x2468 and 0x1234 / 2 = 0x091A.
    const Case cases[] = {{'<', 0x2468}, {'>', 0x091A}, {'[', 0x2468}, {']', 0x091A}};
    for (const Case& c : cases) {
        model_.Clear();
        model_.ChooseWidth(HexCal::k16Bits);
        Type("1234");
        ASSERT_EQ(model_.Character(c.key).action, HexerAction::kOpenBitMenu);
        model_.ChooseBitCount(1);
        EXPECT_EQ(Stack(), (std::vector<Word>{c.expected})) << c.key;
    }
}

TEST_F(HexerWindow, OperationKeysMapToTheirOperations) {
    struct Case {
        char key;
        Word expected;
    };
    // 0xC is pushed first and the pending 3 is the second operand: 12 + 3 = 0x0F, 12 − 3 = 9, 12 ×
    // 3 = 0x24, 12 / 3 = 4 and 12 % 3 = 0. For the bitwise keys, 1100 & 0011 = 0, and | and ^ both
    // give 1111.
    const Case cases[] = {{'+', 0x0F}, {'-', 0x09}, {'*', 0x24}, {'/', 0x04},
                          {'%', 0x00}, {'&', 0x00}, {'|', 0x0F}, {'^', 0x0F}};
    for (const Case& c : cases) {
        model_.Clear();
        PushTyped("C");
        Type("3");
        EXPECT_EQ(model_.Character(c.key).action, HexerAction::kSound);
        EXPECT_EQ(Stack(), (std::vector<Word>{c.expected})) << c.key;
    }
    model_.Clear();
    Type("0");
    // In 32 bits, ~0 sets all 32 bits.
    model_.Character('~');
    EXPECT_EQ(Stack(), (std::vector<Word>{0xFFFFFFFF}));
}

TEST_F(HexerWindow, ChangeSignOnlyInSignedMode) {
    model_.ChooseMode(HexCal::kDecimal);
    PushTyped("5");
    EXPECT_FALSE(model_.SignEnabled());
    EXPECT_EQ(model_.SignCaption(), "Unsig&ned");
    // Key(kMinus, true) changes the sign only in signed mode; while unsigned it does nothing and
    // the stack stays {5}.
    EXPECT_EQ(model_.Key(HexerKey::kMinus, true), HexerAction::kNone);
    EXPECT_EQ(Stack(), (std::vector<Word>{5}));
    model_.ToggleSigned();
    EXPECT_TRUE(model_.SignEnabled());
    EXPECT_EQ(model_.SignCaption(), "Sig&ned");
    // In signed decimal, 5 becomes -5.
    EXPECT_EQ(model_.Key(HexerKey::kMinus, true), HexerAction::kSound);
    EXPECT_EQ(Trimmed(), "-5");
    // Without the flag, minus goes to the edit as a typed character.
    EXPECT_EQ(model_.Key(HexerKey::kMinus, false), HexerAction::kPass);
}

TEST_F(HexerWindow, MenusPushAPendingEntryFirst) {
    Type("7");
    // ChooseMode, ChooseWidth, ToggleSigned and Swap each push the pending entry before acting. In
    // binary, "11" is pushed as 3.
    model_.ChooseMode(HexCal::kBinary);
    EXPECT_EQ(Stack(), (std::vector<Word>{7}));
    // In binary, 32 bits are shown as four groups of eight.
    EXPECT_EQ(Trimmed(), "00000000 00000000 00000000 00000111");
    Type("1");
    model_.ChooseWidth(HexCal::k8Bits);
    EXPECT_EQ(Stack(), (std::vector<Word>{1, 7}));
    Type("11");
    model_.ToggleSigned();
    EXPECT_EQ(Stack(), (std::vector<Word>{3, 1, 7}));
    Type("1");
    model_.Swap();
    // Swap pushes the pending 1, giving {1, 3, 1, 7}, and then swaps the top two to give {3, 1, 1,
    // 7}.
    EXPECT_EQ(Stack(), (std::vector<Word>{3, 1, 1, 7}));
}

TEST_F(HexerWindow, PopDiscardsAPendingEntryInsteadOfPopping) {
    PushTyped("1");
    PushTyped("2");
    EXPECT_TRUE(model_.PopEnabled());
    EXPECT_TRUE(model_.SwapEnabled());
    Type("9");
    // Up with a pending 9 drops the 9 and shows the top 2 again, leaving the stack as it was.
    model_.Key(HexerKey::kUp, false);
    EXPECT_EQ(Stack(), (std::vector<Word>{2, 1}));
    EXPECT_EQ(Trimmed(), "0000 0002");
    EXPECT_FALSE(model_.Pending());
    // With nothing pending, each Up pops one entry, here 2 and then 1.
    model_.Key(HexerKey::kUp, false);
    model_.Key(HexerKey::kUp, false);
    EXPECT_EQ(Stack(), (std::vector<Word>{}));
    EXPECT_FALSE(model_.PopEnabled());
    EXPECT_FALSE(model_.DropEnabled());
    model_.Key(HexerKey::kUp, false);  // nothing left: harmless
}

TEST_F(HexerWindow, EditKeysKeepClearAndExchangeText) {
    PushTyped("AB");
    const std::string shown = model_.EditText();
    // Left or Right starts editing the shown text.
    EXPECT_EQ(model_.Key(HexerKey::kRight, false), HexerAction::kNone);
    EXPECT_EQ(model_.EditText(), "0000 00AB");
    EXPECT_EQ(model_.Cursor(), EditCursor::kEnd);
    EXPECT_TRUE(model_.Pending());
    EXPECT_EQ(model_.Key(HexerKey::kLeft, false), HexerAction::kPass);  // now the edit moves

    model_.EditChanged("12");
    // Insert exchanges the edit text with a kept buffer. The first press brings back the shown
    // text, and the second brings back "12".
    EXPECT_EQ(model_.Key(HexerKey::kInsert, false), HexerAction::kNone);
    EXPECT_EQ(model_.EditText(), shown);
    EXPECT_EQ(model_.Key(HexerKey::kInsert, false), HexerAction::kNone);
    EXPECT_EQ(model_.EditText(), "12");

    // Delete with the flag moves the edit text into the buffer and empties the edit. On an empty
    // edit it leaves the buffer alone, so Insert with the flag restores "12".
    EXPECT_EQ(model_.Key(HexerKey::kDelete, true), HexerAction::kNone);
    EXPECT_EQ(model_.EditText(), "");
    EXPECT_EQ(model_.Key(HexerKey::kDelete, true), HexerAction::kNone);  // empty: keeps the buffer
    model_.Key(HexerKey::kInsert, true);
    EXPECT_EQ(model_.EditText(), "12");
    EXPECT_EQ(model_.Key(HexerKey::kDelete, false), HexerAction::kPass);

    EXPECT_EQ(model_.Key(HexerKey::kF1, false), HexerAction::kHelp);
    // F12 returns kCopy.
    EXPECT_EQ(model_.Key(HexerKey::kF12, false), HexerAction::kCopy);
}

TEST_F(HexerWindow, StackListChoosesMovesAndDeletes) {
    for (const char* digits : {"1", "2", "3"})
        PushTyped(digits);
    EXPECT_EQ(model_.Key(HexerKey::kDown, false), HexerAction::kOpenStackList);
    ASSERT_TRUE(model_.StackListOpen());
    const std::vector<std::string> texts = model_.StackListTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts.front(), model_.EditText());  // top first
    EXPECT_EQ(model_.StackListSelection(), 0);

    // Selection indices count from 0. Down stops at the last entry, so three presses on three
    // entries end at 2.
    model_.Key(HexerKey::kDown, false);
    model_.Key(HexerKey::kDown, false);
    model_.Key(HexerKey::kDown, false);
    EXPECT_EQ(model_.StackListSelection(), 2);
    model_.Key(HexerKey::kUp, false);
    model_.Key(HexerKey::kEnter, false);  // copies entry 2 and pushes it
    EXPECT_FALSE(model_.StackListOpen());
    EXPECT_EQ(Stack(), (std::vector<Word>{2, 3, 2, 1}));

    model_.OpenStackList();
    // Delete in the open list removes the selected entry. Removing the top shows the new top, with
    // the cursor at the end of the edit.
    model_.Key(HexerKey::kDelete, false);  // the top
    EXPECT_EQ(Stack(), (std::vector<Word>{3, 2, 1}));
    EXPECT_EQ(Trimmed(), "0000 0003");
    EXPECT_EQ(model_.Cursor(), EditCursor::kEnd);
    model_.StackListSelect(2);
    model_.Key(HexerKey::kDelete, false);
    // Deleting the last entry moves the selection to the new last entry, index 1.
    EXPECT_EQ(model_.StackListSelection(), 1);
    model_.Key(HexerKey::kDelete, false);
    model_.Key(HexerKey::kDelete, false);
    EXPECT_EQ(model_.Engine().Count(), 0);
    EXPECT_FALSE(model_.StackListOpen());  // an emptied list closes
    EXPECT_EQ(model_.EditText(), "");
    // With an empty stack, Down does not open the list.
    EXPECT_EQ(model_.Key(HexerKey::kDown, true), HexerAction::kNone);

    PushTyped("4");
    model_.OpenStackList();
    // Escape closes the list without changing the stack.
    model_.Key(HexerKey::kEscape, false);
    EXPECT_FALSE(model_.StackListOpen());
    EXPECT_EQ(Stack(), (std::vector<Word>{4}));
}

TEST_F(HexerWindow, StackListEntryIsReadInTheCurrentMode) {
    model_.ChooseMode(HexCal::kDecimal);
    model_.ToggleSigned();
    model_.ChooseWidth(HexCal::k8Bits);
    PushTyped("200");  // shows -56
    model_.OpenStackList();
    // In signed 8-bit decimal, 200 is shown as 200 − 256 = -56. Choosing the entry reads "-56"
    // back in that mode and pushes 200 again.
    model_.StackListChoose(0);
    EXPECT_EQ(Stack(), (std::vector<Word>{200, 200}));
}

TEST_F(HexerWindow, MemoryMenuStoresAndRecalls) {
    // With nothing stored, all ten memory items are disabled, and choosing one does nothing.
    EXPECT_EQ(model_.MemoryButton(false), HexerAction::kOpenMemoryMenu);
    for (int k = 0; k < 10; ++k)
        EXPECT_FALSE(model_.MemoryItemEnabled(k));
    model_.ChooseMemory(4);  // not valid: nothing
    EXPECT_EQ(model_.Engine().Count(), 0);

    Type("42");
    // The pending 0x42 is pushed before the menu opens. After that, all ten slots are offered, and
    // choosing slot 4 stores the value and checks the slot without changing the stack.
    EXPECT_EQ(model_.MemoryButton(true), HexerAction::kOpenMemoryMenu);
    EXPECT_EQ(Stack(), (std::vector<Word>{0x42}));  // the pending entry went first
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(model_.MemoryItemEnabled(k));
    model_.ChooseMemory(4);
    EXPECT_TRUE(model_.MemoryItemChecked(4));
    EXPECT_EQ(Stack(), (std::vector<Word>{0x42}));

    // Opened with false, the menu enables only the filled slot 4. Choosing that slot recalls and
    // pushes its value.
    model_.MemoryButton(false);
    EXPECT_TRUE(model_.MemoryItemEnabled(4));
    EXPECT_FALSE(model_.MemoryItemEnabled(5));
    model_.ChooseMemory(4);
    EXPECT_EQ(Stack(), (std::vector<Word>{0x42, 0x42}));

    model_.Clear();
    // Clear also empties the memory slots.
    EXPECT_FALSE(model_.MemoryItemChecked(4));
}

TEST_F(HexerWindow, FailuresLeaveTheWindowConsistent) {
    // The pushed entry stays pushed and shown; pressing "+" again does not
    // push it a second time.
    Type("5");
    try {
        model_.Character('+');
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Not enough arguments on stack");
    }
    EXPECT_EQ(Stack(), (std::vector<Word>{5}));
    EXPECT_FALSE(model_.Pending());
    // A second '+' raises again and does not push the 5 a second time.
    EXPECT_THROW(model_.Character('+'), Error);
    EXPECT_EQ(Stack(), (std::vector<Word>{5}));

    // Text that cannot be read stays in the edit for correction.
    model_.EditChanged("12G");
    // Unreadable text raises and stays pending in the edit. Changing mode pushes the pending entry
    // first, so it raises too and the mode stays hexadecimal.
    EXPECT_THROW(model_.Enter(), Error);
    EXPECT_EQ(model_.EditText(), "12G");
    EXPECT_TRUE(model_.Pending());
    EXPECT_THROW(model_.ChooseMode(HexCal::kOctal), Error);
    EXPECT_EQ(model_.Engine().Mode(), HexCal::kHexadecimal);

    model_.EditChanged("0");
    try {
        // The "0" is pushed before dividing, so it stays on the stack above the 5 when the
        // division raises.
        model_.Character('/');
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Division by zero");
    }
    EXPECT_EQ(Stack(), (std::vector<Word>{0, 5}));
}

TEST_F(HexerWindow, CaptionsAndMenuItems) {
    EXPECT_EQ(model_.ModeCaption(), "Hex&adecimal");
    EXPECT_EQ(model_.BitsCaption(), "32 &Bits");
    EXPECT_EQ(model_.SignCaption(), "Unsig&ned");
    // '&' marks the menu accelerator letter in each caption.
    EXPECT_EQ(HexerModel::ModeMenuItems(),
              (std::vector<std::string>{"&Binary", "&Octal", "&Decimal", "&Hexadecimal"}));
    EXPECT_EQ(HexerModel::WidthMenuItems(),
              (std::vector<std::string>{" &8 bits", "&16 bits", "&32 bits"}));
    model_.ChooseMode(HexCal::kOctal);
    EXPECT_EQ(model_.ModeCaption(), "Oct&al");
    for (int d = 0; d < 16; ++d)
        EXPECT_EQ(model_.DigitEnabled(d), d < 8) << d;
}

}  // namespace
}  // namespace qc
