// The commands of the calculator's statistics page without the widgets: the
// captions, hints and enabled states its buttons take from the data buffer,
// the items of its menus (pCompute, pRegr, pTest), the size and mode
// commands it shares with the data editor, and the computations behind Eval,
// Param, Histog, Good and Fit with what the "?" window shows afterwards.
//
// The commands raise Error for the error window and leave the calculator
// result to the caller, which shows the value they return. Drawing is not
// done here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/d_fit.h"
#include "data/d_regress.h"
#include "data/d_stat.h"
#include "data/d_xybuf.h"
#include "engine/Qc_Expr.h"
#include "graphics/d_histog.h"
#include "numeric/D_Error.h"
#include "numeric/D_Real.h"

namespace qc {

class Workspace;

// Operation tags of the statistics page's buttons.
inline constexpr int kTagDataCount = 8;
inline constexpr int kTagDataMode = 9;
inline constexpr int kTagDataEdit = 10;
inline constexpr int kTagEval = 11;
inline constexpr int kTagParam = 12;
inline constexpr int kTagHistog = 13;
inline constexpr int kTagGood = 14;
inline constexpr int kTagFit = 15;
inline constexpr int kTagInfo = 16;

inline constexpr const char* kIllegalValueMessage = "Illegal value on input";
inline constexpr const char* kNoRoomMessage = "Not enough room in buffer";
inline constexpr const char* kSomePointsMessage = "Some points could not be computed";
inline constexpr const char* kDataSizePrompt = "nn =";

// What the buttons show for the buffer as it is.
struct StatButtonStates {
    std::string countCaption;  // the number of points
    std::string modeCaption;   // "X" or "XY"
    std::string histogCaption;
    std::string histogHint;
    std::string evalHint;
    bool evalEnabled = false;
    bool histogEnabled = false;  // Good and Fit follow it
    bool paramEnabled = false;
};
StatButtonStates StatButtons(const CT_XYBuf& buffer);

// ---- Menus --------------------------------------------------------------------

// An item of pCompute: the column it fills and whether every point is
// recomputed or only the bad ones.
struct ComputeItem {
    std::string caption;
    Column column;
    bool all;
};
// "All &X", "&Bad X", and in X-Y mode "All &Y", "Ba&d Y".
std::vector<ComputeItem> ComputeMenu(BufMode mode);

// pRegr: "&Points Only", then "&0th degree" .. for each degree the points
// allow (degree d needs d + 2 points).
std::vector<std::string> RegressionMenu(int pointCount);

// pTest: the goodness tests of the mode with their captions.
struct TestItem {
    std::string caption;
    GoodnessTest test;
};
std::vector<TestItem> TestMenu(BufMode mode);

// ---- Size and mode --------------------------------------------------------------

enum class SizeCheck { kAccept, kIllegal, kNoRoom };
// A point count typed for the size command: negative counts are illegal,
// counts above the capacity do not fit.
SizeCheck CheckDataSize(long long count, int capacity);

// The mode the mode command switches to.
BufMode OtherMode(BufMode mode);
// The question before switching a buffer that holds points (Yes clears,
// No keeps the points); nothing for an empty buffer, which switches at once.
std::optional<std::string> ModeSwitchQuestion(const CT_XYBuf& buffer);

// ---- The "?" window -----------------------------------------------------------------

struct SupplementaryInfo {
    std::string title;  // " Chi-square histogram fit" or " Goodness: Sum chi-square"
    std::string label;  // "Effective number of histogram bins:"
    int effectiveBins = 0;
};

// ---- Commands ---------------------------------------------------------------------

// The highest k of the arguments v1..vk the line reads (also through user
// functions). "v1..v9 have to be used here" when it reads none, "Too few of
// v1..v9 used" when one below vk is missing; binding raises "Variable @ not
// set" for an argument without a value. The line itself is not changed.
int FitParameterCount(const Expression& line, const EvalEnv& env);

class StatCommands {
  public:
    explicit StatCommands(Workspace& work) : work_(work) {}
    StatCommands(const StatCommands&) = delete;
    StatCommands& operator=(const StatCommands&) = delete;

    // Eval: the column as f(t) of the point index, t need not be used.
    // Points that fail become bad and end with "Some points could not be
    // computed" after all points are done.
    void ComputeColumn(Expression& line, Column column, bool all, const Poll& poll = {});

    // Param: the sample parameters (nn .. cv).
    void Parameters();

    // Histog in X mode: parameters, the limits, the counts and h1 h2 dh nh.
    // Cancelling the limits ends with the silent Abort.
    void Histogram(StatsPrompts& prompts);

    // A degree of pRegr: a0..a(degree), the polynomial kept for poly and the
    // drawing. Returns the mean squared deviation, the new result.
    PolynomialFit Regression(int degree);

    // Good: the criterion of f(t) from the line. Bad_Args (a density out of
    // its range, bins expecting too little) becomes an Error.
    GoodnessResult Goodness(GoodnessTest test, Expression& line, StatsPrompts& prompts,
                            const Poll& poll = {});
    // Fit: v1..vk of the line minimise the criterion (see FitAction).
    FitResult Fit(GoodnessTest test, Expression& line, StatsPrompts& prompts, const Poll& poll = {},
                  const ExtremumProgress& progress = {});

    // After a chi-square test or fit: what "?" shows; nothing after the
    // other tests (and before any), when "?" is disabled.
    const std::optional<SupplementaryInfo>& Info() const { return info_; }

    // The counts of the last histogram (Histog, the chi-square test).
    const TC_Histog& Histog() const { return histogram_; }

  private:
    GoodnessContext Context(StatsPrompts& prompts, const Poll& poll);
    void RecordInfo(GoodnessTest test, bool fit, int effectiveBins);

    Workspace& work_;
    TC_Histog histogram_;
    std::optional<SupplementaryInfo> info_;
};

}  // namespace qc
