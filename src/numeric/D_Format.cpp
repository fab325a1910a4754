/*
 * Formats extended reals as display text in the calculator's modes and reads number text back. It
 * also holds the process-wide digit count and working accuracy that RunFpuSelfTest or
 * SetImpreciseFpu set. Format picks a mode and routes the value to a fixed, exponential, fraction,
 * angle, unit or clock builder, and then trims the spaces. These builders rest on three roundings:
 * GeneralText, ExponentText and FixedText. Non-finite or invalid encodings give "?" wherever
 * IsPrintable is checked. Whole-unit modes raise "Value too large" when the scaled value cannot
 * fit their integer arithmetic.
 */
#include "numeric/D_Format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "numeric/D_Decimal.h"
#include "numeric/D_Error.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

// Shared by every format call; changed only through SetImpreciseFpu, so digits and accuracy always
// change together.
int digitsSetting = 18;
Real workingAccuracy = 1e-18L;
bool impreciseFpu = false;

constexpr Real kDegreesPerRadian = 57.295779513082320877L;
constexpr Real kMinutesPerRadian = 3437.7467707849392526L;
constexpr Real kSecondsPerRadian = 206264.80624709635515L;
constexpr Real kLargestInt32 = 2147483647.0L;

// Sign-and-exponent field and explicit integer bit of the ten-byte layout.
struct Encoding {
    unsigned exponent;
    bool integerBit;
};

// Reads the raw bytes least significant first: bytes 8 and 9 hold the exponent with the sign bit
// masked off, and the top bit of byte 7 is the explicit integer bit.
Encoding EncodingOf(Real x) {
    unsigned char bytes[sizeof(Real)] = {};
    std::memcpy(bytes, &x, sizeof(Real));
    return {static_cast<unsigned>(bytes[8] | ((bytes[9] & 0x7F) << 8)), (bytes[7] & 0x80) != 0};
}

// Finite and validly encoded: not a bad value, and not one of the encodings
// the unit itself rejects (a non-zero exponent without the integer bit).
bool IsPrintable(Real x) {
    const Encoding e = EncodingOf(x);
    return e.exponent != 0x7FFF && (e.exponent == 0 || e.integerBit);
}

[[noreturn]] void ValueTooLarge() {
    throw Error("Value too large");
}

// The nearest whole number, an exact half going to the even neighbour.
Real RoundHalfEven(Real v) {
    // std::round sends halves away from zero. For an exact half, halving and rounding again lands
    // on the even neighbour: 2.5 gives 2*round(1.25) = 2, and 3.5 gives 2*round(1.75) = 4.
    Real r = std::round(v);
    if (std::fabs(r - v) == 0.5L) r = 2 * std::round(v / 2);
    return r;
}

bool AllZeros(const std::string& digits) {
    return digits.find_first_not_of('0') == std::string::npos;
}

