// The eight probability distributions of the expression language, each in its
// forms: density f, lower probability p = P(X <= x), upper probability q = 1 - p,
// central probability a = P(|X - m| <= |x - m|) (normal and Student only), and
// the inverses ip, iq, ia of p, q and a. Forward forms take the point first,
// inverse forms the probability first; the distribution's parameters follow.
// Arguments outside a form's domain raise Arg_Error; the inverse forms also let
// through the errors of the safeguarded Newton solver.
#pragma once

#include "numeric/D_Real.h"

namespace qc {

// Normal distribution with mean m and standard deviation s.
Real Fgau(Real x, Real m, Real s);   // density
Real Pgau(Real x, Real m, Real s);   // left probability integral
Real Qgau(Real x, Real m, Real s);   // right probability integral
Real Agau(Real x, Real m, Real s);   // central probability integral
Real Ipgau(Real u, Real m, Real s);  // inverse of Pgau
Real Iqgau(Real u, Real m, Real s);  // inverse of Qgau
Real Iagau(Real u, Real m, Real s);  // inverse of Agau

// Student's t distribution with r degrees of freedom (r > 0).
Real Fstu(Real x, Real r);   // density
Real Pstu(Real x, Real r);   // left probability integral
Real Qstu(Real x, Real r);   // right probability integral
Real Astu(Real x, Real r);   // central probability integral about 0
Real Ipstu(Real u, Real r);  // inverse of Pstu
Real Iqstu(Real u, Real r);  // inverse of Qstu
Real Iastu(Real u, Real r);  // inverse of Astu

// Chi-square distribution with r degrees of freedom (r > 0).
Real Fchi(Real x, Real r);   // density
Real Pchi(Real x, Real r);   // left probability integral
Real Qchi(Real x, Real r);   // right probability integral
Real Ipchi(Real u, Real r);  // inverse of Pchi
Real Iqchi(Real u, Real r);  // inverse of Qchi

// Snedecor's F distribution with r and s degrees of freedom (r, s > 0).
Real Fsne(Real x, Real r, Real s);   // density
Real Psne(Real x, Real r, Real s);   // left probability integral
Real Qsne(Real x, Real r, Real s);   // right probability integral
Real Ipsne(Real u, Real r, Real s);  // inverse of Psne
Real Iqsne(Real u, Real r, Real s);  // inverse of Qsne

// Binomial distribution with n >= 0 tries and success probability p; the
// number of successes x may be any real.
Real Fbin(Real x, Real n, Real p);   // probability of exactly x successes
Real Pbin(Real x, Real n, Real p);   // left probability sum
Real Qbin(Real x, Real n, Real p);   // right probability sum
Real Ipbin(Real u, Real n, Real p);  // inverse of Pbin
Real Iqbin(Real u, Real n, Real p);  // inverse of Qbin

// Poisson distribution with mean m > 0; the count x may be any real.
Real Fpoi(Real x, Real m);   // probability of exactly x events
Real Ppoi(Real x, Real m);   // left probability sum
Real Qpoi(Real x, Real m);   // right probability sum
Real Ippoi(Real u, Real m);  // inverse of Ppoi
Real Iqpoi(Real u, Real m);  // inverse of Qpoi

// Gamma distribution with shape a > 0 and unit scale.
Real Fgam(Real x, Real a);   // density
Real Pgam(Real x, Real a);   // left probability integral
Real Qgam(Real x, Real a);   // right probability integral
Real Ipgam(Real u, Real a);  // inverse of Pgam
Real Iqgam(Real u, Real a);  // inverse of Qgam

// Beta distribution with shapes a, b > 0 on [0, 1].
Real Fbet(Real x, Real a, Real b);   // density
Real Pbet(Real x, Real a, Real b);   // left probability integral
Real Qbet(Real x, Real a, Real b);   // right probability integral
Real Ipbet(Real u, Real a, Real b);  // inverse of Pbet
Real Iqbet(Real u, Real a, Real b);  // inverse of Qbet

}  // namespace qc
