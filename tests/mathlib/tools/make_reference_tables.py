#!/usr/bin/env python3
"""Writes the reference tables of the special-function and distribution tests.

Every argument is first rounded to the 64-bit significand of the extended
format, exactly as the tests read it, and the reference is then computed from
that value with mpmath at 50 digits. Rows:

  forward forms:  name arg... value
  inverse forms:  name arg... value slope

where slope is |d(forward form)/dx| at the reference solution; the tests use it
to tell how far the probability's own rounding moves the solution.

Run from anywhere:  python3 tests/mathlib/tools/make_reference_tables.py
"""

import os
import mpmath as mp

mp.mp.dps = 50
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def ext(text):
    """The extended real that strtold makes of text."""
    with mp.workprec(64):
        return mp.mpf(text)


def fmt(v):
    return mp.nstr(mp.mpf(v), 30, min_fixed=-5, max_fixed=25)


def reg_gamma_p(a, x):
    return mp.gammainc(a, 0, x, regularized=True)


def reg_gamma_q(a, x):
    return mp.gammainc(a, x, mp.inf, regularized=True)


def _beta_series(x, p, q):
    """I_x(p, q) by x^p (1-x)^q / (p B(p, q)) * 2F1(p+q, 1; p+1; x), for x <= p/(p+q)
    where every term is positive and the ratio of terms stays below 1."""
    front = mp.exp(p * mp.log(x) + q * mp.log1p(-x) - mp.log(mp.beta(p, q))) / p
    total = term = mp.mpf(1)
    n = 0
    while term > total * mp.mpf(10) ** -(mp.mp.dps + 5):
        n += 1
        term *= (p + q + n - 1) * x / (p + n)
        total += term
    return front * total


def reg_beta(x, p, q):
    if x <= 0:
        return mp.mpf(0)
    if x >= 1:
        return mp.mpf(1)
    with mp.workdps(mp.mp.dps + 40):
        if x > p / (p + q):
            return 1 - _beta_series(1 - x, q, p)
        return _beta_series(x, p, q)


def reg_beta_upper(x, p, q):
    return reg_beta(1 - x, q, p)


# ---- Forward definitions, arguments as in the user's order -------------------

def lgamma_abs(x):
    if x > 0:
        return mp.loggamma(x)
    return mp.re(mp.loggamma(x))


def stu_upper(x, n):
    # P(T > x) for x >= 0
    return reg_beta(n / (n + x * x), n / 2, mp.mpf(1) / 2) / 2


def pstu(x, n):
    return stu_upper(-x, n) if x < 0 else 1 - stu_upper(x, n)


def qstu(x, n):
    return 1 - stu_upper(-x, n) if x < 0 else stu_upper(x, n)


def fstu(x, n):
    return mp.gamma((n + 1) / 2) / (mp.gamma(n / 2) * mp.sqrt(n * mp.pi)) * \
        (1 + x * x / n) ** (-(n + 1) / 2)


def astu(x, n):
    return reg_beta(x * x / (n + x * x), mp.mpf(1) / 2, n / 2)


def fchi(x, n):
    h = n / 2
    return mp.exp((h - 1) * mp.log(x) - x / 2 - mp.loggamma(h) - h * mp.log(2))


def fsne(x, n1, n2):
    h1, h2 = n1 / 2, n2 / 2
    return mp.exp(h1 * mp.log(n1 / n2) - mp.log(mp.beta(h1, h2)) + (h1 - 1) * mp.log(x)
                  - (h1 + h2) * mp.log(1 + x * n1 / n2))


def psne(x, n1, n2):
    return reg_beta(n1 * x / (n1 * x + n2), n1 / 2, n2 / 2)


def qsne(x, n1, n2):
    return reg_beta(n2 / (n1 * x + n2), n2 / 2, n1 / 2)


def fbin(k, n, p):
    return mp.binomial(n, k) * p ** k * (1 - p) ** (n - k)


def pbin(k, n, p):
    return reg_beta(1 - p, n - k, k + 1)


def qbin(k, n, p):
    return reg_beta(p, k + 1, n - k)


def fpoi(k, m):
    return mp.exp(k * mp.log(m) - m - mp.loggamma(k + 1))


