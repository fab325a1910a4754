// Directives that draw graph pictures: functions of t, the points of the data
// buffer and its histogram, and the solutions of differential equations,
// each saved as a 640 x 480 PNG file (or an SVG file, by its name) with the
// current graph options; "--scale N" right after the directive gives a PNG
// file N times as many pixels each way, drawn as sharply. They draw through
// the graph commands, as the graph window does, on a fresh picture each
// time. Pictures are drawn offscreen, so no display is needed; a failed
// drawing writes no file.
#include <QString>
#include <QtGlobal>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli_session.h"
#include "app/text_codec.h"
#include "engine/Qc_token.h"
#include "graphics/d_histog.h"
#include "graphics/d_plot.h"
#include "graphics/d_range.h"
#include "graphics/qc_input.h"
#include "graphics/qc_plotcmd.h"
#include "graphics/qc_pngpic.h"
#include "graphics/qc_ranges.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
const PixelRect kWholePicture{0, 0, kPictureWidth - 1, kPictureHeight - 1};
// As many as the lines a multiple plot can choose from.
constexpr int kMaxCurves = 24;
constexpr const char* kScaleOption = "--scale";
constexpr int kMaxScale = 4;

constexpr const char* kPlotUsage = ":plot FILE.png XMIN XMAX [YMIN YMAX] EXPR [; EXPR ...]";
constexpr const char* kPointsUsage =
    ":plot-points FILE.png [XMIN XMAX YMIN YMAX] [EXPR [; EXPR ...]]";
constexpr const char* kHistogramUsage = ":plot-histogram FILE.png FROM TO BINS [DENSITY]";
constexpr const char* kOdeUsage = ":plot-ode FILE.png FROM TO ACCURACY EXPR [; EXPR ...]";
constexpr const char* kOptionsUsage =
    ":plot-options [grid|nogrid] [axes|noaxes] [fine|normal] "
    "[white|black] [linx|logx] [liny|logy]";

// A word of a directive's arguments and where it ends in them, so that the
// text after it can be taken whole. A word in double quotes may hold blanks.
struct Word {
    std::string text;
    std::size_t end = 0;
};

std::vector<Word> SplitWords(const std::string& text) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i == text.size()) return words;
        Word word;
        if (text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string::npos) throw UsageError("Missing closing quote");
            word.text = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const std::size_t start = i;
            while (i < text.size() && !IsBlank(text[i]))
                ++i;
            word.text = text.substr(start, i - start);
        }
        word.end = i;
        words.push_back(std::move(word));
    }
}

// The arguments of a picture directive: the scale of "--scale N" when they
// start with it, and the rest.
struct PictureArguments {
    int scale = 1;
    std::string rest;
};

PictureArguments TakeScale(const std::string& arguments) {
    const std::vector<Word> words = SplitWords(arguments);
    if (words.empty() || words[0].text != kScaleOption) return {1, arguments};
    const std::string n = words.size() > 1 ? words[1].text : std::string();
    if (n.size() != 1 || n[0] < '1' || n[0] > '0' + kMaxScale) {
        const std::string given = n.empty() ? "" : ", not \"" + Utf8ToEngine(n) + "\"";
        throw UsageError("--scale takes a whole number from 1 to 4" + given);
    }
    return {n[0] - '0', arguments.substr(words[1].end)};
}

// The expressions of "EXPR [; EXPR ...]", trimmed.
std::vector<std::string> SplitExpressions(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t semicolon = text.find(';', start);
        parts.push_back(TrimBlanks(text.substr(start, semicolon - start)));
        if (semicolon == std::string::npos) return parts;
        start = semicolon + 1;
    }
}

// Qt's notes about its surroundings (a missing runtime folder, say) are not
// the calculator's output; only its failures reach standard error.
void QuietQtNotes() {
    static const bool installed = [] {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg) {
                std::cerr << text.toLocal8Bit().constData() << "\n";
            }
        });
        return true;
    }();
    static_cast<void>(installed);
}

// The graph commands' window for one picture file: a fresh picture with
// nothing on it, whose limits box takes the words typed on the directive
// line. Fields left empty are filled by the record's Find and rounded, as a
// user pressing Find and Round would.
class PictureTarget : public GraphTarget {
  public:
    using Evaluator = LimitsBoxModel::Evaluator;

