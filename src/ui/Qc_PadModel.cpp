/*
 * Supplies the data behind the calculator's pads and variable pages: lists of pad keys with hints,
 * names built from the trigonometric and distribution modifiers, the grouping of variable codes
 * with the scroll and selection state of their lists, and the page menus. It also clears groups of
 * variables, defines user functions and gives the statistics menu captions. Function keys take
 * their hints from one static table through FunctionHint. VarListRows keeps its rows, top row and
 * selection consistent with a CTVars after Rebuild or Update. The zap and user-function helpers
 * change CalcState and keep its result variable and names valid.
 */
#include "ui/Qc_PadModel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Qc_token.h"
#include "engine/qc_vars.h"
#include "numeric/D_Error.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

// Hints of the built-in functions the pads offer, by name.
const std::map<std::string, std::string>& Hints() {
    // The map is a function-local static, built once on the first call and shared by every later
    // lookup. A '\r' in a text splits it into the two lines the distribution hints use.
    static const std::map<std::string, std::string> hints{
        // Standard pad.
        {"log", "log(x) - decimal logarithm of x"},
        {"lgb", "lgb(x) - binary logarithm of x"},
        {"ln", "ln(x) - natural logarithm of x"},
        {"exp", "exp(x) - e to the power x"},
        {"two", "two(x) - 2 to the power x"},
        {"ten", "ten(x) - 10 to the power x"},
        {"sqr", "sqr(x) - square root of x"},
        {"cur", "cur(x) - cube root of x"},
        {"sq", "sq(x) - square of x"},
        {"cu", "cu(x) - cube of x"},
        {"rcp", "rcp(x) - reciprocal value of x, 1/x"},
        {"int", "int(x) - integer part of x"},
        {"fra", "fra(x) - fractional part of x"},
        {"abs", "abs(x) - absolute value of x"},
        {"sgn", "sgn(x) - sign of x: -1, 0 or 1"},
        {"rou", "rou(x,y) - x rounded to a multiple of y"},
        {"mod", "mod(x,y) - x modulo y"},
        {"ang", "ang(x,y) - polar angle of the point x,y"},
        {"rad", "rad(x,y) - polar radius of the point x,y"},
        {"sin", "sin(x) - sine of x"},
        {"cos", "cos(x) - cosine of x"},
        {"tan", "tan(x) - tangent of x"},
        {"cot", "cot(x) - cotangent of x"},
        {"asin", "asin(x) - arc sine of x"},
        {"acos", "acos(x) - arc cosine of x"},
        {"atan", "atan(x) - arc tangent of x"},
        {"acot", "acot(x) - arc cotangent of x"},
        {"sinh", "sinh(x) - hyperbolic sine of x"},
        {"cosh", "cosh(x) - hyperbolic cosine of x"},
        {"tanh", "tanh(x) - hyperbolic tangent of x"},
        {"coth", "coth(x) - hyperbolic cotangent of x"},
        {"asinh", "asinh(x) - inverse hyperbolic sine of x"},
        {"acosh", "acosh(x) - inverse hyperbolic cosine of x"},
        {"atanh", "atanh(x) - inverse hyperbolic tangent of x"},
        {"acoth", "acoth(x) - inverse hyperbolic cotangent of x"},
        // Statistics pad.
        {"ran", "ran(x) - random number between 0 and x"},
        {"rgau", "rgau(m,s) - normal random number with mean m and st.dev. s"},
        {"rpoi", "rpoi(m) - Poisson random number with mean m"},
        {"rgam", "rgam(a) - gamma random number with parameter a"},
        {"gam", "gam(x) - gamma function of x"},
        {"lgm", "lgm(x) - logarithm of the gamma function of x"},
        {"bet", "bet(x,y) - beta function of x and y"},
        {"com", "com(n,k) - combinations of k elements from n"},
        // Miscellaneous pad.
        {"ft", "ft(x,y) - x feet and y inches in feet"},
        {"lb", "lb(x,y) - x pounds and y ounces in pounds"},
        {"hrs", "hrs(h,m,s) - h hours, m minutes and s seconds in hours"},
        {"min", "min(x,y) - the smaller of x and y"},
        {"max", "max(x,y) - the larger of x and y"},
        {"avg", "avg(x,y) - arithmetic mean of x and y"},
        {"mxa", "mxa(x,y) - the one of x and y with the larger absolute value"},
        {"gav", "gav(x,y) - geometric mean of x and y"},
        {"hav", "hav(x,y) - harmonic mean of x and y"},
        {"ifn", "ifn(v,x,y) - x if v is negative, else y"},
        {"ifz", "ifz(v,x,y) - x if v is zero, else y"},
        {"ifp", "ifp(v,x,y) - x if v is positive, else y"},
        {"a#", "a#(i,j) - element i,j of matrix a"},
        {"b#", "b#(i,j) - element i,j of matrix b"},
        {"c#", "c#(i,j) - element i,j of matrix c"},
        {"u#", "u#(i) - element i of vector u"},
        {"v#", "v#(i) - element i of vector v"},
        {"w#", "w#(i) - element i of vector w"},
        {"lin", "lin(x) - linear interpolation of the data buffer at x"},
        {"spl", "spl(x) - cubic spline through the data buffer at x"},
        {"poly", "poly(x) - the polynomial with coefficients a0, a1, ... at x"},
        {"x#", "x#(i) - X of data point i"},
        {"y#", "y#(i) - Y of data point i"},
        // Distributions: the call, the kind of value and the family, then
        // the parameters on a second line.
        {"fbet", "fbet(x,a,b) - beta distribution density\rwith parameters a and b"},
        {"fbin",
         "fbin(x,n,p) - binomial distribution probability\rwith n tries and probability p of "
         "success"},
        {"fchi", "fchi(x,r) - chi-square distribution density\rwith r degrees of freedom"},
        {"fgam", "fgam(x,a) - gamma distribution density\rwith parameter a"},
        {"fgau", "fgau(x,m,s) - normal distribution density\rwith mean m and st.dev. s"},
        {"fpoi", "fpoi(x,m) - Poisson distribution probability\rwith mean m"},
        {"fsne",
         "fsne(x,r,s) - Snedecor's F distribution density\rwith r and s degrees of freedom"},
        {"fstu", "fstu(x,r) - Student's t distribution density\rwith r degrees of freedom"},
        {"pbet",
         "pbet(x,a,b) - left probability integral of the beta\rdistribution with parameters a and "
         "b"},
        {"pbin",
         "pbin(x,n,p) - left probability sum of the binomial distribution\rwith n tries and "
         "probability p of success"},
        {"pchi",
         "pchi(x,r) - left probability integral of the chi-square\rdistribution with r degrees of "
         "freedom"},
        {"pgam",
         "pgam(x,a) - left probability integral of the gamma distribution\rwith parameter a"},
        {"pgau",
         "pgau(x,m,s) - left probability integral of the normal\rdistribution with mean m and "
         "st.dev. s"},
        {"ppoi", "ppoi(x,m) - left probability sum of the Poisson distribution\rwith mean m"},
        {"psne",
         "psne(x,r,s) - left probability integral of the Snedecor's F\rdistribution with r and s "
         "degrees of freedom"},
        {"pstu",
         "pstu(x,r) - left probability integral of the Student's t\rdistribution with r degrees of "
         "freedom"},
        {"qbet",
         "qbet(x,a,b) - right probability integral of the beta\rdistribution with parameters a and "
         "b"},
        {"qbin",
         "qbin(x,n,p) - right probability sum of the binomial\rdistribution with n tries and "
         "probability p of success"},
        {"qchi",
         "qchi(x,r) - right probability integral of the chi-square\rdistribution with r degrees of "
         "freedom"},
        {"qgam",
         "qgam(x,a) - right probability integral of the gamma\rdistribution with parameter a"},
        {"qgau",
         "qgau(x,m,s) - right probability integral of the normal\rdistribution with mean m and "
         "st.dev. s"},
        {"qpoi", "qpoi(x,m) - right probability sum of the Poisson distribution\rwith mean m"},
        {"qsne",
         "qsne(x,r,s) - right probability integral of the Snedecor's F\rdistribution with r and s "
         "degrees of freedom"},
        {"qstu",
         "qstu(x,r) - right probability integral of the Student's t\rdistribution with r degrees "
         "of freedom"},
        {"agau",
         "agau(x,m,s) - central probability integral of the normal\rdistribution with mean m and "
         "st.dev. s"},
        {"astu",
         "astu(x,r) - central probability integral of the Student's t\rdistribution with r degrees "
         "of freedom"},
        {"ipbet",
         "ipbet(x,a,b) - inverse left integral function of the beta\rdistribution with parameters "
         "a and b"},
        {"ipbin",
         "ipbin(u,n,p) - inverse left integral function of the binomial\rdistribution with n tries "
         "and probability p of success"},
        {"ipchi",
         "ipchi(u,r) - inverse left integral function of the chi-square\rdistribution with r "
         "degrees of freedom"},
        {"ipgam",
         "ipgam(u,a) - inverse left integral function of the gamma\rdistribution with parameter a"},
        {"ipgau",
         "ipgau(u,m,s) - inverse left integral function of the normal\rdistribution with mean m "
         "and st.dev. s"},
        {"ippoi",
         "ippoi(u,m) - inverse left integral function of the Poisson\rdistribution with mean m"},
        {"ipsne",
         "ipsne(u,r,s) - inverse left integral function of the\rSnedecor's F distribution with r "
         "and s degrees of freedom"},
        {"ipstu",
         "ipstu(u,r) - inverse left integral function of the Student's t\rdistribution with r "
         "degrees of freedom"},
        {"iqbet",
         "iqbet(x,a,b) - inverse right integral function of the beta\rdistribution with parameters "
         "a and b"},
        {"iqbin",
         "iqbin(u,n,p) - inverse right integral function of the binomial\rdistribution with n "
         "tries and probability p of success"},
        {"iqchi",
         "iqchi(u,r) - inverse right integral function of the chi-square\rdistribution with r "
         "degrees of freedom"},
        {"iqgam",
         "iqgam(u,a) - inverse right integral function of the gamma\rdistribution with parameter "
         "a"},
        {"iqgau",
         "iqgau(u,m,s) - inverse right integral function of the normal\rdistribution with mean m "
         "and st.dev. s"},
        {"iqpoi",
         "iqpoi(u,m) - inverse right integral function of the Poisson\rdistribution with mean m"},
        {"iqsne",
         "iqsne(u,r,s) - inverse right integral function of the\rSnedecor's F distribution with r "
         "and s degrees of freedom"},
        {"iqstu",
         "iqstu(u,r) - inverse right integral function of the Student's t\rdistribution with r "
         "degrees of freedom"},
        {"iagau",
         "iagau(u,m,s) - inverse central integral function of the\rnormal distribution with mean m "
         "and st.dev. s"},
        {"iastu",
         "iastu(x,r) - inverse central integral function of the\rStudent's t distribution with r "
         "degrees of freedom"},
    };
    return hints;
}

