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
#include <algorithm>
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
#include "app/cli_words.h"
#include "app/text_codec.h"
#include "data/Qc_dated.h"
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
    "Usage: :data clear | mode x|xy | load FILE [XCOL [YCOL]] | save FILE | add X [Y] | size N | "
    "set I X [Y] | insert I | delete I | purge | sort x|y | swap | dupes x|y|xy | "
    "limits XMIN XMAX [YMIN YMAX] | list";
constexpr const char* kSizeUsage = "Usage: :data size N";
constexpr const char* kSetUsage = "Usage: :data set I X [Y]";
constexpr const char* kInsertUsage = "Usage: :data insert I";
constexpr const char* kDeleteUsage = "Usage: :data delete I";
constexpr const char* kSortUsage = "Usage: :data sort x|y";
constexpr const char* kDupesUsage = "Usage: :data dupes x|y|xy";
constexpr const char* kLimitsUsage = "Usage: :data limits XMIN XMAX [YMIN YMAX]";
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
        std::tie(name, rest) = SplitFirstWord(text);
    }
    if (name.empty()) throw UsageError(usage);
    return {name, SplitWords(rest)};
}

// Messages show file names as engine text, like everything else they hold.
std::string PathInMessage(const std::string& path) {
    return "\"" + Utf8ToEngine(path) + "\"";
}

// Engine text evaluated in the scratch line; a failure shows the line.
Real EvaluateEngineText(CliSession& session, DataState& state, const std::string& text) {
    state.scratch.LoadText(text, static_cast<int>(text.size()));
    session.SetCurrentLine(&state.scratch);
    const Real value = state.scratch.EvaluateLine(0, session.Work().calc.Env());
    session.SetCurrentLine(nullptr);
    return value;
}

Real EvaluateValue(CliSession& session, DataState& state, const std::string& utf8Text) {
    if (utf8Text == "?") return UndefinedValue();
    return EvaluateEngineText(session, state, Utf8ToEngine(utf8Text));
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

// ---- The data editor's operations ----------------------------------------------------------

// The editor's model over the session's buffer; cells are read in the
// Default format, as :data list shows them.
DataEditModel EditorModel(CliSession& session, DataState& state) {
    return DataEditModel(session.Work().data, session.Work().dataEditor,
                         [&session, &state](std::string& text, int&) {
                             return EvaluateEngineText(session, state, text);
                         });
}

// A whole number as typed, with an optional sign; nothing for other text.
std::optional<long long> ParseWhole(const std::string& word) {
    std::size_t start = 0;
    bool negative = false;
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        negative = word[0] == '-';
        start = 1;
    }
    if (start == word.size()) return std::nullopt;
    long long value = 0;
    for (std::size_t i = start; i < word.size(); ++i) {
        if (!IsDigit(word[i])) return std::nullopt;
        // Far beyond any count: stays far beyond.
        value = std::min(value * 10 + (word[i] - '0'), 1000000000LL);
    }
    return negative ? -value : value;
}

// A point index: digits only; the buffer judges the range.
int ParseIndex(const std::string& word, const char* usage) {
    const std::optional<long long> value = ParseWhole(word);
    if (!value || word[0] == '-' || word[0] == '+') throw UsageError(usage);
    return static_cast<int>(*value);
}

std::string OneWord(const std::string& rest, const char* usage) {
    const std::vector<std::string> words = SplitWords(rest);
    if (words.size() != 1) throw UsageError(usage);
    return words[0];
}

void DataSize(CliSession& session, DataState& state, const std::string& rest) {
    const std::optional<long long> count = ParseWhole(OneWord(rest, kSizeUsage));
    if (!count) throw UsageError(kSizeUsage);
    EditorModel(session, state).Resize(*count);
}

// set I X [Y]: each value by the rules of a cell typed in the editor; both
// are read before anything is stored, so a failing Y changes nothing.
void DataSet(CliSession& session, DataState& state, const std::string& rest) {
    CT_XYBuf& data = session.Work().data;
    const std::vector<std::string> words = SplitWords(rest);
    const bool xy = data.Mode() == BufMode::XY;
    if (words.size() < 2 || words.size() > (xy ? 3u : 2u)) throw UsageError(kSetUsage);
    const int row = ParseIndex(words[0], kSetUsage);
    DataEditModel model = EditorModel(session, state);
    if (row < 1 || row > model.Rows()) throw Error("Illegal Data Buffer index");
    const bool entryRow = model.IsEntryRow(row);
    std::optional<Real> values[2];
    for (std::size_t k = 1; k < words.size(); ++k) {
        const int column = static_cast<int>(k);
        const std::string shown =
            entryRow ? std::string()
                     : DataCellText(column == 1 ? data.GetX(row) : data.GetY(row), kDataDefault);
        std::string text = Utf8ToEngine(words[k]);
        int cursor = 0;
        values[k - 1] = model.ValueOf(text, shown, entryRow, cursor);
    }
    CT_XYBuf::Batch batch(data);
    if (entryRow && !values[0] && !values[1]) return;
    if (entryRow) data.Resize(data.Count() + 1);
    for (int column = 1; column <= 2; ++column) {
        if (values[column - 1]) model.Store(row, column, *values[column - 1]);
    }
}