    PictureTarget(int scale, Evaluator evaluate, std::deque<std::vector<std::string>> typedLimits,
                  qc::Poll poll)
        : picture_(kPictureWidth, kPictureHeight, scale),
          evaluate_(std::move(evaluate)),
          typedLimits_(std::move(typedLimits)),
          poll_(std::move(poll)) {}

    const GraphPicture& File() const { return picture_; }

    Canvas& Picture() override { return picture_.Picture(); }
    PixelRect PictureArea() const override { return kWholePicture; }
    bool GraphShown() const override { return shown_; }
    void ShowGraph() override { shown_ = true; }
    void SaveUndo() override {}
    void DropUndo() override {}
    bool AskLimits(TRangeInp& record) override {
        std::vector<std::string> words;
        if (!typedLimits_.empty()) {
            words = std::move(typedLimits_.front());
            typedLimits_.pop_front();
        }
        LimitsBoxModel box(record, evaluate_);
        int present = 0;
        for (int field = 1; field <= 4; ++field)
            present += record.present.Has(field) ? 1 : 0;
        for (std::size_t i = 0; i < words.size(); ++i)
            box.EditField(static_cast<int>(i) + 1, words[i]);
        if (static_cast<int>(words.size()) < present && box.FindShown()) {
            box.Find();
            if (box.RoundShown()) box.Round();
        }
        box.Accept(record);
        return true;
    }
    // A fresh picture holds no graph to clear, so nothing is asked.
    Answer Ask(const std::string&, bool) override { return Answer::Yes; }
    void BeginComputation() override {}
    void EndComputation() override {}
    void Poll() override {
        if (poll_) poll_();
    }
    void PlaySound(PanelSound) override {}

  private:
    GraphPicture picture_;
    Evaluator evaluate_;
    std::deque<std::vector<std::string>> typedLimits_;
    qc::Poll poll_;
    bool shown_ = false;
};

class PlotDirectives {
  public:
    explicit PlotDirectives(CliSession& session)
        : session_(session), numeric_(session.Work().calc) {}

    void Plot(const std::string& arguments);
    void PlotPoints(const std::string& arguments);
    void PlotHistogram(const std::string& arguments);
    void PlotOde(const std::string& arguments);
    void Options(const std::string& arguments);

  private:
    using Limits = std::deque<std::vector<std::string>>;

    Workspace& Work() { return session_.Work(); }
    // Evaluates the text of a limit like the limits box does with a field.
    Real EvaluateLimit(const std::string& engineText);
    // Whether a word can stand alone as a limit: it compiles and does not
    // use t (which would make it the start of a function).
    bool IsLimitWord(const std::string& utf8Word);
    // Loads each text into a line of its own, kept until the next command
    // so that a failure can show its line.
    std::vector<Expression*> LoadLines(std::vector<Expression>& store,
                                       const std::vector<std::string>& utf8Texts);
    // Compiles each text as f(t) through the function slot; an error shows
    // its text with the caret at the fault. The compiled copies evaluate
    // independently of the slot and of each other.
    void PrepareFunctions(const std::vector<std::string>& utf8Texts);
    std::vector<CurveFunction> Functions();
    // The words of a directive as the limits box's typed fields.
    static std::vector<std::string> LimitTexts(std::vector<Word>::const_iterator first,
                                               std::vector<Word>::const_iterator last);
    // A graph record with the session's log axes.
    TRangeInp GraphRecord(const std::string& title) const;
    // Runs the graph commands on a new picture with the graph options and the
    // curve colours going on from the last picture, the limits boxes taking
    // the typed limits in turn, and saves the picture at path, drawn at
    // scale. Nothing is written, and the colours stay, when drawing fails.
    void Render(const std::string& path, int scale, Limits typedLimits,
                const std::function<void(PlotCommands&)>& draw);

    CliSession& session_;
    NumericCommands numeric_;
    bool logX_ = false;
    bool logY_ = false;
    Expression limitLine_;
    // Kept until the next command, so that a failure can show its line.
    std::vector<Expression> curveLines_;
    std::vector<Expression> functionLines_;
    std::vector<CompiledBlock> functions_;
};

