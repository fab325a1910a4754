/*
 * Computes the sample parameters from the buffer's sums and builds the histogram, writing the
 * results to the calculator variables. SampleParameters clears every statistical variable before
 * any Set. Its Set order matters because an error stops it partway, leaving earlier values set.
 * HistogramAction chains SampleParameters, the limits box and BuildHistogram.
 */
#include "data/d_stat.h"

#include <algorithm>
#include <cmath>

#include "data/d_fpcheck.h"
#include "data/d_xyacc.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

// (sum of squares - sum·sum / n) / (n - 1), the sample (co)variance.
Real SampleVariance(Real sumOfProducts, Real sumA, Real sumB, Real n) {
    // For the values 1, 2, 3: 14 - 6·6/3 = 2, and 2/(3 - 1) gives a variance of 1.
    const Real centred = sumOfProducts - CheckedFinite(sumA * sumB) / n;
    return CheckedFinite(CheckedQuotient(centred, n - 1));
}

}  // namespace

void SampleParameters(CT_XYBuf& buffer, StatVariables& variables) {
    // Clearing first means a failure partway leaves only values from this run.
    for (int code = kFirstStatVar; code <= kLastStatVar; ++code)
        variables.Kill(code);
    buffer.ComputeStats();

    const Real n = buffer.Count();
    variables.Set(kVarNN, n);
    // With no points, 0/0 raises the invalid operation here.
    variables.Set(kVarMX, CheckedQuotient(buffer.SumX(), n));
    variables.Set(kVarX1, buffer.MinX());
    variables.Set(kVarX2, buffer.MaxX());
    // Cancellation can leave a variance of equal values a few units below 0;
    // its root would be undefined.
    const Real vx =
        std::max<Real>(SampleVariance(buffer.SumX2(), buffer.SumX(), buffer.SumX(), n), 0);
    variables.Set(kVarVX, vx);
    variables.Set(kVarSX, std::sqrt(vx));
    // X mode stops after the X parameters.
    if (buffer.Mode() != BufMode::XY) return;

    variables.Set(kVarMY, CheckedQuotient(buffer.SumY(), n));
    variables.Set(kVarY1, buffer.MinY());
    variables.Set(kVarY2, buffer.MaxY());
    const Real vy =
        std::max<Real>(SampleVariance(buffer.SumY2(), buffer.SumY(), buffer.SumY(), n), 0);
    variables.Set(kVarVY, vy);
    variables.Set(kVarSY, std::sqrt(vy));
    // The covariance is not clamped, since it may rightly be negative.
    variables.Set(kVarCV, SampleVariance(buffer.SumXY(), buffer.SumX(), buffer.SumY(), n));
}

bool ComputeParameters(CT_XYBuf& buffer, StatVariables& variables,
                       const ShowErrorFunction& showError) {
    try {
        SampleParameters(buffer, variables);
        return true;
    } catch (const Error& e) {
        if (showError) showError(e.what());
        return false;
    }
}

void BuildHistogram(TC_Histog& histogram, const CT_XYBuf& buffer, StatVariables& variables,
                    const HistogramLimits& limits) {
    // Out-of-range counts are refused by SetHistogramLimits; clamping first
    // keeps the conversion defined for any typed value.
    const Real bins = std::nearbyint(limits.bins);
    const int binCount =
        std::isfinite(bins) ? static_cast<int>(std::clamp<Real>(bins, -1, 1000)) : -1;
    histogram.SetHistogramLimits(limits.lower, limits.upper, binCount);
    histogram.CountHistogram(XYBufPoints(buffer));
    variables.Set(kVarH1, histogram.Lower());
    variables.Set(kVarH2, histogram.Upper());
    variables.Set(kVarDH, histogram.BinWidth());
    variables.Set(kVarNH, histogram.BinCount());
}

void HistogramAction(TC_Histog& histogram, CT_XYBuf& buffer, StatVariables& variables,
                     StatsPrompts& prompts) {
    SampleParameters(buffer, variables);
    const std::optional<HistogramLimits> limits = prompts.AskHistogramLimits();
    // By this point the sample parameters have already been set, and Cancel leaves them in place.
    if (!limits) throw Abort();
    BuildHistogram(histogram, buffer, variables, *limits);
}

}  // namespace qc
