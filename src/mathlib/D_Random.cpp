/*
 * Keeps one process-wide generator in a file-level struct: the congruential state, the spare value
 * of the polar normal method, and Poisson constants cached for the last mean. UniformDraw advances
 * the state, and every other draw function consumes uniforms from it, so each result depends on
 * all earlier calls in the program. Reseed changes only the state, while ResetRandomGenerators
 * restores the whole struct.
 */
#include "mathlib/D_Random.h"

#include <cmath>

#include "mathlib/D_Special.h"
#include "numeric/D_Error.h"

namespace qc {

namespace {

// 64-bit so that 16807 times a state below 2^31 cannot overflow before the modulus is taken.
constexpr std::uint64_t kMultiplier = 16807;
constexpr std::uint64_t kModulus = 2147483647;  // 2^31 - 1
constexpr Real kPi = 3.1415926535897932385L;

// A rejection loop that keeps rejecting has met an argument for which the
// acceptance test has lost its precision; it ends instead of hanging.
constexpr int kMaxRejections = 100000;

struct GeneratorState {
    std::uint32_t state = kInitialRandomState;

    bool spareWaiting = false;
    Real spare = 0;

    // Product method, m < 12: exp(-m) of the last mean.
    bool productCacheValid = false;
    Real productMean = 0;
    Real expMinusMean = 0;

    // Rejection method, m >= 12: sqrt(2m), ln m, m ln m - ln Gamma(m + 1).
    bool rejectionCacheValid = false;
    Real rejectionMean = 0;
    Real sqrtTwoMean = 0;
    Real logMean = 0;
    Real logNormaliser = 0;
};

GeneratorState generator;

// Gamma variate of integral shape n.
Real IntegerShapeGamma(Real n) {
    if (n <= 0) return 0;
    // For n up to 6 the value is a sum of n unit exponentials, taken as minus the log of one
    // product of n uniforms.
    if (n <= 6) {
        Real product = 1;
        for (Real i = 1; i <= n; ++i)
            product *= UniformDraw();
        return -std::log(product);
    }
    // Larger n uses rejection: e2/e1 for a point uniform in the unit disc is the tangent of a
    // uniform angle, so x = w·y + a follows a Lorentzian centred on n - 1.
    const Real a = n - 1;
    const Real w = std::sqrt(2 * a + 1);
    for (int attempt = 0; attempt < kMaxRejections; ++attempt) {
        Real e1 = 0;
        Real e2 = 0;
        do {
            e1 = 2 * UniformDraw() - 1;
            e2 = 2 * UniformDraw() - 1;
        } while (e1 * e1 + e2 * e2 > 1 || e1 == 0);
        const Real y = e2 / e1;
        const Real x = w * y + a;
        if (x <= 0) continue;
        if (UniformDraw() <= (1 + y * y) * std::exp(a * std::log(x / a) - w * y)) return x;
    }
    throw Arg_Error();
}

}  // namespace

Real UniformDraw() {
    // A nonzero state times 16807 modulo the prime 2^31 - 1 is never 0, so the draw stays strictly
    // between 0 and 1.
    generator.state = static_cast<std::uint32_t>((kMultiplier * generator.state) % kModulus);
    return static_cast<Real>(generator.state) / static_cast<Real>(kModulus);
}

Real Ran(Real x) {
    return x * UniformDraw();
}

Real Rgau(Real m, Real s) {
    Real z = 0;
    if (generator.spareWaiting) {
        z = generator.spare;
    } else {
        Real e1 = 0;
        Real e2 = 0;
        Real r = 0;
        do {
            e1 = 2 * UniformDraw() - 1;
            e2 = 2 * UniformDraw() - 1;
            r = e1 * e1 + e2 * e2;
        } while (r >= 1 || r == 0);
        const Real f = std::sqrt(-2 * std::log(r) / r);
        generator.spare = e1 * f;
        z = e2 * f;
    }
    // The flag flips every call: a call that draws a pair returns e2·f and leaves e1·f for the
    // next call, which draws nothing.
    generator.spareWaiting = !generator.spareWaiting;
    return m + s * z;
}

Real Rpoi(Real m) {
    if (!std::isfinite(m)) throw Arg_Error();
    if (m < 12) {
        if (!generator.productCacheValid || generator.productMean != m) {
            generator.expMinusMean = std::exp(-m);
            generator.productMean = m;
            generator.productCacheValid = true;
        }
        // k starts at -1, so it ends one below the number of uniforms multiplied in; for m <= 0,
        // exp(-m) >= 1 and the first draw ends the loop with 0.
        Real k = -1;
        Real t = 1;
        do {
            ++k;
            t *= UniformDraw();
        } while (t > generator.expMinusMean);
        return k;
    }

    if (!generator.rejectionCacheValid || generator.rejectionMean != m) {
        generator.sqrtTwoMean = std::sqrt(2 * m);
        generator.logMean = std::log(m);
        generator.logNormaliser = m * generator.logMean - Lgm(m + 1);
        generator.rejectionMean = m;
        generator.rejectionCacheValid = true;
    }
    // Lorentzian envelope around the mean; the comparison is made on the
    // logarithmic scale.
    for (int attempt = 0; attempt < kMaxRejections; ++attempt) {
        Real y = 0;
        Real e = 0;
        do {
            y = std::tan(kPi * UniformDraw());
            e = generator.sqrtTwoMean * y + m;
        } while (e < 0);
        e = std::trunc(e);
        const Real logBound = std::log(Real{0.9L}) + std::log1p(y * y) + e * generator.logMean -
                              Lgm(e + 1) - generator.logNormaliser;
        if (std::log(UniformDraw()) <= logBound) return e;
    }
    throw Arg_Error();
}

Real Rgam(Real m) {
    if (!std::isfinite(m)) throw Arg_Error();
    // The shape splits into an integral part and a fraction: m = 2.5 adds a shape-2 value to a
    // shape-0.5 value, and for m <= 0 both parts give 0.
    const Real n = std::trunc(m);
    Real result = 0;
    if (n != 0) result = IntegerShapeGamma(n);
    const Real delta = m - n;
    if (delta < 1e-9L) return result;

    // Johnk's method for the fractional shape.
    const Real l = std::log(UniformDraw());
    Real a = 0;
    Real b = 0;
    do {
        a = std::pow(UniformDraw(), 1 / delta);
        b = std::pow(UniformDraw(), 1 / (1 - delta));
    } while (a + b > 1);
    return result - l * a / (a + b);
}

std::uint32_t RandomState() {
    return generator.state;
}

void Reseed(std::int64_t seed) {
    // The seed keeps only its low 32 bits before reduction: -1 becomes 4294967295, which reduces
    // to 1.
    const auto reduced = static_cast<std::uint32_t>(seed) % kModulus;
    if (reduced == 0) throw Error("This is not a legal value");
    generator.state = static_cast<std::uint32_t>(reduced);
}

void ResetRandomGenerators() {
    generator = GeneratorState{};
}

}  // namespace qc
