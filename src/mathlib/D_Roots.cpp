/*
 * Solves polynomial equations of degree 1 to 4 in closed form, throwing when the leading
 * coefficient is 0. A zero constant term splits off the root 0 and solves the rest one degree
 * lower. The cubic takes the Cardano or the trigonometric form by the sign of r² - q³. The quartic
 * is shifted to lose its cubic term, then solved as a quadratic in y² or split by Ferrari's method
 * into two quadratics. Its roots are gathered by RootCollector.
 */
#include "mathlib/D_Roots.h"

#include <algorithm>
#include <cmath>

#include "numeric/D_Error.h"

namespace qc {

namespace {

constexpr Real kPi = 3.1415926535897932385L;
constexpr Real kHalfSqrt3 = 0.8660254037844386468L;

void CheckLeading(Real leading) {
    if (leading == 0) throw Error("Illegal coefficients");
}

// The root 0 followed by the roots of the polynomial divided by x.
PolynomialRoots WithZeroRoot(const PolynomialRoots& rest) {
    PolynomialRoots roots;
    roots.root[0] = 0;
    // The sub-polynomial has one degree less, so its last place is 0 and is dropped; its pairs
    // keep their layout, one place later.
    std::copy(rest.root.begin(), rest.root.end() - 1, roots.root.begin() + 1);
    roots.realCount = 1 + rest.realCount;
    return roots;
}

PolynomialRoots Linear(Real c0, Real c1) {
    CheckLeading(c1);
    PolynomialRoots roots;
    roots.root[0] = -c0 / c1;
    roots.realCount = 1;
    return roots;
}

PolynomialRoots Quadratic(Real c0, Real c1, Real c2) {
    CheckLeading(c2);
    PolynomialRoots roots;
    if (c0 == 0) {
        roots.root[0] = 0;
        roots.root[1] = -c1 / c2;
        roots.realCount = 2;
        return roots;
    }
    const Real d = c1 * c1 - 4 * c0 * c2;
    if (d > 0) {
        // The larger-magnitude root first, the other from the product of the
        // roots, so that neither suffers cancellation.
        const Real q = -(c1 + (c1 >= 0 ? 1 : -1) * std::sqrt(d)) / 2;
        // For x² - 1e8·x + 1: q = 1e8, so the roots are 1e8 and c0/q = 1e-8, where the direct
        // formula would subtract two near-equal numbers.
        roots.root[0] = q / c2;
        roots.root[1] = c0 / q;
        roots.realCount = 2;
    } else if (d == 0) {
        roots.root[0] = roots.root[1] = -c1 / (2 * c2);
        roots.realCount = 2;
    } else {
        roots.root[0] = -c1 / (2 * c2);
        // fabs keeps the imaginary part non-negative when c2 is negative.
        roots.root[1] = std::fabs(std::sqrt(-d) / (2 * c2));
        roots.realCount = 0;
    }
    return roots;
}

PolynomialRoots Cubic(Real c0, Real c1, Real c2, Real c3) {
    CheckLeading(c3);
    if (c0 == 0) return WithZeroRoot(Quadratic(c1, c2, c3));

    // Dividing by c3 gives the monic x³ + a x² + b x + c, from which q and r follow.
    const Real a = c2 / c3;
    const Real b = c1 / c3;
    const Real c = c0 / c3;
    const Real q = (a * a - 3 * b) / 9;
    const Real r = (2 * a * a * a - 9 * a * b + 27 * c) / 54;
    const Real q3 = q * q * q;
    PolynomialRoots roots;
    if (r * r - q3 > 0) {
        // One real root: big takes the sign opposite to r, and it is nonzero because r² - q³ > 0,
        // so q / big is defined. The pair is -(big + small)/2 - a/3 ± i·(√3/2)|big - small|.
        Real big = std::cbrt(std::sqrt(r * r - q3) + std::fabs(r));
        if (r > 0) big = -big;
        const Real small = q / big;
        roots.root[0] = big + small - a / 3;
        roots.root[1] = -(big + small) / 2 - a / 3;
        roots.root[2] = std::fabs(big - small) * kHalfSqrt3;
        roots.realCount = 1;
    } else if (q3 != 0) {
        // Mathematically |r| <= sqrt(q^3) here; rounding may overshoot 1.
        const Real cosine = std::clamp(r / std::sqrt(q3), Real{-1}, Real{1});
        // Three real roots: clamping keeps acos defined, and the angles θ/3 and (θ ± 2π)/3 give
        // the roots.
        const Real theta = std::acos(cosine);
        const Real m = -2 * std::sqrt(q);
        roots.root[0] = m * std::cos(theta / 3) - a / 3;
        roots.root[1] = m * std::cos((theta + 2 * kPi) / 3) - a / 3;
        roots.root[2] = m * std::cos((theta - 2 * kPi) / 3) - a / 3;
        roots.realCount = 3;
    } else {
        // q³ = 0 together with r² <= q³ forces r = 0: a triple root at -a/3.
        roots.root[0] = roots.root[1] = roots.root[2] = -a / 3;
        roots.realCount = 3;
    }
    return roots;
}

// Collects real roots and complex pairs and lays them out reals first.
class RootCollector {
  public:
    // Every quartic path adds two places per quadratic factor, four in all, so realCount_ +
    // pairPlaces_ never exceeds kMaxRootsDegree.
    void AddReal(Real x) { reals_[realCount_++] = x; }
    void AddPair(Real re, Real im) {
        pairs_[pairPlaces_++] = re;
        pairs_[pairPlaces_++] = im;
    }
    // The roots of a quadratic's record, shifted by s.
    void AddShifted(const PolynomialRoots& quadratic, Real s) {
        if (quadratic.realCount == 2) {
            AddReal(quadratic.root[0] + s);
            AddReal(quadratic.root[1] + s);
        } else {
            AddPair(quadratic.root[0] + s, quadratic.root[1]);
        }
    }
    PolynomialRoots Result() const {
        PolynomialRoots roots;
        std::copy_n(reals_.begin(), realCount_, roots.root.begin());
        std::copy_n(pairs_.begin(), pairPlaces_, roots.root.begin() + realCount_);
        roots.realCount = realCount_;
        return roots;
    }

