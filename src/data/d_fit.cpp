/*
 * Runs the goodness test and the fit of the statistics page. Prepare does the work needed once per
 * command: the mode check, the histogram for chi-square, and the density mass check with its
 * question. Criterion then computes one criterion value from the shared context. FitAction wraps
 * Criterion in an objective that the simplex search minimises. The fit parameters live in the
 * context's StatVariables, and each trial is written there before the criterion evaluates f. After
 * the search those variables hold the minimum, the point reached, or the saved starting values,
 * depending on the outcome and the user's answer.
 */
#include "data/d_fit.h"

#include <array>
#include <limits>

#include "data/d_goodfit.h"
#include "numeric/D_Format.h"

namespace qc {
namespace {

// The undefined case raises "Variable @ not set" with the code substituted for @.
Real RequireVariable(const StatVariables& variables, int code) {
    const std::optional<Real> value = variables.Get(code);
    if (!value) throw Token_Error("Variable @ not set", code);
    return *value;
}

bool IsDensityTest(GoodnessTest test) {
    return test == GoodnessTest::ChiSquare || test == GoodnessTest::LogLikelihood;
}

// Everything before the criterion itself; runs once per command.
void Prepare(GoodnessTest test, const GoodnessContext& context) {
    // The mode check comes first, so a wrong buffer fails before the histogram box is shown.
    context.buffer.CheckMode(TestMode(test));
    if (test == GoodnessTest::ChiSquare) {
        HistogramAction(context.histogram, context.buffer, context.variables, context.prompts);
    }
    if (IsDensityTest(test)) {
        // For chi-square, HistogramAction has just recomputed mx and sx through SampleParameters.
        // For log-likelihood they must already hold values.
        const Real mean = RequireVariable(context.variables, kVarMX);
        const Real deviation = RequireVariable(context.variables, kVarSX);
        const Real mass = DensityMass(context.f, mean, deviation, context.poll);
        // The question is asked only when the mass is off. No ends with the silent Abort, and Yes
        // lets the command go on.
        if (DensityMassSuspicious(mass) && !context.prompts.AskYesNo(kNotNormalizedQuestion)) {
            throw Abort();
        }
    }
}

GoodnessResult Criterion(GoodnessTest test, const GoodnessContext& context) {
    switch (test) {
        case GoodnessTest::ChiSquare: {
            // Chi-square reads the histogram built by Prepare, not the buffer, so Prepare must run
            // before the first Criterion call.
            const ChiSquare chi = ChiSquarePerBin(context.f, context.histogram, context.poll);
            return {chi.perBin, chi.effectiveBins};
        }
        case GoodnessTest::LogLikelihood:
            return {MeanNegativeLogLikelihood(context.f, context.buffer, context.poll)};
        case GoodnessTest::SquaredDeviations:
            return {MeanSquaredDeviation(context.f, context.buffer, context.poll)};
        case GoodnessTest::AbsoluteDeviations:
            return {MeanAbsoluteDeviation(context.f, context.buffer, context.poll)};
    }
    // Reached only for a value outside the four enumerators, such as a cast integer.
    throw Arg_Error();
}

// values[j] goes to the variable j places after v1, so the first value goes to v1. Variables past
// the span's length are left untouched.
void StoreParameters(StatVariables& variables, std::span<const Real> values) {
    for (std::size_t j = 0; j < values.size(); ++j)
        variables.Set(kVarV1 + static_cast<int>(j), values[j]);
}

}  // namespace

BufMode TestMode(GoodnessTest test) {
    return IsDensityTest(test) ? BufMode::X : BufMode::XY;
}

std::string TestMenuItem(GoodnessTest test) {
    switch (test) {
        case GoodnessTest::ChiSquare:
            return "&Chi Square";
        case GoodnessTest::LogLikelihood:
            return "&Log Likelihood";
        case GoodnessTest::SquaredDeviations:
            return "&Squared Deviations";
        case GoodnessTest::AbsoluteDeviations:
            return "&Absolute Deviations";
    }
    throw Arg_Error();
}

std::vector<GoodnessTest> TestsOffered(BufMode mode) {
    if (mode == BufMode::X) return {GoodnessTest::ChiSquare, GoodnessTest::LogLikelihood};
    return {GoodnessTest::SquaredDeviations, GoodnessTest::AbsoluteDeviations};
}

GoodnessResult GoodnessTestAction(GoodnessTest test, const GoodnessContext& context) {
    Prepare(test, context);
    return Criterion(test, context);
}

FitResult FitAction(GoodnessTest test, int parameterCount, const GoodnessContext& context,
                    const ExtremumProgress& progress) {
    // The range is checked before any variable is cleared or read.
    if (parameterCount < 1 || parameterCount > kFitParameters) throw Arg_Error();
    StatVariables& variables = context.variables;
    // With parameterCount 3, this clears v4 and every later fit variable, so f cannot see stale
    // higher parameters.
    for (int j = parameterCount + 1; j <= kFitParameters; ++j)
        variables.Kill(kVarV1 + j - 1);
    // The starting values are saved before Prepare so that a No to kKeepPartialQuestion can
    // restore them. An undefined start raises an error here, before any work is done.
    std::array<Real, kFitParameters> backup{};
    for (int j = 1; j <= parameterCount; ++j)
        backup[j - 1] = RequireVariable(variables, kVarV1 + j - 1);
    Prepare(test, context);

    std::array<Real, kFitParameters> point = backup;
    const std::span<Real> parameters(point.data(), static_cast<std::size_t>(parameterCount));
    // The lowest criterion seen over all trials, so that the reported effectiveBins belongs to it.
    // Non-chi-square tests leave the bins at 0.
    Real smallest = std::numeric_limits<Real>::infinity();
    int smallestBins = 0;
    // The trial is stored before Criterion runs, because f reads its parameters from the
    // variables. Capturing by reference lets smallest and smallestBins carry over from call to
    // call.
    const auto objective = [&](std::span<const Real> trial) {
        StoreParameters(variables, trial);
        const GoodnessResult r = Criterion(test, context);
        if (r.value < smallest) {
            smallest = r.value;
            smallestBins = r.effectiveBins;
        }
        return r.value;
    };

    FitResult result;
    try {
        // The search works on parameters, a view over point. The stores below read whatever the
        // search left there.
        result.value =
            FindMinimum(objective, parameters, WorkingAccuracy(), WorkingAccuracy(), progress);
        // The last objective call may have been for a trial other than the minimum, so the minimum
        // is written back.
        StoreParameters(variables, parameters);
        result.succeeded = true;
        result.effectiveBins = smallestBins;
        return result;
    } catch (const Abort&) {
        // Interrupted by the user: nothing to show, but the point reached may
        // be worth keeping.
    } catch (const Error& e) {
        // The point reached is stored before the message is shown.
        StoreParameters(variables, parameters);
        context.prompts.ShowError(e.what());
    }
    // The point is also stored on the Abort path, which skipped the Error handler.
    StoreParameters(variables, parameters);  // also after an interruption
    result.effectiveBins = smallestBins;
    // This is asked after an Abort as well as after a shown error.
    result.keptPartial = context.prompts.AskYesNo(kKeepPartialQuestion);
    if (!result.keptPartial) {
        // Only the first parameterCount variables are restored. The higher ones stay cleared.
        StoreParameters(variables, std::span<const Real>(backup.data(), parameters.size()));
    }
    return result;
}

}  // namespace qc
