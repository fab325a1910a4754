#include "mathlib/D_Solve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "mathlib/D_LinAlg.h"

namespace qc {
namespace {

using Values = std::array<Real, kMaxUnknowns>;
static_assert(kMaxUnknowns <= kMaxLinSize, "the Jacobian must fit a matrix record");

void Step(const Poll& poll) {
    if (poll) poll();
}

// Sign comparison rather than the product, which can underflow to 0 or
// overflow for extreme function values.
bool SameSign(Real a, Real b) {
    return (a > 0 && b > 0) || (a < 0 && b < 0);
}

int CheckedSize(std::span<Real> x) {
    if (x.empty() || x.size() > static_cast<std::size_t>(kMaxUnknowns)) {
        throw Error("Matrix/vector size mismatch");
    }
    return static_cast<int>(x.size());
}

// NaN when any component is NaN, so that such a residual is never accepted.
Real MaxNorm(const Values& v, int n) {
    Real norm = 0;
    for (int i = 0; i < n; ++i) {
        if (std::isnan(v[i])) return v[i];
        norm = std::max(norm, std::fabs(v[i]));
    }
    return norm;
}

// Solves a·x = b in place (b becomes x) by LU decomposition. Tiny pivots
// are replaced by ±1e-20, so only a matrix with a zero row counts as
// singular (the result is then false).
bool SolveLinear(Matrix& a, Vector& b) {
    const LuPermutation permutation = LuDecompose(a);
    if (permutation.singular) return false;
    LuSubstitute(a, permutation, b);
    return true;
}

// ---- Simplex -----------------------------------------------------------------

[[noreturn]] void NoExtremum() {
    throw Error("Unable to find extremum");
}

class SimplexSearch {
  public:
    SimplexSearch(Objective f, std::span<Real> x, const ExtremumProgress& progress)
        : f_(f), x_(x), n_(static_cast<int>(x.size())), progress_(progress) {}

    // f at p; a value that is not finite counts as outside f's domain.
    Real Evaluate(const Values& p) const {
        const Real y = f_(std::span<const Real>(p.data(), static_cast<std::size_t>(n_)));
        if (!std::isfinite(y)) throw Bad_Args();
        return y;
    }

    // Leaves the best point so far in the caller's vector, so that an error or
    // an interruption keeps the point reached, and shows it.
    void Show(const Values& p, Real value) const {
        std::copy_n(p.begin(), n_, x_.begin());
        if (progress_) progress_(std::span<const Real>(x_), value);
    }

    // Vertex 0 is the point; vertex j + 1 moves coordinate j by a step that
    // alternates in sign and halves every second time f fails there.
    void Build(const Values& point, Real value, Real scale) {
        vertex_[0] = point;
        value_[0] = value;
        for (int j = 0; j < n_; ++j) {
            Real offset = (std::fabs(point[j]) + 1) * scale;
            for (int failures = 0;;) {
                Values& v = vertex_[j + 1];
                v = point;
                v[j] += offset;
                try {
                    value_[j + 1] = Evaluate(v);
                    break;
                } catch (const Abort&) {
                    throw;
                } catch (...) {
                    if (++failures == 13) NoExtremum();
                    offset = failures % 2 == 1 ? -offset : -offset / 2;
                }
            }
        }
    }

    // Runs the iteration to convergence; returns the index of the best vertex.
    int Run(Real functionTolerance, Real pointTolerance) {
        SumVertices();
        for (int iteration = 0;; ++iteration) {
            if (iteration == kMaxSimplexIterations) NoExtremum();
            Rank();
            Show(vertex_[best_], value_[best_]);
            if (Converged(functionTolerance, pointTolerance)) return best_;

            const Real reflected = Trial(-1);
            if (reflected < value_[best_]) {
                Trial(2);
            } else if (reflected >= value_[nextWorst_]) {
                const Real kept = value_[worst_];
                if (Trial(0.5L) >= kept) Shrink();
            }
        }
    }

    const Values& Vertex(int i) const { return vertex_[i]; }
    Real Value(int i) const { return value_[i]; }

