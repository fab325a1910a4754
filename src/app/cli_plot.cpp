// Directives that draw graph pictures: functions of t, the points of the data
// buffer and its histogram, each saved as a 640 x 480 PNG file with the
// current graph options. Pictures are drawn offscreen, so no display is
// needed; a failed drawing writes no file.
#include <QString>
#include <QtGlobal>
#include <cmath>
#include <cstdlib>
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
#include "graphics/qc_pngpic.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
const PixelRect kWholePicture{0, 0, kPictureWidth - 1, kPictureHeight - 1};
// As many as the lines a multiple plot can choose from.
constexpr int kMaxCurves = 24;

constexpr const char* kPlotUsage = ":plot FILE.png XMIN XMAX [YMIN YMAX] EXPR [; EXPR ...]";
constexpr const char* kPointsUsage =
    ":plot-points FILE.png [XMIN XMAX YMIN YMAX] [EXPR [; EXPR ...]]";
constexpr const char* kHistogramUsage = ":plot-histogram FILE.png FROM TO BINS [DENSITY]";
constexpr const char* kOptionsUsage =
    ":plot-options [grid|nogrid] [axes|noaxes] [fine|normal] "
    "[white|black]";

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

// A limit pair the graph could not show (a flat curve, points in one line)
// is spread around its value, so that rounding gives a usable range.
void SpreadFlatPair(Real& low, Real& high) {
    if (high - low >= 1e-6L * std::max(std::fabs(low), std::fabs(high)) && high > low) return;
    const Real middle = (low + high) / 2;
    const Real half = std::max<Real>(1, std::fabs(middle)) / 2;
    low = middle - half;
    high = middle + half;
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

// The data buffer as the plot engine reads points.
class BufferPoints : public PointSource {
  public:
    explicit BufferPoints(const CT_XYBuf& buffer) : buffer_(buffer) {}
    int Count() const override { return buffer_.Count(); }
    bool HasY() const override { return buffer_.Mode() == BufMode::XY; }
    Real X(int i) const override { return buffer_.GetX(i); }
    Real Y(int i) const override { return buffer_.GetY(i); }

  private:
    const CT_XYBuf& buffer_;
};

class PlotDirectives {
  public:
    explicit PlotDirectives(CliSession& session) : session_(session) {}

    void Plot(const std::string& arguments);
    void PlotPoints(const std::string& arguments);
    void PlotHistogram(const std::string& arguments);
    void Options(const std::string& arguments);

  private:
    Workspace& Work() { return session_.Work(); }
    // Evaluates the text of a limit like the limits box does with a field.
    Real EvaluateLimit(const std::string& engineText);
    // Whether a word can stand alone as a limit: it compiles and does not
    // use t (which would make it the start of a function).
    bool IsLimitWord(const std::string& utf8Word);
    // Compiles each text as f(t) through the function slot; an error shows
    // its text with the caret at the fault. The compiled copies evaluate
    // independently of the slot and of each other.
    void PrepareFunctions(const std::vector<std::string>& utf8Texts);
    std::vector<CurveFunction> Functions();
    // A box on a copy of the record with the limit words typed into its
    // fields (field 1 from the first word on).
    LimitsBoxModel TypedBox(const TRangeInp& record, const std::vector<Word>& limitWords);
    // Draws on a new picture with the graph options and the curve colours
    // going on from the last picture, and saves it at path. Nothing is
    // written, and the colours stay, when drawing fails.
    void Render(const std::string& path, const std::function<void(Canvas&, TC_Plot&)>& draw);

    CliSession& session_;
    Expression limitLine_;
    // Kept until the next command, so that a failure can show its line.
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

void PlotDirectives::PrepareFunctions(const std::vector<std::string>& utf8Texts) {
    if (utf8Texts.size() > kMaxCurves)
        throw UsageError("At most 24 functions can be drawn together");
    functionLines_ = std::vector<Expression>(utf8Texts.size());
    functions_.clear();
    for (std::size_t i = 0; i < utf8Texts.size(); ++i) {
        Expression& line = functionLines_[i];
        const std::string text = Utf8ToEngine(utf8Texts[i]);
        line.LoadText(text, static_cast<int>(text.size()));
        session_.SetCurrentLine(&line);
        slot::PrepareFt(line, false, Work().calc.Env());
        functions_.push_back(slot::Block());
    }
    session_.SetCurrentLine(nullptr);
}

std::vector<CurveFunction> PlotDirectives::Functions() {
    static const Real kUnused = 0;
    std::vector<CurveFunction> functions;
    for (CompiledBlock& block : functions_) {
        functions.push_back(
            [&block](Real t) { return block.EvaluateWithParams(t, kUnused, kUnused, kUnused); });
    }
    return functions;
}

LimitsBoxModel PlotDirectives::TypedBox(const TRangeInp& record,
                                        const std::vector<Word>& limitWords) {
    LimitsBoxModel box(record, [this](const std::string& text) { return EvaluateLimit(text); });
    for (std::size_t i = 0; i < limitWords.size(); ++i)
        box.EditField(static_cast<int>(i) + 1, Utf8ToEngine(limitWords[i].text));
    return box;
}

void PlotDirectives::Render(const std::string& path,
                            const std::function<void(Canvas&, TC_Plot&)>& draw) {
    QuietQtNotes();
    GraphState& graph = Work().graph;
    TC_Plot plot;
    plot.Options() = graph.options;
    plot.SetColorCounter(graph.color);
    const bool saved = RenderGraphPng(path, kPictureWidth, kPictureHeight,
                                      [&](Canvas& canvas) { draw(canvas, plot); });
    if (!saved) throw Error("Error writing " + Utf8ToEngine(path));
    graph.color = plot.ColorCounter();
}

void PlotDirectives::Plot(const std::string& arguments) {
    const std::vector<Word> words = SplitWords(arguments);
    if (words.size() < 4) throw UsageError(std::string("Usage: ") + kPlotUsage);
    // YMIN YMAX are two more limit words with an expression after them.
    const bool yGiven =
        words.size() >= 6 && IsLimitWord(words[3].text) && IsLimitWord(words[4].text);
    const std::vector<Word> limitWords(words.begin() + 1, words.begin() + (yGiven ? 5 : 3));
    const std::vector<std::string> texts =
        SplitExpressions(arguments.substr(limitWords.back().end));

    // As the window's Draw and Multi: the functions compile before the limits
    // are read.
    PrepareFunctions(texts);
    const std::vector<CurveFunction> functions = Functions();

    TRangeInp record = MakeGraphRange("Function Graph Range");
    SampleGenerator uniform;
    record.find = [&](TRangeInp& r) {
        FindFunctionRange(r, functions, [&uniform] { return uniform(); });
        SpreadFlatPair(r.Value(3), r.Value(4));
    };
    record.round = RoundRangeY;
    LimitsBoxModel box = TypedBox(record, limitWords);
    if (!yGiven) {
        box.Find();
        box.Round();
    }
    box.Accept(record);

    Render(words[0].text, [&](Canvas& canvas, TC_Plot& plot) {
        plot.Setup(record, kWholePicture);
        plot.DrawFrame(canvas);
        for (const CurveFunction& f : functions)
            plot.DrawFunction(canvas, f, {});
    });
}

void PlotDirectives::PlotPoints(const std::string& arguments) {
    const std::vector<Word> words = SplitWords(arguments);
    if (words.empty()) throw UsageError(std::string("Usage: ") + kPointsUsage);
    // Four limit words after the file name are the limits; what follows them
    // are the curves to draw over the points.
    const bool limitsGiven = words.size() >= 5 && IsLimitWord(words[1].text) &&
                             IsLimitWord(words[2].text) && IsLimitWord(words[3].text) &&
                             IsLimitWord(words[4].text);
    const std::string curvesText = TrimBlanks(arguments.substr(words[limitsGiven ? 4 : 0].end));
    PrepareFunctions(curvesText.empty() ? std::vector<std::string>{}
                                        : SplitExpressions(curvesText));
    const std::vector<CurveFunction> curves = Functions();

    const CT_XYBuf& data = Work().data;
    if (data.Count() == 0) throw Error("The data buffer is empty");
    data.CheckMode(BufMode::XY);
    const BufferPoints points(data);

    TRangeInp record = MakeGraphRange("Scatter Plot Range");
    if (limitsGiven) {
        LimitsBoxModel box = TypedBox(record, {words.begin() + 1, words.begin() + 5});
        box.Accept(record);
    } else {
        // The extremes of the points the graph can show, rounded outward.
        Real xLow = HUGE_VALL, xHigh = -HUGE_VALL, yLow = HUGE_VALL, yHigh = -HUGE_VALL;
        for (int i = 1; i <= points.Count(); ++i) {
            const Real x = points.X(i);
            const Real y = points.Y(i);
            if (IsBadValue(x) || IsBadValue(y)) continue;
            xLow = std::min(xLow, x);
            xHigh = std::max(xHigh, x);
            yLow = std::min(yLow, y);
            yHigh = std::max(yHigh, y);
        }
        if (xLow > xHigh) throw Error("No good points in the data buffer");
        SpreadFlatPair(xLow, xHigh);
        SpreadFlatPair(yLow, yHigh);
        record.values = {xLow, xHigh, yLow, yHigh};
        RoundRange(record);
        RequireValidRange(record, true);
    }

    Render(words[0].text, [&](Canvas& canvas, TC_Plot& plot) {
        plot.Setup(record, kWholePicture);
        plot.DrawFrame(canvas);
        plot.DrawPoints(canvas, points, {});
        for (const CurveFunction& f : curves)
            plot.DrawFunction(canvas, f, {});
    });
}

void PlotDirectives::PlotHistogram(const std::string& arguments) {
    const std::vector<Word> words = SplitWords(arguments);
    if (words.size() < 4) throw UsageError(std::string("Usage: ") + kHistogramUsage);
    const std::string densityText = TrimBlanks(arguments.substr(words[3].end));
    PrepareFunctions(densityText.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{densityText});

    TRangeInp record = MakeHistogramRange();
    LimitsBoxModel box = TypedBox(record, {words.begin() + 1, words.begin() + 4});
    box.Accept(record);
    TC_Histog histogram;
    histogram.SetHistogramLimits(record.Value(1), record.Value(2),
                                 static_cast<int>(std::lround(record.Value(3))));
    histogram.CountHistogram(BufferPoints(Work().data));
    CTUVars& vars = Work().vars;
    vars.Set(tk::kH1, histogram.Lower());
    vars.Set(tk::kH1 + 1, histogram.Upper());
    vars.Set(tk::kH1 + 2, histogram.BinWidth());
    vars.Set(tk::kNh, histogram.BinCount());

    const std::vector<CurveFunction> density = Functions();
    Render(words[0].text, [&](Canvas& canvas, TC_Plot& plot) {
        plot.DrawHistogram(canvas, histogram, kWholePicture);
        if (!density.empty()) {
            DensityOverHistogram(plot, canvas, density.front(), histogram.BinWidth(),
                                 histogram.PointCount(), {});
        }
    });
}

void PlotDirectives::Options(const std::string& arguments) {
    PlotOptions& options = Work().graph.options;
    const std::vector<Word> words = SplitWords(arguments);
    if (words.empty()) {
        session_.Print(std::string(options.drawGrid ? "grid" : "nogrid") +
                       (options.drawAxes ? " axes" : " noaxes") +
                       (options.fineDetail ? " fine" : " normal") +
                       (options.whiteBackground ? " white" : " black"));
        return;
    }
    PlotOptions changed = options;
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
        } else {
            throw UsageError(std::string("Usage: ") + kOptionsUsage);
        }
    }
    options = changed;
}

}  // namespace

void AddPlotDirectives(CliSession& session) {
    // One set of plot state for the life of the session.
    auto plots = std::make_shared<PlotDirectives>(session);
    session.AddDirective("plot", kPlotUsage,
                         "draw functions of t into a PNG picture (y range found when left out)",
                         [plots](const std::string& a) { plots->Plot(a); });
    session.AddDirective(
        "plot-points", kPointsUsage,
        "draw the X-Y points of the data buffer, and curves of t over them, into a PNG "
        "picture",
        [plots](const std::string& a) { plots->PlotPoints(a); });
    session.AddDirective("plot-histogram", kHistogramUsage,
                         "draw the histogram of the data buffer's X values into a PNG picture, "
                         "with the expected counts of a density of t",
                         [plots](const std::string& a) { plots->PlotHistogram(a); });
    session.AddDirective("plot-options", kOptionsUsage,
                         "graph options of the pictures; without words, print them",
                         [plots](const std::string& a) { plots->Options(a); });
}

}  // namespace qc
