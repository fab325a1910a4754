/*
 * Keeps one table slot per token code for functions and bind checks installed from outside, and
 * computes the built-ins that need more than one operation. Each registration first checks that
 * the code is external and that the function's argument count matches it. CallExternal picks the
 * slot by that count and turns a non-finite result into a NaN that raises the invalid flag.
 * ComputeSpecialBuiltin computes its codes directly, using Power for ten and two, and hands every
 * other code to CallExternal.
 */
#include "engine/Qc_builtin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/Qc_token.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

// RegisterFunction fills only the member whose argument count the code takes, and CallExternal
// reads only that one.
struct External {
    Function1 f1;
    Function2 f2;
    Function3 f3;
    std::function<void()> bindCheck;
};

std::array<External, kTokenCount>& Externals() {
    // A function-local static is built on first use, so registrations made from other files'
    // static initializers find it constructed.
    static std::array<External, kTokenCount> table;
    return table;
}

int ArgumentsOf(int code) {
    // The factorial takes one argument here whatever ArgClass gives for it.
    return code == tk::kFactorial ? 1 : ArgClass(code);
}

void CheckRegistration(int code, int args) {
    // For example, registering a two-argument function for a one-argument code throws here and
    // leaves the table unchanged.
    if (!IsExternalCode(code) || ArgumentsOf(code) != args) {
        throw std::invalid_argument("RegisterFunction: code " + std::to_string(code) +
                                    " does not take " + std::to_string(args) + " arguments");
    }
}

}  // namespace

bool IsExternalCode(int code) {
    return code == tk::kFactorial || (code >= tk::kGam && code <= tk::kSpl) ||
           (code >= tk::kFbet && code <= tk::kIastu);
}

void RegisterFunction(int code, Function1 f) {
    CheckRegistration(code, 1);
    Externals()[static_cast<std::size_t>(code)].f1 = std::move(f);
}

void RegisterFunction(int code, Function2 f) {
    CheckRegistration(code, 2);
    Externals()[static_cast<std::size_t>(code)].f2 = std::move(f);
}

void RegisterFunction(int code, Function3 f) {
    CheckRegistration(code, 3);
    Externals()[static_cast<std::size_t>(code)].f3 = std::move(f);
}

bool IsRegistered(int code) {
    // Codes outside the table count as unregistered instead of indexing past it.
    if (code < 0 || code >= kTokenCount) return false;
    const External& e = Externals()[static_cast<std::size_t>(code)];
    return e.f1 || e.f2 || e.f3;
}

void RegisterBindCheck(int code, std::function<void()> check) {
    if (code < 0 || code >= kTokenCount) throw std::invalid_argument("RegisterBindCheck: bad code");
    Externals()[static_cast<std::size_t>(code)].bindCheck = std::move(check);
}

void RunBindCheck(int code) {
    if (code < 0 || code >= kTokenCount) return;
    const auto& check = Externals()[static_cast<std::size_t>(code)].bindCheck;
    if (check) check();
}

Real InvalidResult() {
    // The volatile zero stops the division from being folded at compile time, so it runs and
    // raises FE_INVALID.
    volatile Real zero = 0;
    return zero / zero;
}

Real CallExternal(int code, Real a, Real b, Real c) {
    // The code indexes the table unchecked, so callers pass only codes below kTokenCount.
    const External& e = Externals()[static_cast<std::size_t>(code)];
    Real r = 0;
    switch (ArgumentsOf(code)) {
        case 1:
            if (!e.f1) throw Error("Function " + DisplayName(code) + " is not available");
            r = e.f1(a);
            break;
        case 2:
            if (!e.f2) throw Error("Function " + DisplayName(code) + " is not available");
            r = e.f2(a, b);
            break;
        // Any argument count other than one or two uses the three-argument slot.
        default:
            if (!e.f3) throw Error("Function " + DisplayName(code) + " is not available");
            r = e.f3(a, b, c);
            break;
    }
    // The evaluator finds bad values by the flags they raise.
    return std::isfinite(r) ? r : InvalidResult();
}

namespace {

// x^n by repeated squaring, squaring no further than needed so that no
// needless overflow is raised.
Real IntegerPower(Real x, std::uint64_t n) {
    // Squares only while bits remain: for n = 5 (binary 101) result becomes 3, x becomes 9 then
    // 81, and result 3 * 81 = 243 is returned without a third squaring.
    Real result = 1;
    for (;;) {
        if (n & 1) result *= x;
        n >>= 1;
        if (n == 0) return result;
        x *= x;
    }
}

}  // namespace