// The name fills both of the key's first fields; the hint is empty if the name has no table entry.
PadKey Key(const std::string& caption) {
    return {caption, caption, FunctionHint(caption)};
}

std::vector<PadKey> Keys(std::initializer_list<const char*> captions) {
    // Keys keep the order of the captions given.
    std::vector<PadKey> keys;
    for (const char* caption : captions)
        keys.push_back(Key(caption));
    return keys;
}

bool InRange(int code, int low, int high) {
    // Both bounds are inclusive.
    return code >= low && code <= high;
}

CodeSet CodesFrom(int low, int high) {
    // Sets every code from low to high, inclusive, in the returned set.
    CodeSet set;
    for (int code = low; code <= high; ++code)
        set.set(static_cast<std::size_t>(code));
    return set;
}

// Clears a set of codes; when the result variable is among them the result
// panel falls back to t, or to nothing when t is not defined.
void ClearCodes(CalcState& calc, int low, int high) {
    // The result variable is reassigned before the kill, while t's definition can still be
    // checked.
    if (InRange(calc.ResultVariable(), low, high)) {
        calc.SetResultVariable(calc.Vars().IsDefined(tk::kT) ? tk::kT : 0);
    }
    calc.Vars().KillSet(CodesFrom(low, high));
}

}  // namespace

