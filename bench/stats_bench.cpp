// Statistics over a full data buffer (65535 points): the parameter pass, a
// degree-9 regression, and spl evaluations with the cache held by a
// computation bracket (and, for comparison, rebuilt at every call).
#include <benchmark/benchmark.h>

#include <random>

#include "data/d_comput.h"
#include "data/d_interp.h"
#include "data/d_regress.h"
#include "data/d_stat.h"
#include "data/d_statvar.h"
#include "data/d_xybuf.h"

namespace {

using qc::BufMode;
using qc::CT_XYBuf;
using qc::Real;

// Noisy points of a smooth curve at random abscissas in [-1, 1].
void FillNoisy(CT_XYBuf& buffer) {
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> uniform(-1, 1);
    std::normal_distribution<double> noise(0, 0.01);
    buffer.SetMode(BufMode::XY, true);
    for (int i = 0; i < CT_XYBuf::kMaxCapacity; ++i) {
        const Real x = uniform(random);
        buffer.Append(x, 1 + x - 3 * x * x * x + 0.5L * x * x * x * x * x * x * x + noise(random));
    }
}

void StatisticsPass(benchmark::State& state) {
    CT_XYBuf buffer;
    FillNoisy(buffer);
    qc::StatVariableTable vars;
    for (auto _ : state) {
        buffer.SetStatsValid(false);  // force the pass over all points
        qc::SampleParameters(buffer, vars);
        benchmark::DoNotOptimize(vars.Get(qc::kVarCV));
    }
    state.SetItemsProcessed(state.iterations() * buffer.Count());
}
BENCHMARK(StatisticsPass)->Unit(benchmark::kMicrosecond);

void RegressionDegree9(benchmark::State& state) {
    CT_XYBuf buffer;
    FillNoisy(buffer);
    qc::StatVariableTable vars;
    qc::RegressionPolynomial regression;
    for (auto _ : state) {
        buffer.SetStatsValid(false);  // the whole command: parameters first
        const qc::PolynomialFit fit = qc::PolynomialRegression(buffer, 9, vars, regression);
        benchmark::DoNotOptimize(fit.meanSquaredDeviation);
    }
    state.SetItemsProcessed(state.iterations() * buffer.Count());
}
BENCHMARK(RegressionDegree9)->Unit(benchmark::kMillisecond);

// 10000 spl calls inside one computation: the table is built by the first.
void SplineInComputation(benchmark::State& state) {
    CT_XYBuf buffer;
    FillNoisy(buffer);
    qc::TC_Spline spline(buffer);
    for (auto _ : state) {
        qc::ComputationBracket computation;
        Real sum = 0;
        for (int i = 0; i < 10000; ++i)
            sum += spline.SplineInterpolate(-1 + i * 2.0L / 10000);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(SplineInComputation)->Unit(benchmark::kMillisecond);

// Outside a computation each call builds the table again.
void SplineOutsideComputation(benchmark::State& state) {
    CT_XYBuf buffer;
    FillNoisy(buffer);
    qc::TC_Spline spline(buffer);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline.SplineInterpolate(-1 + (i++ % 10000) * 2.0L / 10000));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SplineOutsideComputation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