  private:
    std::array<Real, kMaxRootsDegree> reals_{};
    std::array<Real, kMaxRootsDegree> pairs_{};
    int realCount_ = 0;
    int pairPlaces_ = 0;
};

PolynomialRoots Quartic(Real c0, Real c1, Real c2, Real c3, Real c4) {
    CheckLeading(c4);
    if (c0 == 0) return WithZeroRoot(Cubic(c1, c2, c3, c4));

    // x = y + s removes the cubic term: y^4 + p y^2 + q y + r.
    const Real s = -c3 / (4 * c4);
    const Real a0 = c0 / c4;
    const Real a1 = c1 / c4;
    const Real a2 = c2 / c4;
    const Real a3 = c3 / c4;
    // These are the coefficients of the monic polynomial in y, expanded by nested multiplication;
    // the y³ coefficient a3 + 4s is 0 by the choice of s.
    const Real p = a2 + (3 * a3 + 6 * s) * s;
    const Real q = a1 + (2 * a2 + (3 * a3 + 4 * s) * s) * s;
    const Real r = a0 + (a1 + (a2 + (a3 + s) * s) * s) * s;

    RootCollector collector;
    if (q == 0) {
        // Biquadratic: a quadratic in z = y^2.
        const PolynomialRoots z = Quadratic(r, p, 1);
        if (z.realCount == 2) {
            for (const Real zi : {std::max(z.root[0], z.root[1]), std::min(z.root[0], z.root[1])}) {
                if (zi >= 0) {
                    collector.AddReal(s + std::sqrt(zi));
                    collector.AddReal(s - std::sqrt(zi));
                } else {
                    collector.AddPair(s, std::sqrt(-zi));
                }
            }
            return collector.Result();
        }
        // z = u +- iv: y = +-sqrt(u + iv) and +-sqrt(u - iv).
        const Real u = z.root[0];
        const Real v = z.root[1];
        // sqrt(u + iv) has modulus sqrt(|z|) and half of z's argument; since v >= 0 the argument
        // lies in [0, π], so sin(φ/2) >= 0, as the layout's imaginary part needs.
        const Real rho = std::sqrt(std::hypot(u, v));
        const Real phi = std::atan2(v, u);
        PolynomialRoots roots;
        roots.root[0] = s + rho * std::cos(phi / 2);
        roots.root[1] = rho * std::sin(phi / 2);
        roots.root[2] = s - rho * std::cos(phi / 2);
        roots.root[3] = roots.root[1];
        roots.realCount = 0;
        return roots;
    }

    // Ferrari: with t the largest real root of the resolvent cubic, the
    // quartic splits into y^2 + w y + (p + t - q/w)/2 and
    // y^2 - w y + (p + t + q/w)/2, w = sqrt(t).
    const PolynomialRoots resolvent = Cubic(-q * q, p * p - 4 * r, 2 * p, 1);
    if (resolvent.realCount == 0) throw Error("Problems in quartic roots");
    const Real t =
        *std::max_element(resolvent.root.begin(), resolvent.root.begin() + resolvent.realCount);
    if (!(t > 0)) throw Error("Problems in quartic roots");
    const Real w = std::sqrt(t);
    const PolynomialRoots first = Quadratic((p + t - q / w) / 2, w, 1);
    const PolynomialRoots second = Quadratic((p + t + q / w) / 2, -w, 1);
    for (const PolynomialRoots* quadratic : {&first, &second}) {
        if (quadratic->realCount == 2) collector.AddShifted(*quadratic, s);
    }
    for (const PolynomialRoots* quadratic : {&first, &second}) {
        if (quadratic->realCount != 2) collector.AddShifted(*quadratic, s);
    }
    return collector.Result();
}

}  // namespace

PolynomialRoots SolvePolynomial(int degree, const std::array<Real, kMaxRootsDegree + 1>& c) {
    PolynomialRoots roots;
    // A degree outside 1..4 returns the empty record: all places 0, no real roots.
    switch (degree) {
        case 1:
            roots = Linear(c[0], c[1]);
            break;
        case 2:
            roots = Quadratic(c[0], c[1], c[2]);
            break;
        case 3:
            roots = Cubic(c[0], c[1], c[2], c[3]);
            break;
        case 4:
            roots = Quartic(c[0], c[1], c[2], c[3], c[4]);
            break;
        default:
            return roots;
    }
    // A zero computed as -c/x is negative zero; the user reads it as 0.
    for (Real& x : roots.root)
        x += Real{0};
    return roots;
}

}  // namespace qc