// ---- Pad buttons ------------------------------------------------------------

std::vector<PadKey> DigitPadKeys() {
    // The pad gets ten digits, then the point, E, pi and e: fourteen keys in all.
    std::vector<PadKey> keys;
    for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
        keys.push_back({digit, digit, std::string("Digit ") + digit});
    keys.push_back({".", ".", "Decimal point"});
    keys.push_back({"E", "E", "Exponent of ten: 1E3 = 1000"});
    // pi and e are the single special characters from Chars(), used as both caption and text.
    const std::string pi(1, Chars().pi);
    const std::string e(1, Chars().e);
    keys.push_back({pi, pi, "Constant pi = 3.14159..."});
    keys.push_back({e, e, "Constant e = 2.71828..."});
    return keys;
}

std::vector<PadKey> OperatorPadKeys() {
    // The multiply, square, cube and degree keys use special characters from Chars(); the other
    // operators are plain ASCII.
    const SpecialChars& c = Chars();
    const std::string times(1, c.multiply);
    const std::string square(1, c.square);
    const std::string cube(1, c.cube);
    const std::string degree(1, c.degree);
    return {
        {"+", "+", "Addition"},
        {"-", "-", "Subtraction or minus sign"},
        {times, times, "Multiplication"},
        {"/", "/", "Division"},
        {"^", "^", "Power: x^y"},
        {"!", "!", "Factorial: x!"},
        {"(", "(", "Opening parenthesis"},
        {")", ")", "Closing parenthesis"},
        {square, square, "Square: x" + square},
        {cube, cube, "Cube: x" + cube},
        {",", ",", "Separates the arguments of a function"},
        {degree, degree, "Degrees of angle: 30" + degree + "15'"},
        {"'", "'", "Minutes of angle"},
        {"\"", "\"", "Seconds of angle"},
    };
}

