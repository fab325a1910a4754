/*
 * Checks the texts that Format and its helpers give for extended Real values. It covers each
 * display mode, the '?' for bad values, the range limits of the whole-unit modes, and rounding and
 * carrying at the 18th significant digit. Two scope guards switch a global setting (the
 * imprecise-unit flag or the far-east mode) on for one block and restore the earlier value on
 * exit, so a test that relies on Digits() or on the degree character leaves the next test
 * unaffected. Most tests are tables of inputs and expected texts, run through one EXPECT loop that
 * prints the value as a double when it fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "numeric/D_Error.h"
#include "numeric/D_Format.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

// The L suffix keeps all 20 given digits at extended precision instead of rounding pi to a double
// first.
constexpr Real kPi = 3.1415926535897932385L;
const Real kNaN = std::numeric_limits<Real>::quiet_NaN();
const Real kInf = std::numeric_limits<Real>::infinity();

// Switches the number settings to those of an imprecise unit for one scope.
class ImpreciseFpuScope {
  public:
    // The constructor saves the current setting before switching it on, so the destructor puts
    // back exactly what was there, even inside another scope.
    ImpreciseFpuScope() : saved_(ImpreciseFpu()) { SetImpreciseFpu(true); }
    ~ImpreciseFpuScope() { SetImpreciseFpu(saved_); }
    // Copying is deleted so that only one destructor restores the saved value.
    ImpreciseFpuScope(const ImpreciseFpuScope&) = delete;
    ImpreciseFpuScope& operator=(const ImpreciseFpuScope&) = delete;

  private:
    bool saved_;
};

// A save-and-restore guard like ImpreciseFpuScope, for the far-east mode, which changes the degree
// character that the angle modes write.
class FarEastScope {
  public:
    FarEastScope() : saved_(FarEastMode()) { SetFarEastMode(true); }
    ~FarEastScope() { SetFarEastMode(saved_); }
    FarEastScope(const FarEastScope&) = delete;
    FarEastScope& operator=(const FarEastScope&) = delete;

  private:
    bool saved_;
};

// Builds the expected angle text: the single '\xB0' byte that Format writes as its degree mark,
// followed by rest.
std::string Deg(const std::string& rest = "") {
    return std::string(1, '\xB0') + rest;
}

// x just below or above a value in units of the last binary place.
Real Below(Real x, int places) {
    // nextafter toward 0 moves a positive x down and a negative x up, one Real at a time;
    // Below(1000, 1) is the largest Real under 1000.
    for (int i = 0; i < places; ++i)
        x = std::nextafter(x, 0.0L);
    return x;
}

// Passes only if Format throws Error with exactly this message. Returning normally counts as a
// failure, so a mode that wraps or truncates a too-large value is caught.
void ExpectTooLarge(int mode, Real x) {
    try {
        Format(mode, 18, 17, x);
        ADD_FAILURE() << "mode " << mode << " accepted " << static_cast<double>(x);
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Value too large");
    }
}

// One table row: Format's mode, width and digit count, the input value and the exact text
// expected.
struct FormatCase {
    int mode;
    int width;
    int digits;
    Real x;
    std::string text;
};

TEST(Format, ModesGiveTheirTexts) {
    // In the exponential rows the digit count is width − 7, plus one for a two-digit exponent,
    // capped at n. Width 18 gives 11 digits with E+300 and 12 with E+00; width 10 gives 4; width 6
    // gives 0, raised to one digit.
    const FormatCase cases[] = {
        // Default: fixed between 1E-6 and 1E6, stripped exponential outside.
        {kDefault, 18, 17, 0, "0"},
        {kDefault, 18, 17, 1234567, "1.234567E+06"},
        {kDefault, 18, 17, 0.00001L, "0.00001"},
        {kDefault, 18, 17, 0.0000001L, "1E-07"},
        {kDefault, 18, 17, 1e6L, "1000000"},
        {kDefault, 18, 17, -2.5L, "-2.5"},
        {kDefault, 18, 17, 1.0L / 3, "0.333333333333333"},
        {kDefault, 18, 17, 123456.789L, "123456.789"},
        {kDefault, 18, 17, 1e100L, "1E+100"},
        {kDefault, 18, 17, -1.2345678901234e-100L, "-1.2345678901E-100"},
        {kDefault, 40, 17, 2.0L / 3, "0.66666666666666667"},
        // Fixed: at most n decimals, within the width and the 18 digits.
        {kFixed, 4, 17, 12, "12."},
        {kFixed, 18, 2, 3.14159L, "3.14"},
        {kFixed, 18, 2, 0.125L, "0.13"},
        {kFixed, 18, 0, 2.5L, "3."},
        {kFixed, 18, 3, -0.0004L, "0.000"},
        {kFixed, 18, 17, 123456.789L, "123456.7890000000"},
        {kFixed, 18, 5, 1e20L, "1.0000E+20"},
        {kFixed, 40, 17, 1.0L / 3, "0.33333333333333333"},
        {kFixed, 40, 17, 5.0L / 3, "1.66666666666666667"},
        // Exponential: width - 7 digits (one more for a two-digit exponent), at most n.
        {kExponential, 18, 5, 1234567, "1.2346E+06"},
        {kExponential, 10, 18, 0.000123L, "1.230E-04"},
        {kExponential, 6, 18, 5, "5E+00"},
        {kExponential, 18, 18, 1.5e300L, "1.5000000000E+300"},
        {kExponential, 18, 18, 0, "0.00000000000E+00"},
        // Fraction.
        {kFraction, 18, 17, 2.75L, "2 3/4"},
        {kFraction, 18, 17, 0.5L, "1/2"},
        {kFraction, 18, 17, -0.5L, "-1/2"},
        {kFraction, 18, 17, 3, "3"},
        {kFraction, 18, 17, -3, "-3"},
        {kFraction, 18, 17, 0, "0"},
        {kFraction, 18, 17, kPi, "3 142/1000"},
        {kFraction, 18, 17, 1.0L / 3, "1/3"},
        {kFraction, 18, 17, 2.0L + 997.0L / 998, "2 997/998"},
        {kFraction, 18, 17, 2.0004L, "2 0/1000"},
        // Angles given in radians.
        {kDegrees, 18, 17, kPi, "180" + Deg()},
        {kDegrees, 18, 17, -1, "-57.29577951308232" + Deg()},
        {kMinutes, 18, 17, kPi / 180, "60'"},
        {kSeconds, 18, 17, kPi / 180, "3600\""},
        {kDegrees, 18, 17, 1e30L, "5.729577951308232E31" + Deg()},
        // Units: whole feet and inches, pounds and ounces, to 1/64 of the small unit.
        {kFeetInches, 18, 17, 5.5L, "5 6"},
        {kFeetInches, 18, 17, -5.5L, "-5 6"},
        {kFeetInches, 18, 17, 1.0L / 768, "0 0 1/64"},
        {kFeetInches, 18, 17, 1.0L + 1.5L / 12, "1 1 1/2"},
        {kFeetInches, 18, 17, -0.0001L, "0 0"},
        {kLbsOzs, 18, 17, 2.0703125L, "2 1 1/8"},
        {kLbsOzs, 18, 17, 0.999L, "0 15 63/64"},
        // Hours.
        {kHrsMinSec, 18, 17, 1.5L, "1:30:00"},
        {kHrsMinSec, 18, 17, 0.0125L, "0:00:45"},
        {kHrsMinSec, 18, 17, -2.25L, "-2:15:00"},
        {kHrsMinSec, 18, 17, 596523.2L, "596523:12:00"},
        // Unknown modes show the default form.
        {11, 18, 17, 0.5L, "0.5"},
    };
    // Unit rows check the splits. 1/768 foot is 1/64 inch since 12 × 64 = 768. 2.0703125 lb leaves
    // 0.0703125 × 16 = 1.125 oz, written 1 1/8. 0.999 lb is 15.984 oz, and 0.984 × 64 = 62.98
    // rounds to 63/64. Fraction pi is shown in thousandths, 0.14159 × 1000 = 141.6 → 142.
    for (const FormatCase& c : cases) {
        EXPECT_EQ(Format(c.mode, c.width, c.digits, c.x), c.text)
            << "mode " << c.mode << " x " << static_cast<double>(c.x);
    }
    // 90 degrees is written back from pi/2 exactly, with the degree mark.
    EXPECT_EQ(Format(kDegMinSec, 18, 17, kPi / 2), "90" + Deg());
    EXPECT_EQ(Format(kDegMinSec, 18, 17, -kPi / 2), "-90" + Deg());
    // kDegMinSec takes radians, so dividing by 57.2957… degrees per radian makes the input
    // 0.0125°. That is 0.0125 × 3600 = 45 seconds, written with zero minutes as 00'.
    EXPECT_EQ(Format(kDegMinSec, 18, 17, 0.0125L / 57.295779513082320877L), "0" + Deg("00'45\""));
    // 1.5° is 1° 30'; the zero seconds are left off.
    EXPECT_EQ(Format(kDegMinSec, 18, 17, 1.5L / 57.295779513082320877L), "1" + Deg("30'"));
}

TEST(Format, BadValuesShowQuestionMarkInEveryMode) {
    // Every mode value from kDefault to kHrsMinSec gives '?' for NaN, both infinities and the
    // undefined value instead of throwing. This includes the whole-unit modes that throw for large
    // values.
    for (int mode = kDefault; mode <= kHrsMinSec; ++mode) {
        for (Real x : {kNaN, kInf, -kInf, UndefinedValue()}) {
            EXPECT_EQ(Format(mode, 18, 17, x), "?") << mode;
        }
    }
    // The '?' is padded like a number: width 5 puts four spaces before it.
    EXPECT_EQ(FixedOrExponential(5, 17, false, false, true, kNaN), "    ?");
}

TEST(Format, WholeUnitFormatsRejectLargeValues) {
    // 2^31 is one past the largest whole part accepted; 2147483647 = 2^31 − 1 is still written at
    // the end of this test.
    ExpectTooLarge(kFraction, 2147483648.0L);  // 2^31
    ExpectTooLarge(kFraction, -1e4000L);
    // 2149700 × 998 = 2145400600 still fits under 2147483647, but × 999 = 2147550300 does not.
    ExpectTooLarge(kFraction, 2149700 + kPi / 7);  // x i passes the limit at i = 999
    ExpectTooLarge(kDegMinSec, 1e4931L);
    // 2^31 / 3600 degrees, converted to radians, is 2^31 seconds of arc, one second past the
    // limit.
    ExpectTooLarge(kDegMinSec, 2147483648.0L / 3600 / 57.295779513082320877L);
    // 596524 h × 3600 = 2147486400 s, more than 2147483647. The accepted 596523.23 h is 596523 h
    // plus 0.23 × 3600 = 828 s, that is 13 min 48 s.
    ExpectTooLarge(kHrsMinSec, 596524);
    ExpectTooLarge(kHrsMinSec, -1e4000L);
    // 2^31 / 12 feet is 2^31 inches.
    ExpectTooLarge(kFeetInches, 2147483648.0L / 12);
    ExpectTooLarge(kLbsOzs, std::numeric_limits<Real>::max());
    EXPECT_EQ(Format(kFraction, 18, 17, 2147483647), "2147483647");
    EXPECT_EQ(Format(kHrsMinSec, 18, 17, 596523.23L), "596523:13:48");
}

TEST(Format, FarEastModeWritesItsDegreeCharacter) {
    // While the guard lives, the degree modes end in '`' instead of the degree byte; the hours
    // form has no degree mark and is unchanged.
    const FarEastScope farEast;
    EXPECT_EQ(Format(kDegMinSec, 18, 17, kPi / 2), "90`");
    EXPECT_EQ(Format(kDegrees, 18, 17, kPi), "180`");
    EXPECT_EQ(Format(kHrsMinSec, 18, 17, 1.5L), "1:30:00");
}

TEST(Format, ImpreciseUnitShowsSixteenDigits) {
    EXPECT_EQ(Format(kDefault, 40, 17, 2.0L / 3), "0.66666666666666667");
    // Outside the scope, the precise setting gives Compact 18 significant digits.
    EXPECT_EQ(Compact(0, 2.0L / 3), ".666666666666666667");
    {
        const ImpreciseFpuScope imprecise;
        EXPECT_EQ(Digits(), 16);
        // With Digits() at 16, the default form rounds 2/3 to 15 decimals and Compact keeps 16
        // digits.
        EXPECT_EQ(Format(kDefault, 40, 17, 2.0L / 3), "0.666666666666667");
        EXPECT_EQ(Format(kDefault, 40, 17, 2e7L / 3), "6.666666666666667E+06");
        EXPECT_EQ(Format(kFixed, 40, 17, 1.0L / 3), "0.3333333333333333");
        EXPECT_EQ(Compact(0, 2.0L / 3), ".6666666666666667");
    }
    // The destructor has put back 18 digits and a working accuracy of 1E-18.
    EXPECT_EQ(Digits(), 18);
    EXPECT_EQ(WorkingAccuracy(), 1e-18L);
}

TEST(FixedOrExponential, PadsToWidth) {
    EXPECT_EQ(FixedOrExponential(10, 2, false, false, true, 3.14159L), "      3.14");
    EXPECT_EQ(FixedOrExponential(10, 17, true, true, true, 1234567), " 1.235E+06");
    EXPECT_EQ(FixedOrExponential(6, 2, false, false, true, -12.5L), "-12.50");
    // No room for the whole part: exponential with at least one digit.
    EXPECT_EQ(FixedOrExponential(3, 2, false, false, true, -12.5L), "-1E+01");
}

// Values whose 19th and 20th digits sit next to a decimal tie at 18 digits,
// built from exact binary fractions: 1 + k 2^-63 and 10 - k 2^-60.
TEST(NumberTexts, RoundAtTheEighteenthDigit) {
    // 2^-63 is the gap between 1 and the next Real, given the 64-bit significand; 2^-60 is the gap
    // just below 10.
    const Real unitNearOne = std::ldexp(1.0L, -63);   // 1.08E-19
    const Real unitBelowTen = std::ldexp(1.0L, -60);  // 8.67E-19
    // 46 units are about 4.99E-18, just under 5E-18, half the 18th digit's unit, so this rounds
    // down to 1. 47 units, about 5.10E-18, round up to …01.
    const Real justBelowTie = 1 + 46 * unitNearOne;   // 1.00000000000000000498...
    const Real justAboveTie = 1 + 47 * unitNearOne;   // 1.00000000000000000509...
    EXPECT_EQ(Compact(18, justBelowTie), "1");
    EXPECT_EQ(Compact(18, justAboveTie), "1.00000000000000001");
    EXPECT_EQ(GeneralText(-justAboveTie, 18), "-1.00000000000000001");
    // ExponentText keeps trailing zeros up to the requested digit count, where Compact strips
    // them.
    EXPECT_EQ(ExponentText(justBelowTie, 18, 2), "1.00000000000000000E+00");
    EXPECT_EQ(ExponentText(justAboveTie, 18, 2), "1.00000000000000001E+00");
    EXPECT_EQ(FixedText(justBelowTie, 17), "1.00000000000000000");
    EXPECT_EQ(FixedText(justAboveTie, 17), "1.00000000000000001");

    // 6 units, about 5.20E-18 below 10, are more than half of 1E-17, so the nearest 18-digit text
    // is 9.99999999999999999. 5 units, about 4.34E-18, are nearer to 10.
    const Real roundsDown = 10 - 6 * unitBelowTen;  // 9.99999999999999999480...
    const Real roundsUp = 10 - 5 * unitBelowTen;    // 9.99999999999999999566...
    EXPECT_EQ(Compact(18, roundsDown), "9.99999999999999999");
    EXPECT_EQ(Compact(18, roundsUp), "10");
    EXPECT_EQ(GeneralText(roundsUp, 18), "10");
    EXPECT_EQ(ExponentText(roundsUp, 18, 2), "1.00000000000000000E+01");
    // Even with 3 digits and a one-digit exponent, the carry moves the exponent from 0 to 1.
    EXPECT_EQ(ExponentText(-roundsUp, 3, 1), "-1.00E+1");
    EXPECT_EQ(FixedText(roundsUp, 17), "10.00000000000000000");
    EXPECT_EQ(FixedText(roundsDown, 17), "9.99999999999999999");
    EXPECT_EQ(FixedText(-roundsUp, 0), "-10");
}

TEST(NumberTexts, CarriesIntoANewDigitInEveryForm) {
    // Rounding carries this value into a fourth integer digit in every form, even at only 4
    // significant digits.
    const Real nearThousand = Below(1000.0L, 1);  // 999.99999999999999994...
    EXPECT_EQ(GeneralText(nearThousand, 18), "1000");
    EXPECT_EQ(GeneralText(nearThousand, 4), "1000");
    EXPECT_EQ(GeneralText(nearThousand, 3), "1E3");  // four integer digits do not fit three
    EXPECT_EQ(ExponentText(nearThousand, 4, 2), "1.000E+03");
    EXPECT_EQ(FixedText(nearThousand, 2), "1000.00");
    EXPECT_EQ(Compact(18, Below(10000.0L, 1)), "10000");  // below 10000: the general form
    // 99999.5 rounded to 5 digits carries to 100000, past the plain range, so the exponent form is
    // used.
    EXPECT_EQ(Compact(5, 99999.5L), "1E5");
    EXPECT_EQ(FixedText(0.0000995L, 4), "0.0001");
    EXPECT_EQ(GeneralText(0.0000099999999L, 6), "0.00001");  // rounds into the plain range
    EXPECT_EQ(GeneralText(0.0000099999999L, 12), "9.9999999E-6");
    EXPECT_EQ(Format(kDefault, 18, 17, Below(1e6L, 1)), "1000000");
    // Rounding to the default digits carries 9.999…E99 up to a new exponent, 100.
    EXPECT_EQ(Format(kDefault, 18, 17, 9.99999999999999999999e99L), "1E+100");
}

TEST(NumberTexts, GeneralExponentAndFixedForms) {
    EXPECT_EQ(GeneralText(123456, 6), "123456");
    EXPECT_EQ(GeneralText(1234567, 6), "1.23457E6");
    EXPECT_EQ(GeneralText(0.00001L, 6), "0.00001");
    // 0.00001 is still plain, while 0.000001 already switches to the exponent form.
    EXPECT_EQ(GeneralText(0.000001L, 6), "1E-6");
    EXPECT_EQ(GeneralText(-0.0000012345L, 3), "-1.23E-6");
    EXPECT_EQ(GeneralText(0, 5), "0");
    EXPECT_EQ(GeneralText(1e4931L, 16), "1E4931");
    // The third argument is the minimum count of exponent digits: 3 pads to E-004, 1 allows E+1,
    // and E+4932 overflows a minimum of 2.
    EXPECT_EQ(ExponentText(-0.000123456L, 3, 3), "-1.23E-004");
    EXPECT_EQ(ExponentText(6.02214076e23L, 1, 2), "6E+23");
    EXPECT_EQ(ExponentText(std::numeric_limits<Real>::max(), 5, 2), "1.1897E+4932");
    EXPECT_EQ(ExponentText(std::numeric_limits<Real>::denorm_min(), 3, 2), "3.65E-4951");
    EXPECT_EQ(FixedText(2.5L, 0), "3");
    EXPECT_EQ(FixedText(-2.5L, 0), "-3");
    EXPECT_EQ(FixedText(0.05L, 1), "0.1");  // 0.05L lies just above 0.05
    EXPECT_EQ(FixedText(1e-30L, 3), "0.000");
    EXPECT_EQ(FixedText(123, 3), "123.000");
    // FixedText has no digit limit of its own and writes 1E20 out in full, while Format's kFixed
    // switches to the exponent form for it.
    EXPECT_EQ(FixedText(1e20L, 1), "100000000000000000000.0");
}

TEST(Compact, ShortestForms) {
    struct Case {
        int digits;
        Real x;
        const char* text;
    };
    // Digit count 0 means the unit's default, 18 here. The zero before the point is dropped, and
    // the plain form runs from .00001 to 9999.
    const Case cases[] = {
        {0, -0.5L, "-.5"},
        {0, 0.5L, ".5"},
        {0, -0.25L, "-.25"},
        {0, 12345, "1.2345E4"},
        {0, 0.000001L, "1E-6"},
        {0, 0.00001L, ".00001"},
        {0, 0, "0"},
        {0, 1, "1"},
        {0, -7, "-7"},
        {0, 9999, "9999"},
        {0, 10000, "1E4"},
        {0, -123456.75L, "-1.2345675E5"},
        {0, 1.0L / 3, ".333333333333333333"},
        {0, 1e300L, "1E300"},
        {0, -1e-300L, "-1E-300"},
        {12, kPi, "3.14159265359"},
        {12, 1e4000L, "1E4000"},
        {0, kNaN, "?"},
        {0, -kInf, "?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compact(c.digits, c.x), c.text) << static_cast<double>(c.x);
    }
}

TEST(DecimalExponent, CountsValuesThatShowAsThePowerWithIt) {
    struct Case {
        Real x;
        int exponent;
    };
    // Zero gives −1. A value less than about 1E-17 relative below a power of ten counts as that
    // power, because it shows as that power at 18 digits: 1000 × (1 − 5E-18) gives 3, but 1000 ×
    // (1 − 2E-17) gives 2.
    const Case cases[] = {
        {0, -1},
        {1, 0},
        {9.99L, 0},
        {10, 1},
        {-1234.5L, 3},
        {0.1L, -1},
        {0.099L, -2},
        {1e6L, 6},
        {1e-6L, -6},
        {1e300L, 300},
        {1e-300L, -300},
        {1e4000L, 4000},
        {-1e-4000L, -4000},
        {1000 * (1 - 5e-18L), 3},  // within 1E-17 below a power: counts as it
        {1000 * (1 - 2e-17L), 2},
        {1e4000L * (1 - 5e-18L), 4000},
        {1e4000L * (1 - 2e-17L), 3999},
        {1e-4000L * (1 - 5e-18L), -4000},
        {std::numeric_limits<Real>::max(), 4932},
        {std::numeric_limits<Real>::denorm_min(), -4951},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalExponent(c.x), c.exponent) << static_cast<double>(c.x);
    }
}

TEST(FractionSearch, FindsSmallestDenominator) {
    // 7/3 splits into the whole part 2 and the exact 1/3.
    const FractionParts third = FractionSearch(7.0L / 3);
    EXPECT_EQ(third.whole, 2);
    EXPECT_EQ(third.numerator, 1);
    EXPECT_EQ(third.denominator, 3);
    EXPECT_TRUE(third.exact);
    // Pi gets the inexact thousandths 142/1000 instead of a small exact denominator.
    const FractionParts pi = FractionSearch(kPi);
    EXPECT_EQ(pi.whole, 3);
    EXPECT_EQ(pi.numerator, 142);
    EXPECT_EQ(pi.denominator, 1000);
    EXPECT_FALSE(pi.exact);
    const FractionParts whole = FractionSearch(0);
    EXPECT_EQ(whole.whole, 0);
    EXPECT_EQ(whole.numerator, 0);
    EXPECT_TRUE(whole.exact);
}

TEST(FractionSearch, ToleranceFollowsTheWorkingAccuracy) {
    // The 1E-16 offset is above the precise 1E-18 working accuracy, so no exact fraction is found.
    // Under the imprecise setting the tolerance admits 1/2.
    const Real nearHalf = 0.5L + 1e-16L;
    EXPECT_FALSE(FractionSearch(nearHalf).exact);
    const ImpreciseFpuScope imprecise;
    const FractionParts f = FractionSearch(nearHalf);
    EXPECT_TRUE(f.exact);
    EXPECT_EQ(f.denominator, 2);
}

TEST(DegMinSecText, PartsAndLimit) {
    // 12.5041666…° is 12° with 0.5041666 × 60 = 30.25 minutes, that is 30' and 0.25 × 60 = 15".
    EXPECT_EQ(DegMinSecText(12.504166666666666667L, false), "12" + Deg("30'15\""));
    EXPECT_EQ(DegMinSecText(12.5L, true), "12" + Deg("30'00\""));
    EXPECT_EQ(DegMinSecText(-0.0001L, false), "0" + Deg());  // rounds to no seconds: no sign
    // 2147483647 s / 3600 = 596523 h with 847 s left over, that is 14' 07".
    EXPECT_EQ(DegMinSecText(2147483647.0L / 3600, false), "596523" + Deg("14'07\""));
    // One second more passes 2^31 − 1, and the result holds no value instead of throwing.
    EXPECT_FALSE(DegMinSecText(2147483648.0L / 3600, false).has_value());
    EXPECT_FALSE(DegMinSecText(-1e4932L, true).has_value());
    EXPECT_FALSE(DegMinSecText(kNaN, true).has_value());
}

TEST(FpuSelfTest, FindsThisUnitPrecise) {
    // The self test sets the imprecise flag from what it finds; this unit is expected to come out
    // precise, with 18 digits.
    RunFpuSelfTest();
    EXPECT_FALSE(ImpreciseFpu());
    EXPECT_EQ(Digits(), 18);
    EXPECT_EQ(WorkingAccuracy(), 1e-18L);
}

}  // namespace
}  // namespace qc
