// The goodness test (Good) and the fit (Fit) of the statistics page without
// their drawing: a criterion of d_goodfit.h between the data buffer and the
// current expression f(t), and its minimum over the expression's parameters
// v1..vk by the simplex search. Questions go through StatsPrompts; the
// calculator result (t) is left to the caller, which receives the value.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/d_stat.h"
#include "data/d_statvar.h"
#include "data/d_xybuf.h"
#include "graphics/d_histog.h"
#include "mathlib/D_Solve.h"
#include "numeric/D_Error.h"
#include "numeric/D_Real.h"

namespace qc {

inline constexpr const char* kNotNormalizedQuestion =
    "This does not seem to be a normalized distribution|density function. Do you still wish to "
    "continue?";
inline constexpr const char* kKeepPartialQuestion = "Do you want to keep the partial results?";
inline constexpr const char* kDrawFitQuestion = "Would you like to draw the data and the fit?";
// The supplementary-information window after a chi-square test or fit.
inline constexpr const char* kChiSquareFitTitle = " Chi-square histogram fit";
inline constexpr const char* kChiSquareGoodTitle = " Goodness: Sum chi-square";
inline constexpr const char* kEffectiveBinsLabel = "Effective number of histogram bins:";

enum class GoodnessTest {
    ChiSquare = 1,           // X mode
    LogLikelihood = 2,       // X mode
    SquaredDeviations = 3,   // X-Y mode
    AbsoluteDeviations = 4,  // X-Y mode
};

// The mode a test needs, and its menu item ("&Chi Square", ...).
BufMode TestMode(GoodnessTest test);
std::string TestMenuItem(GoodnessTest test);
// The tests the menu offers in a mode: 1 and 2 in X mode, 3 and 4 in X-Y.
std::vector<GoodnessTest> TestsOffered(BufMode mode);

struct GoodnessResult {
    Real value;             // the criterion: the new calculator result
    int effectiveBins = 0;  // chi-square only: for the "?" window
};

// Everything a test reads.
struct GoodnessContext {
    std::function<Real(Real)> f;  // the current expression as a function of t
    CT_XYBuf& buffer;
    StatVariables& variables;
    TC_Histog& histogram;
    StatsPrompts& prompts;
    Poll poll;  // between evaluations of f
};

// Good: "Wrong Data Buffer mode" unless the buffer is in the test's mode.
// The chi-square test first builds the histogram (parameters, limits box).
// Both density tests then check the density's mass around mx ± 2·sx (the
// values those variables hold; "Variable @ not set" when undefined) and ask
// kNotNormalizedQuestion when it is off; No ends with the silent Abort.
// Errors propagate.
GoodnessResult GoodnessTestAction(GoodnessTest test, const GoodnessContext& context);

struct FitResult {
    bool succeeded = false;    // false: an error was shown and the question asked
    bool keptPartial = false;  // after a failure: Yes to kKeepPartialQuestion
    Real value = 0;            // the criterion at the minimum (on success)
    int effectiveBins = 0;     // chi-square: at the smallest value met
};

// Fit over v1..vk (k from the caller's parameter check, 1..9, else
// Arg_Error): v(k+1)..v9 are cleared, v1..vk must hold starting values
// ("Variable @ not set"). The preparations of GoodnessTestAction run once
// (histogram and mass check at the starting values, with their errors and
// Abort propagating); then the simplex search minimises the criterion, with
// both tolerances at the working accuracy, writing each trial vector to
// v1..vk before computing it. On success v1..vk hold the minimum. On failure
// (any error of the search, or the silent Abort) v1..vk hold the point
// reached, the error is shown (not for Abort) and kKeepPartialQuestion
// asked: No restores v1..vk as they were before.
FitResult FitAction(GoodnessTest test, int parameterCount, const GoodnessContext& context,
                    const ExtremumProgress& progress = {});

}  // namespace qc