Real PlotDirectives::EvaluateLimit(const std::string& engineText) {
    limitLine_.LoadText(engineText, static_cast<int>(engineText.size()));
    session_.SetCurrentLine(&limitLine_);
    const Real value = limitLine_.EvaluateLine(0, Work().calc.Env());
    session_.SetCurrentLine(nullptr);
    return value;
}

bool PlotDirectives::IsLimitWord(const std::string& utf8Word) {
    const std::string text = Utf8ToEngine(utf8Word);
    limitLine_.LoadText(text, static_cast<int>(text.size()));
    try {
        limitLine_.Compile();
    } catch (const Error&) {
        return false;
    }
    return !limitLine_.Block().HasCode(tk::kT);
}

std::vector<Expression*> PlotDirectives::LoadLines(std::vector<Expression>& store,
                                                   const std::vector<std::string>& utf8Texts) {
    if (utf8Texts.size() > kMaxCurves)
        throw UsageError("At most 24 functions can be drawn together");
    store = std::vector<Expression>(utf8Texts.size());
    std::vector<Expression*> lines;
    for (std::size_t i = 0; i < utf8Texts.size(); ++i) {
        const std::string text = Utf8ToEngine(utf8Texts[i]);
        store[i].LoadText(text, static_cast<int>(text.size()));
        lines.push_back(&store[i]);
    }
    return lines;
}

void PlotDirectives::PrepareFunctions(const std::vector<std::string>& utf8Texts) {
    LoadLines(functionLines_, utf8Texts);
    functions_.clear();
    for (Expression& line : functionLines_) {
        session_.SetCurrentLine(&line);
        slot::PrepareFt(line, false, Work().calc.Env());
        functions_.push_back(slot::Block());
    }
    session_.SetCurrentLine(nullptr);
}

std::vector<CurveFunction> PlotDirectives::Functions() {
    std::vector<CurveFunction> functions;
    for (CompiledBlock& block : functions_) {
        functions.push_back([&block](Real t) { return block.EvaluateWithParams(t, 0, 0, 0); });
    }
    return functions;
}

std::vector<std::string> PlotDirectives::LimitTexts(std::vector<Word>::const_iterator first,
                                                    std::vector<Word>::const_iterator last) {
    std::vector<std::string> texts;
    for (auto word = first; word != last; ++word)
        texts.push_back(Utf8ToEngine(word->text));
    return texts;
}

TRangeInp PlotDirectives::GraphRecord(const std::string& title) const {
    TRangeInp record = MakeGraphRange(title);
    record.logX = logX_;
    record.logY = logY_;
    return record;
}

void PlotDirectives::Render(const std::string& path, int scale, Limits typedLimits,
                            const std::function<void(PlotCommands&)>& draw) {
    QuietQtNotes();
    GraphState& graph = Work().graph;
    TC_Plot plot;
    plot.Options() = graph.options;
    plot.SetColorCounter(graph.color);
    PictureTarget target(
        scale, [this](const std::string& text) { return EvaluateLimit(text); },
        std::move(typedLimits), session_.ComputationPoll());
    PlotCommands commands(plot, target, Work().calc);
    try {
        draw(commands);
    } catch (...) {
        // A function that does not compile is shown with its fault.
        if (commands.FaultyLine() != nullptr) session_.SetCurrentLine(commands.FaultyLine());
        throw;
    }
    if (!target.File().Save(path)) throw Error("Error writing " + Utf8ToEngine(path));
    graph.color = plot.ColorCounter();
}

void PlotDirectives::Plot(const std::string& directiveArguments) {
    const PictureArguments picture = TakeScale(directiveArguments);
    const std::string& arguments = picture.rest;
    const std::vector<Word> words = SplitWords(arguments);
    if (words.size() < 4) throw UsageError(std::string("Usage: ") + kPlotUsage);
    // YMIN YMAX are two more limit words with an expression after them.
    const bool yGiven =
        words.size() >= 6 && IsLimitWord(words[3].text) && IsLimitWord(words[4].text);
    const auto limitsEnd = words.begin() + (yGiven ? 5 : 3);
    const std::vector<Expression*> lines =
        LoadLines(curveLines_, SplitExpressions(arguments.substr((limitsEnd - 1)->end)));

    TRangeInp record = GraphRecord("Function Graph Range");
    // The x range stays as typed; Find's y range is rounded.
    record.round = RoundRangeY;
    Render(words[0].text, picture.scale, {LimitTexts(words.begin() + 1, limitsEnd)},
           [&](PlotCommands& commands) { commands.Multi(lines, record); });
}

