/*
 * Turns window events into calls on a HexCal engine and keeps the edit line's state beside it. The
 * edit text is either the stack's top, shown by Refresh, or a pending entry the user has changed.
 * Every command that needs the stack first pushes a pending entry through Enter, then calls the
 * engine, then calls Refresh to show the new top with nothing pending. Count operations and memory
 * commands take two steps: the first remembers the request and returns an action that opens a
 * menu, and the menu's choice completes it. Stack list rows count from 0 at the top, engine
 * positions from 1.
 */
#include "tools/Qc_HexerModel.h"

#include <algorithm>

#include "numeric/D_String.h"

namespace qc {
namespace {

std::string WithoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

char UpperHexLetter(char c) {
    // In ASCII, subtracting 32 turns 'a'..'f' into 'A'..'F'; every other character passes
    // unchanged.
    return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c;
}

}  // namespace

HexerModel::HexerModel() {
    Refresh();
}

// ---- Edit line ------------------------------------------------------------------

void HexerModel::EditChanged(const std::string& text) {
    editText_ = text;
    cursor_ = EditCursor::kKeep;
    pending_ = true;
}

std::string HexerModel::ClipboardText() const {
    return TrimSpaces(editText_);
}

void HexerModel::Refresh() {
    // With an empty stack the edit is blank; lastDisplayed_ remembers what was shown, for the
    // Insert key.
    editText_ = engine_.Count() > 0 ? engine_.DisplayText(1) : std::string();
    lastDisplayed_ = editText_;
    cursor_ = EditCursor::kSelectAll;
    pending_ = false;
}

void HexerModel::PushPending() {
    if (pending_) Enter();
}

void HexerModel::ClearEditIntoBuffer() {
    clearedText_ = editText_;
    editText_.clear();
    cursor_ = EditCursor::kEnd;
    pending_ = true;
}

void HexerModel::RestoreClearedText() {
    editText_ = clearedText_;
    cursor_ = EditCursor::kEnd;
    pending_ = true;
}

// ---- Keys ---------------------------------------------------------------------------

HexerAction HexerModel::Key(HexerKey key, bool alt) {
    if (stackListOpen_) {
        // While the stack list is open its keys come first; a key the list does not take closes it
        // and is then handled as usual.
        const HexerAction listAction = ListKey(key);
        if (listAction != HexerAction::kPass) return listAction;
        CloseStackList();
    }
    const bool hasText = !TrimSpaces(editText_).empty();
    switch (key) {
        case HexerKey::kEnter:
            Enter();
            return HexerAction::kNone;
        case HexerKey::kEscape:
            // Escape toggles: a non-empty edit is cleared and kept in clearedText_, and an empty
            // one gets that text back as a pending entry.
            if (hasText) {
                ClearEditIntoBuffer();
            } else {
                RestoreClearedText();
            }
            return HexerAction::kNone;
        case HexerKey::kLeft:
        case HexerKey::kRight:
            // While a pending entry is being edited, the edit moves its cursor. Otherwise the
            // first arrow turns the shown top into a pending entry with the cursor at its end.
            if (pending_) return HexerAction::kPass;
            editText_ = TrimSpaces(editText_);
            cursor_ = EditCursor::kEnd;
            pending_ = true;
            return HexerAction::kNone;
        case HexerKey::kUp:
            // Pop drops only the pending entry when there is one, so Up first discards typing and
            // pops the stack on the next press.
            if (engine_.Count() > 0) Pop();
            return HexerAction::kNone;
        case HexerKey::kDown:
            return OpenStackList();
        case HexerKey::kInsert:
            if (alt) {
                RestoreClearedText();
            } else {
                // The current edit and the last value Refresh showed change places, so a second
                // press swaps them back.
                std::swap(editText_, lastDisplayed_);
                cursor_ = EditCursor::kEnd;
                pending_ = true;
            }
            return HexerAction::kNone;
        case HexerKey::kDelete:
            if (!alt) return HexerAction::kPass;
            if (hasText) ClearEditIntoBuffer();
            return HexerAction::kNone;
        case HexerKey::kMinus:
            if (!alt) return HexerAction::kPass;
            return engine_.Signed() ? Operation(HexCal::kChangeSign) : HexerAction::kNone;
        case HexerKey::kF1:
            return HexerAction::kHelp;
        case HexerKey::kF12:
            return HexerAction::kCopy;
    }
    return HexerAction::kPass;
}

HexerAction HexerModel::ListKey(HexerKey key) {
    switch (key) {
        case HexerKey::kEnter:
            StackListChoose(selection_);
            return HexerAction::kNone;
        case HexerKey::kEscape:
            CloseStackList();
            return HexerAction::kNone;
        case HexerKey::kUp:
            StackListSelect(selection_ - 1);
            return HexerAction::kNone;
        case HexerKey::kDown:
            StackListSelect(selection_ + 1);
            return HexerAction::kNone;
        case HexerKey::kDelete:
            StackListDelete();
            return HexerAction::kNone;
        default:
            return HexerAction::kPass;
    }
}

HexerModel::CharacterResult HexerModel::Character(char c) {
    CloseStackList();
    switch (c) {
        case '%':
            return {Operation(HexCal::kModulo)};
        case '&':
            return {Operation(HexCal::kAnd)};
        case '*':
            return {Operation(HexCal::kMultiply)};
        case '+':
            return {Operation(HexCal::kAdd)};
        case '-':
            return {Operation(HexCal::kSubtract)};
        case '/':
            return {Operation(HexCal::kDivide)};
        case '^':
            return {Operation(HexCal::kXor)};
        case '|':
            return {Operation(HexCal::kOr)};
        case '~':
            return {Operation(HexCal::kNot)};
        case '<':
            return {CountOperation(HexCal::kShiftLeft)};
        case '>':
            return {CountOperation(HexCal::kShiftRight)};
        case '[':
            return {CountOperation(HexCal::kRotateLeft)};
        case ']':
            return {CountOperation(HexCal::kRotateRight)};
        default:
            break;
    }
    // Characters the engine does not accept in the current mode are dropped with kNone.
    if (!engine_.AcceptsKey(c)) return {};
    return {HexerAction::kPass, UpperHexLetter(c)};
}

// ---- Buttons and menus ------------------------------------------------------------------

bool HexerModel::Enter() {
    // Spaces anywhere are removed before parsing, so an edit holding only spaces pushes nothing.
    // If Parse or Push throws, Refresh is skipped and the entry stays pending.
    const std::string text = WithoutSpaces(editText_);
    if (text.empty()) return false;
    engine_.Push(engine_.Parse(text));
    Refresh();
    return true;
}

HexerAction HexerModel::Operation(int op) {
    CloseStackList();
    if (op == HexCal::kChangeSign && !engine_.Signed()) return HexerAction::kNone;
    // A pending but empty edit, as after Escape, makes Enter return false, and the operation is
    // then skipped.
    if (pending_ && !Enter()) return HexerAction::kNone;
    engine_.Oper(op);
    Refresh();
    return HexerAction::kSound;
}

HexerAction HexerModel::CountOperation(int op) {
    CloseStackList();
    if (pending_ && !Enter()) return HexerAction::kNone;
    countOperation_ = op;
    return HexerAction::kOpenBitMenu;
}

HexerAction HexerModel::ChooseBitCount(int count) {
    // The remembered operation is cleared before the checks, so a stale or repeated menu choice
    // does nothing; for 8-bit words only counts 0..7 are accepted.
    const int op = countOperation_;
    countOperation_ = 0;
    if (op == 0 || count < 0 || count >= engine_.Bits()) return HexerAction::kNone;
    engine_.Noper(op, count);
    Refresh();
    return HexerAction::kSound;
}

void HexerModel::Pop() {
    CloseStackList();
    if (!pending_) engine_.Pop();
    Refresh();
}

void HexerModel::Swap() {
    CloseStackList();
    PushPending();
    engine_.Swap();
    Refresh();
}

void HexerModel::Clear() {
    CloseStackList();
    engine_.Clear();
    Refresh();
}

HexerAction HexerModel::MemoryButton(bool store) {
    CloseStackList();
    PushPending();
    memoryStores_ = store;
    return HexerAction::kOpenMemoryMenu;
}

void HexerModel::ChooseMemory(int k) {
    // Recall happens only for a valid slot and then shows the recalled top; Store leaves the edit
    // as it is.
    if (memoryStores_) {
        engine_.Store(k);
    } else if (engine_.MemoryValid(k)) {
        engine_.Recall(k);
        Refresh();
    }
}

void HexerModel::ChooseMode(int mode) {
    PushPending();
    engine_.SetMode(mode);
    Refresh();
}

void HexerModel::ChooseWidth(int width) {
    PushPending();
    engine_.SetWidth(width);
    Refresh();
}

void HexerModel::ToggleSigned() {
    PushPending();
    engine_.SetSigned(!engine_.Signed());
    Refresh();
}

std::string HexerModel::BitsCaption() const {
    return std::to_string(engine_.Bits()) + " &Bits";
}

const std::vector<std::string>& HexerModel::ModeMenuItems() {
    static const std::vector<std::string> items{"&Binary", "&Octal", "&Decimal", "&Hexadecimal"};
    return items;
}

const std::vector<std::string>& HexerModel::WidthMenuItems() {
    static const std::vector<std::string> items{" &8 bits", "&16 bits", "&32 bits"};
    return items;
}

// ---- Stack list ------------------------------------------------------------------------------

HexerAction HexerModel::OpenStackList() {
    if (engine_.Count() == 0) return HexerAction::kNone;
    stackListOpen_ = true;
    selection_ = 0;
    return HexerAction::kOpenStackList;
}

std::vector<std::string> HexerModel::StackListTexts() const {
    std::vector<std::string> texts;
    for (int k = 1; k <= engine_.Count(); ++k)
        texts.push_back(engine_.DisplayText(k));
    return texts;
}

void HexerModel::StackListSelect(int row) {
    // Clamps to existing rows: with three entries, row -1 selects 0 and row 5 selects 2.
    if (engine_.Count() > 0) selection_ = std::clamp(row, 0, engine_.Count() - 1);
}

void HexerModel::StackListChoose(int row) {
    if (!stackListOpen_ || row < 0 || row >= engine_.Count()) return;
    CloseStackList();
    // The row's text goes through Enter like a typed entry, so a copy of that entry is pushed on
    // top.
    editText_ = engine_.DisplayText(row + 1);
    pending_ = true;
    Enter();
}

void HexerModel::StackListDelete() {
    if (!stackListOpen_ || engine_.Count() == 0) return;
    const int row = selection_;
    engine_.Remove(row + 1);
    // Only the top row is shown in the edit, and a pending entry is kept rather than replaced.
    if (row == 0 && !pending_) {
        // The edit showed the deleted top; it now shows the new one.
        Refresh();
        cursor_ = EditCursor::kEnd;
    }
    if (engine_.Count() == 0) {
        CloseStackList();
    } else {
        // The same row stays selected, clamped: deleting row 2 of three leaves two entries and
        // selects row 1.
        StackListSelect(row);
    }
}

}  // namespace qc
