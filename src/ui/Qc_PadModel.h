// Rules of the calculator window's pads and variable pages that do not
// depend on widgets: what every pad button inserts and its hint, the
// trigonometric modifiers arc and hyp, the distribution kind selector with
// "Inv", the rows of the variable, parameter and argument lists and how
// they scroll, the value pop-up text, the parameter, argument and
// user-function menus, and the "Zap" commands. The Qt pads only show this
// state and forward clicks.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "numeric/D_Format.h"
#include "numeric/D_Real.h"

namespace qc {

class CTVars;
class CalcState;

// ---- Pad buttons ------------------------------------------------------------

// One button of a pad: its caption (engine text, "&" marks an accelerator),
// the engine text it inserts (empty for a command button) and its hint.
struct PadKey {
    std::string caption;
    std::string inserts;
    std::string hint;
};

// The digit pad without "Ph&ysical": 0..9, ".", "E", pi and e.
std::vector<PadKey> DigitPadKeys();
// The operator pad: + - × / ^ ! ( ) ² ³ , ° ' ".
std::vector<PadKey> OperatorPadKeys();
// The "&Stand" pad without the four trigonometric buttons and arc/hyp.
std::vector<PadKey> StandardPadKeys();
// The "S&tat" pad without the distribution buttons: random draws and the
// gamma, beta and combination functions.
std::vector<PadKey> StatisticsPadKeys();
// The "Misce&l" pad.
std::vector<PadKey> MiscellaneousPadKeys();

// The hint of a built-in function by its name ("sqr(x) - square root of
// x"); empty for an unknown name. Distribution hints hold a carriage return
// where their second line begins.
std::string FunctionHint(const std::string& name);

inline constexpr const char* kUserFunctionHint = "User function";
inline constexpr const char* kPhysicalCaption = "Ph&ysical";
inline constexpr const char* kPhysicalHint = "Physical constants";

// ---- Trigonometric modifiers ----------------------------------------------

// The four trigonometric buttons in pad order: "sin", "tan", "cos", "cot".
inline constexpr std::array<const char*, 4> kTrigCaptions{"sin", "tan", "cos", "cot"};

// "arc" and "hyp": toggles that shape the next trigonometric function.
class TrigModifiers {
  public:
    bool Arc() const { return arc_; }
    bool Hyp() const { return hyp_; }
    void SetArc(bool on) { arc_ = on; }
    void SetHyp(bool on) { hyp_ = on; }

    // "a" when arc is on, the button's name, "h" when hyp is on.
    std::string Name(int button) const;
    std::string Hint(int button) const { return FunctionHint(Name(button)); }
    // A click of button 0..3: the name to insert; both toggles go off.
    std::string Press(int button);
    // Leaving the page.
    void Reset() { arc_ = hyp_ = false; }

  private:
    bool arc_ = false;
    bool hyp_ = false;
};

// ---- Distribution buttons ---------------------------------------------------

// The distribution buttons in pad order.
inline constexpr std::array<const char*, 8> kDistributionCaptions{"gau", "chi", "stu", "sne",
                                                                  "bin", "poi", "gam", "bet"};
// The kind selector: density, left, right and central integral.
inline constexpr std::array<char, 4> kDistributionKinds{'f', 'p', 'q', 'a'};

class DistributionSelector {
  public:
    char Kind() const { return kind_; }
    bool Inverse() const { return inverse_; }
    // Choosing "f" switches Inv off.
    void ChooseKind(char kind);
    // Switching Inv on moves the selector off the density, which has no
    // inverse, to "p".
    void SetInverse(bool on);
    // With the central kind only "gau" and "stu" exist.
    bool Enabled(int button) const;
    // "i" when Inv is on, the kind letter, the caption: "pgau", "iqchi".
    std::string Name(int button) const;
    std::string Hint(int button) const { return FunctionHint(Name(button)); }
    // Leaving the page.
    void Reset() { inverse_ = false; }