void PlotDirectives::PlotPoints(const std::string& directiveArguments) {
    const PictureArguments picture = TakeScale(directiveArguments);
    const std::string& arguments = picture.rest;
    const std::vector<Word> words = SplitWords(arguments);
    if (words.empty()) throw UsageError(std::string("Usage: ") + kPointsUsage);
    // Four limit words after the file name are the limits; what follows them
    // are the curves to draw over the points.
    const bool limitsGiven = words.size() >= 5 && IsLimitWord(words[1].text) &&
                             IsLimitWord(words[2].text) && IsLimitWord(words[3].text) &&
                             IsLimitWord(words[4].text);
    const std::string curvesText = TrimBlanks(arguments.substr(words[limitsGiven ? 4 : 0].end));
    const std::vector<Expression*> curves =
        LoadLines(curveLines_,
                  curvesText.empty() ? std::vector<std::string>{} : SplitExpressions(curvesText));

    const CT_XYBuf& data = Work().data;
    if (data.Count() == 0) throw Error("The data buffer is empty");
    data.CheckMode(BufMode::XY);
    const DataBufferPoints points(data);

    TRangeInp record = GraphRecord("Scatter Plot Range");
    TRangeInp curveRecord = GraphRecord("Function Graph Range");
    Limits limits;
    if (limitsGiven) limits.push_back(LimitTexts(words.begin() + 1, words.begin() + 5));
    Render(words[0].text, picture.scale, std::move(limits), [&](PlotCommands& commands) {
        commands.PointsOnly(points, record);
        // Onto the graph of the points.
        if (!curves.empty()) commands.Multi(curves, curveRecord);
    });
}

void PlotDirectives::PlotHistogram(const std::string& directiveArguments) {
    const PictureArguments picture = TakeScale(directiveArguments);
    const std::string& arguments = picture.rest;
    const std::vector<Word> words = SplitWords(arguments);
    if (words.size() < 4) throw UsageError(std::string("Usage: ") + kHistogramUsage);
    const std::string densityText = TrimBlanks(arguments.substr(words[3].end));
    PrepareFunctions(densityText.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{densityText});

    TRangeInp record = MakeHistogramRange();
    LimitsBoxModel box(record, [this](const std::string& text) { return EvaluateLimit(text); });
    const std::vector<std::string> texts = LimitTexts(words.begin() + 1, words.begin() + 4);
    for (std::size_t i = 0; i < texts.size(); ++i)
        box.EditField(static_cast<int>(i) + 1, texts[i]);
    box.Accept(record);
    TC_Histog histogram;
    histogram.SetHistogramLimits(record.Value(1), record.Value(2),
                                 static_cast<int>(std::lround(record.Value(3))));
    histogram.CountHistogram(DataBufferPoints(Work().data));
    CTUVars& vars = Work().vars;
    vars.Set(tk::kH1, histogram.Lower());
    vars.Set(tk::kH1 + 1, histogram.Upper());
    vars.Set(tk::kH1 + 2, histogram.BinWidth());
    vars.Set(tk::kNh, histogram.BinCount());

    const std::vector<CurveFunction> density = Functions();
    Render(words[0].text, picture.scale, {}, [&](PlotCommands& commands) {
        if (density.empty()) {
            commands.ShowHistogram(histogram);
        } else {
            commands.HistogramWithDensity(histogram, density.front());
        }
    });
}

