#include "mathlib/D_Special.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>

#include "numeric/D_Error.h"
#include "numeric/D_Format.h"

namespace qc {
namespace {

// Γ(1 + y) - 0.9375 for 0 <= y < 1 as a Chebyshev series in t = 2y - 1.
constexpr std::array<Real, 23> kGammaSeries = {8.571195590989331e-3L,
                                               4.415381324841007e-3L,
                                               5.685043681599363e-2L,
                                               -4.219835396418561e-3L,
                                               1.32680818121246e-3L,
                                               -1.89302452979888e-4L,
                                               3.60692532744124e-5L,
                                               -6.0567619044608e-6L,
                                               1.0558295463022e-6L,
                                               -1.811967365542e-7L,
                                               3.11772496471e-8L,
                                               -5.354219639e-9L,
                                               9.193275519e-10L,
                                               -1.57794128e-10L,
                                               2.70798062e-11L,
                                               -4.6468186e-12L,
                                               7.97335e-13L,
                                               -1.368078e-13L,
                                               2.34731e-14L,
                                               -4.0274e-15L,
                                               6.91e-16L,
                                               -1.185e-16L,
                                               2.03e-17L};

// x·r(x) for x >= 10 as a Chebyshev series in t = 200/x² - 1.
constexpr std::array<Real, 6> kStirlingSeries = {
    1.66638948045186e-1L, -1.38494817606e-5L, 9.8108256e-9L, -1.80912e-11L, 6.22e-14L, -3e-16L};

// The truncated series runs about 1e-17 low; this factor, 1 + 83·2^-63, lifts it.
constexpr Real kGammaSeriesLift = 1.0L + 83.0L * 0x1p-63L;

constexpr Real kPi = 3.14159265358979323846264338327950288L;
constexpr Real kSmallGammaLimit = 25.001L;
constexpr Real kGammaLimit = 1754.5L;
constexpr Real kStirlingSeriesLimit = 4.295e9L;
constexpr Real kCombinationLogLimit = 50;

const Real kLnSqrt2Pi = std::log(2.5066282746310005025L);
const Real kLnSqrtHalfPi = std::log(1.2533141373155002512L);
const Real kLgmLimit = std::ldexp(static_cast<Real>(0xE24F5A6146291BEBULL), 16309);

// A series or continued fraction that has not met the working accuracy after
// this many terms never will for these arguments (or they are absurd).
constexpr int kTermLimit = 1000000;

void RequireNumber(Real x) {
    if (std::isnan(x)) throw Arg_Error();
}

// sin(π·y) for y >= 0, reduced exactly first so that integers give exactly 0
// and large y keep their fractional part.
Real SinPi(Real y) {
    Real r = std::fmod(y, 2.0L);
    Real sign = 1;
    if (r >= 1) {
        r -= 1;
        sign = -1;
    }
    if (r > 0.5L) r = 1 - r;
    return sign * std::sin(kPi * r);
}

// +1 or -1, the sign of Γ(x) away from its poles.
Real GammaSign(Real x) {
    if (x > 0) return 1;
    return std::fmod(std::floor(x), 2.0L) == 0 ? 1 : -1;
}

// Γ(x) on |x| <= 25.001 from the series on [1, 2) and the recurrence.
Real SmallGamma(Real x) {
    Real c = std::trunc(x);
    if (x < 0) c -= 1;
    const Real u = x - c;
    Real g = (0.9375L + ChebyshevSum(kGammaSeries, 2 * u - 1)) * kGammaSeriesLift;
    const Real m = c - 1;
    if (m > 0) {
        for (int i = 1; i <= static_cast<int>(m); ++i)
            g *= u + i;
    } else if (m < 0) {
        if (x == 0) throw Arg_Error();
        if (x < 0 && x - m == 2) throw Arg_Error();
        for (int i = 0; i < static_cast<int>(-m); ++i)
            g /= x + i;
    }
    return g;
}

struct IncompleteGammaCache {
    bool haveX = false;
    Real x = 0;
    Real lnX = 0;
    bool haveA = false;
    Real a = 0;
    Real lnGammaA = 0;
};
IncompleteGammaCache gammaCache;

struct IncompleteBetaCache {
    bool haveX = false;
    Real x = 0;
    Real complement = 0;
    Real lnX = 0;
    Real lnComplement = 0;
    bool haveShape = false;
    Real p = 0;
    Real q = 0;
    Real lnBeta = 0;
};
IncompleteBetaCache betaCache;

}  // namespace

Real ChebyshevSum(std::span<const Real> coefficients, Real t) {
    Real b0 = 0;
    Real b1 = 0;
    Real b2 = 0;
    for (auto k = coefficients.size(); k-- > 0;) {
        b2 = b1;
        b1 = b0;
        b0 = 2 * t * b1 - b2 + coefficients[k];
    }
    return (b0 - b2) / 2;
}

Real StirlingCorrection(Real x) {
    if (x < kStirlingSeriesLimit) return ChebyshevSum(kStirlingSeries, 200 / (x * x) - 1) / x;
    return 1 / (12 * x);
}

Real Gam(Real x) {
    RequireNumber(x);
    const Real y = std::fabs(x);
    if (y <= kSmallGammaLimit) return SmallGamma(x);
    if (y >= kGammaLimit) throw Arg_Error();
    const Real gammaY = std::exp((y - 0.5L) * std::log(y) - y + kLnSqrt2Pi + StirlingCorrection(y));
    if (x > 0) return gammaY;
    const Real s = SinPi(y);
    if (s == 0) throw Arg_Error();
    return -kPi / (y * s * gammaY);
}

Real Lgm(Real x) {
    RequireNumber(x);
    const Real y = std::fabs(x);
    if (y <= 10) return std::log(std::fabs(Gam(x)));
    if (y > kLgmLimit) throw Arg_Error();
    if (x > 0) return StirlingCorrection(y) + (x - 0.5L) * std::log(x) + kLnSqrt2Pi - x;
    const Real s = std::fabs(SinPi(y));
    if (s == 0) throw Arg_Error();
    return (x - 0.5L) * std::log(y) + kLnSqrtHalfPi - x - std::log(s) - StirlingCorrection(y);
}

Real Factorial(Real x) {
    return Gam(x + 1);
}

namespace {

constexpr Real kFallingProductLimit = 128;

// n over k for whole numbers 0 <= k <= n by the product formula in integer
// arithmetic; nothing when the value does not fit in 64 bits, where the
// extended format stops holding every whole number.
std::optional<Real> ExactCombinations(Real n, Real k) {
    constexpr Real kWordLimit = 18446744073709551616.0L;  // 2^64
    if (k < 0 || k > n || n >= kWordLimit || n != std::floor(n) || k != std::floor(k)) {
        return std::nullopt;
    }
    const auto top = static_cast<std::uint64_t>(n);
    const auto count = static_cast<std::uint64_t>(std::min(k, n - k));
    std::uint64_t result = 1;
    for (std::uint64_t i = 1; i <= count; ++i) {
        // result * (top - count + i) is a multiple of i: divide out the common
        // factors first so that nothing overflows on the way.
        const std::uint64_t common = std::gcd(result, i);
        const std::uint64_t factor = (top - count + i) / (i / common);
        if (__builtin_mul_overflow(result / common, factor, &result)) return std::nullopt;
    }
    return static_cast<Real>(result);
}

}  // namespace

Real Com(Real n, Real k) {
    RequireNumber(n);
    RequireNumber(k);
    // Counting problems deserve exact answers where the format can hold them.
    if (const auto exact = ExactCombinations(n, k)) return *exact;
    // For a small whole k the falling product n (n-1) ... (n-k+1) / k! keeps
    // every digit, where the logarithms of large n cancel to nothing.
    if (k >= 0 && k <= kFallingProductLimit && k == std::floor(k)) {
        Real result = 1;
        for (Real i = 1; i <= k; ++i)
            result *= (n - k + i) / i;
        return result;
    }
    if (n + 1 > kCombinationLogLimit) {
        // The logarithms lose the signs of the gamma values; put them back.
        const Real sign = GammaSign(n + 1) * GammaSign(k + 1) * GammaSign(n - k + 1);
        return sign * std::exp(Lgm(n + 1) - Lgm(k + 1) - Lgm(n - k + 1));
    }
    return Gam(n + 1) / (Gam(k + 1) * Gam(n - k + 1));
}

Real Bet(Real x, Real y) {
    RequireNumber(x);
    RequireNumber(y);
    if (x + y > kCombinationLogLimit) {
        const Real sign = GammaSign(x) * GammaSign(y) * GammaSign(x + y);
        return sign * std::exp(Lgm(x) + Lgm(y) - Lgm(x + y));
    }
    return Gam(x) * Gam(y) / Gam(x + y);
}

Real IncompleteGamma(Real a, Real x) {
    RequireNumber(a);
    RequireNumber(x);
    if (x < 0) throw Arg_Error();
    if (!gammaCache.haveX || gammaCache.x != x) {
        gammaCache.haveX = false;
        gammaCache.lnX = std::log(x);
        gammaCache.x = x;
        gammaCache.haveX = true;
    }
    if (!gammaCache.haveA || gammaCache.a != a) {
        gammaCache.haveA = false;
        gammaCache.lnGammaA = Lgm(a);
        gammaCache.a = a;
        gammaCache.haveA = true;
    }
    const Real eps = WorkingAccuracy();
    const Real front = std::exp(a * gammaCache.lnX - x - gammaCache.lnGammaA);
    if (x >= a + 1) {
        // Continued fraction for the upper function, renormalised every step.
        Real gOld = 0;
        Real a0 = 1;
        Real a1 = x;
        Real b0 = 0;
        Real b1 = 1;
        Real f = 1;
        for (int n = 1; n <= kTermLimit; ++n) {
            a0 = f * (a1 + a0 * (n - a));
            a1 = x * a0 + a1 * (f * n);
            b0 = f * (b1 + b0 * (n - a));
            b1 = x * b0 + b1 * (f * n);
            if (a1 != 0) {
                f = 1 / a1;
                const Real g = b1 * f;
                if (std::fabs(front * (g - gOld)) < eps) return 1 - front * g;
                gOld = g;
            }
        }
        throw Arg_Error();
    }
    Real d = 1 / a;
    Real e = d;
    Real c = a;
    for (int n = 1; n <= kTermLimit; ++n) {
        c += 1;
        e = x * e / c;
        d += e;
        if (std::fabs(front * e) < eps) return front * d;
    }
    throw Arg_Error();
}

Real IncompleteBeta(Real x, Real p, Real q) {
    return IncompleteBeta(x, 1 - x, p, q);
}

Real IncompleteBeta(Real x, Real complement, Real p, Real q) {
    RequireNumber(x);
    RequireNumber(complement);
    RequireNumber(p);
    RequireNumber(q);
    if (x < 0 || x > 1) throw Arg_Error();
    if (x == 0) return 0;
    if (x == 1) return 1;
    Real y = complement;
    const bool swapped = x > (p + 1) / (p + q + 2);
    if (swapped) {
        std::swap(p, q);
        std::swap(x, y);
    }
    if (!betaCache.haveX || betaCache.x != x || betaCache.complement != y) {
        betaCache.haveX = false;
        // log1p keeps the digits of whichever of x and 1 - x is small.
        betaCache.lnX = y < 0.5L ? std::log1p(-y) : std::log(x);
        betaCache.lnComplement = x < 0.5L ? std::log1p(-x) : std::log(y);
        betaCache.x = x;
        betaCache.complement = y;
        betaCache.haveX = true;
    }
    if (!betaCache.haveShape || betaCache.p != p || betaCache.q != q) {
        betaCache.haveShape = false;
        betaCache.lnBeta = Lgm(p) + Lgm(q) - Lgm(p + q);
        betaCache.p = p;
        betaCache.q = q;
        betaCache.haveShape = true;
    }
    const Real eps = WorkingAccuracy();
    const Real front =
        std::exp(p * betaCache.lnX + q * betaCache.lnComplement - betaCache.lnBeta) / p;
    const Real s = p + q;
    const Real p1 = p + 1;
    const Real m1 = p - 1;
    Real az = 1;
    Real am = 1;
    Real bm = 1;
    Real bz = 1 - x * s / p1;
    for (int m = 1; m <= kTermLimit; ++m) {
        const Real t = 2 * m;
        const Real d1 = x * m * (q - m) / ((m1 + t) * (p + t));
        const Real d2 = -x * (p + m) * (s + m) / ((p + t) * (p1 + t));
        const Real ap = az + d1 * am;
        const Real bp = bz + d1 * bm;
        const Real app = ap + d2 * az;
        const Real bpp = bp + d2 * bz;
        const Real aNew = app / bpp;
        if (front * std::fabs(aNew - az) < eps) {
            const Real result = front * aNew;
            return swapped ? 1 - result : result;
        }
        am = ap / bpp;
        bm = bp / bpp;
        bz = 1;
        az = aNew;
    }
    throw Arg_Error();
}

}  // namespace qc
