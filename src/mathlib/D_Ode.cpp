#include "mathlib/D_Ode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>

namespace qc {
namespace {

using Values = std::array<Real, kMaxOdeUnknowns>;

[[noreturn]] void NoSolution() {
    throw Error("Unable to find soluton");
}

class Stepper {
  public:
    Stepper(OdeDerivatives derivatives, int n, Real accuracy, const Poll& poll)
        : derivatives_(derivatives), n_(n), accuracy_(accuracy), poll_(poll) {}

    void Derivatives(const Values& v, Real t, Values& dvdt) const {
        const auto size = static_cast<std::size_t>(n_);
        derivatives_(std::span<const Real>(v.data(), size), t, std::span<Real>(dvdt.data(), size));
    }

    // One classical Runge-Kutta step of size h from (y, t) whose derivatives
    // are d.
    void RungeKutta(const Values& y, const Values& d, Real t, Real h, Values& result) const {
        const Real half = h / 2;
        Values probe{};
        Values k2{};
        Values k3{};
        Values k4{};
        for (int i = 0; i < n_; ++i) {
            probe[i] = y[i] + half * d[i];
        }
        Derivatives(probe, t + half, k2);
        for (int i = 0; i < n_; ++i) {
            probe[i] = y[i] + half * k2[i];
        }
        Derivatives(probe, t + half, k3);
        for (int i = 0; i < n_; ++i) {
            probe[i] = y[i] + h * k3[i];
        }
        Derivatives(probe, t + h, k4);
        for (int i = 0; i < n_; ++i) {
            result[i] = y[i] + (h / 6) * (d[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
        }
    }

    // Advances (y, t), whose derivatives are d, by a step of at most h that
    // meets the accuracy; returns the step to try next, 0 when the step has
    // become too small to change t.
    Real ControlledStep(Values& y, const Values& d, Real& t, Real h) {
        Values& start = start_;
        Values& middle = middle_;
        Values& middleDerivatives = middleDerivatives_;
        Values& twoHalves = twoHalves_;
        Values& whole = whole_;
        std::copy_n(y.begin(), n_, start.begin());
        const Real t0 = t;
        for (;;) {
            const Real half = h / 2;
            RungeKutta(start, d, t0, half, middle);
            Derivatives(middle, t0 + half, middleDerivatives);
            RungeKutta(middle, middleDerivatives, t0 + half, half, twoHalves);
            t = t0 + h;
            if (t == t0) return 0;
            RungeKutta(start, d, t0, h, whole);

            // A step that overflowed leaves NaN differences: treat it as
            // infinitely inaccurate, which collapses the step.
            Real error = 0;
            for (int i = 0; i < n_; ++i) {
                const Real term = std::fabs(twoHalves[i] - whole[i]) / (std::fabs(whole[i]) + 1);
                if (std::isnan(term)) {
                    error = std::numeric_limits<Real>::infinity();
                    break;
                }
                error = std::max(error, term);
            }
            error /= accuracy_;
            if (error > 1) {
                h = 0.9L * h * std::pow(error, -0.25L);
                if (poll_) poll_();
                continue;
            }
            for (int i = 0; i < n_; ++i) {
                y[i] = twoHalves[i] + (twoHalves[i] - whole[i]) / 15;
            }
            return error > 6e-4L ? 0.9L * h * std::pow(error, -0.2L) : 4 * h;
        }
    }

  private:
    OdeDerivatives derivatives_;
    int n_;
    Real accuracy_;
    const Poll& poll_;
    // Workspace, kept here so that a step does not clear arrays of full
    // capacity for a system of a few unknowns.
    Values probe_{};
    Values k2_{};
    Values k3_{};
    Values k4_{};
    Values start_{};
    Values middle_{};
    Values middleDerivatives_{};
    Values twoHalves_{};
    Values whole_{};
};

}  // namespace

void Integrate(OdeDerivatives derivatives, std::span<Real> state, int count,
               const OdeOutput& output, Real accuracy, Real t2, Real t1, const Poll& poll) {
    if (count == 0) return;
    if (state.empty() || state.size() > static_cast<std::size_t>(kMaxOdeUnknowns)) {
        throw Error("Matrix/vector size mismatch");
    }
    if (!(accuracy > 0)) throw Error("Illegal accuracy value");
    const int n = static_cast<int>(state.size());
    Stepper stepper(derivatives, n, accuracy, poll);

    const Real parts = std::abs(static_cast<Real>(count));
    const bool logarithmic = count < 0 && ((t1 > 0 && t2 > 0) || (t1 < 0 && t2 < 0));
    const Real ratio = logarithmic ? std::pow(t2 / t1, 1 / parts) : 0;
    const auto spacingAt = [&](Real t) {
        return logarithmic ? (ratio - 1) * t : (t2 - t1) / parts;
    };
    // Steps never exceed the output spacing, so the output stays evenly
    // spread over the range.
    const auto limited = [&](Real h, Real t) {
        const Real spacing = spacingAt(t);
        return std::fabs(h) > std::fabs(spacing) ? spacing : h;
    };

    Values y{};
    std::copy(state.begin(), state.end(), y.begin());
    Values d{};
    Real t = t1;
    Real h = limited(logarithmic ? t1 * (std::pow(t2 / t1, 1 / 13.0L) - 1) : (t2 - t1) / 13, t);
    for (long steps = 1;; ++steps) {
        if (steps > kMaxOdeSteps) NoSolution();
        stepper.Derivatives(y, t, d);
        if ((t + h - t2) * (t + h - t1) > 0) h = t2 - t;  // land on t2
        const Real next = stepper.ControlledStep(y, d, t, h);
        if (t + next == t) NoSolution();
        h = limited(next, t);
        if (output) output(std::span<const Real>(y.data(), state.size()), t);
        if ((t2 - t1) * (t - t2) >= 0) break;
    }
    std::copy_n(y.begin(), n, state.begin());
}

}  // namespace qc