void PlotDirectives::PlotOde(const std::string& directiveArguments) {
    const PictureArguments picture = TakeScale(directiveArguments);
    const std::string& arguments = picture.rest;
    const std::vector<Word> words = SplitWords(arguments);
    if (words.size() < 5) throw UsageError(std::string("Usage: ") + kOdeUsage);
    const std::vector<std::string> texts = SplitExpressions(arguments.substr(words[3].end));
    for (const std::string& text : texts) {
        if (text.empty()) throw UsageError(std::string("Usage: ") + kOdeUsage);
    }
    const std::vector<Expression*> lines = LoadLines(curveLines_, texts);
    // Expression k gives dvk/dt, and every solution is drawn. Each line is
    // checked first, so that a fault shows in its line.
    std::vector<OdeLine> system;
    for (Expression* line : lines) {
        session_.SetCurrentLine(line);
        line->Compile();
        system.push_back({line, tk::kV1 + static_cast<int>(system.size()), true});
    }
    session_.SetCurrentLine(nullptr);

    TRangeInp odeRecord = CalcRanges().ode;
    TRangeInp graphRecord = GraphRecord("Ordinary Differential Equations");
    // The x range is the integration range; Find's y range is rounded.
    graphRecord.round = RoundRangeY;
    Render(words[0].text, picture.scale, {LimitTexts(words.begin() + 1, words.begin() + 4)},
           [&](PlotCommands& commands) { commands.Ode(numeric_, system, odeRecord, graphRecord); });
    session_.Print(Work().ResultText());
}

void PlotDirectives::Options(const std::string& arguments) {
    PlotOptions& options = Work().graph.options;
    const std::vector<Word> words = SplitWords(arguments);
    if (words.empty()) {
        session_.Print(std::string(options.drawGrid ? "grid" : "nogrid") +
                       (options.drawAxes ? " axes" : " noaxes") +
                       (options.fineDetail ? " fine" : " normal") +
                       (options.whiteBackground ? " white" : " black") +
                       (logX_ ? " logx" : " linx") + (logY_ ? " logy" : " liny"));
        return;
    }
    PlotOptions changed = options;
    bool logX = logX_;
    bool logY = logY_;
    for (const Word& word : words) {
        const std::string& w = word.text;
        if (w == "grid" || w == "nogrid") {
            changed.drawGrid = w == "grid";
        } else if (w == "axes" || w == "noaxes") {
            changed.drawAxes = w == "axes";
        } else if (w == "fine" || w == "normal") {
            changed.fineDetail = w == "fine";
        } else if (w == "white" || w == "black") {
            changed.whiteBackground = w == "white";
        } else if (w == "logx" || w == "linx") {
            logX = w == "logx";
        } else if (w == "logy" || w == "liny") {
            logY = w == "logy";
        } else {
            throw UsageError(std::string("Usage: ") + kOptionsUsage);
        }
    }
    options = changed;
    logX_ = logX;
    logY_ = logY;
}

}  // namespace

void AddPlotDirectives(CliSession& session) {
    // One set of plot state for the life of the session.
    auto plots = std::make_shared<PlotDirectives>(session);
    session.AddDirective(
        "plot", kPlotUsage,
        "draw functions of t into a PNG or SVG picture (y range found when left out); "
        "--scale N (1 to 4) right after any picture directive: N times the pixels",
        [plots](const std::string& a) { plots->Plot(a); });
    session.AddDirective(
        "plot-points", kPointsUsage,
        "draw the X-Y points of the data buffer, and curves of t over them, into a PNG "
        "or SVG picture",
        [plots](const std::string& a) { plots->PlotPoints(a); });
    session.AddDirective(
        "plot-histogram", kHistogramUsage,
        "draw the histogram of the data buffer's X values into a PNG or SVG picture, "
        "with the expected counts of a density of t",
        [plots](const std::string& a) { plots->PlotHistogram(a); });
    session.AddDirective("plot-ode", kOdeUsage,
                         "integrate dvk/dt = EXPR k from t = FROM to TO from the values of "
                         "v1..vN, and draw the solutions into a PNG or SVG picture",
                         [plots](const std::string& a) { plots->PlotOde(a); });
    session.AddDirective("plot-options", kOptionsUsage,
                         "graph options of the pictures (log axes for functions, points and "
                         "solutions); without words, print them",
                         [plots](const std::string& a) { plots->Options(a); });
}

}  // namespace qc
