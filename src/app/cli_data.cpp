// Directives of the data buffer and the statistics page: filling, loading and
// saving the points, the sample parameters, the polynomial regression, the
// histogram counts, and the goodness and fit of an expression f(t).
//
// Where the window asks a question the terminal answers it without asking:
//   - switching the mode keeps the points (X values stay, new Y are bad);
//   - loading appends to the points held (":data clear" first replaces them)
//     and reads the file in the current mode, as the data editor does;
//   - saving replaces an existing file;
//   - the histogram limits are the ones given, else the ones last used,
//     else those that Find and Round propose;
//   - a density that does not seem normalized is used anyway, after a
//     warning line;
//   - a fit that fails goes back to the arguments it started from;
//   - nothing is drawn.
// Values and limits are numbers or expressions written without blanks ("?"
// is the bad value); they are evaluated in a scratch line of this group.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/cli_session.h"
#include "app/text_codec.h"
#include "data/d_comput.h"
#include "data/d_fit.h"
#include "data/d_interp.h"
#include "data/d_regress.h"
#include "data/d_stat.h"
#include "engine/Qc_token.h"
#include "graphics/d_histog.h"
#include "graphics/d_range.h"
#include "numeric/D_File.h"
#include "numeric/D_Format.h"
#include "numeric/D_String.h"
#include "ui/Qc_MainModel.h"
#include "ui/Qc_StatPageModel.h"