std::vector<PadKey> StandardPadKeys() {
    // Nineteen function keys, each of which has an entry in the hint table.
    return Keys({"log", "lgb", "ln", "exp", "two", "ten", "sqr", "cur", "sq", "cu", "rcp", "int",
                 "fra", "abs", "sgn", "rou", "mod", "ang", "rad"});
}

std::vector<PadKey> StatisticsPadKeys() {
    return Keys({"ran", "rgau", "rpoi", "rgam", "gam", "lgm", "bet", "com"});
}

std::vector<PadKey> MiscellaneousPadKeys() {
    return Keys({"ft", "lb", "hrs", "min", "max", "avg", "mxa", "gav", "hav",  "ifn", "ifz", "ifp",
                 "a#", "b#", "c#",  "u#",  "v#",  "w#",  "lin", "spl", "poly", "x#",  "y#"});
}

std::string FunctionHint(const std::string& name) {
    // A name missing from the table gives an empty hint rather than an error.
    const auto found = Hints().find(name);
    return found == Hints().end() ? std::string() : found->second;
}

// ---- Trigonometric modifiers ----------------------------------------------

std::string TrigModifiers::Name(int button) const {
    // at() throws for a button outside kTrigCaptions. The arc modifier prefixes "a" and the
    // hyperbolic one appends "h": "sin" with both gives "asinh".
    std::string name = kTrigCaptions.at(static_cast<std::size_t>(button));
    if (arc_) name.insert(0, "a");
    if (hyp_) name += "h";
    return name;
}