  private:
    void SumVertices() {
        sum_.fill(0);
        for (int i = 0; i <= n_; ++i) {
            for (int j = 0; j < n_; ++j) {
                sum_[j] += vertex_[i][j];
            }
        }
    }

    // Best, worst and next-worst vertex; on ties the first one found keeps
    // its place.
    void Rank() {
        best_ = 0;
        worst_ = 0;
        for (int i = 1; i <= n_; ++i) {
            if (value_[i] < value_[best_]) best_ = i;
            if (value_[i] > value_[worst_]) worst_ = i;
        }
        nextWorst_ = worst_ == 0 ? 1 : 0;
        for (int i = 0; i <= n_; ++i) {
            if (i != worst_ && value_[i] > value_[nextWorst_]) nextWorst_ = i;
        }
    }

    bool Converged(Real functionTolerance, Real pointTolerance) const {
        const Values& b = vertex_[best_];
        const Values& w = vertex_[worst_];
        bool pointsClose = true;
        for (int j = 0; j < n_ && pointsClose; ++j) {
            pointsClose = std::fabs(w[j] - b[j]) < (std::fabs(b[j]) + 1) * pointTolerance;
        }
        return pointsClose || std::fabs(value_[worst_] - value_[best_]) <
                                  (std::fabs(value_[best_]) + 1) * functionTolerance;
    }

    // The point on the line from the worst vertex through the centroid of the
    // others at factor k (-1 reflects, 2 expands, 0.5 contracts); it replaces
    // the worst vertex when it is lower. Returns its value.
    Real Trial(Real k) {
        const Real a = (1 - k) / n_;
        const Real b = a - k;
        Values& w = vertex_[worst_];
        Values p{};
        for (int j = 0; j < n_; ++j) {
            p[j] = sum_[j] * a - w[j] * b;
        }
        Real y;
        try {
            y = Evaluate(p);
        } catch (const Abort&) {
            throw;
        } catch (const Bad_Args&) {
            y = value_[worst_];
        } catch (...) {
            // An expansion may overshoot f's domain; that only rejects it.
            if (std::fabs(k) <= 1.1L) NoExtremum();
            y = value_[worst_];
        }
        if (y < value_[worst_]) {
            value_[worst_] = y;
            for (int j = 0; j < n_; ++j) {
                sum_[j] += p[j] - w[j];
                w[j] = p[j];
            }
        }
        return y;
    }

    void Shrink() {
        const Values& b = vertex_[best_];
        for (int i = 0; i <= n_; ++i) {
            if (i == best_) continue;
            for (int j = 0; j < n_; ++j) {
                vertex_[i][j] = (vertex_[i][j] + b[j]) / 2;
            }
            try {
                value_[i] = Evaluate(vertex_[i]);
            } catch (const Abort&) {
                throw;
            } catch (...) {
                NoExtremum();
            }
        }
        SumVertices();
    }

