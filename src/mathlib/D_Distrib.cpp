/*
 * Computes densities (F), central (A), lower (P) and upper (Q) probabilities and their inverses
 * (I) for the normal, Student, chi-square, Snedecor, binomial, Poisson, gamma and beta
 * distributions. The probabilities are built on IncompleteGamma and IncompleteBeta. Each of Ipgam,
 * Ipbet, Ippoi and Ipbin widens a bracket until it holds the target, then refines inside it with
 * SafeguardedNewton. These four keep their last parameters, bracket and solution in file-scope
 * caches so that a repeated call with the same parameters starts from there. Fstu and Fsne
 * likewise remember a normalising factor between calls. Most inverses of other distributions are
 * reduced to Ipgam or Ipbet.
 */
#include "mathlib/D_Distrib.h"

#include <cmath>
#include <initializer_list>

#include "mathlib/D_Newton.h"
#include "mathlib/D_Special.h"
#include "numeric/D_Error.h"
#include "numeric/D_Format.h"

namespace qc {
namespace {

constexpr Real kPi = 3.14159265358979323846264338327950288L;
constexpr Real kSqrt2Pi = 2.50662827463100050241576528481104525L;
constexpr Real kLn2 = 0.693147180559945309417232121458176568L;
// Beyond nine standard deviations the central normal probability is 1 to
// the last digit.
constexpr Real kNormalCentralLimit = 9;
// Above this parameter sum a beta function is computed through logarithms.
constexpr Real kBetaLogLimit = 50;
// Moves of a bracket end before a target is declared out of reach. Halving
// from 1 reaches the smallest extended real in about 16450 moves.
constexpr int kBracketMoveLimit = 17000;

// Any NaN or infinite argument raises Arg_Error before anything is computed.
void RequireFinite(std::initializer_list<Real> values) {
    for (const Real v : values) {
        if (!std::isfinite(v)) throw Arg_Error();
    }
}

// Written as !(v > 0) so that NaN is rejected along with zero and negatives.
void RequirePositive(std::initializer_list<Real> values) {
    for (const Real v : values) {
        if (!(v > 0)) throw Arg_Error();
    }
}

// One counter serves both widening loops of a call, so at most 17000 moves in total are allowed
// before Arg_Error.
void CountMove(int& moves) {
    if (++moves > kBracketMoveLimit) throw Arg_Error();
}

// ln B(p, q) through the log-gamma function.
Real LnBeta(Real p, Real q) {
    return Lgm(p) + Lgm(q) - Lgm(p + q);
}

// The remembered state of one inverse function: its parameters, the bracket
// that held the last target with the cumulative values at its ends, and the
// last solution.
struct InverseCache {
    bool valid = false;
    Real first = 0;
    Real second = 0;
    Real lo = 0;
    Real hi = 0;
    Real fLo = 0;
    Real fHi = 0;
    Real solution = 0;