std::string TrigModifiers::Press(int button) {
    // The modifiers reset after each press, so they apply to one button only.
    std::string name = Name(button);
    Reset();
    return name;
}

// ---- Distribution buttons ---------------------------------------------------

void DistributionSelector::ChooseKind(char kind) {
    // A kind not in kDistributionKinds is ignored and leaves the state unchanged.
    if (std::find(kDistributionKinds.begin(), kDistributionKinds.end(), kind) ==
        kDistributionKinds.end()) {
        return;
    }
    kind_ = kind;
    // Choosing 'f' turns off the inverse; no name in the hint table starts with "if".
    if (kind == 'f') inverse_ = false;
}

void DistributionSelector::SetInverse(bool on) {
    inverse_ = on;
    // Turning on the inverse while the kind is 'f' switches it to 'p', so the state never pairs
    // the inverse with 'f'.
    if (on && kind_ == 'f') kind_ = 'p';
}

bool DistributionSelector::Enabled(int button) const {
    // Under kind 'a' only "gau" and "stu" stay enabled, matching agau and astu, the only 'a' names
    // in the hint table.
    if (kind_ != 'a') return true;
    const std::string caption = kDistributionCaptions.at(static_cast<std::size_t>(button));
    return caption == "gau" || caption == "stu";
}

std::string DistributionSelector::Name(int button) const {
    std::string name;
    // Names are built as inverse prefix, kind, then caption: inverse, 'q' and "gau" give "iqgau".
    if (inverse_) name += 'i';
    name += kind_;
    name += kDistributionCaptions.at(static_cast<std::size_t>(button));
    return name;
}

// ---- Variable lists ---------------------------------------------------------

VarGroup GroupOf(int code) {
    // t counts with a..z; codes outside the three ranges belong to no group.
    if (code == tk::kT || InRange(code, tk::kVarA, tk::kVarZ)) return VarGroup::Variables;
    if (InRange(code, tk::kNn, tk::kNh)) return VarGroup::Parameters;
    if (InRange(code, tk::kV1, tk::kV9)) return VarGroup::Arguments;
    return VarGroup::None;
}

std::vector<int> GroupCodes(VarGroup group) {
    std::vector<int> codes;
    auto add = [&](int low, int high) {
        for (int code = low; code <= high; ++code)
            codes.push_back(code);
    };
    switch (group) {
        case VarGroup::Variables:
            // The Variables group lists a..z first and t last; Update uses this order to place its
            // rows.
            add(tk::kVarA, tk::kVarZ);
            codes.push_back(tk::kT);
            break;
        case VarGroup::Parameters:
            add(tk::kNn, tk::kNh);
            break;
        case VarGroup::Arguments:
            add(tk::kV1, tk::kV9);
            break;
        case VarGroup::None:
            break;
    }
    return codes;
}

int PageOfGroup(VarGroup group) {
    switch (group) {
        case VarGroup::Variables:
            // Pages are numbered 1 to 3 by group; a code in no group gives 0.
            return 1;
        case VarGroup::Parameters:
            return 2;
        case VarGroup::Arguments:
            return 3;
        case VarGroup::None:
            break;
    }
    return 0;
}

std::string ListRowText(int code, Real value, const DisplayFormat& format) {
    std::string text;
    if (format.mode == kDefault) {
        const Real magnitude = std::fabs(value);
        // In default mode nonzero values with a magnitude of at least 1e6 or below 1e-6 are shown
        // exponentially: 2500000 is exponential, 0 and 12.5 are fixed.
        const bool exponential = value != 0 && (magnitude >= 1e6L || magnitude < 1e-6L);
        text = TrimSpaces(
            FixedOrExponential(format.width, format.width, exponential, true, false, value));
    } else {
        // For other modes Format decides, and its Error becomes "?".
        try {
            text = Format(format, value);
        } catch (const Error&) {
            // A whole-unit kind that cannot hold the value shows it as unknown.
            text = "?";
        }
    }
    return DisplayName(code) + "=" + text;
}