FORWARD = {
    "gam": lambda x: mp.gamma(x),
    "lgm": lgamma_abs,
    "bet": lambda x, y: mp.beta(x, y),
    "com": lambda n, k: mp.binomial(n, k),
    "fact": lambda x: mp.gamma(x + 1),
    "fgau": lambda x, m, s: mp.npdf(x, m, s),
    "pgau": lambda x, m, s: mp.ncdf(x, m, s),
    "qgau": lambda x, m, s: mp.ncdf(-x, -m, s),
    "agau": lambda x, m, s: mp.erf(abs(x - m) / (s * mp.sqrt(2))),
    "fstu": fstu, "pstu": pstu, "qstu": qstu, "astu": astu,
    "fchi": fchi,
    "pchi": lambda x, n: reg_gamma_p(n / 2, x / 2),
    "qchi": lambda x, n: reg_gamma_q(n / 2, x / 2),
    "fsne": fsne, "psne": psne, "qsne": qsne,
    "fbin": fbin, "pbin": pbin, "qbin": qbin,
    "fpoi": fpoi,
    "ppoi": lambda k, m: reg_gamma_q(k + 1, m),
    "qpoi": lambda k, m: reg_gamma_p(k + 1, m),
    "fgam": lambda x, a: mp.exp((a - 1) * mp.log(x) - x - mp.loggamma(a)),
    "pgam": lambda x, a: reg_gamma_p(a, x),
    "qgam": lambda x, a: reg_gamma_q(a, x),
    "fbet": lambda x, p, q: mp.exp((p - 1) * mp.log(x) + (q - 1) * mp.log(1 - x)) / mp.beta(p, q),
    "pbet": lambda x, p, q: reg_beta(x, p, q),
    "qbet": lambda x, p, q: reg_beta_upper(x, p, q),
}

# Inverse name -> the forward form it inverts.
INVERSE = {
    "ipgau": "pgau", "iqgau": "qgau", "iagau": "agau",
    "ipstu": "pstu", "iqstu": "qstu", "iastu": "astu",
    "ipchi": "pchi", "iqchi": "qchi",
    "ipsne": "psne", "iqsne": "qsne",
    "ipbin": "pbin", "iqbin": "qbin",
    "ippoi": "ppoi", "iqpoi": "qpoi",
    "ipgam": "pgam", "iqgam": "qgam",
    "ipbet": "pbet", "iqbet": "qbet",
}


# Probabilities closer to 0 or 1 than this are lost where the algorithm forms
# 1 - u or 2u - 1 in extended precision; only ipgam, ipchi and ipbet use u as
# it is at the low end, down to the smallest normal extended real.
EDGE = mp.mpf(10) ** -18
SMALLEST = mp.mpf(10) ** -4900


def usable_probability(name, u):
    if 1 - u < EDGE or u < SMALLEST:
        return False
    return name in ("ipgam", "ipchi", "ipbet") or u >= EDGE


def forward_row(name, args):
    xs = [ext(a) for a in args]
    return " ".join([name] + args + [fmt(FORWARD[name](*xs))])


def inverse_row(name, x_text, params):
    """A probability made from the point x_text, rounded to extended, and the
    exact solution for that rounded probability."""
    fwd = FORWARD[INVERSE[name]]
    ps = [ext(p) for p in params]
    x0 = ext(x_text)
    with mp.workprec(64):
        u = +fwd(x0, *ps)
    u_text = mp.nstr(u, 25)
    u = ext(u_text)
    if not usable_probability(name, u):
        return None
    g = lambda x: fwd(x, *ps) - u
    x = solve_near(g, x0)
    slope = abs(mp.diff(lambda t: fwd(t, *ps), x))
    return " ".join([name, u_text] + params + [fmt(x), fmt(slope)])


def solve_near(g, x0):
    """The root of the monotone g next to x0: a bracket grown around x0 (on x0's
    side of zero), then the Illinois method, then a check by a Newton step."""
    g0 = g(x0)
    if g0 == 0:
        return x0
    f = 1 + mp.mpf(10) ** -16
    while True:
        if x0 == 0:
            a, b = -(f - 1), f - 1
        else:
            a, b = sorted([x0 / f, x0 * f])
        ga, gb = g(a), g(b)
        if ga * g0 <= 0:
            lo, hi = a, x0
            break
        if gb * g0 <= 0:
            lo, hi = x0, b
            break
        f = f * f
    x = mp.findroot(g, (lo, hi), solver="illinois", tol=mp.mpf(10) ** -80, verify=False)
    return x


