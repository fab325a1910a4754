// Rules of the calculator window that do not depend on widgets: the result
// panel text, the output-variable caption, and the evaluation cycle around
// the expression line (line store navigation, the erase and recall buffers,
// auto-prepend, evaluation and checking, results, the variable and format
// menus, the selected operation button and the keyboard decisions). The
// window only displays this state and forwards what the user does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "numeric/D_Format.h"
#include "numeric/D_Real.h"

namespace qc {

class CTVars;
class Workspace;

// The result format the window starts with: Default, 18 digits, width 26.
inline constexpr DisplayFormat kDefaultResultFormat{kDefault, 26, 18};

// The result panel: empty when resultVariable is 0; otherwise the value
// formatted (angle formats take radians, so a value in degrees is converted
// first in degree mode), preceded by "NAME =" and a blank unless it is t or
// the text starts with "-". Raises the format's "Value too large".
std::string ResultPanelText(const CTVars& vars, int resultVariable, const DisplayFormat& format,
                            bool degreeMode);
// A value as the result panel formats it, without the name.
std::string ResultValueText(Real x, const DisplayFormat& format, bool degreeMode);

// "=" followed by the output variable's name, as the window's xoSet shows it.
std::string OutputVariableCaption(int outputVariable);

// ---- The expression line as an edit control holds it -------------------

inline constexpr int kLineCount = 24;
inline constexpr int kLineEditMaxLength = 320;

// Engine text with the edit's selection; with no selection the cursor is at
// selectionStart.
struct LineEditState {
    std::string text;
    int selectionStart = 0;
    int selectionLength = 0;

    // The cursor the line store receives: the end of the selection.
    int Cursor() const { return selectionStart + selectionLength; }
    bool WhollySelected() const {
        return selectionStart == 0 && selectionLength == static_cast<int>(text.size());
    }
    bool operator==(const LineEditState&) const = default;
};

// The sounds of the window, by the moment they belong to.
enum class PanelSound { None, Done, Ok, Input };

// What a command asks the window to show besides the new state.
struct PanelEffects {
    bool flashLine = false;    // line text lime for 500 ms
    bool flashResult = false;  // result text yellow for 500 ms
    PanelSound sound = PanelSound::None;
    std::optional<std::string> error;  // engine text for the error window
};

// Preferences the cycle follows (kept in the settings file).
struct CycleOptions {
    bool scroll = false;       // go to the next line after an evaluation
    bool autoPrepend = false;  // an operator on a just-evaluated line continues from t
};

// The modes of the variable menu, by the tag of the control that opens it.
enum class VariableMenuMode { EvaluateInto = 1, Get = 2, Put = 3, StoreResult = 5 };

struct VariableMenuItem {
    int code;
    std::string caption;  // "&A" .. "&Z", "&t"
    bool checked;         // defined
    bool enabled;
};

// The format menu: "Def&ault", "&Fixed Point" and "&Exponential" with their
// digit sub-items, a separator, then the whole-unit kinds. The lists' digit
// buttons use only the first three.
struct FormatMenuItem {
    int kind;
    std::string caption;
    bool checked;
    std::vector<int> digitItems;  // for Fixed Point and Exponential: the digits offered
};
std::vector<FormatMenuItem> FormatMenuItems(const DisplayFormat& format, bool withUnitKinds);

// ---- Keyboard decisions ---------------------------------------------------

enum class PanelKey {
    Enter,
    Escape,
    Pause,
    Up,
    Down,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Left,
    Right,
    F1,
    F2,
    F3,
    F10,
    F12,
    Digit2,
    Digit3,
    LetterD,
    LetterE,
    LetterP,
    Other,
};

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

enum class Layout { Advanced = 0, Basic = 1, Minimal = 2 };

// The window's state as far as the key table needs it.
struct KeyContext {
    bool lineEmpty = true;
    Layout layout = Layout::Basic;
    bool graphShown = false;  // a graph is drawn inside the main window
    bool menuBar = true;      // the setting "Full"
};

enum class KeyAction {
    PassOn,   // the key goes on to the focused control
    Consume,  // swallowed without action
    Evaluate,
    Check,
    StoreResultMenu,
    HideGraph,
    ClickSelectedButton,
    ClearLine,
    RestoreLine,
    PreviousLine,
    NextLine,
    ScrollListUp,
    ScrollListDown,
    RecallLine,
    SelectPreviousButton,
    SelectNextButton,
    Help,
    ShowWindowHandle,
    ShowApplicationHandle,
    MainPopup,
    Copy,
    TypeSquare,
    TypeCube,
    TypeDegree,
    TypeE,
    TypePi,
};

// The key-down table of the calculator window.
KeyAction DecideKey(PanelKey key, KeyModifiers modifiers, const KeyContext& context);

// The characters the Ctrl shortcuts type, shared by every edit of the program.
std::optional<char> SpecialCharacterOf(KeyAction action);

// The characters the expression line accepts from the keyboard: backspace,
// blank, ! " # ' ( ) + , - . / 0-9 = ? A-Z ^ a-z and the special characters
// for square, cube, degree, pi, e and multiplication (or their far-east
// substitutes).
bool IsAllowedLineCharacter(char c);

// What becomes of a typed character.
struct CharDecision {
    enum Kind { Drop, Pass, OpenEvaluateMenu } kind = Drop;
    char character =
        0;  // what goes into the edit when passed ("*" becomes the multiplication sign)
    bool operatorKey = false;  // "+", "-", "/" or multiplication: auto-prepend applies first
};
CharDecision DecideCharacter(char typed);

// ---- Operation buttons ------------------------------------------------------

inline constexpr int kOperationButtonCount = 24;

// The next selected operation button when moving from `selected` towards
// `target` (Alt+Left gives selected - 1, Alt+Right selected + 1): wraps
// below 0 to 24 and above 24 to 0, and steps on past buttons for which
// `selectable` is false. 0 (none) is always selectable.
int StepOperationButton(int selected, int target, const std::function<bool(int)>& selectable);

// ---- The evaluation cycle ------------------------------------------------

class CalcPanelModel {
  public:
    explicit CalcPanelModel(Workspace& work);

