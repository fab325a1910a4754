// The token table of the expression engine: the 210 token codes with their
// names, priorities and argument classes, the character constants of
// expression lines, and the process-wide angle mode.
//
// Codes 143..209 name every value a line can read; they are also the keys of
// the variable store and are written to status files, so their numbers are
// fixed.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

namespace qc {

// Readable names for the token codes.
namespace tk {
enum Code : int {
    kNone = 0,         // no token, start of line, the empty node
    kNumber = 1,       // plain number
    kDegConst = 2,     // number followed by the degree character
    kMinConst = 3,     // number followed by the minute character
    kSecConst = 4,     // number followed by the second character
    kDmsConst = 5,     // degrees-minutes-seconds constant
    kUnaryPlus = 6,    // made from kAdd by the syntax check
    kUnaryMinus = 7,   // made from kSub by the syntax check
    kImplicitMul = 8,  // "·", inserted by the tokenizer
    kEnd = 9,          // end of expression; root of the tree
    kAdd = 10,
    kSub = 11,
    kMul = 12,
    kDiv = 13,
    kPow = 14,
    kOpen = 15,
    kClose = 16,
    kComma = 17,
    kSquare = 18,
    kCube = 19,
    kFactorial = 20,
    // One-argument built-in functions (21..73, some with more arguments).
    kSqr = 21,
    kSq,
    kCur,
    kCu,
    kAbs,
    kInt,
    kRcp,
    kFra,
    kSgn,
    kSin = 30,
    kCos,
    kTan,
    kCot,
    kAsin,
    kAcos,
    kAtan,
    kAcot,
    kSinh,
    kCosh,
    kTanh = 40,
    kCoth,
    kAsinh,
    kAcosh,
    kAtanh,
    kAcoth,
    kLn,
    kExp,
    kLog,
    kTen,
    kLgb = 50,
    kTwo,
    kGam,
    kLgm,
    kBet,
    kCom,
    kRan,
    kRgau,
    kRpoi,
    kRgam,
    kXData = 60,  // "x#"
    kYData,       // "y#"
    kAMat,        // "a#"
    kBMat,        // "b#"
    kCMat,        // "c#"
    kUVec,        // "u#"
    kVVec,        // "v#"
    kWVec,        // "w#"
    kPoly,
    kLin,
    kSpl = 70,
    kIfz,
    kIfp,
    kIfn,
    kUserFirst = 74,  // user function slots 1..12
    kUserLast = 85,
    kAng = 86,
    kRad,
    kMin,
    kMax,
    kMxa = 90,
    kAvg,
    kGav,
    kHav,
    kLb,
    kFt,
    kHrs,
    kRou,
    kMod,
    kFbet,             // first of the 44 distribution functions
    kIastu = 142,      // last of them
    kUndefined = 143,  // "?"
    kPi = 144,
    kE = 145,
    kT = 146,  // the temporary variable
    kVarA = 147,
    kVarZ = 169,
    kNn = 170,  // first statistical parameter
    kCv = 181,  // last statistical parameter
    kA0 = 182,
    kA9 = 191,
    kH1 = 192,
    kNh = 195,
    kParamT = 196,  // the parameter t of a user function or an f(t) expression
    kT1 = 197,
    kT2,
    kT3,
    kT4 = 200,
    kV1 = 201,
    kV9 = 209,
};
}  // namespace tk

inline constexpr int kTokenCount = 210;
inline constexpr int kFirstValueCode = tk::kUndefined;  // 143
inline constexpr int kLastValueCode = tk::kV9;          // 209
inline constexpr int kUserFunctionCount = 12;

// A set of token codes 0..215 (the used set of a line, the defined set of
// the variable store).
using CodeSet = std::bitset<216>;

inline constexpr bool IsValueCode(int code) {
    return code >= kFirstValueCode && code <= kLastValueCode;
}
inline constexpr bool IsUserFunctionCode(int code) {
    return code >= tk::kUserFirst && code <= tk::kUserLast;
}
// Built-in or user functions, codes 21..142.
inline constexpr bool IsFunctionCode(int code) {
    return code >= tk::kSqr && code <= tk::kIastu;
}

// One entry of the token table.
struct TokenInfo {
    std::string name;       // empty for codes never typed
    std::uint8_t priority;  // 0..3
    std::uint8_t argClass;  // number of arguments of a function, else 0
};

// The entry of a code 0..209.
const TokenInfo& TokenEntry(int code);
inline int ArgClass(int code) {
    return TokenEntry(code).argClass;
}

// The table name of a code; code 196 shows "t".
std::string DisplayName(int code);

// Whether a "·" after this code stays written before a following letter or
// "(": x1·A is not read back as another name, and 2°·t not as 2° t, which an
// angle constant's missing implied product would make illegal.
bool KeepsImplicitMultiply(int code);

// The lowest code 8..209 whose name equals text exactly, else 0.
int CodeOfName(const std::string& text);

// Refreshes the names taken from the special characters (implicit
// multiplication, multiplication, square, cube, pi, e). Call it after the
// far-east switch of numeric/D_String.h has been set.
void InitTokenTable();

// Sets the name and argument class of a user function slot's code 74..85.
void SetUserFunctionToken(int code, const std::string& name, int argClass);

// The process-wide angle mode: in degree mode sin, cos, tan and cot take
// degrees, the inverse functions and ang give degrees, and angle constants are
// kept in degrees.
namespace detail {
inline bool degreeMode = false;  // read on every evaluation of a trigonometric function
}
inline bool DegreeMode() {
    return detail::degreeMode;
}
void SetDegreeMode(bool degrees);

}  // namespace qc
