// f(t) evaluations per second through the function slot, side by side with
// muParser (double) and hand-written long double code, for six expressions.
// t changes at every call, running through a fixed table of values in
// [-2, 2) that all three share. Compare the engine with the hand-written code
// by the ratio of their times within one run.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/Qc_Expr.h"
#include "engine/qc_vars.h"

namespace {

using qc::Real;

constexpr std::size_t kPoints = 1024;

std::array<Real, kPoints> MakeArguments() {
    std::array<Real, kPoints> t{};
    for (std::size_t i = 0; i < kPoints; ++i) {
        // A stride coprime to the table size visits both signs in a scattered order.
        t[i] = -2.0L + 4.0L * static_cast<Real>((i * 389) % kPoints) / kPoints + 1e-3L;
    }
    return t;
}

const std::array<Real, kPoints> kArguments = MakeArguments();

inline Real Fa(Real t) {
    return t * t + 1;
}
inline Real Fb(Real t) {
    const Real a = Fa(t);
    return std::sqrt(1 + a * a);
}

// The hand-written forms, as a programmer would write them in C++.
Real HandE1(Real t) {
    const Real t2 = t * t;
    return 3.5L * t2 * t2 - 2 * t2 * t + t2 - 7 * t + 1.25L;
}
Real HandE2(Real t) {
    const Real t2 = t * t;
    return std::sin(t) * std::exp(-t2 / 2) + std::cos(2 * t) / (1 + t2);
}
Real HandE3(Real t) {
    return t + 2 * t + 3 * t + 4 * t + 5 * t + 6 * t + 7 * t + 8 * t + 9 * t + 10 * t + 11 * t +
           12 * t + 13 * t + 14 * t + 15 * t + 16 * t + 17 * t + 18 * t + 19 * t + 20 * t;
}
Real HandE4(Real t) {
    return t > 0 ? std::sqrt(t) : -t;
}
Real HandE5(Real t) {
    const Real a = t * t + 1;
    return std::sqrt(1 + a * a) * std::log(1 + t * t);
}
Real HandE6(Real t) {
    return Fb(t) * std::log(Fa(t));
}

struct Case {
    const char* engine;    // expression line (Windows-1252)
    const char* muparser;  // the same for muParser
};

const std::array<Case, 6> kCases{{
    {"3.5t^4-2t^3+t^2-7t+1.25", "3.5*t^4-2*t^3+t^2-7*t+1.25"},
    {"sin t\xD7"
     "exp(-t\xB2/2)+cos(2t)/(1+t\xB2)",
     "sin(t)*exp(-t^2/2)+cos(2*t)/(1+t^2)"},
    {"t+2t+3t+4t+5t+6t+7t+8t+9t+10t+11t+12t+13t+14t+15t+16t+17t+18t+19t+20t",
     "t+2*t+3*t+4*t+5*t+6*t+7*t+8*t+9*t+10*t+11*t+12*t+13*t+14*t+15*t+16*t+17*t+18*t+19*t+20*t"},
    {"ifp(t,sqr t,-t)", "t>0 ? sqrt(t) : -t"},
    {"sqr(1+(t\xB2+1)^2)\xD7ln(1+t\xB2)", "sqrt(1+(t^2+1)^2)*ln(1+t^2)"},
    {"fb(t)\xD7ln(fa(t))", "sqrt(1+(t^2+1)^2)*ln(t^2+1)"},
}};

// The calculator state with the user functions fa and fb of the sixth case.
struct Engine {
    qc::CTVars vars;
    qc::CalcState calc{vars};

    Engine() {
        Define(1, "fa", "t\xB2+1");
        Define(2, "fb", "sqr(1+sq(fa(t)))");
    }
    void Define(int slot, const std::string& name, const std::string& body) {
        calc.NameUserFunction(slot, name, "");
        calc.CurrentLine().LoadText(body, 0);
        calc.DefineUserFunction(slot);
    }
};

void BM_Engine(benchmark::State& state) {
    const Case& c = kCases[static_cast<std::size_t>(state.range(0))];
    static auto engine = std::make_unique<Engine>();
    qc::Expression line;
    line.LoadText(c.engine, 0);
    qc::slot::PrepareFt(line, true, engine->calc.Env());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qc::slot::Ft(kArguments[i]));
        i = (i + 1) % kPoints;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MuParser(benchmark::State& state) {
    const Case& c = kCases[static_cast<std::size_t>(state.range(0))];
    double t = 0;
    mu::Parser parser;
    parser.DefineVar("t", &t);
    parser.SetExpr(c.muparser);
    std::size_t i = 0;
    for (auto _ : state) {
        t = static_cast<double>(kArguments[i]);
        benchmark::DoNotOptimize(parser.Eval());
        i = (i + 1) % kPoints;
    }
    state.SetItemsProcessed(state.iterations());
}

template <Real (*Hand)(Real)>
void BM_Hand(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Hand(kArguments[i]));
        i = (i + 1) % kPoints;
    }
    state.SetItemsProcessed(state.iterations());
}

// Argument k of the engine and muParser runs is expression E(k+1).
BENCHMARK(BM_Engine)->DenseRange(0, 5);
BENCHMARK(BM_MuParser)->DenseRange(0, 5);
BENCHMARK_TEMPLATE(BM_Hand, HandE1);
BENCHMARK_TEMPLATE(BM_Hand, HandE2);
BENCHMARK_TEMPLATE(BM_Hand, HandE3);
BENCHMARK_TEMPLATE(BM_Hand, HandE4);
BENCHMARK_TEMPLATE(BM_Hand, HandE5);
BENCHMARK_TEMPLATE(BM_Hand, HandE6);

}  // namespace

BENCHMARK_MAIN();
