// Number display formats, number parsing and the process-wide number
// settings (display digits and working accuracy).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "numeric/D_Real.h"

namespace qc {

// ---- Process-wide number settings --------------------------------------

// Significant decimal digits the formats may show: 18, or 16 on an imprecise
// floating-point unit.
int Digits();
// Relative tolerance of series, solvers and the fraction search: 1e-18, or
// about 1e-15 on an imprecise floating-point unit.
Real WorkingAccuracy();
// True when the start-up self-test found that 1/3 is not computed in full
// extended precision.
bool ImpreciseFpu();
// Checks the floating-point unit and sets digits and working accuracy.
void RunFpuSelfTest();
// Sets digits, working accuracy and the flag as the self-test does for a
// precise (false) or imprecise (true) unit.
void SetImpreciseFpu(bool imprecise);

// ---- Special values --------------------------------------------------------

// The undefined value "?": the quiet NaN whose ten bytes, least significant
// first, are FF FF FF FF FF FF FF FF FF 7F.
Real UndefinedValue();
// A bad value: all exponent bits set (an infinity or a NaN).
bool IsBadValue(Real x);

// ---- Display formats -----------------------------------------------------

enum FormatMode : int {
    kDefault = 0,
    kFixed = 1,
    kExponential = 2,
    kFraction = 3,
    kDegMinSec = 4,
    kDegrees = 5,
    kMinutes = 6,
    kSeconds = 7,
    kFeetInches = 8,
    kLbsOzs = 9,
    kHrsMinSec = 10,
};

// The display format record held by the windows.
struct DisplayFormat {
    int mode = kDefault;
    int width = 18;
    int digits = 17;
};

// Formats x in the given mode; the text is trimmed of spaces at both ends.
// A bad value shows "?" in every mode, an unknown mode as the default one.
// Raises "Value too large" where a whole-unit format cannot hold x.
std::string Format(int mode, int width, int digits, Real x);
inline std::string Format(const DisplayFormat& f, Real x) {
    return Format(f.mode, f.width, f.digits, x);
}
// Format(0, 18, 17, x).
std::string FormatDefault(Real x);

// The working routine of modes 0..2.
std::string FixedOrExponential(int width, int digits, bool exponential, bool strip, bool pad,
                               Real x);

// The shortest form, used in expression text, data files and plot labels.
// digits 0 means the digits setting.
std::string Compact(int digits, Real x);

// "?" gives the undefined value (a quiet NaN); other text is read as an
// extended real with "." as decimal point, whatever the locale; surrounding
// blanks and control characters are ignored. Raises "Illegal constant" when
// the text is not a number or lies beyond the extended range, and "Value too
// large" above 1E999.
Real Parse(const std::string& text);

// The conversion beneath Parse, for number text that has already been cut
// out (the tokenizer's): [sign] digits [. digits] [E [sign] digits], nearest
// extended real. Raises "Illegal constant" for anything else and for a
// magnitude beyond the extended range.
Real TextToReal(const std::string& text);

// floor(log10 |x|), -1 for x = 0, of |x| enlarged by 1e-17 relative, so a
// value that the formats round up to the next power of ten already counts
// with that power's exponent.
int DecimalExponent(Real x);

// Whole number and common fraction closest to x >= 0 with a denominator
// below 1000 within the working accuracy, else in thousandths.
struct FractionParts {
    std::int64_t whole = 0;
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
    bool exact = false;
};
FractionParts FractionSearch(Real x);

// x in degrees (or hours) as degrees, minutes and seconds; nothing when it
// needs more than 2147483647 seconds.
std::optional<std::string> DegMinSecText(Real x, bool allParts);

// The three number texts, each rounded to nearest, an exact tie away from
// zero; a bad value gives "?":
// G(x, P): P significant digits, plain or with an exponent, trailing zeros cut.
std::string GeneralText(Real x, int significant);
// E(x, P, D): d.ddd with P significant digits, "E", sign, exponent of D digits.
std::string ExponentText(Real x, int significant, int exponentDigits);
// F(x, D): D decimals, no point when D = 0; no sign when it rounds to zero.
std::string FixedText(Real x, int decimals);

}  // namespace qc