    // Parameters must match exactly. The one-parameter inverses pass 0 as second.
    bool Holds(Real a, Real b) const { return valid && first == a && second == b; }
    // valid is set last, after all values are in place.
    void Store(Real a, Real b, Real newLo, Real newHi, Real newFLo, Real newFHi, Real x) {
        first = a;
        second = b;
        lo = newLo;
        hi = newHi;
        fLo = newFLo;
        fHi = newFHi;
        solution = x;
        valid = true;
    }
};

// Each inverse has its own cache, which lives for the whole program and is shared by every call.
InverseCache ipgamCache;
InverseCache ipbetCache;
InverseCache ippoiCache;
InverseCache ipbinCache;

struct StudentCache {
    bool valid = false;
    Real n = 0;
    Real factor = 0;
};
StudentCache fstuCache;

struct SnedecorCache {
    bool valid = false;
    Real n1 = 0;
    Real n2 = 0;
    Real ratio = 0;
    Real half1 = 0;
    Real half2 = 0;
    Real lnFactor = 0;  // ln((n1/n2)^(n1/2) / B(n1/2, n2/2))
};
SnedecorCache fsneCache;

}  // namespace

// ---- Normal -----------------------------------------------------------------

Real Fgau(Real x, Real m, Real s) {
    RequireFinite({x, m, s});
    if (s < 0) throw Arg_Error();
    const Real d = (x - m) / s;
    return std::exp(-d * d / 2) / (s * kSqrt2Pi);
}

Real Agau(Real x, Real m, Real s) {
    RequireFinite({x, m, s});
    if (s < 0) throw Arg_Error();
    const Real d = std::fabs(x - m) / s;
    if (std::isnan(d)) return d;  // 0/0: the evaluator reports the arithmetic error
    // Beyond the cutoff the value is returned as exactly 1, without summing.
    if (d >= kNormalCentralLimit) return 1;
    // erf(d/√2) = 2dφ(d)·Σ d^(2i)/(1·3·…·(2i+1)); every term is positive.
    const Real eps = WorkingAccuracy();
    // t starts as the first term 2dφ(d), and each step multiplies it by d²/j for j = 3, 5, 7, …
    // until a term falls below the working accuracy. For d = 1: 0.48394 + 0.16131 + 0.03226 +
    // 0.00461 + 0.00051 + … ≈ 0.68269.
    Real t = 2 * d * std::exp(-d * d / 2) / kSqrt2Pi;
    Real sum = t;
    for (Real j = 1; std::fabs(t) >= eps;) {
        j += 2;
        t = d * d * t / j;
        sum += t;
    }
    return sum;
}

Real Pgau(Real x, Real m, Real s) {
    const Real a = Agau(x, m, s);
    // The half of the mass outside the central band lies on one side of m: x below m gives (1 −
    // a)/2, and x = m gives a = 0 and so 0.5.
    return m >= x ? (1 - a) / 2 : (1 + a) / 2;
}

Real Qgau(Real x, Real m, Real s) {
    return 1 - Pgau(x, m, s);
}

Real Iagau(Real u, Real m, Real s) {
    RequireFinite({u, m, s});
    // d²/2 of a standard normal d is gamma-distributed with shape 1/2, so Ipgam gives d²/2 and the
    // square root recovers d.
    return m + s * std::sqrt(2 * Ipgam(u, 0.5L));
}

Real Ipgau(Real u, Real m, Real s) {
    RequireFinite({u, m, s});
    // d = 2u − 1 is the central probability with a sign. For u = 0.975, d = 0.95, r ≈ 1.96, and
    // the result is m + 1.96·|s|.
    const Real d = 2 * u - 1;
    const Real r = Iagau(std::fabs(d), 0, 1);
    return d >= 0 ? m + std::fabs(s) * r : m - std::fabs(s) * r;
}

Real Iqgau(Real u, Real m, Real s) {
    return Ipgau(1 - u, m, s);
}

// ---- Student ----------------------------------------------------------------

Real Fstu(Real x, Real r) {
    RequireFinite({x, r});
    RequirePositive({r});
    // valid is cleared before recomputing, so an exception from Lgm leaves the cache invalid
    // rather than pairing a new n with an old factor.
    if (!fstuCache.valid || fstuCache.n != r) {
        fstuCache.valid = false;
        fstuCache.factor = std::exp(Lgm((r + 1) / 2) - Lgm(r / 2)) / std::sqrt(r * kPi);
        fstuCache.n = r;
        fstuCache.valid = true;
    }
    // The density is factor·(1 + x²/r)^(−(r+1)/2), with the power taken through log1p.
    return fstuCache.factor * std::exp(-(r + 1) / 2 * std::log1p(x * x / r));
}

Real Astu(Real x, Real r) {
    RequireFinite({x, r});
    RequirePositive({r});
    // c = x²/(r + x²) and its complement r/(r + x²), each without cancellation.
    const Real denominator = r + x * x;
    const Real c = x * x / denominator;
    const Real complement = r / denominator;
    // From c = 0.5 upward, the symmetry I_c(1/2, r/2) = 1 − I_{1−c}(r/2, 1/2) is used, evaluating
    // at the smaller argument.
    if (c >= 0.5L) return 1 - IncompleteBeta(complement, c, r / 2, 0.5L);
    return IncompleteBeta(c, complement, 0.5L, r / 2);
}

Real Pstu(Real x, Real r) {
    Real a = Astu(x, r);
    if (x < 0) a = -a;
    return (a + 1) / 2;
}

Real Qstu(Real x, Real r) {
    return 1 - Pstu(x, r);
}

Real Iastu(Real u, Real r) {
    RequireFinite({u, r});
    RequirePositive({r});
    // For u > 0.5 the beta inverse yields the complement r/(r + x²), so x² = r(1 − c)/c. Otherwise
    // it yields c = x²/(r + x²), so x² = rc/(1 − c).
    if (u > 0.5L) {
        const Real c = Ipbet(1 - u, r / 2, 0.5L);
        return std::sqrt(r * (1 - c) / c);
    }
    const Real c = Ipbet(u, 0.5L, r / 2);
    return std::sqrt(r * c / (1 - c));
}

Real Ipstu(Real u, Real r) {
    RequireFinite({u, r});
    const Real d = 2 * u - 1;
    const Real t = Iastu(std::fabs(d), r);
    // The magnitude comes from the central inverse; the sign of 2u − 1 picks the side.
    return d < 0 ? -t : t;
}

Real Iqstu(Real u, Real r) {
    return Ipstu(1 - u, r);
}

// ---- Chi-square -------------------------------------------------------------

Real Fchi(Real x, Real r) {
    RequireFinite({x, r});
    RequirePositive({r});
    const Real h = r / 2;
    if (x > 0) {
        // One exponential: the normalising factor alone under- or overflows
        // for large r where the density itself is an ordinary number.
        return std::exp((h - 1) * std::log(x) - x / 2 - Lgm(h) - h * kLn2);
    }
    // At x = 0 the density is 1/2 for r = 2 and 0 for r > 2. For r < 2, and for negative x,
    // Arg_Error is raised.
    if (x == 0 && r >= 2) return r == 2 ? 0.5L : 0;
    throw Arg_Error();
}

Real Pchi(Real x, Real r) {
    RequireFinite({x, r});
    RequirePositive({r});
    // The lower chi-square probability is the regularised lower gamma with shape r/2 at x/2.
    return IncompleteGamma(r / 2, x / 2);
}

Real Qchi(Real x, Real r) {
    return 1 - Pchi(x, r);
}

Real Ipchi(Real u, Real r) {
    RequireFinite({u, r});
    RequirePositive({r});
    // The chi-square quantile is twice the gamma quantile of shape r/2.
    return 2 * Ipgam(u, r / 2);
}

Real Iqchi(Real u, Real r) {
    return Ipchi(1 - u, r);
}

// ---- Snedecor ---------------------------------------------------------------

Real Fsne(Real x, Real r, Real s) {
    RequireFinite({x, r, s});
    RequirePositive({r, s});
    if (x > 0) {
        // Same pattern as fstuCache: valid is cleared first so a failed recomputation leaves no
        // stale pairing.
        if (!fsneCache.valid || fsneCache.n1 != r || fsneCache.n2 != s) {
            fsneCache.valid = false;
            fsneCache.ratio = r / s;
            fsneCache.half1 = r / 2;
            fsneCache.half2 = s / 2;
            // Kept as a logarithm: the factor leaves the extended range long
            // before the density does.
            fsneCache.lnFactor = fsneCache.half1 * std::log(fsneCache.ratio) -
                                 LnBeta(fsneCache.half1, fsneCache.half2);
            fsneCache.n1 = r;
            fsneCache.n2 = s;
            fsneCache.valid = true;
        }
        const SnedecorCache& c = fsneCache;
        return std::exp(c.lnFactor + (c.half1 - 1) * std::log(x) -
                        (c.half1 + c.half2) * std::log1p(x * c.ratio));
    }
    // At x = 0 the density is 1 for r = 2 and 0 for r > 2, and an error otherwise.
    if (x == 0 && r >= 2) return r == 2 ? 1 : 0;
    throw Arg_Error();
}

Real Psne(Real x, Real r, Real s) {
    RequireFinite({x, r, s});
    RequirePositive({r, s});
    if (x < 0) throw Arg_Error();
    const Real denominator = s + r * x;
    // The beta argument s/(s + rx) and its complement rx/(s + rx) are both passed, each formed
    // directly rather than by subtraction.
    return 1 - IncompleteBeta(s / denominator, r * x / denominator, s / 2, r / 2);
}

Real Qsne(Real x, Real r, Real s) {
    return 1 - Psne(x, r, s);
}

Real Ipsne(Real u, Real r, Real s) {
    RequireFinite({u, r, s});
    RequirePositive({r, s});
    const Real d = Ipbet(1 - u, s / 2, r / 2);
    // d = s/(s + rx) is solved for x, giving x = s(1 − d)/(r·d).
    return s * (1 - d) / (r * d);
}

Real Iqsne(Real u, Real r, Real s) {
    return Ipsne(1 - u, r, s);
}

// ---- Binomial ---------------------------------------------------------------

Real Fbin(Real x, Real n, Real p) {
    RequireFinite({x, n, p});
    if (n < 0 || p <= 0 || p >= 1) throw Arg_Error();
    return Com(n, x) * std::pow(p, x) * std::pow(1 - p, n - x);
}

Real Pbin(Real x, Real n, Real p) {
    RequireFinite({x, n, p});
    if (n < 0) throw Arg_Error();
    const Real s = x + 1;
    // With s = x + 1, P(X ≤ x) = 1 − I_p(s, n + 1 − s). For n = 1, p = 0.5, x = 0: 1 − I_0.5(1, 1)
    // = 0.5. x = −1 gives 0, x = n gives 1, and any other x outside the range raises Arg_Error.
    if (s > 0 && s < n + 1) return 1 - IncompleteBeta(p, s, n + 1 - s);
    if (s == 0) return 0;
    if (s == n + 1) return 1;
    throw Arg_Error();
}

Real Qbin(Real x, Real n, Real p) {
    return 1 - Pbin(x, n, p);
}

Real Ipbin(Real u, Real n, Real p) {
    RequireFinite({u, n, p});
    // These tests on u come before n and p are checked: u = 1 returns n, and u ≤ 0 or u > 1
    // returns −1.
    if (u == 1) return n;
    if (u <= 0 || u > 1) return -1;
    if (n < 0 || p <= 0 || p >= 1) throw Arg_Error();
    // upper(s) = 1 − Pbin(s − 1), so solving upper(s) = 1 − u finds the s with Pbin(s − 1) = u.
    // The return value subtracts the 1 again.
    const Real target = 1 - u;
    const Real top = n + 1;
    // I_p(s, n + 1 - s) falls as s grows.
    const auto upper = [&](Real s) { return IncompleteBeta(p, s, top - s); };
    const bool reuse = ipbinCache.Holds(n, p);
    // The cache is cleared before any evaluation, so an exception below leaves it invalid rather
    // than holding a half-moved bracket.
    ipbinCache.valid = false;
    Real lo, hi, fLo, fHi, guess;
    if (reuse) {
        lo = ipbinCache.lo;
        hi = ipbinCache.hi;
        fLo = ipbinCache.fLo;
        fHi = ipbinCache.fHi;
        guess = ipbinCache.solution;
    } else {
        // The first bracket surrounds g = p(n + 1). For n = 9, p = 0.5, u = 0.5: top = 10, g = 5,
        // lo = 2.5, hi = 7.5.
        const Real g = p * top;
        lo = u * g;
        hi = u * (top - g) + g;
        fLo = upper(lo);
        fHi = upper(hi);
        guess = g;
    }
    int moves = 0;
    // upper falls as s grows, so a target below fHi lies above hi: lo takes the old hi, and hi
    // moves halfway towards top.
    while (target < fHi) {
        CountMove(moves);
        lo = hi;
        fLo = fHi;
        hi += (top - hi) / 2;
        fHi = upper(hi);
        guess = (lo + hi) / 2;
    }
    // A target above fLo lies below lo: hi takes the old lo, and lo is halved towards 0.
    while (target > fLo) {
        CountMove(moves);
        hi = lo;
        fHi = fLo;
        lo /= 2;
        fLo = upper(lo);
        guess = (lo + hi) / 2;
    }
    // The difference step scales with n + 1, for example 1e-4 when top = 10.
    const Real h = 1e-5L * top;
    const auto equation = [&](Real s) {
        const Real f = upper(s);
        // The difference is taken towards the middle, away from the ends
        // where the function is undefined.
        const Real step = s >= top / 2 ? -h : h;
        return ValueSlope{f - target, (upper(s + step) - f) / step};
    };
    // guess is refined in place within [lo, hi]. The bracket and the solution are then stored for
    // the next call with the same n and p.
    SafeguardedNewton(equation, guess, lo, hi, WorkingAccuracy());
    ipbinCache.Store(n, p, lo, hi, fLo, fHi, guess);
    return guess - 1;
}

Real Iqbin(Real u, Real n, Real p) {
    return Ipbin(1 - u, n, p);
}

// ---- Poisson ----------------------------------------------------------------

Real Fpoi(Real x, Real m) {
    RequireFinite({x, m});
    RequirePositive({m});
    // Arg_Error is raised for x ≤ −1, where x + 1 is not positive. The density is m^x·e^(−m)/Γ(x +
    // 1), computed in logarithms.
    if (x <= -1) throw Arg_Error();
    return std::exp(x * std::log(m) - m - Lgm(x + 1));
}

Real Ppoi(Real x, Real m) {
    RequireFinite({x, m});
    RequirePositive({m});
    const Real s = x + 1;
    // P(X ≤ x) is 1 − P(x + 1, m) of the regularised gamma. x = −1 gives 0.
    if (s > 0) return 1 - IncompleteGamma(s, m);
    if (s == 0) return 0;
    throw Arg_Error();
}

Real Qpoi(Real x, Real m) {
    return 1 - Ppoi(x, m);
}

Real Ippoi(Real u, Real m) {
    RequireFinite({u, m});
    // u = 0 returns −1 before m is checked. u ≥ 1 has no finite answer and raises Arg_Error.
    if (u == 0) return -1;
    if (u < 0 || u >= 1) throw Arg_Error();
    RequirePositive({m});
    // lower(s) = 1 − Ppoi(s − 1), so solving lower(s) = 1 − u gives Ppoi(s − 1) = u, and the
    // result is s − 1.
    const Real target = 1 - u;
    // P(s, m) falls as s grows.
    const auto lower = [&](Real s) { return IncompleteGamma(s, m); };
    const bool reuse = ippoiCache.Holds(m, 0);
    ippoiCache.valid = false;
    Real lo, hi, fLo, fHi;
    if (reuse) {
        lo = ippoiCache.lo;
        hi = ippoiCache.hi;
        fLo = ippoiCache.fLo;
        fHi = ippoiCache.fHi;
    } else {
        // For m = 10 the search starts from [2, 5]. hi doubles or lo halves until the target lies
        // between fHi and fLo.
        lo = m / 5;
        hi = m / 2;
        fLo = lower(lo);
        fHi = lower(hi);
    }
    int moves = 0;
    while (target < fHi) {
        CountMove(moves);
        lo = hi;
        fLo = fHi;
        hi *= 2;
        fHi = lower(hi);
    }
    while (target > fLo) {
        CountMove(moves);
        hi = lo;
        fHi = fLo;
        lo /= 2;
        fLo = lower(lo);
    }
    // A repeated call starts Newton from the last solution; a new m starts at the bracket's
    // middle.
    Real s = reuse ? ippoiCache.solution : (lo + hi) / 2;
    // A forward difference with a step proportional to m stands in for the slope in s, since only
    // the slope in the second argument is exact.
    const Real h = 1e-5L * m;
    const auto equation = [&](Real x) {
        const Real f = lower(x);
        return ValueSlope{f - target, (lower(x + h) - f) / h};
    };
    SafeguardedNewton(equation, s, lo, hi, WorkingAccuracy());
    ippoiCache.Store(m, 0, lo, hi, fLo, fHi, s);
    return s - 1;
}

Real Iqpoi(Real u, Real m) {
    return Ippoi(1 - u, m);
}

// ---- Gamma ------------------------------------------------------------------

Real Fgam(Real x, Real a) {
    RequireFinite({x, a});
    RequirePositive({a});
    if (x > 0) return std::exp((a - 1) * std::log(x) - x - Lgm(a));
    // At x = 0 the density is 1 for a = 1 and 0 for a > 1; a < 1 and negative x raise Arg_Error.
    if (x == 0 && a >= 1) return a == 1 ? 1 : 0;
    throw Arg_Error();
}

Real Pgam(Real x, Real a) {
    RequireFinite({x, a});
    RequirePositive({a});
    return IncompleteGamma(a, x);
}

Real Qgam(Real x, Real a) {
    return 1 - Pgam(x, a);
}

Real Ipgam(Real u, Real a) {
    RequireFinite({u, a});
    // u = 0 returns 0 before a is checked; u ≥ 1 has no finite quantile and raises Arg_Error.
    if (u == 0) return 0;
    if (u < 0 || u >= 1) throw Arg_Error();
    RequirePositive({a});
    const auto lower = [&](Real x) { return IncompleteGamma(a, x); };
    const bool reuse = ipgamCache.Holds(a, 0);
    ipgamCache.valid = false;
    Real lo, hi, fLo, fHi;
    if (reuse) {
        lo = ipgamCache.lo;
        hi = ipgamCache.hi;
        fLo = ipgamCache.fLo;
        fHi = ipgamCache.fHi;
    } else {
        // IncompleteGamma rises with x, so u above fHi doubles hi and u below fLo halves lo,
        // starting from [1e-8, a/4].
        lo = 1e-8L;
        hi = a / 4;
        fLo = lower(lo);
        fHi = lower(hi);
    }
    int moves = 0;
    while (u > fHi) {
        CountMove(moves);
        lo = hi;
        fLo = fHi;
        hi *= 2;
        fHi = lower(hi);
    }
    while (u < fLo) {
        CountMove(moves);
        hi = lo;
        fHi = fLo;
        lo /= 2;
        fLo = lower(lo);
    }
    Real x = reuse ? ipgamCache.solution : (lo + hi) / 2;
    // The slope is exact: the derivative of the regularised lower gamma in x is the gamma density.
    const auto equation = [&](Real t) { return ValueSlope{lower(t) - u, Fgam(t, a)}; };
    SafeguardedNewton(equation, x, lo, hi, WorkingAccuracy());
    ipgamCache.Store(a, 0, lo, hi, fLo, fHi, x);
    return x;
}

Real Iqgam(Real u, Real a) {
    return Ipgam(1 - u, a);
}

// ---- Beta -------------------------------------------------------------------

Real Fbet(Real x, Real a, Real b) {
    RequireFinite({x, a, b});
    RequirePositive({a, b});
    if (x > 0 && x < 1) {
        const Real lnKernel = (a - 1) * std::log(x) + (b - 1) * std::log1p(-x);
        // For large shapes B(a, b) underflows; divide in logarithms then.
        if (a + b > kBetaLogLimit) return std::exp(lnKernel - LnBeta(a, b));
        return std::exp(lnKernel) / Bet(a, b);
    }
    // At x = 0 the density is b when a = 1, because B(1, b) = 1/b, and 0 when a > 1. x = 1 mirrors
    // this with a and b swapped. Every other case raises Arg_Error.
    if (x == 0) {
        if (a > 1) return 0;
        if (a == 1) return b;
    } else if (x == 1) {
        if (b > 1) return 0;
        if (b == 1) return a;
    }
    throw Arg_Error();
}

Real Pbet(Real x, Real a, Real b) {
    RequireFinite({x, a, b});
    RequirePositive({a, b});
    return IncompleteBeta(x, a, b);
}

Real Qbet(Real x, Real a, Real b) {
    return 1 - Pbet(x, a, b);
}

Real Ipbet(Real u, Real a, Real b) {
    RequireFinite({u, a, b});
    // u = 0 and u = 1 are answered before a and b are checked.
    if (u == 0) return 0;
    if (u == 1) return 1;
    if (u < 0 || u > 1) throw Arg_Error();
    RequirePositive({a, b});
    const auto lower = [&](Real x) { return IncompleteBeta(x, a, b); };
    const bool reuse = ipbetCache.Holds(a, b);
    ipbetCache.valid = false;
    Real lo, hi, fLo, fHi, guess;
    if (reuse) {
        lo = ipbetCache.lo;
        hi = ipbetCache.hi;
        fLo = ipbetCache.fLo;
        fHi = ipbetCache.fHi;
        guess = ipbetCache.solution;
    } else {
        // The first bracket surrounds the mean. For a = b = 2 and u = 0.5: mean 0.5, lo 0.25, hi
        // 0.75.
        const Real mean = a / (a + b);
        lo = u * mean;
        hi = u * (1 - mean) + mean;
        fLo = lower(lo);
        fHi = lower(hi);
        guess = mean;
    }
    int moves = 0;
    while (u > fHi) {
        CountMove(moves);
        lo = hi;
        fLo = fHi;
        // hi moves halfway towards 1 so that it never reaches 1, and lo is halved towards 0 below.
        hi += (1 - hi) / 2;
        fHi = lower(hi);
        guess = (lo + hi) / 2;
    }
    while (u < fLo) {
        CountMove(moves);
        hi = lo;
        fHi = fLo;
        lo /= 2;
        fLo = lower(lo);
        guess = (lo + hi) / 2;
    }
    // The slope is exact: the derivative of I_x(a, b) in x is the beta density.
    const auto equation = [&](Real x) { return ValueSlope{lower(x) - u, Fbet(x, a, b)}; };
    SafeguardedNewton(equation, guess, lo, hi, WorkingAccuracy());
    // The cache is refilled only after Newton returns, so a failed solve leaves it invalid.
    ipbetCache.Store(a, b, lo, hi, fLo, fHi, guess);
    return guess;
}

Real Iqbet(Real u, Real a, Real b) {
    return Ipbet(1 - u, a, b);
}

}  // namespace qc
