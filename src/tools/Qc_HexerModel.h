// What the computer math window does with its keys, buttons and menus,
// without the widgets: the edit line's text and whether it holds a pending
// entry, the stack list, the bit-count and memory menus, and every caption
// and enabled state the window shows. The window forwards events here, then
// shows EditText() with Cursor() and the other states.
//
// Commands raise Error with the message the window shows; a command that
// fails leaves the stack as it was.
#pragma once

#include <string>
#include <vector>

#include "tools/D_Hexer.h"

namespace qc {

// Keys the window hands over besides typed characters.
enum class HexerKey {
    kEnter,
    kEscape,
    kLeft,
    kRight,
    kUp,
    kDown,
    kInsert,
    kDelete,
    kMinus,
    kF1,
    kF12
};

// What the window does after the model has handled an event.
enum class HexerAction {
    kPass,            // the key is not the model's: the focused control handles it
    kNone,            // handled, nothing more to do
    kSound,           // an operation was performed: play the operation sound
    kOpenBitMenu,     // show the bit-count menu, items 0..BitMenuCount() - 1
    kOpenMemoryMenu,  // show the memory menu (MemoryItemChecked / MemoryItemEnabled)
    kOpenStackList,   // show StackListTexts() with StackListSelection() selected
    kHelp,            // open the help topic "Computer_Math"
    kCopy,            // put ClipboardText() on the clipboard
};

// Where the edit's cursor goes when the window shows EditText().
enum class EditCursor { kSelectAll, kEnd, kKeep };

class HexerModel {
  public:
    static constexpr const char* kHelpTopic = "Computer_Math";

    HexerModel();

    const HexCal& Engine() const { return engine_; }
    // For loading a saved state; call Refresh afterwards.
    HexCal& Engine() { return engine_; }

    // ---- Edit line -----------------------------------------------------------
    const std::string& EditText() const { return editText_; }
    EditCursor Cursor() const { return cursor_; }
    bool Pending() const { return pending_; }
    // The user changed the edit's text: it is now a pending entry.
    void EditChanged(const std::string& text);
    // The edit's text without blanks at either end, for the clipboard.
    std::string ClipboardText() const;

    // ---- Keys ------------------------------------------------------------------
    // kMinus stands for Alt+minus only; a plain "-" arrives through Character.
    HexerAction Key(HexerKey key, bool alt);
    // A typed character: an operation key acts at once; a character the mode
    // accepts is given back in insert (a..f in upper case) with kPass, for
    // the edit to insert; anything else is dropped.
    struct CharacterResult {
        HexerAction action = HexerAction::kNone;
        char insert = 0;
    };
    CharacterResult Character(char c);

    // ---- Buttons and menus -------------------------------------------------------
    // Parses and pushes the edit's text; false when it holds nothing.
    bool Enter();
    // Operations 1..9 and 14, after pushing a pending entry.
    HexerAction Operation(int op);
    // Operations 10..13, 15 and 16: pushes a pending entry, then asks for the
    // bit count.
    HexerAction CountOperation(int op);
    HexerAction ChooseBitCount(int count);
    void Pop();
    void Swap();
    void Clear();
    HexerAction MemoryButton(bool store);
    void ChooseMemory(int k);
    void ChooseMode(int mode);
    void ChooseWidth(int width);
    void ToggleSigned();
    // Shows the top of the stack, all selected; nothing is pending.
    void Refresh();

    // ---- Stack list ----------------------------------------------------------------
    HexerAction OpenStackList();
    void CloseStackList() { stackListOpen_ = false; }
    bool StackListOpen() const { return stackListOpen_; }
    std::vector<std::string> StackListTexts() const;
    int StackListSelection() const { return selection_; }
    void StackListSelect(int row);
    // Copies the row's text into the edit and pushes it.
    void StackListChoose(int row);
    // Deletes the selected entry from the stack.
    void StackListDelete();

    // ---- What the window shows --------------------------------------------------------
    std::string ModeCaption() const { return HexCal::ModeName(engine_.Mode()); }
    std::string BitsCaption() const;
    std::string SignCaption() const { return engine_.Signed() ? "Sig&ned" : "Unsig&ned"; }
    static const std::vector<std::string>& ModeMenuItems();
    static const std::vector<std::string>& WidthMenuItems();
    bool SwapEnabled() const { return engine_.Count() >= 2; }
    bool PopEnabled() const { return engine_.Count() >= 1; }
    bool DropEnabled() const { return engine_.Count() >= 1; }
    bool SignEnabled() const { return engine_.Signed(); }
    bool DigitEnabled(int digit) const { return digit >= 0 && digit < engine_.Radix(); }
    int BitMenuCount() const { return engine_.Bits(); }
    bool MemoryItemChecked(int k) const { return engine_.MemoryValid(k); }
    bool MemoryItemEnabled(int k) const { return memoryStores_ || engine_.MemoryValid(k); }

  private:
    void PushPending();
    void ClearEditIntoBuffer();
    void RestoreClearedText();
    HexerAction ListKey(HexerKey key);

    HexCal engine_;
    std::string editText_;
    EditCursor cursor_ = EditCursor::kSelectAll;
    bool pending_ = false;
    std::string lastDisplayed_;
    std::string clearedText_;
    int countOperation_ = 0;
    bool memoryStores_ = false;
    bool stackListOpen_ = false;
    int selection_ = 0;
};

}  // namespace qc
