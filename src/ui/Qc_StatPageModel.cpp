/*
 * Turns the data buffer's mode and count into the statistics page's captions, hints and enabled
 * states, builds its menu items, checks the size and mode commands, and runs its computations on
 * the shared Workspace. StatCommands reads and writes the workspace's data, statVars and
 * regression. Goodness and Fit prepare f(t) from the line with slot::PrepareFt before building the
 * goodness context. Histogram and that context both use the kept histogram_. Both tests then
 * update what "?" shows through RecordInfo.
 */
#include "ui/Qc_StatPageModel.h"

#include "engine/Qc_token.h"
#include "ui/Qc_Workspace.h"

namespace qc {

StatButtonStates StatButtons(const CT_XYBuf& buffer) {
    const bool xy = buffer.Mode() == BufMode::XY;
    const int count = buffer.Count();
    StatButtonStates states;
    states.countCaption = std::to_string(count);
    states.modeCaption = xy ? "XY" : "X";
    states.histogCaption = xy ? "Regr" : "Histog";
    states.histogHint = xy ? "Polynomial Regression" : "Draw histogram";
    states.evalHint =
        xy ? "Compute X or Y data in buffer as f(t)" : "Compute X data in buffer as f(t)";
    // Eval needs one point, Histog two. Param needs two points and stays disabled once the buffer
    // marks its statistics valid, so two points whose parameters are already computed leave it
    // off.
    states.evalEnabled = count > 0;
    states.histogEnabled = count > 1;
    states.paramEnabled = count >= 2 && !buffer.StatsValid();
    return states;
}

// ---- Menus --------------------------------------------------------------------

std::vector<ComputeItem> ComputeMenu(BufMode mode) {
    // The X items are always offered; the Y items only in XY mode, because filling Y requires that
    // mode.
    std::vector<ComputeItem> items = {{"All &X", Column::X, true}, {"&Bad X", Column::X, false}};
    if (mode == BufMode::XY) {
        items.push_back({"All &Y", Column::Y, true});
        items.push_back({"Ba&d Y", Column::Y, false});
    }
    return items;
}

std::vector<std::string> RegressionMenu(int pointCount) {
    std::vector<std::string> items;
    const int count = RegressionMenuItemCount(pointCount);
    for (int item = 0; item < count; ++item)
        items.push_back(RegressionMenuItem(item));
    return items;
}

std::vector<TestItem> TestMenu(BufMode mode) {
    std::vector<TestItem> items;
    for (const GoodnessTest test : TestsOffered(mode))
        items.push_back({TestMenuItem(test), test});
    return items;
}

// ---- Size and mode --------------------------------------------------------------

SizeCheck CheckDataSize(long long count, int capacity) {
    // The count arrives as long long, so a typed value too large for int still compares:
    // 3000000000 exceeds any int capacity and gives kNoRoom, not an overflow. Negative values are
    // rejected before capacity is checked.
    if (count < 0) return SizeCheck::kIllegal;
    if (count > capacity) return SizeCheck::kNoRoom;
    return SizeCheck::kAccept;
}

BufMode OtherMode(BufMode mode) {
    return mode == BufMode::X ? BufMode::XY : BufMode::X;
}

std::optional<std::string> ModeSwitchQuestion(const CT_XYBuf& buffer) {
    // An empty buffer gets no question and switches at once. Otherwise the question names the mode
    // being switched to, not the current one.
    if (buffer.Count() == 0) return std::nullopt;
    return OtherMode(buffer.Mode()) == BufMode::XY
               ? "Do you wish to clear the data buffer|when switching to the XY mode?"
               : "Do you wish to clear the data buffer|when switching to the X mode?";
}

// ---- Commands ---------------------------------------------------------------------

int FitParameterCount(const Expression& line, const EvalEnv& env) {
    // A copy: the line keeps t as the variable t.
    CompiledBlock block = line.Block();
    block.ReplaceCode(tk::kT, tk::kParamT);
    // Bind collects in used every code the copied block reads, including through user functions.
    CodeSet used;
    block.Bind(env, CodeSet{}, used);
    int highest = 0;
    // Finds the highest vk read. If the line reads v1 and v3, highest becomes 3, and the loop
    // below finds v2 unread and raises "Too few of v1..v9 used".
    for (int k = 1; k <= kFitParameters; ++k) {
        if (used.test(static_cast<std::size_t>(kVarV1 + k - 1))) highest = k;
    }
    if (highest == 0) throw Error("v1..v9 have to be used here");
    for (int k = 1; k < highest; ++k) {
        if (!used.test(static_cast<std::size_t>(kVarV1 + k - 1))) {
            throw Error("Too few of v1..v9 used");
        }
    }
    return highest;
}

void StatCommands::ComputeColumn(Expression& line, Column column, bool all, const Poll& poll) {
    CT_XYBuf& data = work_.data;
    // A Y column makes the buffer check for XY mode before anything is computed.
    if (column == Column::Y) data.CheckMode(BufMode::XY);
    slot::PrepareFt(line, false, work_.calc.Env());
    const bool complete =
        data.FillFromExpression([](Real t) { return slot::Ft(t); }, column, poll, all);
    if (!complete) throw Error(kSomePointsMessage);
}

void StatCommands::Parameters() {
    SampleParameters(work_.data, work_.statVars);
}

void StatCommands::Histogram(StatsPrompts& prompts) {
    HistogramAction(histogram_, work_.data, work_.statVars, prompts);
}

PolynomialFit StatCommands::Regression(int degree) {
    // The menu offers a degree only when the points allow it.
    if (degree < 0 || degree + 1 >= RegressionMenuItemCount(work_.data.Count())) {
        throw Error(kTooFewPointsMessage);
    }
    return PolynomialRegression(work_.data, degree, work_.statVars, work_.regression);
}

GoodnessContext StatCommands::Context(StatsPrompts& prompts, const Poll& poll) {
    // f(t) is read through slot::Ft, so this context is valid only after PrepareFt has prepared
    // the line.
    return GoodnessContext{
        [](Real t) { return slot::Ft(t); }, work_.data, work_.statVars, histogram_, prompts, poll};
}

void StatCommands::RecordInfo(GoodnessTest test, bool fit, int effectiveBins) {
    // Any test other than chi-square clears the info, which disables "?".
    if (test != GoodnessTest::ChiSquare) {
        info_.reset();
        return;
    }
    info_ = SupplementaryInfo{fit ? kChiSquareFitTitle : kChiSquareGoodTitle, kEffectiveBinsLabel,
                              effectiveBins};
}

GoodnessResult StatCommands::Goodness(GoodnessTest test, Expression& line, StatsPrompts& prompts,
                                      const Poll& poll) {
    slot::PrepareFt(line, false, work_.calc.Env());
    GoodnessResult result;
    try {
        result = GoodnessTestAction(test, Context(prompts, poll));
    } catch (const Bad_Args& e) {
        // The density left the range it may take, or the bins expect too
        // little: the criterion has no value.
        throw Error(e.what());
    }
    // Goodness always records with fit false, so it shows the goodness title, not the fit title.
    RecordInfo(test, false, result.effectiveBins);
    return result;
}

FitResult StatCommands::Fit(GoodnessTest test, Expression& line, StatsPrompts& prompts,
                            const Poll& poll, const ExtremumProgress& progress) {
    // The line is compiled first because FitParameterCount reads its compiled block. A line
    // without valid parameters fails before PrepareFt or any fitting starts.
    line.Compile();
    const int parameterCount = FitParameterCount(line, work_.calc.Env());
    slot::PrepareFt(line, false, work_.calc.Env());
    FitResult result;
    try {
        result = FitAction(test, parameterCount, Context(prompts, poll), progress);
    } catch (const Bad_Args& e) {
        throw Error(e.what());
    }
    // A fit that neither succeeded nor kept a partial result leaves the previous "?" information
    // unchanged.
    if (result.succeeded || result.keptPartial) RecordInfo(test, true, result.effectiveBins);
    return result;
}

}  // namespace qc