std::string ValuePopupText(const CTVars& vars, int code, int listKind) {
    // An undefined code gives a text saying so instead of a value.
    if (!vars.IsDefined(code)) return DisplayName(code) + ": Variable not assigned";
    const Real x = vars.Get(code);
    const Real magnitude = std::fabs(x);
    // The popup uses the exponential form only for list kinds default or exponential, and its test
    // is magnitude > 1e6 where the list uses >=, so exactly 1e6 can show differently in the two
    // places.
    const bool exponential = x != 0 && (magnitude > 1e6L || magnitude < 1e-6L) &&
                             (listKind == kDefault || listKind == kExponential);
    // The popup uses a fixed width of 28 with Digits() digits, unlike the list, which uses the
    // format's own width.
    constexpr int kPopupWidth = 28;
    return DisplayName(code) + " = " +
           TrimSpaces(FixedOrExponential(kPopupWidth, Digits(), exponential, true, false, x));
}

int VarListRows::RowOf(int code) const {
    const auto found = std::find(codes_.begin(), codes_.end(), code);
    // -1 means the code has no row.
    return found == codes_.end() ? -1 : static_cast<int>(found - codes_.begin());
}

int VarListRows::LastTop() const {
    // LastTop is the highest top row that still fills the visible rows; a list shorter than
    // kVisibleRows gives 0.
    return std::max(0, static_cast<int>(codes_.size()) - kVisibleRows);
}

void VarListRows::Rebuild(const CTVars& vars) {
    // Only defined codes of the group get rows, in group order; the top is clamped to the new
    // length and the selection is cleared.
    codes_.clear();
    for (const int code : GroupCodes(group_)) {
        if (vars.IsDefined(code)) codes_.push_back(code);
    }
    top_ = std::clamp(top_, 0, LastTop());
    selected_ = -1;
}

int VarListRows::Update(const CTVars& vars, int code) {
    // A code from another group returns -1 and leaves this list untouched.
    if (GroupOf(code) != group_) return -1;
    int row = RowOf(code);
    // An undefined code loses its row, clears the selection and re-clamps the top, since the list
    // may now be shorter.
    if (!vars.IsDefined(code)) {
        if (row >= 0) codes_.erase(codes_.begin() + row);
        selected_ = -1;
        top_ = std::clamp(top_, 0, LastTop());
        return -1;
    }
    if (row < 0) {
        // Parameters are appended, so they stay in the order they were defined; other groups
        // insert by rank.
        if (group_ == VarGroup::Parameters) {
            codes_.push_back(code);
        } else {
            // Rows keep the group's order.
            const std::vector<int> order = GroupCodes(group_);
            // The rank is the code's iterator position in the group order. A new b goes before the
            // first row that ranks later, such as c, and t always goes last.
            const auto rank = [&](int c) { return std::find(order.begin(), order.end(), c); };
            const auto place = std::find_if(codes_.begin(), codes_.end(),
                                            [&](int c) { return rank(c) > rank(code); });
            codes_.insert(place, code);
        }
        row = RowOf(code);
    }
    // The updated code becomes the selected row and is scrolled into view.
    selected_ = row;
    top_ = TopRowShowing(top_, row);
    return row;
}

void VarListRows::Scroll(int rows) {
    // Scrolling is clamped, so no amount of rows moves the top below 0 or past LastTop.
    top_ = std::clamp(top_ + rows, 0, LastTop());
}

int VarListRows::TopRowShowing(int top, int row) {
    // A row above the window becomes the top. A row below it becomes the last visible row: top =
    // row-(kVisibleRows-1). Otherwise the top stays.
    if (row < top) return row;
    if (row > top + kVisibleRows - 1) return row - (kVisibleRows - 1);
    return top;
}

// ---- Menus of the variable pages -------------------------------------------

std::vector<CodeMenuItem> ParameterMenu(const CTVars& vars) {
    std::vector<CodeMenuItem> items;
    for (const int code : GroupCodes(VarGroup::Parameters)) {
        // Only defined parameters are listed, each both checked and enabled.
        if (vars.IsDefined(code)) items.push_back({code, DisplayName(code), true, true});
    }
    return items;
}

