// Integral of smooth and peaked integrands at accuracy 1e-15: time per
// integral and evaluations of the integrand it needs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "mathlib/D_Calculus.h"

namespace {

using qc::Real;

constexpr Real kAccuracy = 1e-15L;

template <class F>
void RunIntegral(benchmark::State& state, F f, Real a, Real b) {
    long evaluations = 0;
    // counted captures evaluations by reference and increments it on each call before passing t
    // through to f.
    const auto counted = [&](Real t) {
        ++evaluations;
        return f(t);
    };
    for (auto _ : state) {
        // The count is reset in each iteration, so after the loop it holds the evaluations of a
        // single integral.
        evaluations = 0;
        benchmark::DoNotOptimize(qc::Integral(counted, a, b, kAccuracy));
    }
    state.counters["evaluations"] = static_cast<double>(evaluations);
    // The total evaluations over all iterations, as a rate that is then inverted, give the time
    // per evaluation. That time includes the integrator's own work between calls.
    state.counters["ns_per_evaluation"] = benchmark::Counter(
        static_cast<double>(evaluations) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SmoothExp(benchmark::State& state) {
    RunIntegral(
        state, [](Real t) { return std::exp(t); }, 0, 1);
}
void SmoothSine(benchmark::State& state) {
    RunIntegral(
        state, [](Real t) { return std::sin(t); }, 0, std::numbers::pi_v<Real>);
}
void SmoothRational(benchmark::State& state) {
    RunIntegral(
        state, [](Real t) { return 1 / (1 + t * t); }, 0, 1);
}
void Oscillating(benchmark::State& state) {
    // cos(50t) completes about 50/(2π) ≈ 8 periods over [0, 1].
    RunIntegral(
        state, [](Real t) { return std::cos(50 * t); }, 0, 1);
}
void PeakAtEnd(benchmark::State& state) {
    // The peak is at the left end, t = 0, with height 1e6 and half-width 1e-3.
    RunIntegral(
        state, [](Real t) { return 1 / (1e-6L + t * t); }, 0, 1);
}
void SharpPeakAtEnd(benchmark::State& state) {
    // Here the peak at t = 0 has height 1e12 and half-width 1e-6, a thousand times narrower than
    // in PeakAtEnd.
    RunIntegral(
        state, [](Real t) { return 1 / (1e-12L + t * t); }, 0, 1);
}
void NarrowGaussian(benchmark::State& state) {
    // The Gaussian is centred at 0.3 with standard deviation 1/√(2e4) ≈ 0.007, so nearly all of
    // its area lies in [0.28, 0.32].
    RunIntegral(
        state, [](Real t) { return std::exp(-1e4L * (t - 0.3L) * (t - 0.3L)); }, 0, 1);
}

BENCHMARK(SmoothExp)->Unit(benchmark::kMicrosecond);
BENCHMARK(SmoothSine)->Unit(benchmark::kMicrosecond);
BENCHMARK(SmoothRational)->Unit(benchmark::kMicrosecond);
BENCHMARK(Oscillating)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeakAtEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(SharpPeakAtEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(NarrowGaussian)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
