/*
 * Checks Parse, which reads text into a Real within a magnitude limit of 1E999, and TextToReal,
 * which has no such limit. It covers the accepted spellings, the rounding of long digit strings,
 * the '?' undefined value, the two error messages, and round trips through the text forms. The
 * last test checks that neither the conversions nor Format trap or leave exception flags set.
 * ErrorOf and ExpectIdentical turn throws and signed zeros into plain comparisons, SomeValue draws
 * random values for the round-trip loops, and the TrappingUnit fixture turns hardware traps on for
 * its test only.
 */
#include <fenv.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "numeric/D_Error.h"
#include "numeric/D_Format.h"

namespace qc {
namespace {

// An empty result means Parse accepted the text, so callers compare it with a message or with "".
std::string ErrorOf(const std::string& text) {
    try {
        Parse(text);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// Same value and same sign of zero.
void ExpectIdentical(Real actual, Real expected, const std::string& text) {
    EXPECT_EQ(actual, expected) << text;
    // EXPECT_EQ alone passes −0 against 0, so the sign bits are compared too.
    EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << text;
}

TEST(Parse, QuestionMarkIsTheUndefinedValue) {
    const Real x = Parse("?");
    unsigned char bytes[10];
    std::memcpy(bytes, &x, sizeof bytes);
    // Compares ten stored bytes with a fixed pattern. A different NaN would fail here even though
    // std::isnan accepts it.
    const unsigned char expected[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    EXPECT_TRUE(std::isnan(x));
    EXPECT_TRUE(IsBadValue(x));
    EXPECT_TRUE(std::isnan(Parse(" ? ")));
    EXPECT_FALSE(IsBadValue(std::numeric_limits<Real>::max()));
    EXPECT_TRUE(IsBadValue(std::numeric_limits<Real>::infinity()));
}

TEST(Parse, ReadsNumbers) {
    struct Case {
        const char* text;
        Real value;
    };
    // 1E999 is the largest accepted magnitude. 1E-5000 underflows to 0 and -1E-4960 to −0, with no
    // error.
    const Case cases[] = {
        {"1.5", 1.5L},
        {"  2  ", 2},
        {"-.25", -0.25L},
        {".5", 0.5L},
        {"5.", 5},
        {"+3", 3},
        {"1E5", 1e5L},
        {"1e-5", 1e-5L},
        {"1.2345E4", 12345},
        {"1E+4", 10000},
        {"0.1", 0.1L},
        {"000000000012.50000000000", 12.5L},
        {"-0", -0.0L},
        {"3.1415926535897932385", 3.1415926535897932385L},
        {"1E999", 1E999L},
        {"-1E999", -1E999L},
        {"1E-5000", 0},
        {"-1E-4960", -0.0L},
        {"3.6451995318824746025E-4951", std::numeric_limits<Real>::denorm_min()},
        {"12\r\n", 12},
        // 1 + 2^-64 exactly: a binary tie, to the even neighbour 1.
        {"1.0000000000000000000542101086242752217003726400434970855712890625", 1},
        // A hair above the tie: 1 + 2^-63.
        {"1.00000000000000000005421010862427522170037264004349708557128906251",
         1 + std::ldexp(1.0L, -63)},
        // Nearer to 1 + 46 2^-63 than to 1 + 47 2^-63.
        {"1.000000000000000005", 1 + 46 * std::ldexp(1.0L, -63)},
    };
    // In the last row, 5E-18 / 2^-63 ≈ 46.1, so the nearest value is 1 + 46 × 2^-63.
    for (const Case& c : cases)
        ExpectIdentical(Parse(c.text), c.value, c.text);

    // 2001 digits with E-2000 are exactly 1, so the long digit string must not overflow on the
    // way.
    std::string long1 = "1" + std::string(2000, '0') + "E-2000";
    EXPECT_EQ(Parse(long1), 1);
    std::string longFraction = "0." + std::string(3000, '0') + "1E3001";
    EXPECT_EQ(Parse(longFraction), 1);
    // An exponent with many leading zeros is still 0; with a zero mantissa even a huge exponent
    // gives 0 and no range error.
    EXPECT_EQ(Parse("1E000000000000000000000000000"), 1);
    EXPECT_EQ(Parse("0E99999999999999999999"), 0);
}

TEST(Parse, RejectsWhatIsNotANumber) {
    // Hex, infinity and NaN spellings, commas, doubled signs and '?' mixed with other characters
    // are all refused with the same message.
    for (const char* text :
         {"",      "   ",   "abc",   "1.2.3", "1e",   "1e+",      "e5",  ".",   "-",    "+.",
          "1E5E3", "0x1p3", "0x10",  "inf",   "-inf", "infinity", "nan", "NaN", "1,5",  "1 2",
          "--1",   "+-1",   "1e+-5", "1e2.5", "5?",   "??",       "-?",  "1d5", "\xB0", "1\xB0"}) {
        EXPECT_EQ(ErrorOf(text), "Illegal constant") << text;
    }
    // Beyond the extended range the conversion itself fails.
    EXPECT_EQ(ErrorOf("1E5000"), "Illegal constant");
    // -1.2E4932 lies beyond the largest Real, about 1.19E4932, so it is illegal rather than too
    // large.
    EXPECT_EQ(ErrorOf("-1.2E4932"), "Illegal constant");
}

TEST(Parse, RejectsMagnitudesAbove1E999) {
    // These lie inside the extended range but above 1E999 in magnitude, so they are too large
    // rather than illegal.
    for (const char* text : {"1.0000001E999", "-1E1000", "1E4000", "1.1E4932"}) {
        EXPECT_EQ(ErrorOf(text), "Value too large") << text;
    }
    // Just under 1E999 is accepted: no message.
    EXPECT_EQ(ErrorOf("9.99999999999999999E998"), "");
}

TEST(TextToReal, HasNoUndefinedValueNorRangeLimit) {
    // TextToReal reads up to the largest Real but still refuses '?' and texts beyond the range.
    EXPECT_EQ(TextToReal("1E1000"), 1E1000L);
    EXPECT_EQ(TextToReal("1.18973149535723176502E4932"), std::numeric_limits<Real>::max());
    EXPECT_THROW(TextToReal("?"), Error);
    EXPECT_THROW(TextToReal("1E5000"), Error);
}

// Values spread over the whole range with full 64-bit significands.
Real SomeValue(std::mt19937_64& random) {
    // Setting the top bit gives a full 64-bit significand, so x = significand × 2^(exponent − 63)
    // lies in [2^exponent, 2^(exponent+1)). With exponent at most 2999 that stays below about
    // 1.2E903, inside Parse's limit.
    const auto significand = random() | (1ULL << 63);
    const int exponent = static_cast<int>(random() % 6000) - 3000;
    const Real x = std::ldexp(static_cast<Real>(significand), exponent - 63);
    return random() % 2 ? -x : x;
}

TEST(Parse, CompactTextRoundTrips) {
    std::mt19937_64 random(4711);
    for (int trial = 0; trial < 3000; ++trial) {
        const Real x = SomeValue(random);
        // 21 significant digits always identify an extended value.
        ASSERT_EQ(Parse(Compact(21, x)), x) << Compact(21, x);
        // 18 digits do not always, but the text is within half a unit of its
        // last digit (plus the reading's own rounding), and reading and
        // writing it again gives the same text.
        const std::string text = Compact(0, x);
        const Real back = Parse(text);
        ASSERT_EQ(Compact(0, back), text);
        // With 18 significant digits, the last digit has weight 10^(e − 17), where e is the
        // decimal exponent. A small relative slack is added to the half unit.
        const Real halfUnit = 0.5L * std::pow(10.0L, static_cast<Real>(DecimalExponent(x) - 17));
        // Reading the text back may add up to half a binary unit, |x| × 2^-64.
        const Real readingError = std::fabs(x) * std::ldexp(1.0L, -64);
        ASSERT_LE(std::fabs(back - x), halfUnit * (1 + 1e-15L) + readingError) << text;
    }
    // 1 + 2^-63 differs from 1 by about 1.08E-19, far below the 5E-18 half unit, so it prints as
    // "1" and reads back as 1.
    const Real oneAndAUnit = 1 + std::ldexp(1.0L, -63);
    EXPECT_EQ(Compact(0, oneAndAUnit), "1");
    EXPECT_NE(Parse(Compact(0, oneAndAUnit)), oneAndAUnit);
}

TEST(Parse, EighteenDigitDecimalsRoundTrip) {
    std::mt19937_64 random(99);
    for (int trial = 0; trial < 3000; ++trial) {
        // An 18-digit integer from 1E17 to 1E18 − 1 becomes d.ddd…E exponent, with the exponent
        // between −995 and 994, inside the 1E999 limit.
        std::string digits =
            std::to_string(100000000000000000ULL + random() % 900000000000000000ULL);
        const int exponent = static_cast<int>(random() % 1990) - 995;
        const std::string text =
            digits.substr(0, 1) + "." + digits.substr(1) + "E" + std::to_string(exponent);
        const Real x = Parse(text);
        // A value read from 18 digits writes back in both forms to 18 digits that read to the same
        // value.
        ASSERT_EQ(Parse(Compact(18, x)), x) << text;
        ASSERT_EQ(Parse(ExponentText(x, 18, 1)), x) << text;
    }
}

TEST(Parse, FormatsReadBack) {
    for (Real x : {0.5L, -0.25L, 12345.0L, 1e-6L, 1.0L / 3, 1e300L, -7.0L}) {
        const Real back = Parse(FormatDefault(x));
        // The default form at width 18 shows fewer digits than the value holds, so only a ratio
        // near 1 is required.
        EXPECT_NEAR(static_cast<double>(back / x), 1.0, 1e-14) << FormatDefault(x);
        // Compact with the default digits and GeneralText with 18 digits must read back to the
        // same value.
        EXPECT_EQ(Parse(Compact(0, x)), Parse(GeneralText(x, 18)));
    }
}

// The evaluator's unit traps invalid operations, division by zero and
// overflow; conversions must neither trap nor leave such flags behind.
class TrappingUnit : public ::testing::Test {
  protected:
    void SetUp() override {
        // Clearing first keeps a flag left by earlier code from counting against this test.
        std::feclearexcept(FE_ALL_EXCEPT);
        // feenableexcept is a glibc extension. Once it is on, a flagged operation raises SIGFPE
        // and ends the process instead of failing one expectation.
        feenableexcept(kTraps);
    }
    void TearDown() override {
        // Traps go off before the flags are cleared, so later tests run with traps off and no
        // flags set.
        fedisableexcept(kTraps);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    static constexpr int kTraps = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
};

TEST_F(TrappingUnit, ConversionsRaiseNothing) {
    // The texts cover overflow past the extended range, underflow, the 1E999 limit, '?' and a
    // non-number.
    for (const char* text : {"1.2E4932", "1E5000", "-1E99999", "1E-5000", "1E1000", "?", "x"}) {
        try {
            TextToReal(text);
            Parse(text);
        } catch (const Error&) {
        }
    }
    // The values cover NaN, infinity, both extremes, the smallest subnormal, the undefined value
    // and zero.
    const Real values[] = {std::numeric_limits<Real>::quiet_NaN(),
                           std::numeric_limits<Real>::infinity(),
                           std::numeric_limits<Real>::max(),
                           -std::numeric_limits<Real>::max(),
                           std::numeric_limits<Real>::denorm_min(),
                           UndefinedValue(),
                           0,
                           -1e4931L};
    for (Real x : values) {
        for (int mode = kDefault; mode <= kHrsMinSec; ++mode) {
            try {
                Format(mode, 18, 17, x);
            } catch (const Error&) {
            }
        }
        Compact(0, x);
        DecimalExponent(x);
        DegMinSecText(x, true);
    }
    // Besides not trapping, no call may leave any of the three flags set.
    EXPECT_EQ(std::fetestexcept(kTraps), 0);
}

}  // namespace
}  // namespace qc