std::string TwoDigits(long long n) {
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

// Removes trailing zeros after a decimal point, then the point if it ends the text.
void StripFraction(std::string& text) {
    // Text without a point is left alone, so zeros of a whole number such as "100" are kept.
    if (text.find('.') == std::string::npos) return;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
}

// Removes the zeros just before "E", then a point left just before "E".
void StripMantissa(std::string& text) {
    auto mark = text.find('E');
    if (mark == std::string::npos) return;
    // Only the mantissa is stripped, so the exponent digits (for example "E-10") keep their zeros.
    std::string mantissa = text.substr(0, mark);
    StripFraction(mantissa);
    text = mantissa + text.substr(mark);
}

// d1.d2d3...
std::string Mantissa(const std::string& digits) {
    return digits.size() == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
}

// x * factor, or nothing where that leaves the extended range.
std::optional<Real> ScaledWithin(Real x, Real factor) {
    // Compares against max/factor before multiplying, so the product itself can never overflow to
    // infinity.
    if (std::fabs(x) > std::numeric_limits<Real>::max() / factor) return std::nullopt;
    return x * factor;
}

std::string FractionText(Real x) {
    if (x == 0) return "0";
    std::string text = x < 0 ? "-" : "";
    const FractionParts f = FractionSearch(std::fabs(x));
    // Shows the whole part when there is one, or when the fraction is zero, so a nonzero x never
    // prints as empty text; the trailing space is removed later by Format's TrimSpaces.
    if (f.whole > 0 || f.numerator == 0) text += std::to_string(f.whole) + " ";
    // An exact fraction of zero shows only the whole number; an inexact one keeps its thousandths.
    if (f.numerator == 0 && f.exact) return text;
    return text + std::to_string(f.numerator) + "/" + std::to_string(f.denominator);
}

// Feet and inches (base 12) or pounds and ounces (base 16), to 1/64 of the
// small unit.
std::string UnitsText(int base, Real x) {
    const Real stepsPerUnit = 64.0L * base;
    // Beyond this the whole number of small units cannot pass the fraction
    // search anyway.
    if (std::fabs(x) > 4.0e18L / stepsPerUnit) ValueTooLarge();
    // Counts 1/64 steps of the small unit. For feet and inches, x = 1.5 gives 1.5 * 768 = 1152
    // steps, and FractionSearch(18) gives whole 18, which is written as " 1 6".
    const Real steps = RoundHalfEven(x * stepsPerUnit);
    // A length that rounds to nothing carries no sign.
    std::string text = steps < 0 ? " -" : " ";
    const FractionParts f = FractionSearch(std::fabs(steps) / 64.0L);
    // The whole small units are split into large units and a remainder by base.
    text += std::to_string(f.whole / base) + " " + std::to_string(f.whole % base);
    if (f.numerator != 0) {
        text += " " + std::to_string(f.numerator) + "/" + std::to_string(f.denominator);
    }
    return text;
}

std::string AngleText(Real x, Real unitsPerRadian, char unitMark) {
    const auto scaled = ScaledWithin(x, unitsPerRadian);
    // An angle that overflows when scaled shows "?" instead of raising.
    if (!scaled) return "?";
    return GeneralText(*scaled, 16) + unitMark;
}

std::string HoursMinutesSeconds(Real hours) {
    // allParts forces minutes and seconds, so the text always ends in degree mark, two digits,
    // minute mark, two digits and second mark.
    auto text = DegMinSecText(hours, true);
    if (!text) ValueTooLarge();
    // D°MM'SS" becomes D:MM:SS.
    text->pop_back();
    // After the second mark is dropped, "1°02'03" has size 7; index 4 (the minute mark) and index
    // 1 (the degree mark) become colons, giving "1:02:03".
    const auto n = text->size();
    (*text)[n - 3] = ':';
    (*text)[n - 6] = ':';
    return *text;
}

}  // namespace

// ---- Settings ---------------------------------------------------------------

int Digits() {
    return digitsSetting;
}
Real WorkingAccuracy() {
    return workingAccuracy;
}
bool ImpreciseFpu() {
    return impreciseFpu;
}

void SetImpreciseFpu(bool imprecise) {
    impreciseFpu = imprecise;
    digitsSetting = imprecise ? 16 : 18;
    workingAccuracy = imprecise ? 0.99999999999999999994e-15L : 1e-18L;
}

// Computes 1/3 at run time and compares it with the full extended-precision result; a difference
// above 1e-18 switches the settings to 16 digits.
void RunFpuSelfTest() {
    // volatile keeps the division at run time, in the unit being tested.
    volatile Real three = 3.0L;
    const Real third = 1.0L / three;
    SetImpreciseFpu(std::fabs(third - 0.33333333333333333332L) > 1e-18L);
}

// ---- Special values -----------------------------------------------------------