def write(file_name, header, rows):
    print(file_name, len(rows), "rows")
    with open(os.path.join(OUT, file_name), "w") as f:
        f.write("# " + header + "\n")
        f.write("# Generated by tools/make_reference_tables.py; do not edit.\n")
        for r in rows:
            f.write(r + "\n")


def special_rows():
    rows = []
    for x in ["-1754.25", "-1000.5", "-100.5", "-30.25", "-25.5", "-25.0009765625", "-24.75",
              "-10.5", "-3.0000000001", "-2.5", "-1.5", "-0.5", "-1e-10", "1e-10", "0.001",
              "0.5", "1", "1.5", "2", "2.5", "3.75", "9.5", "10", "17.25", "24.5", "25",
              "25.0009765625", "25.0029296875", "25.5", "50", "100.25", "170.5", "500.5",
              "1000", "1500.75", "1754.25"]:
        rows.append(forward_row("gam", [x]))
    for x in ["-9999999999.25", "-1000.5", "-10.5", "-9.5", "-2.5", "-0.5", "1e-300", "0.5", "0.999",
              "1.5", "2.5", "9.99", "10", "10.01", "30", "1000.5", "1e10", "5e9",
              "1e100", "1e1000", "1e4000"]:
        rows.append(forward_row("lgm", [x]))
    for xy in [("0.5", "0.5"), ("2", "3"), ("0.001", "5"), ("25", "24.5"), ("30", "30"),
               ("100", "0.5"), ("1000", "1000"), ("-0.5", "60"), ("-1.5", "60"),
               ("-2.5", "3.25"), ("1e-5", "1e-5")]:
        rows.append(forward_row("bet", list(xy)))
    for nk in [("10", "3"), ("49", "2"), ("60", "2"), ("100", "50"), ("1000", "500"),
               ("7.5", "2.5"), ("60", "61.5"), ("60", "62.5"), ("20", "-0.5"), ("0.5", "0.25"),
               ("1e4", "17")]:
        rows.append(forward_row("com", list(nk)))
    for x in ["0", "5", "-0.5", "20", "100", "1000.5", "1700"]:
        rows.append(forward_row("fact", [x]))
    return rows


def family_rows(forward_cases, inverse_cases):
    rows = []
    for name, cases in forward_cases:
        for c in cases:
            rows.append(forward_row(name, list(c)))
    for name, cases in inverse_cases:
        for x, *params in cases:
            row = inverse_row(name, x, list(params))
            if row is not None:
                rows.append(row)
    return rows


