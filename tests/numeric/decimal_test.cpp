/*
 * Checks RoundToSignificant, RoundToDecimals and FloorLog10 against reference results built
 * without floating point. Random significands m and exponents q give values m·2^q, whose exact
 * decimal expansions ExactDecimal builds digit by digit. ReferenceSignificant and
 * ReferenceDecimals round those strings with ties away from zero, and each test asserts that the
 * library output matches them. Fixed cases then pin down exact ties, carries that add a digit, and
 * FloorLog10 around powers of ten and at the ends of the Real range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numeric/D_Decimal.h"

namespace qc {
namespace {

// Exact decimal expansion of m * 2^q by schoolbook arithmetic on decimal
// digits: value = digits * 10^scale (digits a whole number, no leading zeros).
struct Exact {
    // Decimal digits, most significant first; empty when the significand is zero.
    std::string digits;
    // The power of ten the digits are multiplied by: q when q is negative, otherwise 0, so it is
    // never positive.
    int scale;
};

Exact ExactDecimal(std::uint64_t m, int q) {
    std::vector<int> little;  // least significant digit first
    for (; m != 0; m /= 10)
        little.push_back(static_cast<int>(m % 10));
    // Doubling q times, or multiplying by five |q| times and moving the point, keeps every step an
    // integer; m = 3, q = -2 gives 3·25 = 75 with scale -2, that is 0.75.
    const int factor = q >= 0 ? 2 : 5;  // m 2^-k = m 5^k 10^-k
    for (int i = 0; i < std::abs(q); ++i) {
        int carry = 0;
        // Multiplies the little-endian digits in place; the carry left at the top extends the
        // vector with new high digits.
        for (int& digit : little) {
            const int v = digit * factor + carry;
            digit = v % 10;
            carry = v / 10;
        }
        for (; carry != 0; carry /= 10)
            little.push_back(carry % 10);
    }
    std::string digits;
    for (auto it = little.rbegin(); it != little.rend(); ++it)
        digits += static_cast<char>('0' + *it);
    return {digits, q >= 0 ? 0 : q};
}

// Rounds the exact expansion to `significant` digits, ties away from zero.
DecimalDigits ReferenceSignificant(const Exact& e, int significant) {
    const auto n = static_cast<int>(e.digits.size());
    // exponent is the power of ten of the leading digit: for 0.75, digits "75" and scale -2 give 2
    // - 1 - 2 = -1.
    DecimalDigits out{e.digits, n - 1 + e.scale};
    // With no more digits than asked for, the value is exact, so zeros pad it to the requested
    // count.
    if (n <= significant) {
        out.digits.append(static_cast<std::size_t>(significant - n), '0');
        return out;
    }
    out.digits = e.digits.substr(0, static_cast<std::size_t>(significant));
    // The expansion is finite, so a next digit of 5 or more means at least half a unit in the last
    // place, ties included, and rounds up in magnitude.
    if (e.digits[static_cast<std::size_t>(significant)] >= '5') {
        int i = significant - 1;
        for (; i >= 0 && out.digits[static_cast<std::size_t>(i)] == '9'; --i) {
            out.digits[static_cast<std::size_t>(i)] = '0';
        }
        // All kept digits were nines: they become 1 followed by zeros and the exponent rises, so
        // the digit count stays fixed; 9.5 to one digit gives "1" with exponent 1.
        if (i < 0) {
            out.digits[0] = '1';
            ++out.exponent;
        } else {
            ++out.digits[static_cast<std::size_t>(i)];
        }
    }
    return out;
}

// The whole number |x| 10^decimals rounded, ties away from zero.
std::string ReferenceDecimals(const Exact& e, int decimals) {
    // |x|·10^decimals is digits·10^(scale + decimals), so its whole part has size + scale +
    // decimals digits; 0.125 with 2 decimals keeps 3 - 3 + 2 = 2.
    const int keep = static_cast<int>(e.digits.size()) + e.scale + decimals;  // digits kept
    // A negative count means the scaled value is below 0.1, which rounds to 0.
    if (keep < 0) return "0";
    // With no digit kept, the scaled value lies in [0.1, 1), so its first digit alone decides.
    if (keep == 0) return e.digits[0] >= '5' ? "1" : "0";
    std::string kept = e.digits.substr(0, static_cast<std::size_t>(keep));
    if (kept.size() < static_cast<std::size_t>(keep)) kept.append(keep - kept.size(), '0');
    // Only a dropped digit can round; unlike the significant-digit case, a carry through all nines
    // prepends a 1 and lengthens the string, as 999.5 with 0 decimals gives "1000".
    if (static_cast<std::size_t>(keep) < e.digits.size() &&
        e.digits[static_cast<std::size_t>(keep)] >= '5') {
        int i = keep - 1;
        for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i) {
            kept[static_cast<std::size_t>(i)] = '0';
        }
        if (i < 0) {
            kept.insert(kept.begin(), '1');
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    return kept;
}

// Significands with few significant bits make exact decimal ties common, full
// ones exercise the 19th and 20th digits.
std::uint64_t SomeSignificand(std::mt19937_64& random) {
    const auto shift = static_cast<int>(random() % 64);
    // Setting the low bit before shifting makes shift the exact count of trailing zero bits.
    std::uint64_t m = (random() | 1) << shift;
    if (m == 0) m = 1;
    return m;
}

TEST(DecimalDigits, SignificantDigitsMatchExactExpansion) {
    std::mt19937_64 random(20240611);
    for (int trial = 0; trial < 4000; ++trial) {
        const std::uint64_t m = SomeSignificand(random);
        // q spans -200 to 59; the comparison relies on ldexp giving exactly m·2^q, the value
        // ExactDecimal expands.
        const int q = static_cast<int>(random() % 260) - 200;
        const Real x = std::ldexp(static_cast<Real>(m), q);
        const Exact exact = ExactDecimal(m, q);
        for (int significant : {1, 2, 5, 16, 17, 18, 19, 20, 21, 25}) {
            const DecimalDigits expected = ReferenceSignificant(exact, significant);
            const DecimalDigits actual = RoundToSignificant(x, significant);
            ASSERT_EQ(actual.digits, expected.digits) << "m=" << m << " q=" << q;
            ASSERT_EQ(actual.exponent, expected.exponent) << "m=" << m << " q=" << q;
        }
        // Every significant digit count up to the full expansion, where ties live.
        const auto length = static_cast<int>(exact.digits.size());
        if (length <= 40) {
            for (int significant = 1; significant <= length; ++significant) {
                // Passing -x checks that the digits depend on the magnitude only; an expansion
                // ending in 5 makes the count one below its length an exact tie.
                ASSERT_EQ(RoundToSignificant(-x, significant).digits,
                          ReferenceSignificant(exact, significant).digits)
                    << "m=" << m << " q=" << q << " P=" << significant;
            }
        }
    }
}

TEST(DecimalDigits, DecimalPlacesMatchExactExpansion) {
    std::mt19937_64 random(77);
    for (int trial = 0; trial < 4000; ++trial) {
        // Shifting right by up to 39 bits can empty the significand, so zero is replaced by 1 in x
        // and in the expansion alike.
        const std::uint64_t m = SomeSignificand(random) >> (random() % 40);
        const int q = static_cast<int>(random() % 120) - 100;
        const Real x = std::ldexp(static_cast<Real>(m == 0 ? 1 : m), q);
        const Exact exact = ExactDecimal(m == 0 ? 1 : m, q);
        for (int decimals : {0, 1, 2, 3, 5, 10, 15, 17, 18, 25, 40}) {
            ASSERT_EQ(RoundToDecimals(x, decimals), ReferenceDecimals(exact, decimals))
                << "m=" << m << " q=" << q << " D=" << decimals;
        }
    }
}

TEST(DecimalDigits, ExactTiesRoundAwayFromZero) {
    struct Case {
        Real x;
        int significant;
        const char* digits;
        int exponent;
    };
    // Each value is an exact tie where rounding to even would differ: 11258999068426250 cut to 15
    // digits drops "50", which lifts the last kept 2 to 3.
    const Case cases[] = {
        {2.5L, 1, "3", 0},
        {0.125L, 2, "13", -1},
        {-0.125L, 2, "13", -1},
        {9.5L, 1, "1", 1},                         // the tie carries into a new digit
        {std::ldexp(1.0L, -10), 6, "976563", -4},  // 0.0009765625
        {1125899906842625.0L * 10, 15, "112589990684263", 16},
    };
    for (const Case& c : cases) {
        const DecimalDigits d = RoundToSignificant(c.x, c.significant);
        EXPECT_EQ(d.digits, c.digits) << static_cast<double>(c.x);
        EXPECT_EQ(d.exponent, c.exponent) << static_cast<double>(c.x);
    }
    // The result is the whole number |x|·10^decimals, so "13" stands for 0.13.
    EXPECT_EQ(RoundToDecimals(2.5L, 0), "3");
    EXPECT_EQ(RoundToDecimals(0.125L, 2), "13");
    // 99.75 scaled by 10 is 997.5, a tie, so 998.
    EXPECT_EQ(RoundToDecimals(99.75L, 1), "998");
    EXPECT_EQ(RoundToDecimals(99.96L, 1), "1000");  // the carry adds a digit
    EXPECT_EQ(RoundToDecimals(999.5L, 0), "1000");
    EXPECT_EQ(RoundToDecimals(0.5L, 0), "1");
    EXPECT_EQ(RoundToDecimals(0.4L, 0), "0");
}

TEST(DecimalDigits, FloorLog10IsExactAtPowersOfTen) {
    for (int n = -4900; n <= 4900; n += 7) {
        const Real p = std::pow(10.0L, static_cast<Real>(n));
        // The powers themselves are rounded, so only their neighbourhood counts.
        const int atPower = FloorLog10(p);
        EXPECT_TRUE(atPower == n || atPower == n - 1) << n;
        // pow may land on either side of 10^n, but a relative move of 1e-7 leaves no doubt.
        EXPECT_EQ(FloorLog10(p * 1.0000001L), n) << n;
        EXPECT_EQ(FloorLog10(p * 0.9999999L), n - 1) << n;
    }
    for (int n = 0; n <= 27; ++n) {  // exactly representable powers
        Real p = 1;
        for (int i = 0; i < n; ++i)
            p *= 10;
        EXPECT_EQ(FloorLog10(p), n);
        // The next value toward zero lies just below the power, so the floor drops by one; for n =
        // 0 that gives -1.
        EXPECT_EQ(FloorLog10(std::nextafter(p, 0.0L)), n - 1);
        // A negative argument is measured by its magnitude.
        EXPECT_EQ(FloorLog10(-p), n);
    }
    EXPECT_EQ(FloorLog10(std::numeric_limits<Real>::max()), 4932);
    EXPECT_EQ(FloorLog10(std::numeric_limits<Real>::denorm_min()), -4951);
}

}  // namespace
}  // namespace qc
