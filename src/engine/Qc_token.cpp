/*
 * Builds and owns the process-wide token table. MakeTable fills each code from the operator
 * settings and the name lists, then SetCharacterNames overwrites the symbol names taken from the
 * special characters. MutableTable creates the table on first use. TokenEntry, DisplayName and
 * CodeOfName read it, while InitTokenTable and SetUserFunctionToken rewrite entries in place, so
 * lookups made after those calls see the new names. The angle mode flag is also set here.
 */
#include "engine/Qc_token.h"

#include <array>
#include <cstddef>

#include "numeric/D_Error.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

// One row of the function lists: the typed name, and the argument count that becomes the entry's
// argument class.
struct NamedFunction {
    const char* name;
    int args;
};

// Functions 21..73 in code order.
constexpr std::array<NamedFunction, 53> kLowFunctions{{
    {"sqr", 1},   {"sq", 1},    {"cur", 1},   {"cu", 1},    {"abs", 1},  {"int", 1},  {"rcp", 1},
    {"fra", 1},   {"sgn", 1},   {"sin", 1},   {"cos", 1},   {"tan", 1},  {"cot", 1},  {"asin", 1},
    {"acos", 1},  {"atan", 1},  {"acot", 1},  {"sinh", 1},  {"cosh", 1}, {"tanh", 1}, {"coth", 1},
    {"asinh", 1}, {"acosh", 1}, {"atanh", 1}, {"acoth", 1}, {"ln", 1},   {"exp", 1},  {"log", 1},
    {"ten", 1},   {"lgb", 1},   {"two", 1},   {"gam", 1},   {"lgm", 1},  {"bet", 2},  {"com", 2},
    {"ran", 1},   {"rgau", 2},  {"rpoi", 1},  {"rgam", 1},  {"x#", 1},   {"y#", 1},   {"a#", 2},
    {"b#", 2},    {"c#", 2},    {"u#", 1},    {"v#", 1},    {"w#", 1},   {"poly", 1}, {"lin", 1},
    {"spl", 1},   {"ifz", 3},   {"ifp", 3},   {"ifn", 3},
}};

// Functions 86..142 in code order.
constexpr std::array<NamedFunction, 57> kHighFunctions{{
    {"ang", 2},   {"rad", 2},   {"min", 2},   {"max", 2},   {"mxa", 2},   {"avg", 2},
    {"gav", 2},   {"hav", 2},   {"lb", 2},    {"ft", 2},    {"hrs", 3},   {"rou", 2},
    {"mod", 2},   {"fbet", 3},  {"fbin", 3},  {"fchi", 2},  {"fgam", 2},  {"fgau", 3},
    {"fpoi", 2},  {"fsne", 3},  {"fstu", 2},  {"pbet", 3},  {"pbin", 3},  {"pchi", 2},
    {"pgam", 2},  {"pgau", 3},  {"ppoi", 2},  {"psne", 3},  {"pstu", 2},  {"qbet", 3},
    {"qbin", 3},  {"qchi", 2},  {"qgam", 2},  {"qgau", 3},  {"qpoi", 2},  {"qsne", 3},
    {"qstu", 2},  {"agau", 3},  {"astu", 2},  {"ipbet", 3}, {"ipbin", 3}, {"ipchi", 2},
    {"ipgam", 2}, {"ipgau", 3}, {"ippoi", 2}, {"ipsne", 3}, {"ipstu", 2}, {"iqbet", 3},
    {"iqbin", 3}, {"iqchi", 2}, {"iqgam", 2}, {"iqgau", 3}, {"iqpoi", 2}, {"iqsne", 3},
    {"iqstu", 2}, {"iagau", 3}, {"iastu", 2},
}};

// Values 147..209 after the constants and t.
constexpr std::array<const char*, 63> kValueNames{
    "A",  "B",  "C",  "D",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "P",  "Q",  "R",
    "S",  "U",  "V",  "W",  "X",  "Y",  "Z",  "nn", "mx", "sx", "vx", "x1", "x2", "my", "sy", "vy",
    "y1", "y2", "cv", "a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "h1", "h2", "dh",
    "nh", "",   "t1", "t2", "t3", "t4", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9",
};

using Table = std::array<TokenInfo, kTokenCount>;

// Names for these six codes come from Chars(), so they follow whatever special characters are
// current when this runs; MakeTable leaves them empty or unset until this call.
void SetCharacterNames(Table& table) {
    const SpecialChars& c = Chars();
    table[tk::kImplicitMul].name = std::string(1, c.implicitMultiply);
    table[tk::kMul].name = std::string(1, c.multiply);
    table[tk::kSquare].name = std::string(1, c.square);
    table[tk::kCube].name = std::string(1, c.cube);
    table[tk::kPi].name = std::string(1, c.pi);
    table[tk::kE].name = std::string(1, c.e);
}

