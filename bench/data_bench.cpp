// Data buffer at full capacity: sorting random, sorted and reversed points,
// and reading and writing a point file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

#include "data/d_xybuf.h"

namespace {

using qc::BufMode;
using qc::CT_XYBuf;
using qc::Real;

enum Order { kRandom, kSorted, kReversed };

// Seed 12345 is fixed, so every run and all three orders draw the same kMaxCapacity numbers in
// [-1e6, 1e6). The sorted and reversed orders sort that same draw in ascending or descending
// order.
std::vector<Real> Values(Order order) {
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> uniform(-1e6, 1e6);
    std::vector<Real> values(CT_XYBuf::kMaxCapacity);
    for (Real& v : values)
        v = uniform(random);
    if (order == kSorted) std::sort(values.begin(), values.end());
    if (order == kReversed) std::sort(values.begin(), values.end(), std::greater<>());
    return values;
}

// Clear comes first so that each refill starts from an empty buffer. Each y is the point's
// original index, so after a sort the y column shows where each point came from.
void Fill(CT_XYBuf& buffer, const std::vector<Real>& values) {
    buffer.Clear();
    for (std::size_t i = 0; i < values.size(); ++i)
        buffer.Append(values[i], static_cast<Real>(i));
}

void SortByX(benchmark::State& state) {
    const std::vector<Real> values = Values(static_cast<Order>(state.range(0)));
    CT_XYBuf buffer;
    buffer.SetMode(BufMode::XY, true);
    for (auto _ : state) {
        // The refill runs with the timer paused and is repeated every iteration; without it, every
        // sort after the first would see data that is already sorted.
        state.PauseTiming();
        Fill(buffer, values);
        state.ResumeTiming();
        buffer.Sort(false);
        // Reading back a coordinate keeps the sort's result observed, so it cannot be optimised
        // away.
        benchmark::DoNotOptimize(buffer.GetX(1));
    }
    // Items are counted as points sorted, all kMaxCapacity of them in each iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(SortByX)->Arg(kRandom)->Arg(kSorted)->Arg(kReversed)->Unit(benchmark::kMillisecond);

void WritePointFile(benchmark::State& state) {
    CT_XYBuf buffer;
    buffer.SetMode(BufMode::XY, true);
    Fill(buffer, Values(kRandom));
    for (auto _ : state) {
        std::ostringstream out;
        buffer.WriteText(out);
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(WritePointFile)->Unit(benchmark::kMillisecond);

void ReadPointFile(benchmark::State& state) {
    CT_XYBuf buffer;
    buffer.SetMode(BufMode::XY, true);
    Fill(buffer, Values(kRandom));
    // The text is written once, before timing starts, so the loop measures only reading it.
    std::ostringstream out;
    buffer.WriteText(out);
    const std::string text = out.str();
    for (auto _ : state) {
        // The buffer is cleared before each read so that every iteration parses into an empty
        // buffer.
        buffer.Clear();
        std::istringstream in(text);
        buffer.ReadText(in, 1, 2);
        benchmark::DoNotOptimize(buffer.Count());
    }
}
BENCHMARK(ReadPointFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