void DataList(CliSession& session) {
    const CT_XYBuf& data = session.Work().data;
    const bool xy = data.Mode() == BufMode::XY;
    for (int i = 1; i <= data.Count(); ++i) {
        std::string line = std::to_string(i) + " " + DataCellText(data.GetX(i), kDataDefault);
        if (xy) line += " " + DataCellText(data.GetY(i), kDataDefault);
        session.Print(line);
    }
}

void DataLimits(CliSession& session, DataState& state, const std::string& rest) {
    Workspace& work = session.Work();
    const std::vector<std::string> words = SplitWords(rest);
    if (words.size() != 2 && words.size() != 4) throw UsageError(kLimitsUsage);
    const bool both = words.size() == 4;
    if (both) work.data.CheckMode(BufMode::XY);
    TRangeInp record = work.dataEditor.limits;
    record.present = both ? FieldSet{1, 2, 3, 4} : FieldSet{1, 2};
    for (std::size_t k = 0; k < words.size(); ++k)
        record.Value(static_cast<int>(k) + 1) = EvaluateValue(session, state, words[k]);
    RequireValidRange(record, true);
    for (int field = 1; field <= static_cast<int>(words.size()); ++field)
        work.dataEditor.limits.Value(field) = record.Value(field);
    work.dataEditor.limits.valid = true;
    if (both) {
        work.data.FilterXY(record.Value(1), record.Value(2), record.Value(3), record.Value(4));
    } else {
        work.data.FilterX(record.Value(1), record.Value(2));
    }
}

void DataSort(CliSession& session, const std::string& rest) {
    const std::string which = OneWord(rest, kSortUsage);
    if (which != "x" && which != "y") throw UsageError(kSortUsage);
    const ComputationBracket bracket;
    session.Work().data.Sort(which == "y");
}

void DataDupes(CliSession& session, const std::string& rest) {
    const std::string which = OneWord(rest, kDupesUsage);
    Duplicates rule = Duplicates::SameX;
    if (which == "y") {
        rule = Duplicates::SameY;
    } else if (which == "xy") {
        rule = Duplicates::SameXY;
    } else if (which != "x") {
        throw UsageError(kDupesUsage);
    }
    session.Work().data.RemoveDuplicates(rule);
}

void DataDirective(CliSession& session, DataState& state, const std::string& arguments) {
    const auto [command, rest] = SplitFirstWord(arguments);
    CT_XYBuf& data = session.Work().data;
    if (command == "size") {
        DataSize(session, state, rest);
        return;
    }
    if (command == "set") {
        DataSet(session, state, rest);
        return;
    }
    if (command == "insert") {
        data.Insert(ParseIndex(OneWord(rest, kInsertUsage), kInsertUsage), UndefinedValue(),
                    UndefinedValue());
        return;
    }
    if (command == "delete") {
        data.Delete(ParseIndex(OneWord(rest, kDeleteUsage), kDeleteUsage));
        return;
    }
    if (command == "sort") {
        DataSort(session, rest);
        return;
    }
    if (command == "dupes") {
        DataDupes(session, rest);
        return;
    }
    if (command == "limits") {
        DataLimits(session, state, rest);
        return;
    }
    if (rest.empty() && command == "purge") {
        data.Purge();
        return;
    }
    if (rest.empty() && command == "swap") {
        data.SwapXY();
        return;
    }
    if (rest.empty() && command == "list") {
        DataList(session);
        return;
    }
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
    const auto [name, expression] = SplitFirstWord(arguments);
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
    const GoodnessContext context{
        [](Real t) { return slot::Ft(t); }, work.data, work.statVars, state.histogram, prompts,
        session.ComputationPoll()};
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
        "the data buffer: clear, mode x|xy, load FILE [XCOL [YCOL]], save FILE, add X [Y], "
        "size N, set I X|? [Y|?], insert I, delete I, purge, sort x|y, swap, dupes x|y|xy, "
        "limits XMIN XMAX [YMIN YMAX], list (the data editor's operations)",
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