    Objective f_;
    std::span<Real> x_;
    int n_;
    const ExtremumProgress& progress_;
    std::array<Values, kMaxUnknowns + 1> vertex_{};
    std::array<Real, kMaxUnknowns + 1> value_{};
    Values sum_{};
    int best_ = 0;
    int worst_ = 0;
    int nextWorst_ = 0;
};

}  // namespace

// ---- Bisection -----------------------------------------------------------------

Real FindZero(RealFunction f, Real x1, Real x2, Real accuracy, const Poll& poll) {
    if (!(accuracy > 0)) throw Error("Illegal accuracy value");
    Real f1 = f(x1);
    const Real f2 = f(x2);
    if (SameSign(f1, f2)) throw Error("Cannot solve if F(x1)*F(x2) > 0");
    Real m = 0;
    for (int round = 0; round < 101; ++round) {
        m = (x1 + x2) / 2;
        if (accuracy * (std::fabs(m) + 1) > std::fabs(x2 - x1)) break;
        Step(poll);
        const Real fm = f(m);
        if (SameSign(f1, fm)) {
            x1 = m;
            f1 = fm;
        } else {
            x2 = m;
        }
    }
    return m;
}

// ---- Newton's method for systems ---------------------------------------------

Real SolveNonLinear(SystemFunction f, std::span<Real> x, Real tolerance, const Poll& poll) {
    const int n = CheckedSize(x);
    const auto evaluate = [&](Values& fx) {
        f(std::span<const Real>(x.data(), x.size()), std::span<Real>(fx.data(), x.size()));
    };
    // The finite-difference step of a fresh start, and the fallback for a
    // step too small to move x_j.
    const auto freshStep = [](Real xj) { return (std::fabs(xj) + 1) * (xj < 0 ? -1e-6L : 1e-6L); };
    const auto noSolution = [] { throw Error("Unable to find solution"); };

    constexpr int kRestarts = 4;
    constexpr int kHalvings = 10;
    Values f0{};
    Values trial{};
    Values step{};
    Values delta{};
    int iterations = 0;
    for (int restart = 1;; ++restart) {
        evaluate(f0);
        for (int j = 0; j < n; ++j) {
            step[j] = freshStep(x[j]);
        }
        Real best = MaxNorm(f0, n);
        for (;;) {
            if (++iterations > kMaxNewtonIterations) noSolution();

            Matrix jacobian(n);
            const std::span<Real> cells = jacobian.Elements();  // row by row
            for (int j = 0; j < n; ++j) {
                const Real xj = x[j];
                Real s = step[j];
                if (xj + s == xj) {
                    s = freshStep(xj);
                }
                x[j] = xj + s;
                try {
                    evaluate(trial);
                } catch (...) {
                    x[j] = xj;
                    throw;
                }
                x[j] = xj;
                for (int i = 0; i < n; ++i) {
                    cells[static_cast<std::size_t>(i * n + j)] = (trial[i] - f0[i]) / s;
                }
            }
            Vector solution(n);
            for (int i = 0; i < n; ++i) {
                solution.Elements()[static_cast<std::size_t>(i)] = -f0[i];
            }
            if (!SolveLinear(jacobian, solution)) {
                if (best <= tolerance) return best;
                noSolution();
            }
            std::copy_n(solution.Elements().begin(), n, delta.begin());

            // Halve the step until the residual does not grow.
            for (int j = 0; j < n; ++j) {
                x[j] += delta[j];
            }
            bool accepted = false;
            Real residual = 0;
            for (int attempt = 1;; ++attempt) {
                try {
                    evaluate(trial);
                    residual = MaxNorm(trial, n);
                    accepted = residual <= best;  // false for NaN as well
                } catch (const Abort&) {
                    throw;
                } catch (const std::exception&) {
                    accepted = false;
                }
                if (accepted || attempt == kHalvings) break;
                for (int j = 0; j < n; ++j) {
                    delta[j] /= 2;
                    x[j] -= delta[j];
                }
            }
            if (!accepted) {
                if (restart >= kRestarts) noSolution();
                break;
            }

            f0 = trial;
            best = residual;
            if (best <= tolerance) return best;
            Step(poll);
            step = delta;
        }
    }
}

// ---- Simplex extremum search -----------------------------------------------

Real FindMinimum(Objective f, std::span<Real> x, Real functionTolerance, Real pointTolerance,
                 const ExtremumProgress& progress) {
    CheckedSize(x);
    SimplexSearch search(f, x, progress);
    Values point{};
    std::copy(x.begin(), x.end(), point.begin());
    Real best = 0;
    try {
        best = search.Evaluate(point);
    } catch (const Abort&) {
        throw;
    } catch (...) {
        throw Error("Starting value not computable");
    }

    // Restarting from the best point with a fresh simplex of other sizes and
    // directions gets the search out of a collapsed simplex.
    Real scale = 0.01L;
    for (int run = 0; run < 6; ++run, scale *= -2) {
        search.Show(point, best);
        search.Build(point, best, scale);
        const int index = search.Run(functionTolerance, pointTolerance);
        const Real previous = best;
        point = search.Vertex(index);
        best = search.Value(index);
        if (previous - best < (std::fabs(best) + 1) * functionTolerance) break;
    }
    return best;
}

}  // namespace qc
