// The sample parameters of the data buffer (nn mx sx vx x1 x2, and in X-Y
// mode my sy vy y1 y2 cv) and the histogram counts with their parameters
// (h1 h2 dh nh), written to the calculator variables.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/d_statvar.h"
#include "data/d_xybuf.h"
#include "graphics/d_histog.h"
#include "numeric/D_Real.h"

namespace qc {

// Shows a message in the error window.
using ShowErrorFunction = std::function<void(const std::string& message)>;

// The values of the "Histogram Limits" box; the bin count as typed.
struct HistogramLimits {
    Real lower;
    Real upper;
    Real bins;
};

// The questions a statistics command asks in windows.
class StatsPrompts {
  public:
    virtual ~StatsPrompts() = default;
    // The "Histogram Limits" box; nothing when it is cancelled.
    virtual std::optional<HistogramLimits> AskHistogramLimits() = 0;
    // A question with Yes and No buttons ("|" separates lines); true for Yes.
    virtual bool AskYesNo(const std::string& question) = 0;
    // Shows the message in the error window.
    virtual void ShowError(const std::string& message) = 0;
};

// Clears every statistical variable (nn .. nh), runs the buffer's statistics
// pass and sets the parameters in the order nn mx x1 x2 vx sx, then my y1 y2
// vy sy cv in X-Y mode. Means divide by n, variances and the covariance by
// n - 1. An error (a bad point, fewer than two points, overflow) is raised
// as it happens: the variables set before it keep their values, the rest
// stay undefined. A variance that rounding makes slightly negative is 0.
void SampleParameters(CT_XYBuf& buffer, StatVariables& variables);

// SampleParameters that shows its error and returns false instead.
bool ComputeParameters(CT_XYBuf& buffer, StatVariables& variables,
                       const ShowErrorFunction& showError);

// Sets the limits (the bin count rounded to the nearest whole number), counts
// the buffer's good X values and sets h1 h2 dh nh. "Wrong histogram limits"
// unless upper > lower and the bin count lies in 2..256; "No data in
// histogram" when no value falls in a bin.
void BuildHistogram(TC_Histog& histogram, const CT_XYBuf& buffer, StatVariables& variables,
                    const HistogramLimits& limits);

// The histogram command without the drawing: SampleParameters, the limits
// box (Cancel ends with the silent Abort), then BuildHistogram.
void HistogramAction(TC_Histog& histogram, CT_XYBuf& buffer, StatVariables& variables,
                     StatsPrompts& prompts);

}  // namespace qc