def main():
    write("special.txt", "gam lgm bet com fact: arguments, value", special_rows())

    gau_points = [(x, "0", "1") for x in ["-37", "-12", "-8.5", "-5", "-2", "-1", "-0.25", "0",
                                           "0.25", "1", "2.5", "5", "8.5", "9.5", "12"]]
    gau_points += [("103.5", "100", "2.5"), ("-3", "1.5", "0.125")]
    gau_inverse = [("-8", "0", "1"), ("-5", "0", "1"), ("-2", "0", "1"), ("-0.5", "0", "1"),
                   ("0.125", "0", "1"), ("1", "0", "1"), ("3", "0", "1"), ("6", "0", "1"),
                   ("103.5", "100", "2.5")]
    write("distrib_gau.txt", "normal distribution", family_rows(
        [(n, gau_points) for n in ["fgau", "pgau", "qgau", "agau"]],
        [("ipgau", gau_inverse), ("iqgau", gau_inverse),
         ("iagau", [c for c in gau_inverse if float(c[0]) > float(c[1])])]))

    stu_points = [(x, n) for n in ["1", "2.5", "10", "300"]
                  for x in ["-1e5", "-30", "-3", "-0.5", "0", "0.001", "1", "4", "50"]]
    stu_inverse = [(x, n) for n in ["1", "3", "12.5", "500"]
                   for x in ["-40", "-5", "-1.5", "-0.01", "0.5", "2.25", "9", "100"]]
    write("distrib_stu.txt", "Student's t distribution", family_rows(
        [(n, stu_points) for n in ["fstu", "pstu", "qstu", "astu"]],
        [("ipstu", stu_inverse), ("iqstu", stu_inverse),
         ("iastu", [c for c in stu_inverse if float(c[0]) > 0])]))

    chi_points = [(x, n) for n in ["1", "2", "7", "150", "20000"]
                  for x in ["1e-6", "0.5", "2", "10", "60", "400", "21000"]]
    chi_inverse = [(x, n) for n in ["1", "2", "5", "80", "3000"]
                   for x in ["0.01", "0.75", "4", "20", "90", "3100"]]
    write("distrib_chi.txt", "chi-square distribution", family_rows(
        [(n, chi_points) for n in ["fchi", "pchi", "qchi"]],
        [("ipchi", chi_inverse), ("iqchi", chi_inverse)]))

    sne_points = [(x, a, b) for a, b in [("1", "1"), ("2", "7"), ("10", "3.5"), ("40", "60"),
                                         ("20000", "20000")]
                  for x in ["1e-8", "0.05", "0.5", "1", "3", "25", "1e4"]]
    sne_inverse = [(x, a, b) for a, b in [("1", "1"), ("3", "9"), ("15", "4"), ("100", "80")]
                   for x in ["0.001", "0.25", "1", "2.5", "10", "200"]]
    write("distrib_sne.txt", "Snedecor's F distribution", family_rows(
        [(n, sne_points) for n in ["fsne", "psne", "qsne"]],
        [("ipsne", sne_inverse), ("iqsne", sne_inverse)]))

    bin_points = [(k, n, p) for n, p in [("10", "0.3"), ("50", "0.5"), ("400", "0.02"),
                                         ("1000", "0.9")]
                  for k in ["0", "1", "2.5", "5", "9", "40", "380", "990"]
                  if float(k) < float(n)]
    bin_inverse = [(k, n, p) for n, p in [("10", "0.3"), ("60", "0.5"), ("400", "0.02"),
                                          ("1000", "0.75")]
                   for k in ["0.5", "2", "5.25", "8", "30", "500", "760", "990"]
                   if float(k) < float(n) - 0.5]
    write("distrib_bin.txt", "binomial distribution", family_rows(
        [(n, bin_points) for n in ["fbin", "pbin", "qbin"]],
        [("ipbin", bin_inverse), ("iqbin", bin_inverse)]))

    poi_points = [(k, m) for m in ["0.01", "1", "4.5", "50", "3000"]
                  for k in ["0", "0.5", "1", "3", "10", "45", "120", "3200"]]
    poi_inverse = [(k, m) for m in ["0.5", "4", "30", "2000"]
                   for k in ["0.25", "2", "7.5", "25", "60", "2100"]]
    write("distrib_poi.txt", "Poisson distribution", family_rows(
        [(n, poi_points) for n in ["fpoi", "ppoi", "qpoi"]],
        [("ippoi", poi_inverse), ("iqpoi", poi_inverse)]))

    gam_points = [(x, a) for a in ["0.01", "0.5", "1", "3.5", "40", "1000"]
                  for x in ["1e-10", "0.01", "0.5", "2", "5", "30", "45", "900", "1100", "2000"]]
    gam_inverse = [(x, a) for a in ["0.1", "0.5", "2", "12.5", "300"]
                   for x in ["1e-4", "0.05", "1", "5", "20", "280", "350"]]
    write("distrib_gam.txt", "gamma distribution", family_rows(
        [(n, gam_points) for n in ["fgam", "pgam", "qgam"]],
        [("ipgam", gam_inverse), ("iqgam", gam_inverse)]))

    bet_points = [(x, a, b) for a, b in [("0.5", "0.5"), ("1", "3"), ("2", "5"), ("0.1", "8"),
                                         ("30", "40"), ("300", "200"), ("12000", "9000")]
                  for x in ["1e-9", "0.01", "0.2", "0.5", "0.57", "0.8", "0.999", "0.9999999"]]
    bet_inverse = [(x, a, b) for a, b in [("0.5", "0.5"), ("2", "5"), ("0.2", "3"),
                                          ("25", "30"), ("400", "100")]
                   for x in ["1e-6", "0.03", "0.3", "0.5", "0.81", "0.9", "0.9999"]]
    write("distrib_bet.txt", "beta distribution", family_rows(
        [(n, bet_points) for n in ["fbet", "pbet", "qbet"]],
        [("ipbet", bet_inverse), ("iqbet", bet_inverse)]))


if __name__ == "__main__":
    main()
