/*
 * Keeps the calculator window's editing and evaluation rules apart from the widgets, working on
 * the Workspace's calculation lines and variables. CalcPanelModel holds a copy of the line edit
 * (text, selection, cursor), a recall buffer, an erased-line buffer and the selected operation
 * button. SyncLineIn writes that copy into the current Expression before any engine call, and
 * SyncLineOut reads the engine's text back afterwards. Engine errors are caught and returned in
 * PanelEffects, together with the flash and sound requests, for the window to act on. The free
 * functions build panel and menu texts, sort keys and typed characters into actions, and step
 * between operation buttons.
 */
#include "ui/Qc_MainModel.h"

#include <algorithm>
#include <array>

#include "engine/Qc_token.h"
#include "engine/qc_vars.h"
#include "numeric/D_Error.h"
#include "numeric/D_String.h"
#include "ui/Qc_Workspace.h"

namespace qc {
namespace {

// Pi over 180. A value of 90 held in degree mode becomes about 1.5708 before it is formatted in an
// angle format.
constexpr Real kRadiansPerDegree = 0.017453292519943295769L;
// The cap on the digit choices the format menu offers, whatever the width.
constexpr int kMaxFormatDigits = 18;

// Every mode value from kDegMinSec through kSeconds counts as an angle format, so these constants
// must stay adjacent in that order.
bool IsAngleFormat(int mode) {
    return mode >= kDegMinSec && mode <= kSeconds;
}

// The variables of the variable menu, in its order.
std::vector<int> MenuVariables() {
    // Letters A to Z first, then t last. This assumes the letter codes run without gaps from kVarA
    // to kVarZ.
    std::vector<int> codes;
    for (int code = tk::kVarA; code <= tk::kVarZ; ++code)
        codes.push_back(code);
    codes.push_back(tk::kT);
    return codes;
}

// Accepts exactly the codes MenuVariables lists, so a choice from the menu always passes this
// test.
bool IsOutputVariable(int code) {
    return code == tk::kT || (code >= tk::kVarA && code <= tk::kVarZ);
}

}  // namespace

// Code 0 means no result is showing and gives an empty panel. t shows the bare value. Any other
// variable is shown as its name, then " =", then a space unless the value starts with '-': "<name>
// = 3" for 3 and "<name> =-3" for -3.
std::string ResultPanelText(const CTVars& vars, int resultVariable, const DisplayFormat& format,
                            bool degreeMode) {
    if (resultVariable == 0) return {};
    std::string text = ResultValueText(vars.Get(resultVariable), format, degreeMode);
    if (resultVariable == tk::kT) return text;
    if (text.empty() || text.front() != '-') text.insert(0, " ");
    return DisplayName(resultVariable) + " =" + text;
}

std::string ResultValueText(Real x, const DisplayFormat& format, bool degreeMode) {
    // In degree mode the value is scaled to radians first, so the angle formats receive radians in
    // both modes.
    if (IsAngleFormat(format.mode) && degreeMode) x *= kRadiansPerDegree;
    return Format(format, x);
}

std::string OutputVariableCaption(int outputVariable) {
    return "=" + DisplayName(outputVariable);
}

// Fixed point offers 1 to width−2 digits and exponential 1 to width−6, both capped at 18. A width
// of 12 gives fixed 1..10 and exponential 1..6. A width of 6 or less leaves the exponential list
// empty.
std::vector<FormatMenuItem> FormatMenuItems(const DisplayFormat& format, bool withUnitKinds) {
    std::vector<int> fixedDigits;
    std::vector<int> exponentialDigits;
    for (int d = 1; d <= kMaxFormatDigits; ++d) {
        if (d <= format.width - 2) fixedDigits.push_back(d);
        if (d <= format.width - 6) exponentialDigits.push_back(d);
    }
    // Only these three items can show as checked; the format's current mode is compared with each
    // one.
    std::vector<FormatMenuItem> items = {
        {kDefault, "Def&ault", format.mode == kDefault, {}},
        {kFixed, "&Fixed Point", format.mode == kFixed, fixedDigits},
        {kExponential, "&Exponential", format.mode == kExponential, exponentialDigits},
    };
    if (!withUnitKinds) return items;
    // The unit kinds are never checked and carry no digit lists, even when the current mode is one
    // of them.
    const std::array<std::pair<int, const char*>, 8> unitKinds = {{
        {kFraction, "F&raction"},
        {kDegMinSec, "Deg-Min-Se&c"},
        {kDegrees, "&Degrees"},
        {kMinutes, "&Minutes"},
        {kSeconds, "&Seconds"},
        {kFeetInches, "Feet + &Inches "},
        {kLbsOzs, "&Lbs + Ozs"},
        {kHrsMinSec, "&Hrs-Min-Sec"},
    }};
    for (const auto& [kind, caption] : unitKinds)
        items.push_back({kind, caption, false, {}});
    return items;
}

// ---- Keyboard ----------------------------------------------------------------

KeyAction DecideKey(PanelKey key, KeyModifiers m, const KeyContext& context) {
    // A key held with two or more modifiers matches none of these four flags, so every case below
    // passes it on.
    const bool plain = !m.shift && !m.ctrl && !m.alt;
    const bool shiftOnly = m.shift && !m.ctrl && !m.alt;
    const bool ctrlOnly = m.ctrl && !m.shift && !m.alt;
    const bool altOnly = m.alt && !m.shift && !m.ctrl;
    // Outside the Advanced layout, Alt with Enter, Left or Right is consumed and does nothing,
    // instead of moving or clicking the selected operation button.
    const bool advanced = context.layout == Layout::Advanced;
    switch (key) {
        case PanelKey::Enter:
            if (plain) return KeyAction::Evaluate;
            if (ctrlOnly) return KeyAction::Check;
            if (shiftOnly) {
                return context.graphShown ? KeyAction::HideGraph : KeyAction::StoreResultMenu;
            }
            if (altOnly) return advanced ? KeyAction::ClickSelectedButton : KeyAction::Consume;
            return KeyAction::PassOn;
        case PanelKey::Escape:
            // Escape clears a line that has text and restores the erased line when the line is
            // empty.
            if (plain) return context.lineEmpty ? KeyAction::RestoreLine : KeyAction::ClearLine;
            if (shiftOnly && context.graphShown) return KeyAction::HideGraph;
            return KeyAction::PassOn;
        case PanelKey::Pause:
            return context.graphShown ? KeyAction::HideGraph : KeyAction::PassOn;
        case PanelKey::Up:
            return plain ? KeyAction::PreviousLine : KeyAction::PassOn;
        case PanelKey::Down:
            return plain ? KeyAction::NextLine : KeyAction::PassOn;
        case PanelKey::PageUp:
            return plain ? KeyAction::ScrollListUp : KeyAction::PassOn;
        case PanelKey::PageDown:
            return plain ? KeyAction::ScrollListDown : KeyAction::PassOn;
        case PanelKey::Insert:
            if (plain) return KeyAction::RecallLine;
            if (altOnly) return KeyAction::RestoreLine;
            return KeyAction::PassOn;
        case PanelKey::Delete:
            return altOnly ? KeyAction::ClearLine : KeyAction::PassOn;
        case PanelKey::Left:
            if (altOnly) return advanced ? KeyAction::SelectPreviousButton : KeyAction::Consume;
            return KeyAction::PassOn;
        case PanelKey::Right:
            if (altOnly) return advanced ? KeyAction::SelectNextButton : KeyAction::Consume;
            return KeyAction::PassOn;
        case PanelKey::F1:
            return plain ? KeyAction::Help : KeyAction::PassOn;
        case PanelKey::F2:
            return plain ? KeyAction::ShowWindowHandle : KeyAction::PassOn;
        case PanelKey::F3:
            return plain ? KeyAction::ShowApplicationHandle : KeyAction::PassOn;
        case PanelKey::F10:
            // F10 opens the main popup only when there is no menu bar to reach the menus from.
            return plain && !context.menuBar ? KeyAction::MainPopup : KeyAction::PassOn;
        case PanelKey::F12:
            return plain ? KeyAction::Copy : KeyAction::PassOn;
        case PanelKey::Digit2:
            return ctrlOnly ? KeyAction::TypeSquare : KeyAction::PassOn;
        case PanelKey::Digit3:
            return ctrlOnly ? KeyAction::TypeCube : KeyAction::PassOn;
        case PanelKey::LetterD:
            return ctrlOnly ? KeyAction::TypeDegree : KeyAction::PassOn;
        case PanelKey::LetterE:
            return ctrlOnly ? KeyAction::TypeE : KeyAction::PassOn;
        case PanelKey::LetterP:
            return ctrlOnly ? KeyAction::TypePi : KeyAction::PassOn;
        case PanelKey::Other:
            break;
    }
    return KeyAction::PassOn;
}

// Maps the Ctrl shortcuts to the engine's special characters; every other action has none.
std::optional<char> SpecialCharacterOf(KeyAction action) {
    const SpecialChars& chars = Chars();
    switch (action) {
        case KeyAction::TypeSquare:
            return chars.square;
        case KeyAction::TypeCube:
            return chars.cube;
        case KeyAction::TypeDegree:
            return chars.degree;
        case KeyAction::TypeE:
            return chars.e;
        case KeyAction::TypePi:
            return chars.pi;
        default:
            return std::nullopt;
    }
}

// The engine's special characters, ASCII letters and digits, and the listed punctuation (including
// backspace and space) may be typed into the line.
bool IsAllowedLineCharacter(char c) {
    const SpecialChars& chars = Chars();
    if (c == chars.square || c == chars.cube || c == chars.degree || c == chars.pi ||
        c == chars.e || c == chars.multiply) {
        return true;
    }
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    constexpr std::string_view kPunctuation = "\b !\"#'()+,-./=?^";
    return kPunctuation.find(c) != std::string_view::npos;
}

CharDecision DecideCharacter(char typed) {
    const char multiply = Chars().multiply;
    // '*' is typed as the engine's multiply character, so it counts as an operator below.
    const char c = typed == '*' ? multiply : typed;
    if (c == '+' || c == '-' || c == '/' || c == multiply) {
        // The true flag marks an operator, which may continue from t when the line is wholly
        // selected (see ApplyAutoPrepend).
        return {CharDecision::Pass, c, true};
    }
    // '=' is never typed; it opens the variable menu for evaluating into a variable.
    if (c == '=') return {CharDecision::OpenEvaluateMenu, c, false};
    if (IsAllowedLineCharacter(c)) return {CharDecision::Pass, c, false};
    return {CharDecision::Drop, c, false};
}

// ---- Operation buttons --------------------------------------------------------

int StepOperationButton(int selected, int target, const std::function<bool(int)>& selectable) {
    // The direction comes from target compared with selected, and target itself is the first
    // candidate. Below 0 wraps to kOperationButtonCount and above it wraps to 0. The walk stops at
    // the selected button, at 0 (none), or at the first selectable tag. With 24 buttons, selected
    // 3, target 4 and nothing above 3 selectable, it visits 4..24 and then wraps to 0.
    const int step = target < selected ? -1 : 1;
    int n = target;
    // Every button is visited at most once per direction before 0 is reached.
    for (int visited = 0; visited <= kOperationButtonCount + 1; ++visited) {
        if (n < 0) n = kOperationButtonCount;
        if (n > kOperationButtonCount) n = 0;
        if (n == selected) return selected;
        if (n == 0 || selectable(n)) return n;
        n += step;
    }
    return 0;
}

// ---- The evaluation cycle -------------------------------------------------

CalcPanelModel::CalcPanelModel(Workspace& work) : work_(work) {
    // The edit starts as a copy of whatever current line the workspace holds.
    SyncLineOut();
}

// Clamps the selection into the text. For "abc", start 5 with length 2 becomes start 3 with length
// 0.
void CalcPanelModel::SetEdit(LineEditState edit) {
    const int size = static_cast<int>(edit.text.size());
    edit.selectionStart = std::clamp(edit.selectionStart, 0, size);
    edit.selectionLength = std::clamp(edit.selectionLength, 0, size - edit.selectionStart);
    edit_ = std::move(edit);
}

int CalcPanelModel::CurrentLine() const {
    return work_.calc.CurrentLineNumber();
}

std::string CalcPanelModel::OutputCaption() const {
    return OutputVariableCaption(work_.calc.Line(CurrentLine()).OutputVariable());
}

// An error here was already reported by the command that set the format or value, so the panel
// just shows nothing.
std::string CalcPanelModel::ResultText() const {
    try {
        return work_.ResultText();
    } catch (const Error&) {
        // The command that made the text impossible has reported it.
        return {};
    }
}

bool CalcPanelModel::ResultShowing() const {
    return work_.calc.ResultVariable() != 0;
}

bool CalcPanelModel::DegreeMode() const {
    return work_.calc.DegreeMode();
}

void CalcPanelModel::SetDegreeMode(bool degrees) {
    work_.calc.SetDegreeMode(degrees);
}

void CalcPanelModel::SyncLineIn() {
    work_.calc.CurrentLine().LoadText(edit_.text, edit_.Cursor());
}

void CalcPanelModel::SyncLineOut() {
    const Expression& line = work_.calc.CurrentLine();
    SetEdit({line.Text(), line.Cursor(), 0});
}

// An empty line does nothing. A variable of 0 means the line's own output variable. On an error
// the edit is reloaded from the engine and no result is stored. On success the result is stored
// with the Done sound and the line flashes; scrolling, when enabled, moves on first. The text is
// then wholly selected, so a typed operator triggers ApplyAutoPrepend, and it is kept for
// RecallLine.
PanelEffects CalcPanelModel::EvaluateLine(int variable) {
    PanelEffects effects;
    if (edit_.text.empty()) return effects;
    Real value = 0;
    int target = variable;
    try {
        SyncLineIn();
        Expression& line = work_.calc.CurrentLine();
        if (target == 0) target = line.OutputVariable();
        value = line.EvaluateLine(target, work_.calc.Env());
        SyncLineOut();
    } catch (const Error& e) {
        SyncLineOut();
        effects.error = e.what();
        return effects;
    }
    effects = ShowResult(target, value, true);
    effects.flashLine = true;
    if (options_.scroll) GoToLine(CurrentLine() + 1);
    edit_.selectionStart = 0;
    edit_.selectionLength = static_cast<int>(edit_.text.size());
    recall_ = edit_.text;
    return effects;
}

// Compiles the line without evaluating it or changing any variable; success plays the Ok sound.
PanelEffects CalcPanelModel::CheckLine() {
    PanelEffects effects;
    if (edit_.text.empty()) return effects;
    try {
        SyncLineIn();
        work_.calc.CurrentLine().Compile();
        SyncLineOut();
    } catch (const Error& e) {
        SyncLineOut();
        effects.error = e.what();
        return effects;
    }
    effects.flashLine = true;
    effects.sound = PanelSound::Ok;
    return effects;
}

// Stores x as the current result. The text is built only to surface a formatting error now; the
// string itself is discarded.
PanelEffects CalcPanelModel::ShowResult(int variable, Real x, bool play) {
    PanelEffects effects;
    work_.calc.StoreResult(variable, x);
    effects.flashResult = true;
    if (play) effects.sound = PanelSound::Done;
    try {
        work_.ResultText();
    } catch (const Error& e) {
        effects.error = e.what();
    }
    return effects;
}

// The edit is saved into the old line before switching, so a change to it is kept. The recall
// buffer is cleared because it belonged to the old line.
void CalcPanelModel::GoToLine(int n) {
    SyncLineIn();
    work_.calc.SelectLine(n);
    SyncLineOut();
    recall_.clear();
}

// The erased buffer is replaced only when there was text, so clearing an empty line keeps the
// earlier erased line. The output variable always returns to t.
void CalcPanelModel::ClearLine() {
    Expression& line = work_.calc.CurrentLine();
    if (!edit_.text.empty()) {
        erased_ = ErasedLine{edit_.text, line.OutputVariable()};
        SetEdit({});
    }
    line.SetOutputVariable(tk::kT);
}

// Swaps the erased line with the edit: non-empty current text becomes the new erased line,
// otherwise the erased line stays and can be restored again. The cursor ends up after the text.
void CalcPanelModel::RestoreLine() {
    if (!erased_) return;
    Expression& line = work_.calc.CurrentLine();
    const ErasedLine restored = *erased_;
    if (!edit_.text.empty()) erased_ = ErasedLine{edit_.text, line.OutputVariable()};
    line.SetOutputVariable(restored.outputVariable);
    const int end = static_cast<int>(restored.text.size());
    SetEdit({restored.text, end, 0});
}

// The same swap as RestoreLine but with the recall buffer, which holds the last evaluated text; an
// empty edit leaves the buffer as it is.
void CalcPanelModel::RecallLine() {
    if (recall_.empty()) return;
    const std::string recalled = recall_;
    if (!edit_.text.empty()) recall_ = edit_.text;
    const int end = static_cast<int>(recalled.size());
    SetEdit({recalled, end, 0});
}

// Deletes the character before the cursor whatever is selected, then drops the selection. At
// position 0 only the selection is dropped.
void CalcPanelModel::Backspace() {
    const int p = edit_.Cursor();
    if (p > 0) {
        edit_.text.erase(static_cast<std::size_t>(p - 1), 1);
        SetEdit({edit_.text, p - 1, 0});
    } else {
        SetEdit({edit_.text, p, 0});
    }
}

// True when the wholly selected text was replaced, either by "t" with the cursor after it or by an
// empty line, so the operator continues from the result.
bool CalcPanelModel::ApplyAutoPrepend() {
    // An empty line has nothing to continue from: a leading sign stays a sign.
    if (edit_.text.empty() || !edit_.WhollySelected()) return false;
    if (options_.autoPrepend) {
        SetEdit({"t", 1, 0});
    } else {
        SetEdit({});
    }
    return true;
}

// After evaluating "2+3" the line is wholly selected. Inserting "-1" with autoPrepend on first
// makes the line "t", and the engine then inserts "-1" after it. An insert error is reported, but
// the edit is still reloaded from the engine.
PanelEffects CalcPanelModel::InsertText(const std::string& text) {
    PanelEffects effects;
    if (!text.empty()) {
        const char first = text.front();
        if (first == '+' || first == '-' || first == '/' || first == Chars().multiply) {
            ApplyAutoPrepend();
        }
    }
    try {
        SyncLineIn();
        work_.calc.CurrentLine().InsertText(text);
    } catch (const Error& e) {
        effects.error = e.what();
    }
    SyncLineOut();
    return effects;
}

// In Get mode an undefined variable is listed but disabled; the other modes enable all of them.
// The leading '&' makes the name the item's accelerator.
std::vector<VariableMenuItem> CalcPanelModel::VariableMenu(VariableMenuMode mode) const {
    std::vector<VariableMenuItem> items;
    for (const int code : MenuVariables()) {
        const bool defined = work_.vars.IsDefined(code);
        const bool enabled = mode != VariableMenuMode::Get || defined;
        items.push_back({code, "&" + DisplayName(code), defined, enabled});
    }
    return items;
}

// Evaluating into a variable needs text, and storing the result needs a shown result with t
// defined.
bool CalcPanelModel::VariableMenuOpens(VariableMenuMode mode) const {
    switch (mode) {
        case VariableMenuMode::EvaluateInto:
            return !edit_.text.empty();
        case VariableMenuMode::StoreResult:
            return ResultShowing() && work_.vars.IsDefined(tk::kT);
        case VariableMenuMode::Get:
        case VariableMenuMode::Put:
            return true;
    }
    return false;
}

// Put mode does nothing here; PutVariable is its path. Get shows the variable's own value, and
// StoreResult copies t into the chosen variable and shows it, both silently.
PanelEffects CalcPanelModel::ChooseVariable(VariableMenuMode mode, int code) {
    if (!IsOutputVariable(code)) return {};
    switch (mode) {
        case VariableMenuMode::EvaluateInto:
            return EvaluateLine(code);
        case VariableMenuMode::Get:
            if (!work_.vars.IsDefined(code)) return {};
            return ShowResult(code, work_.vars.Get(code), false);
        case VariableMenuMode::StoreResult:
            if (!work_.vars.IsDefined(tk::kT)) return {};
            return ShowResult(code, work_.vars.Get(tk::kT), false);
        case VariableMenuMode::Put:
            break;
    }
    return {};
}

// Putting into t stores and shows it as the result; any other variable is set silently, leaving
// the result panel as it was.
PanelEffects CalcPanelModel::PutVariable(int code, Real x) {
    if (!IsOutputVariable(code)) return {};
    if (code == tk::kT) return ShowResult(code, x, false);
    work_.vars.Set(code, x);
    return {};
}

const DisplayFormat& CalcPanelModel::ResultFormat() const {
    return work_.resultFormat;
}

// Digits change only for fixed and exponential modes; the other modes keep the earlier digit
// count. Building the text surfaces a format error at once.
PanelEffects CalcPanelModel::SetResultFormat(int kind, int digits) {
    PanelEffects effects;
    work_.resultFormat.mode = kind;
    if (kind == kFixed || kind == kExponential) work_.resultFormat.digits = digits;
    try {
        work_.ResultText();
    } catch (const Error& e) {
        effects.error = e.what();
    }
    return effects;
}

// The selection moves through StepOperationButton, so an unselectable tag is skipped in the
// direction of travel.
void CalcPanelModel::SelectButton(int n, const std::function<bool(int)>& selectable) {
    selectedButton_ = StepOperationButton(selectedButton_, n, selectable);
}

}  // namespace qc