  private:
    char kind_ = 'p';
    bool inverse_ = false;
};

// ---- Variable lists ---------------------------------------------------------

enum class VarGroup { None, Variables, Parameters, Arguments };

// The list a code belongs to: t and A..Z, the parameters nn..nh, or v1..v9.
VarGroup GroupOf(int code);
// The codes of a group in the order of a rebuilt list: A..Z then t; nn mx
// ... cv a0..a9 h1 h2 dh nh; v1..v9.
std::vector<int> GroupCodes(VarGroup group);
// The variable page that shows a group: 1, 2 or 3.
int PageOfGroup(VarGroup group);

// One list row: the name, "=" and the value in the list's format. With the
// Default kind the value is exponential when its magnitude is at least
// 1000000 or below 0.000001, otherwise fixed, as wide as the list allows.
std::string ListRowText(int code, Real value, const DisplayFormat& format);

// The value pop-up of a variable button or a list row: "NAME = value" at
// full display precision, or "NAME: Variable not assigned".
std::string ValuePopupText(const CTVars& vars, int code, int listKind);

// The rows of one list and its scroll position, following the store.
class VarListRows {
  public:
    // Rows visible at once; a changed row lower than this below the top
    // scrolls the list.
    static constexpr int kVisibleRows = 7;

    explicit VarListRows(VarGroup group) : group_(group) {}

    VarGroup Group() const { return group_; }
    const std::vector<int>& Codes() const { return codes_; }
    int TopRow() const { return top_; }
    int SelectedRow() const { return selected_; }  // -1: none
    int RowOf(int code) const;

    // All rows from the store in the group's order; the top row is kept
    // where it still exists and nothing is selected.
    void Rebuild(const CTVars& vars);
    // One code changed: its row is replaced, inserted at its place (a new
    // parameter is appended) or, when it is no longer defined, removed. The
    // row is selected and scrolled into view. Returns its row, -1 if none.
    int Update(const CTVars& vars, int code);
    // Page Up / Page Down and the wheel: one row, not past either end.
    void Scroll(int rows);
    void ClearSelection() { selected_ = -1; }

    // The top row that shows `row`: unchanged when visible; the row itself
    // when above; the row as the seventh visible one when further below.
    static int TopRowShowing(int top, int row);

  private:
    int LastTop() const;

    VarGroup group_;
    std::vector<int> codes_;
    int top_ = 0;
    int selected_ = -1;
};

// ---- Menus of the variable pages -------------------------------------------

struct CodeMenuItem {
    int code;
    std::string caption;
    bool checked;
    bool enabled;
};

// The parameter menu xpSelect: only the defined parameters, in list order.
std::vector<CodeMenuItem> ParameterMenu(const CTVars& vars);
// The argument menu xaSelect: v1..v9, checked when defined; in get mode only
// the defined ones are enabled.
std::vector<CodeMenuItem> ArgumentMenu(const CTVars& vars, bool getMode);

// ---- Zap --------------------------------------------------------------------

inline constexpr const char* kZapVariablesQuestion = "Clear variables A..Z ?";
inline constexpr const char* kZapParametersQuestion = "Clear statistical parameters?";
inline constexpr const char* kZapArgumentsQuestion = "Clear arguments v1..v9 ?";

// Clears A..Z; the result panel then shows t when it is defined, else nothing.
void ZapVariables(CalcState& calc);
// Clears every statistical parameter, coefficient and histogram parameter;
// a result variable among them leaves the result panel to t or nothing.
void ZapParameters(CalcState& calc);
// Clears v1..v9 likewise.
void ZapArguments(CalcState& calc);

// ---- User functions -----------------------------------------------------------

enum class UserCommand { Define, Show, Name, Kill };

struct UserMenuItem {
    int slot;             // 1..12
    std::string caption;  // "1:  name" .. "12: name"
    bool checked;         // defined
    bool enabled;
};
std::vector<UserMenuItem> UserFunctionMenu(const CalcState& calc, UserCommand command);

// Defines `slot` from the current line under the given name and
// description. The name must be valid and free; renaming a defined function
// that another one calls is refused. On failure the slot is as before.
void DefineUserFunctionAs(CalcState& calc, int slot, const std::string& name,
                          const std::string& description);
// The text "Sho&w" puts into the line: the body, with t for a one-argument
// function.
std::string UserFunctionShowText(const CalcState& calc, int slot);

// ---- Menus of the statistics page --------------------------------------------

// pCompute: "All &X", "&Bad X", and in X-Y mode "All &Y", "Ba&d Y".
std::vector<std::string> ComputeMenuCaptions(bool xyMode);
// pTest: "&Chi Square", "&Log Likelihood" in X mode; "&Squared Deviations",
// "&Absolute Deviations" in X-Y mode.
std::vector<std::string> GoodnessMenuCaptions(bool xyMode);

}  // namespace qc