Real UndefinedValue() {
    const unsigned char bytes[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    Real x = 0;
    std::memcpy(&x, bytes, sizeof bytes);
    return x;
}

bool IsBadValue(Real x) {
    // Only an all-ones exponent counts, so infinities and NaNs are bad, while denormals and zero
    // are not.
    return EncodingOf(x).exponent == 0x7FFF;
}

// ---- Number texts -------------------------------------------------------------

std::string GeneralText(Real x, int significant) {
    if (!IsPrintable(x)) return "?";
    if (x == 0) return "0";
    significant = std::max(significant, 1);
    // Takes d.digits as the significant digits without a point, and d.exponent as the power of ten
    // of the first digit.
    const DecimalDigits d = RoundToSignificant(x, significant);
    std::string text = x < 0 ? "-" : "";
    // Exponents from -5 up to significant-1 print plainly. For example, 1234.5 at 6 digits gives
    // digits "123450" and exponent 3; the first 4 digits go before the point, and after stripping
    // the text is "1234.5". Exponent -3 with digits "15" gives "0.0015".
    if (d.exponent < significant && d.exponent >= -5) {
        if (d.exponent >= 0) {
            const auto whole = static_cast<std::size_t>(d.exponent) + 1;
            text += d.digits.substr(0, whole) + "." + d.digits.substr(whole);
        } else {
            text += "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
        }
        StripFraction(text);
        return text;
    }
    std::string mantissa = Mantissa(d.digits);
    StripFraction(mantissa);
    return text + mantissa + "E" + std::to_string(d.exponent);
}

std::string ExponentText(Real x, int significant, int exponentDigits) {
    if (!IsPrintable(x)) return "?";
    const DecimalDigits d = RoundToSignificant(x, std::max(significant, 1));
    // The exponent is padded with zeros on the left to exponentDigits, so exponent -5 with 2
    // digits becomes "E-05"; longer exponents are never cut.
    std::string exponent = std::to_string(std::abs(d.exponent));
    if (static_cast<int>(exponent.size()) < exponentDigits) {
        exponent.insert(0, static_cast<std::size_t>(exponentDigits) - exponent.size(), '0');
    }
    return std::string(x < 0 ? "-" : "") + Mantissa(d.digits) + "E" + (d.exponent < 0 ? "-" : "+") +
           exponent;
}

std::string FixedText(Real x, int decimals) {
    if (!IsPrintable(x)) return "?";
    decimals = std::max(decimals, 0);
    // digits is the value scaled by 10^decimals as a digit string without point or sign. With 3
    // decimals, "50" is padded to "0050" below and becomes "0.050".
    std::string digits = RoundToDecimals(x, decimals);
    // A value that rounds to zero shows no sign.
    const bool negative = x < 0 && !AllZeros(digits);
    const auto places = static_cast<std::size_t>(decimals);
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    if (places > 0) digits.insert(digits.size() - places, ".");
    return negative ? "-" + digits : digits;
}

// ---- Helpers of the formats -------------------------------------------------------

int DecimalExponent(Real x) {
    // Zero has no logarithm; -1 makes the fixed layout count a single digit before the point.
    if (x == 0) return -1;
    if (!IsPrintable(x)) return 0;
    constexpr Real kNudge = 1.00000000000000001L;
    const auto nudged = ScaledWithin(std::fabs(x), kNudge);
    // If nudging would overflow, the exponent of the largest finite value is used instead.
    return nudged ? FloorLog10(*nudged) : FloorLog10(std::numeric_limits<Real>::max());
}

FractionParts FractionSearch(Real x) {
    x = std::fabs(x);
    // Values over the 32-bit integer limit are rejected up front, because the whole part must stay
    // within it.
    if (!std::isfinite(x) || x > kLargestInt32) ValueTooLarge();
    const Real tolerance = WorkingAccuracy();
    // Tries denominators 1 to 999 and returns the first whose rounded numerator comes within the
    // working accuracy. For x = 0.75, denominators 1 to 3 miss, and 4 gives 3/4 exactly, so the
    // result is {0, 3, 4, true}.
    for (int i = 1; i <= 999; ++i) {
        const Real product = x * i;
        if (product > kLargestInt32) ValueTooLarge();
        const auto b = static_cast<std::int64_t>(RoundHalfEven(product));
        // The error is divided by x + 1, so the test is relative for large x and absolute for x
        // below 1.
        if (std::fabs(static_cast<Real>(b) / i - x) / (x + 1) < tolerance) {
            return {b / i, b % i, i, true};
        }
    }
    // Without a match the value is rounded to thousandths, and exact is false.
    const auto b = static_cast<std::int64_t>(RoundHalfEven(x * 1000));
    return {b / 1000, b % 1000, 1000, false};
}

std::optional<std::string> DegMinSecText(Real x, bool allParts) {
    // Checked before multiplying, so a huge x cannot overflow.
    if (!IsPrintable(x) || std::fabs(x) > 1e6L) return std::nullopt;
    // Works in whole seconds: x = 1.5 gives 5400 s, which splits into 1 degree, 30 minutes and 0
    // seconds; without allParts the seconds field is then omitted.
    const Real product = x * 3600;
    if (std::fabs(product) > kLargestInt32) return std::nullopt;
    const auto s = static_cast<long long>(RoundHalfEven(product));
    const long long a = s < 0 ? -s : s;
    const long long degrees = a / 3600;
    const long long minutes = a % 3600 / 60;
    const long long seconds = a % 60;
    std::string text = (s < 0 ? "-" : "") + std::to_string(degrees) + Chars().degree;
    // Minutes also appear when only seconds are nonzero, so the seconds never stand next to the
    // degrees.
    if (minutes > 0 || seconds > 0 || allParts) text += TwoDigits(minutes) + Chars().minute;
    if (seconds > 0 || allParts) text += TwoDigits(seconds) + Chars().second;
    return text;
}

// ---- Display formats ----------------------------------------------------------------

std::string FixedOrExponential(int width, int digits, bool exponential, bool strip, bool pad,
                               Real x) {
    std::string text;
    if (!IsPrintable(x)) {
        text = "?";
    } else {
        const int d = DecimalExponent(x);
        if (!exponential) {
            // Decimals that fit the width after the digits before the point and two more places.
            // For width 18 and x = 123.456 (d = 2): g = 13, and h = min(13, 18 - 2 - 1) = 13.
            int g = width - (d >= 0 ? d + 1 : 1) - 2;
            g = std::min(g, digits);
            // Also keeps the total of significant digits within Digits(). When even the whole part
            // exceeds it (d beyond 17 at 18 digits), h goes negative and the value falls through
            // to exponential form.
            const int h = std::min(g, Digits() - d - 1);
            if (h >= 0) {
                text = FixedText(x, h);
                if (h == 0) text += ".";  // whole numbers show a point
                if (strip) StripFraction(text);
            } else {
                exponential = true;
            }
        }
        if (exponential) {
            // Leaves room for sign, point and an "E±dd" exponent, with one more mantissa digit
            // when the exponent has two digits; p is at least 1.
            int p = width - 7 + (std::abs(d) < 100 ? 1 : 0);
            p = std::max(std::min(p, digits), 1);
            text = ExponentText(x, p, 2);
            if (strip) StripMantissa(text);
        }
    }
    if (pad && static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

std::string Format(int mode, int width, int digits, Real x) {
    // Bad values are sent to the fixed path, whose IsPrintable check yields "?" in every mode.
    if (!IsPrintable(x)) mode = kFixed;
    std::string text;
    switch (mode) {
        case kFixed:
            text = FixedOrExponential(width, digits, false, false, false, x);
            break;
        case kExponential:
            text = FixedOrExponential(width, digits, true, false, false, x);
            break;
        case kFraction:
            text = FractionText(x);
            break;
        case kDegMinSec: {
            // The radians are converted to degrees first; overflow on scaling and a value out of
            // range in DegMinSecText both raise.
            const auto degrees = ScaledWithin(x, kDegreesPerRadian);
            const auto dms = degrees ? DegMinSecText(*degrees, false) : std::nullopt;
            if (!dms) ValueTooLarge();
            text = *dms;
            break;
        }
        case kDegrees:
            text = AngleText(x, kDegreesPerRadian, Chars().degree);
            break;
        case kMinutes:
            text = AngleText(x, kMinutesPerRadian, Chars().minute);
            break;
        case kSeconds:
            text = AngleText(x, kSecondsPerRadian, Chars().second);
            break;
        case kFeetInches:
            text = UnitsText(12, x);
            break;
        case kLbsOzs:
            text = UnitsText(16, x);
            break;
        case kHrsMinSec:
            text = HoursMinutesSeconds(x);
            break;
        default: {  // kDefault, and any unknown mode read from a file
            const Real a = std::fabs(x);
            // Default switches to exponent form above 1e6 or below 1e-6 in magnitude. Fixed form
            // gets one digit fewer, with trailing zeros stripped.
            const bool exponential = x != 0 && (a > 1e6L || a < 1e-6L);
            text = FixedOrExponential(width, exponential ? Digits() : Digits() - 1, exponential,
                                      true, false, x);
            break;
        }
    }
    return TrimSpaces(text);
}

std::string FormatDefault(Real x) {
    return Format(kDefault, 18, 17, x);
}

std::string Compact(int digits, Real x) {
    if (!IsPrintable(x)) return "?";
    if (digits <= 0) digits = Digits();
    std::string text;
    // From 10000 up the exponent form is used with a one-digit exponent and no plus sign: 12345
    // gives "1.2345E4".
    if (std::fabs(x) >= 10000) {
        text = ExponentText(x, digits, 1);
        const auto mark = text.find('E');
        if (text[mark + 1] == '+') text.erase(mark + 1, 1);
        StripMantissa(text);
    } else {
        text = GeneralText(x, digits);
    }
    // A leading zero before the point is dropped, so "0.5" gives ".5" and "-0.5" gives "-.5"; a
    // lone "0" is kept.
    if (text.size() > 1 && text[0] == '0') {
        text.erase(0, 1);
    } else if (text.compare(0, 2, "-0") == 0) {
        text.erase(1, 1);
    }
    return text;
}

// ---- Parsing ----------------------------------------------------------------------

Real TextToReal(const std::string& text) {
    const auto value = ReadDecimal(text);
    if (!value) throw Error("Illegal constant");
    return *value;
}

Real Parse(const std::string& text) {
    const std::string trimmed = TrimControl(text);
    // "?" is checked after control characters are trimmed, so blanks around it are allowed.
    if (trimmed == "?") return UndefinedValue();
    const Real value = TextToReal(trimmed);
    // Magnitudes between 1E999 and the extended maximum parse successfully but are refused here.
    if (std::fabs(value) > 1E999L) ValueTooLarge();
    return value;
}

}  // namespace qc