Real Power(Real x, Real y) {
    if (y == 0) {
        if (x == 0) return InvalidResult();  // 0^0 is computed as 0/0
        return 1;
    }
    if (x == 0 && y > 0) return 0;
    // Whole exponents up to the 32-bit range use repeated squaring; y = -2 gives 1 / (x * x).
    if (std::fabs(y) <= 2147483647.0L && y == std::trunc(y)) {
        const auto n = static_cast<std::int64_t>(y);
        if (n > 0) return IntegerPower(x, static_cast<std::uint64_t>(n));
        // The reciprocal of an overflowed power would hide the overflow in a
        // finite value; the failure shows in the value instead.
        const Real positive = IntegerPower(x, static_cast<std::uint64_t>(-n));
        if (std::isinf(positive)) return InvalidResult();
        return 1 / positive;
    }
    // An exponent product that overflowed to -infinity would give a quiet 0.
    const Real exponent = y * std::log2(x);
    if (std::isinf(exponent)) return InvalidResult();
    return std::exp2(exponent);
}

Real DecimalLog(Real x) {
    const Real r = std::log10(x);
    // Ten to the 27th is the largest power of ten a Real holds exactly.
    constexpr Real kExactPowers = 27;
    // For x = 1000 a log10 of 2.999… rounds to n = 3; 1000 equals the exact power, so exactly 3 is
    // returned. Negative n compares against the reciprocal, as 0.001 is typed.
    const Real n = std::round(r);
    if (r == n || !(std::fabs(n) <= kExactPowers)) return r;  // also NaN and infinity
    const Real power = IntegerPower(10, static_cast<std::uint64_t>(std::fabs(n)));
    const bool exact = n > 0 ? x == power : x == 1 / power;
    return exact ? n : r;
}

Real ComputeSpecialBuiltin(int code, Real a, Real b, Real c) {
    switch (code) {
        case tk::kCur:
            if (a == 0) return 0;
            // Cube root via exp2(log2|a| / 3) with a's sign restored: a = -8 gives log2 8 = 3, 2^1
            // = 2, so -2.
            return std::copysign(std::exp2(std::log2(std::fabs(a)) / 3), a);
        case tk::kSgn: {
            // The sign is taken after rounding to double precision: tiny
            // magnitudes give 0, huge ones overflow.
            volatile double rounded = static_cast<double>(a);
            const double d = rounded;
            return d > 0 ? 1 : (d < 0 ? -1 : 0);
        }
        case tk::kAcoth:
            return 0.5L * std::log((a + 1) / (a - 1));
        case tk::kTen:
            return Power(10, a);
        case tk::kTwo:
            return Power(2, a);
        case tk::kAng:
            if (a == 0 && b == 0) return InvalidResult();
            return std::atan2(b, a);
        case tk::kRad: {
            const Real x = std::fabs(a);
            const Real y = std::fabs(b);
            const Real big = std::max(x, y);
            const Real small = std::min(x, y);
            // Dividing by the larger magnitude keeps the square from overflowing: 3 and 4 give
            // ratio 0.75, sqrt(1.5625) = 1.25, times 4 is 5.
            if (small == 0) return big;
            const Real ratio = small / big;
            return big * std::sqrt(1 + ratio * ratio);
        }
        case tk::kMxa:
            // On equal magnitudes b is returned.
            return std::fabs(a) > std::fabs(b) ? a : b;
        case tk::kGav:
            return std::sqrt(a * b);
        case tk::kHav:
            return 2 / (1 / a + 1 / b);
        case tk::kHrs:
            // Hours, minutes and seconds to hours: 1, 30, 0 gives 1.5.
            return a + b / 60 + c / 3600;
        case tk::kRou: {
            const Real quotient = a / b;
            // The rounded quotient is held as a 64-bit signed integer.
            if (!(std::fabs(quotient) < 9223372036854775807.0L)) return InvalidResult();
            // llrint uses the current rounding mode, by default to nearest even: 7 and 2 give
            // quotient 3.5, rounded to 4, result 8.
            return b * static_cast<Real>(std::llrint(quotient));
        }
        case tk::kMod:
            // The floor keeps the result's sign that of b: -7 and 3 give floor(-2.33) = -3, so -7
            // + 9 = 2.
            return a - b * std::floor(a / b);
        default:
            return CallExternal(code, a, b, c);
    }
}

}  // namespace qc
