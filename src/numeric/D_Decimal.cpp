#include "numeric/D_Decimal.h"

#include <bit>
#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace qc {
namespace {

// |x| = significand * 2^exponent with the full 64-bit significand.
struct BinaryParts {
    std::uint64_t significand;
    int exponent;
};

BinaryParts Decompose(Real x) {
    int e = 0;
    const Real fraction = std::frexp(std::fabs(x), &e);  // in [0.5, 1)
    return {static_cast<std::uint64_t>(std::ldexp(fraction, 64)), e - 64};
}

// True when |x| * 10^k lies exactly halfway between two whole numbers, that
// is when 2 |x| 10^k is an odd whole number. With |x| = m 2^q and m = o 2^v
// (o odd) this needs the power of two to vanish, v + q + 1 + k = 0, and for
// k < 0 also 5^-k to divide m.
bool IsHalfwayAt(Real x, int k) {
    if (x == 0) return false;
    const BinaryParts b = Decompose(x);
    const long long twos =
        static_cast<long long>(std::countr_zero(b.significand)) + b.exponent + 1 + k;
    if (twos != 0) return false;
    if (k >= 0) return true;
    if (k < -27) return false;  // 5^28 exceeds any 64-bit significand
    std::uint64_t power = 1;
    for (int i = 0; i < -k; ++i)
        power *= 5;
    return b.significand % power == 0;
}

// Correctly rounded output of the library for finite y >= 0; an exact tie may
// go either way, the callers settle ties themselves.
DecimalDigits LibraryScientific(Real y, int significant) {
    std::string buffer(static_cast<std::size_t>(significant) + 32, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), y,
                                      std::chars_format::scientific, significant - 1);
    DecimalDigits out;
    const char* p = buffer.data();
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') out.digits += *p;
    }
    if (p != result.ptr) {
        ++p;  // 'e'
        if (*p == '+') ++p;
        std::from_chars(p, result.ptr, out.exponent);
    }
    return out;
}

std::string LibraryFixed(Real y, int decimals) {
    std::string buffer(static_cast<std::size_t>(decimals) + 64, '\0');
    for (;;) {
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), y,
                                          std::chars_format::fixed, decimals);
        if (result.ec == std::errc{}) {
            std::string digits;
            for (const char* p = buffer.data(); p != result.ptr; ++p) {
                if (*p >= '0' && *p <= '9') digits += *p;
            }
            return digits;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Adds one unit in the last place; returns true when the carry ran out of the
// first digit (the string then reads 000...).
bool IncrementLast(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

std::string WithoutLeadingZeros(const std::string& digits) {
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : digits.substr(first);
}

bool IsOneFollowedByZeros(const std::string& digits) {
    return !digits.empty() && digits[0] == '1' &&
           digits.find_first_not_of('0', 1) == std::string::npos;
}

// Runs a library conversion without floating-point traps and restores the
// caller's exception flags afterwards: the reader raises overflow internally
// for out-of-range text, which must neither trap nor leave a flag behind.
class QuietFloatingPoint {
  public:
    QuietFloatingPoint() { std::feholdexcept(&saved_); }
    ~QuietFloatingPoint() { std::fesetenv(&saved_); }
    QuietFloatingPoint(const QuietFloatingPoint&) = delete;
    QuietFloatingPoint& operator=(const QuietFloatingPoint&) = delete;

  private:
    std::fenv_t saved_;
};

}  // namespace

DecimalDigits RoundToSignificant(Real x, int significant) {
    if (significant < 1) significant = 1;
    const Real y = std::fabs(x);
    if (y == 0) return {std::string(static_cast<std::size_t>(significant), '0'), 0};

    // One digit more than asked. Should y be an exact tie at the asked length,
    // this longer text is y itself (so its exponent is right) and ends in 5.
    const DecimalDigits longer = LibraryScientific(y, significant + 1);
    if (IsHalfwayAt(y, significant - 1 - longer.exponent)) {
        DecimalDigits out{longer.digits.substr(0, static_cast<std::size_t>(significant)),
                          longer.exponent};
        if (IncrementLast(out.digits)) {
            out.digits[0] = '1';
            ++out.exponent;
        }
        return out;
    }
    return LibraryScientific(y, significant);
}

std::string RoundToDecimals(Real x, int decimals) {
    if (decimals < 0) decimals = 0;
    const Real y = std::fabs(x);
    if (IsHalfwayAt(y, decimals)) {
        // One more decimal holds y exactly; it ends in the tie's 5.
        std::string digits = LibraryFixed(y, decimals + 1);
        digits.pop_back();
        if (IncrementLast(digits)) digits.insert(digits.begin(), '1');
        return WithoutLeadingZeros(digits);
    }
    return WithoutLeadingZeros(LibraryFixed(y, decimals));
}

int FloorLog10(Real x) {
    const Real y = std::fabs(x);
    // Forty digits only leave the exponent in doubt when they round to a power
    // of ten; then take every digit of y, which the library writes exactly.
    const DecimalDigits probe = LibraryScientific(y, 40);
    if (!IsOneFollowedByZeros(probe.digits)) return probe.exponent;
    const BinaryParts b = Decompose(y);
    // m 2^q has at most 21 + 0.7 |q| significant digits (those of m 5^-q)
    // for q < 0, and at most 21 + 0.302 q for q >= 0.
    const int exactDigits =
        b.exponent < 0 ? 22 + (-b.exponent) * 7 / 10 : 22 + b.exponent * 302 / 1000;
    return LibraryScientific(y, exactDigits).exponent;
}

std::optional<Real> ReadDecimal(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    std::string digits;
    long long exponent = 0;
    bool sawDigit = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits += text[i];
        sawDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            digits += text[i];
            --exponent;
            sawDigit = true;
        }
    }
    if (!sawDigit) return std::nullopt;

    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i++] == '-';
        }
        if (i == text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
        long long written = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Saturates far beyond the range; the value is then zero or too large.
            if (written < 1000000000LL) written = written * 10 + (text[i] - '0');
        }
        exponent += negativeExponent ? -written : written;
    }
    if (i != text.size()) return std::nullopt;

    const Real signedZero = negative ? -0.0L : 0.0L;
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) return signedZero;
    const auto last = digits.find_last_not_of('0');
    exponent += static_cast<long long>(digits.size() - 1 - last);
    digits = digits.substr(first, last - first + 1);

    // The value lies in [10^(order-1), 10^order). The extended range spans
    // about 10^-4951 to 1.19 10^4932.
    const long long order = static_cast<long long>(digits.size()) + exponent;
    if (order > 4934) return std::nullopt;
    if (order < -4952) return signedZero;

    // Digits and an exponent only: no decimal point, so the process locale
    // cannot change the reading.
    const std::string plain = digits + "e" + std::to_string(exponent);
    const int savedErrno = errno;
    Real value = 0;
    {
        const QuietFloatingPoint quiet;
        value = std::strtold(plain.c_str(), nullptr);
    }
    errno = savedErrno;
    if (std::isinf(value)) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace qc