// Codes not set below (0 to 5 and 9) keep a value-initialized entry with an empty name, priority 0
// and no arguments, so a name search never matches them.
Table MakeTable() {
    Table table{};
    auto set = [&table](int code, const char* name, int priority, int args) {
        table[static_cast<std::size_t>(code)] =
            TokenInfo{name, static_cast<std::uint8_t>(priority), static_cast<std::uint8_t>(args)};
    };
    set(tk::kUnaryPlus, "+", 1, 1);
    set(tk::kUnaryMinus, "-", 1, 1);
    set(tk::kImplicitMul, "", 3, 0);
    set(tk::kAdd, "+", 1, 0);
    set(tk::kSub, "-", 1, 0);
    set(tk::kMul, "", 2, 0);
    set(tk::kDiv, "/", 2, 0);
    set(tk::kPow, "^", 3, 0);
    set(tk::kOpen, "(", 0, 0);
    set(tk::kClose, ")", 0, 0);
    set(tk::kComma, ",", 0, 0);
    set(tk::kSquare, "", 3, 0);
    set(tk::kCube, "", 3, 0);
    set(tk::kFactorial, "!", 3, 0);
    // The list order must match the enum: entry i gets code 21 + i, so the 53 entries end at 73,
    // just below the user slots.
    for (std::size_t i = 0; i < kLowFunctions.size(); ++i) {
        set(tk::kSqr + static_cast<int>(i), kLowFunctions[i].name, 3, kLowFunctions[i].args);
    }
    // User slots 74 to 85 start nameless; SetUserFunctionToken gives them a name and argument
    // class later.
    for (int code = tk::kUserFirst; code <= tk::kUserLast; ++code)
        set(code, "", 3, 0);
    // Entry i gets code 86 + i; the 57 entries end at kIastu, 142.
    for (std::size_t i = 0; i < kHighFunctions.size(); ++i) {
        set(tk::kAng + static_cast<int>(i), kHighFunctions[i].name, 3, kHighFunctions[i].args);
    }
    set(tk::kUndefined, "?", 0, 0);
    set(tk::kT, "t", 0, 0);
    // Entry i gets code 147 + i, ending at 209. The empty entry falls on 196, kParamT, so that
    // code can never be found by name; DisplayName shows it as t.
    for (std::size_t i = 0; i < kValueNames.size(); ++i) {
        set(tk::kVarA + static_cast<int>(i), kValueNames[i], 0, 0);
    }
    // Runs last so that the character names overwrite the empty names given above.
    SetCharacterNames(table);
    return table;
}

// The function-local static is built once, on the first call from any of the functions below.
Table& MutableTable() {
    static Table table = MakeTable();
    return table;
}

}  // namespace

const TokenInfo& TokenEntry(int code) {
    static const TokenInfo kNoEntry{};
    // Codes outside 0 to 209 get a shared empty entry instead of indexing past the array.
    if (code < 0 || code >= kTokenCount) return kNoEntry;
    return MutableTable()[static_cast<std::size_t>(code)];
}

bool KeepsImplicitMultiply(int code) {
    const auto in = [code](int low, int high) { return code >= low && code <= high; };
    // Example: after x1 (code 174, inside nn..nh) the multiplication is kept, while after a plain
    // number (code 1) it is not.
    return code == tk::kImplicitMul || in(tk::kNn, tk::kNh) || in(tk::kT1, tk::kV9) ||
           in(tk::kDegConst, tk::kDmsConst);
}

std::string DisplayName(int code) {
    // Code 196 has an empty table name, so its display text is supplied here.
    if (code == tk::kParamT) return "t";
    return TokenEntry(code).name;
}

// The error family names tokens through this hook.
std::string TokenDisplayName(int code) {
    return DisplayName(code);
}

int CodeOfName(const std::string& text) {
    if (text.empty()) return 0;
    // The empty text returns 0 before the search and the search starts at 8, so empty table names
    // are never matched; among duplicate names the lowest code wins.
    for (int code = tk::kImplicitMul; code < kTokenCount; ++code) {
        if (TokenEntry(code).name == text) return code;
    }
    return 0;
}

void InitTokenTable() {
    // Only the six character-derived names are rewritten; user function names and all other
    // entries stay as they are.
    SetCharacterNames(MutableTable());
}

void SetUserFunctionToken(int code, const std::string& name, int argClass) {
    // Codes outside 74..85 are ignored, so built-in names cannot be overwritten through this call.
    if (!IsUserFunctionCode(code)) return;
    TokenInfo& entry = MutableTable()[static_cast<std::size_t>(code)];
    entry.name = name;
    entry.argClass = static_cast<std::uint8_t>(argClass);
}

void SetDegreeMode(bool degrees) {
    // Only the flag changes; values already stored are not converted here.
    detail::degreeMode = degrees;
}

}  // namespace qc