std::vector<CodeMenuItem> ArgumentMenu(const CTVars& vars, bool getMode) {
    std::vector<CodeMenuItem> items;
    for (const int code : GroupCodes(VarGroup::Arguments)) {
        const bool defined = vars.IsDefined(code);
        // All nine arguments are listed, checked when defined. In get mode undefined ones are
        // disabled; otherwise every item is enabled.
        items.push_back({code, DisplayName(code), defined, defined || !getMode});
    }
    return items;
}

// ---- Zap --------------------------------------------------------------------

void ZapVariables(CalcState& calc) {
    // The result panel shows t afterwards whichever variable it showed.
    calc.SetResultVariable(calc.Vars().IsDefined(tk::kT) ? tk::kT : 0);
    // Only the a..z range is killed.
    calc.Vars().KillSet(CodesFrom(tk::kVarA, tk::kVarZ));
}

void ZapParameters(CalcState& calc) {
    // Parameters and arguments go through ClearCodes, which moves the result panel away only if it
    // showed one of them.
    ClearCodes(calc, tk::kNn, tk::kNh);
}

void ZapArguments(CalcState& calc) {
    ClearCodes(calc, tk::kV1, tk::kV9);
}

// ---- User functions -----------------------------------------------------------

std::vector<UserMenuItem> UserFunctionMenu(const CalcState& calc, UserCommand command) {
    std::vector<UserMenuItem> items;
    // Slots run from 1 to kUserFunctionCount. One-digit numbers get two spaces, so "3:  f" and
    // "12: g" line up.
    for (int slot = 1; slot <= kUserFunctionCount; ++slot) {
        const Usr_Fun& fun = calc.UserFunction(slot);
        const bool defined = fun.kind != 0;
        std::string caption = std::to_string(slot) + (slot < 10 ? ":  " : ": ") + fun.name;
        bool enabled = true;
        // Show needs a defined function (kind non-zero) and Kill needs a name; other commands
        // leave every item enabled.
        if (command == UserCommand::Show) enabled = defined;
        if (command == UserCommand::Kill) enabled = !fun.name.empty();
        items.push_back({slot, std::move(caption), defined, enabled});
    }
    return items;
}

void DefineUserFunctionAs(CalcState& calc, int slot, const std::string& name,
                          const std::string& description) {
    // The slot is copied before any change, so it can be restored if the definition fails.
    const Usr_Fun before = calc.UserFunction(slot);
    // Renaming goes through the naming rule, which refuses a bad name, a
    // name in use and a function that another one calls.
    calc.NameUserFunction(slot, name, description);
    // If defining throws, the slot is killed when it had no name before, or otherwise gets its old
    // name and description back; the error is then rethrown.
    try {
        calc.DefineUserFunction(slot);
    } catch (const Error&) {
        // The body is as before; name and description go back too.
        if (before.name.empty()) {
            calc.KillUserFunction(slot);
        } else {
            calc.NameUserFunction(slot, before.name, before.description);
        }
        throw;
    }
}

std::string UserFunctionShowText(const CalcState& calc, int slot) {
    return calc.BodyText(slot);
}

// ---- Menus of the statistics page --------------------------------------------

std::vector<std::string> ComputeMenuCaptions(bool xyMode) {
    // The '&' marks each caption's keyboard accelerator. The Y entries are added only in XY mode.
    std::vector<std::string> captions{"All &X", "&Bad X"};
    if (xyMode) {
        captions.push_back("All &Y");
        captions.push_back("Ba&d Y");
    }
    return captions;
}

std::vector<std::string> GoodnessMenuCaptions(bool xyMode) {
    // XY mode offers deviation measures, otherwise chi square and log likelihood.
    if (xyMode) return {"&Squared Deviations", "&Absolute Deviations"};
    return {"&Chi Square", "&Log Likelihood"};
}

}  // namespace qc
