// Number texts on the paths that write many values: data files and grids
// (compact form), the result panel (default format) and file reading (parse).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "numeric/D_Format.h"

namespace {

std::vector<qc::Real> SomeValues() {
    std::mt19937_64 random(1);
    std::vector<qc::Real> values;
    for (int i = 0; i < 1024; ++i) {
        // Setting the top bit puts the significand in [2^63, 2^64). The ldexp with exponent − 63
        // then gives a positive value in [2^e, 2^(e+1)) for e in [−40, 39]; for example,
        // significand 2^63 with exponent 0 gives 1.
        const auto significand = random() | (1ULL << 63);
        const int exponent = static_cast<int>(random() % 80) - 40;
        values.push_back(std::ldexp(static_cast<qc::Real>(significand), exponent - 63));
    }
    return values;
}

void BM_Compact(benchmark::State& state) {
    const auto values = SomeValues();
    std::size_t i = 0;
    // i++ modulo the vector size cycles through the 1024 values, so each iteration formats a
    // different magnitude.
    for (auto _ : state)
        benchmark::DoNotOptimize(qc::Compact(0, values[i++ % values.size()]));
}
BENCHMARK(BM_Compact);

void BM_FormatDefault(benchmark::State& state) {
    const auto values = SomeValues();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(qc::FormatDefault(values[i++ % values.size()]));
}
BENCHMARK(BM_FormatDefault);

void BM_Parse(benchmark::State& state) {
    std::vector<std::string> texts;
    // The texts to parse are made by Compact before timing starts, so the loop measures reading
    // exactly what the compact writer produces.
    for (qc::Real x : SomeValues())
        texts.push_back(qc::Compact(0, x));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(qc::Parse(texts[i++ % texts.size()]));
}
BENCHMARK(BM_Parse);

}  // namespace

BENCHMARK_MAIN();