    Workspace& Work() { return work_; }
    const CycleOptions& Options() const { return options_; }
    void SetOptions(const CycleOptions& options) { options_ = options; }

    // The expression line edit. The window hands its state in after every
    // user edit and takes it back after every command.
    const LineEditState& Edit() const { return edit_; }
    void SetEdit(LineEditState edit);

    int CurrentLine() const;
    // The caption of xoSet: "=" and the current line's output variable.
    std::string OutputCaption() const;
    // The result panel text; empty when there is no result variable.
    std::string ResultText() const;
    bool ResultShowing() const;
    bool DegreeMode() const;
    void SetDegreeMode(bool degrees);

    // The edit's text and cursor go to the current line object.
    void SyncLineIn();
    // The current line's text and cursor come back into the edit.
    void SyncLineOut();

    // Enter (v = 0: the line's own output variable), the double click on
    // xoSet and the evaluate-into menu.
    PanelEffects EvaluateLine(int variable);
    // Ctrl+Enter: compile only.
    PanelEffects CheckLine();
    // Stores x in the variable and in t, makes the variable the result variable.
    PanelEffects ShowResult(int variable, Real x, bool play);

    void GoToLine(int n);
    void ClearLine();
    void RestoreLine();
    void RecallLine();
    // The xBackspace button.
    void Backspace();
    // Inserts text at the cursor with the engine's spacing rules (pads, menus).
    PanelEffects InsertText(const std::string& text);
    // A typed operator: replaces a wholly selected line by "t" (AutoPrepend)
    // or by nothing, the cursor after it. Returns whether it applied.
    bool ApplyAutoPrepend();

    // Variable menu xvSelect.
    std::vector<VariableMenuItem> VariableMenu(VariableMenuMode mode) const;
    // Whether the control of that mode opens the menu at all.
    bool VariableMenuOpens(VariableMenuMode mode) const;
    // The choice of every mode but Put, which needs a value first.
    PanelEffects ChooseVariable(VariableMenuMode mode, int code);
    // Put: the value typed for the chosen variable.
    PanelEffects PutVariable(int code, Real x);

    const DisplayFormat& ResultFormat() const;
    // Digits apply to Fixed Point and Exponential. Reports a value the new
    // format cannot show.
    PanelEffects SetResultFormat(int kind, int digits);

    int SelectedButton() const { return selectedButton_; }
    // Moves the selection towards n; see StepOperationButton.
    void SelectButton(int n, const std::function<bool(int)>& selectable);
    void SetSelectedButton(int n) { selectedButton_ = n; }

    // The buffers, for display and tests.
    bool EraseBufferEmpty() const { return !erased_.has_value(); }
    const std::string& RecallBuffer() const { return recall_; }

  private:
    struct ErasedLine {
        std::string text;
        int outputVariable;
    };

    Workspace& work_;
    CycleOptions options_;
    LineEditState edit_;
    std::optional<ErasedLine> erased_;
    std::string recall_;
    int selectedButton_ = 0;
};

}  // namespace qc