namespace qc {
namespace {

constexpr const char* kDataUsage =
    "Usage: :data clear | mode x|xy | load FILE [XCOL [YCOL]] | save FILE | add X [Y]";
constexpr const char* kLoadUsage = "Usage: :data load FILE [XCOL [YCOL]]";
constexpr const char* kSaveUsage = "Usage: :data save FILE";
constexpr const char* kRegressUsage = "Usage: :regress N (N = 0..9)";
constexpr const char* kHistogramUsage = "Usage: :histogram [FROM TO BINS]";
constexpr const char* kGoodUsage = "Usage: :good chi|loglik|squares|absolute EXPR";
constexpr const char* kFitUsage = "Usage: :fit chi|loglik|squares|absolute EXPR";

// What this group keeps between directives: the histogram. Its limits record
// is the workspace's, so status files keep it as the window's.
struct DataState {
    Expression scratch;  // values of points and histogram limits
    TC_Histog histogram;
};

std::vector<std::string> SplitWords(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The first word and the trimmed text after it.
std::pair<std::string, std::string> FirstWord(const std::string& text) {
    const auto end = text.find_first_of(" \t");
    if (end == std::string::npos) return {text, ""};
    return {text.substr(0, end), TrimControl(text.substr(end))};
}

// A file name, in double quotes when it holds blanks, and the words after it.
std::pair<std::string, std::vector<std::string>> FileAndWords(const std::string& text,
                                                              const std::string& usage) {
    std::string name;
    std::string rest;
    if (!text.empty() && text.front() == '"') {
        const auto close = text.find('"', 1);
        if (close == std::string::npos) throw UsageError(usage);
        name = text.substr(1, close - 1);
        rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') throw UsageError(usage);
    } else {
        std::tie(name, rest) = FirstWord(text);
    }
    if (name.empty()) throw UsageError(usage);
    return {name, SplitWords(rest)};
}

// Messages show file names as engine text, like everything else they hold.
std::string PathInMessage(const std::string& path) {
    return "\"" + Utf8ToEngine(path) + "\"";
}

Real EvaluateValue(CliSession& session, DataState& state, const std::string& utf8Text) {
    if (utf8Text == "?") return UndefinedValue();
    const std::string text = Utf8ToEngine(utf8Text);
    state.scratch.LoadText(text, static_cast<int>(text.size()));
    session.SetCurrentLine(&state.scratch);
    const Real value = state.scratch.EvaluateLine(0, session.Work().calc.Env());
    session.SetCurrentLine(nullptr);
    return value;
}

// "NAME = value" as the variable pages show it.
void PrintVariable(CliSession& session, int code) {
    const Workspace& work = session.Work();
    session.Print(ResultPanelText(work.vars, code, work.resultFormat, work.calc.DegreeMode()));
}

// ---- :data ------------------------------------------------------------------------------------

// A column number as typed: digits only. Numbers outside 1..255 reach the
// reader, which refuses them with its own message.
int ParseColumn(const std::string& word) {
    if (word.empty() || word.size() > 5) throw UsageError(kLoadUsage);
    int column = 0;
    for (const char c : word) {
        if (!IsDigit(c)) throw UsageError(kLoadUsage);
        column = column * 10 + (c - '0');
    }
    return column;
}

void LoadPoints(CliSession& session, const std::string& arguments) {
    const auto [path, words] = FileAndWords(arguments, kLoadUsage);
    if (words.size() > 2) throw UsageError(kLoadUsage);
    const int xColumn = words.size() > 0 ? ParseColumn(words[0]) : 1;
    const int yColumn = words.size() > 1 ? ParseColumn(words[1]) : 2;
    std::error_code ec;
    std::ifstream in;
    // Only files: opening a pipe would wait for a writer.
    if (std::filesystem::is_regular_file(path, ec)) {
        in.open(std::filesystem::path(path), std::ios::binary);
    }
    if (!in.is_open()) throw Error("Cannot open file " + PathInMessage(path));
    const ComputationBracket bracket;
    session.Work().data.ReadText(in, xColumn, yColumn);
}

void SavePoints(CliSession& session, const std::string& arguments) {
    const auto [path, words] = FileAndWords(arguments, kSaveUsage);
    if (!words.empty()) throw UsageError(kSaveUsage);
    std::ostringstream text;
    session.Work().data.WriteText(text);
    try {
        WriteFileReplacing(path, text.str());
    } catch (const Error&) {
        throw Error("Error writing " + Utf8ToEngine(path));
    }
}

void SetMode(CT_XYBuf& data, const std::string& arguments) {
    if (arguments == "x" || arguments == "X") {
        data.SetMode(BufMode::X, false);
    } else if (arguments == "xy" || arguments == "XY") {
        data.SetMode(BufMode::XY, false);
    } else {
        throw UsageError("Usage: :data mode x|xy");
    }
}

void AddPoint(CliSession& session, DataState& state, const std::string& arguments) {
    CT_XYBuf& data = session.Work().data;
    const bool xy = data.Mode() == BufMode::XY;
    const std::vector<std::string> words = SplitWords(arguments);
    if (words.size() != (xy ? 2u : 1u)) {
        throw UsageError(xy ? "Usage: :data add X Y (X-Y mode)" : "Usage: :data add X (X mode)");
    }
    // Both values before the point, so a failing Y adds nothing.
    const Real x = EvaluateValue(session, state, words[0]);
    const Real y = xy ? EvaluateValue(session, state, words[1]) : UndefinedValue();
    data.Append(x, y);
}

void DataDirective(CliSession& session, DataState& state, const std::string& arguments) {
    const auto [command, rest] = FirstWord(arguments);
    CT_XYBuf& data = session.Work().data;
    if (command == "clear" && rest.empty()) {
        data.Clear();
    } else if (command == "mode") {
        SetMode(data, rest);
    } else if (command == "load") {
        LoadPoints(session, rest);
    } else if (command == "save") {
        SavePoints(session, rest);
    } else if (command == "add") {
        AddPoint(session, state, rest);
    } else {
        throw UsageError(kDataUsage);
    }
}

// ---- Statistics -------------------------------------------------------------------------------

void Parameters(CliSession& session) {
    Workspace& work = session.Work();
    {
        const ComputationBracket bracket;
        SampleParameters(work.data, work.statVars);
    }
    for (int code = kVarNN; code <= kVarCV; ++code) {
        if (work.vars.IsDefined(code)) PrintVariable(session, code);
    }
}

void Regression(CliSession& session, const std::string& arguments) {
    if (arguments.size() != 1 || !IsDigit(arguments[0])) throw UsageError(kRegressUsage);
    const int degree = arguments[0] - '0';
    Workspace& work = session.Work();
    work.data.CheckMode(BufMode::XY);
    // The window offers degree d from d + 2 points on.
    if (degree + 1 >= RegressionMenuItemCount(work.data.Count())) {
        throw Error(kTooFewPointsMessage);
    }
    PolynomialFit fit;
    {
        const ComputationBracket bracket;
        fit = PolynomialRegression(work.data, degree, work.statVars, work.regression);
    }
    for (int k = 0; k <= degree; ++k)
        PrintVariable(session, kVarA0 + k);
    session.ShowResult(tk::kT, fit.meanSquaredDeviation);
}

// The window's questions, answered as the comment at the top says.
class TerminalPrompts final : public StatsPrompts {
  public:
    TerminalPrompts(CliSession& session, DataState& state, std::vector<std::string> limitTexts)
        : session_(session), state_(state), limitTexts_(std::move(limitTexts)) {}

    // Called after the parameters are computed, so limits may read x1, x2...
    std::optional<HistogramLimits> AskHistogramLimits() override {
        const CT_XYBuf& data = session_.Work().data;
        TRangeInp& record = session_.Work().ranges.histogram;
        TRangeInp proposed = record;
        if (!limitTexts_.empty()) {
            for (int field = 1; field <= 3; ++field)
                proposed.Value(field) = EvaluateValue(
                    session_, state_, limitTexts_[static_cast<std::size_t>(field - 1)]);
        } else if (!proposed.valid) {
            FindHistogramLimits(proposed, data.MinX(), data.MaxX(), data.Count());
            RoundHistogramLimits(proposed);
        }
        RequireValidRange(proposed, true);
        record = proposed;
        return HistogramLimits{proposed.Value(1), proposed.Value(2), proposed.Value(3)};
    }

    bool AskYesNo(const std::string& question) override {
        if (question == kNotNormalizedQuestion) {
            session_.Print(
                "warning: This does not seem to be a normalized distribution density "
                "function");
            return true;
        }
        return false;  // keep partial results, draw: no
    }

    void ShowError(const std::string& message) override { error_ = message; }
    const std::string& LastError() const { return error_; }

  private:
    CliSession& session_;
    DataState& state_;
    std::vector<std::string> limitTexts_;
    std::string error_;
};

void Histogram(CliSession& session, DataState& state, const std::string& arguments) {
    std::vector<std::string> words = SplitWords(arguments);
    if (!words.empty() && words.size() != 3) throw UsageError(kHistogramUsage);
    Workspace& work = session.Work();
    work.data.CheckMode(BufMode::X);
    {
        const ComputationBracket bracket;
        TerminalPrompts prompts(session, state, std::move(words));
        HistogramAction(state.histogram, work.data, work.statVars, prompts);
    }
    for (int bin = 1; bin <= state.histogram.BinCount(); ++bin)
        session.Print(std::to_string(state.histogram.HistogramCount(bin)));
}

std::optional<GoodnessTest> TestOfName(const std::string& name) {
    if (name == "chi") return GoodnessTest::ChiSquare;
    if (name == "loglik") return GoodnessTest::LogLikelihood;
    if (name == "squares") return GoodnessTest::SquaredDeviations;
    if (name == "absolute") return GoodnessTest::AbsoluteDeviations;
    return std::nullopt;
}

void PrintEffectiveBins(CliSession& session, GoodnessTest test, int bins) {
    if (test != GoodnessTest::ChiSquare) return;
    session.Print(std::string(kEffectiveBinsLabel) + " " + std::to_string(bins));
}

void Goodness(CliSession& session, DataState& state, const std::string& arguments, bool fit) {
    const auto [name, expression] = FirstWord(arguments);
    const std::optional<GoodnessTest> test = TestOfName(name);
    if (!test || expression.empty()) throw UsageError(fit ? kFitUsage : kGoodUsage);

    Workspace& work = session.Work();
    const EvalEnv env = work.calc.Env();
    Expression& line = session.LoadCurrentLine(Utf8ToEngine(expression));
    line.Compile();
    const int parameterCount = fit ? FitParameterCount(line, env) : 0;
    slot::PrepareFt(line, false, env);
    session.SetCurrentLine(nullptr);

    TerminalPrompts prompts(session, state, {});
    const GoodnessContext context{[](Real t) { return slot::Ft(t); },
                                  work.data,
                                  work.statVars,
                                  state.histogram,
                                  prompts,
                                  Poll{}};
    const ComputationBracket bracket;
    if (!fit) {
        GoodnessResult result;
        try {
            result = GoodnessTestAction(*test, context);
        } catch (const Bad_Args& e) {
            // f left the range a density may take, or the bins expect too
            // little: the criterion has no value.
            throw Error(e.what());
        }
        PrintEffectiveBins(session, *test, result.effectiveBins);
        session.ShowResult(tk::kT, result.value);
        return;
    }
    const FitResult result = FitAction(*test, parameterCount, context);
    if (!result.succeeded) throw Error(prompts.LastError());
    for (int k = 1; k <= parameterCount; ++k)
        PrintVariable(session, kVarV1 + k - 1);
    PrintEffectiveBins(session, *test, result.effectiveBins);
    session.ShowResult(tk::kT, result.value);
}

}  // namespace

void AddDataDirectives(CliSession& session) {
    const auto state = std::make_shared<DataState>();
    session.AddDirective(
        "data", ":data COMMAND",
        "the data buffer: clear, mode x|xy, load FILE [XCOL [YCOL]], save FILE, add X [Y]",
        [&session, state](const std::string& a) { DataDirective(session, *state, a); });
    session.AddDirective("param", ":param", "statistical parameters of the data buffer",
                         [&session](const std::string&) { Parameters(session); });
    session.AddDirective("regress", ":regress N",
                         "polynomial regression of degree N: a0..aN, then the mean squared "
                         "deviation",
                         [&session](const std::string& a) { Regression(session, a); });
    session.AddDirective(
        "histogram", ":histogram [FROM TO BINS]",
        "histogram counts of the X values, one bin per line",
        [&session, state](const std::string& a) { Histogram(session, *state, a); });
    session.AddDirective(
        "good", ":good CRITERION EXPR",
        "goodness of fit of EXPR as f(t): chi, loglik (X mode), squares, "
        "absolute (X-Y mode)",
        [&session, state](const std::string& a) { Goodness(session, *state, a, false); });
    session.AddDirective(
        "fit", ":fit CRITERION EXPR",
        "fit v1..vk of EXPR as f(t) by the criterion, from their values",
        [&session, state](const std::string& a) { Goodness(session, *state, a, true); });
}

}  // namespace qc
