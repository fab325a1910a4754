/*
 * Builds the numerical page's grid of seven operation buttons and connects each one to a command
 * run on the workspace's NumericCommands. Integral, Derivative, Sum and Zero share RunLineCommand:
 * it checks the current line, asks its limits and computes inside a Computation scope. Extremum
 * opens a Minimum/Maximum menu, and its search reports progress and partial results through hooks.
 * Non-linear systems and ODEs first take lines from the expression-set dialog and check them with
 * CheckSet. ODEs may then run through the plotter. Every failure path closes the Computation
 * before it shows an error, so error windows and questions appear after the busy window is gone.
 */
#include "ui/Qc_NumPage.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <vector>

#include "data/d_comput.h"
#include "engine/Qc_Expr.h"
#include "engine/Qc_token.h"
#include "graphics/qc_input_qt.h"
#include "numeric/D_Format.h"
#include "ui/D_Alert.h"
#include "ui/D_BusBee.h"
#include "ui/QC_ExSel_qt.h"
#include "ui/Qc_Main.h"
#include "ui/d_errbox.h"
#include "ui/d_msgtext.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"
#include "ui/qc_widgets_qt.h"

namespace qc {
namespace {

// The keepPartial hook asks this question when the extremum search stops early; the answer it
// returns is true only for a yes.
constexpr const char* kKeepPartialQuestion = "Do you want to keep the partial results?";
// The extremum search shows its best point at most this often.
constexpr qint64 kProgressInterval = 2000;
// Buttons fill the grid row by row: tag 5 goes to row (5-1)/4 = 1, column (5-1)%4 = 0, so the
// seven buttons fill four cells and then three.
constexpr int kColumns = 4;

// Tags start at 1 so that tag-1 indexes both kButtons and buttons_; the values must stay within
// TNumPage::kFirstTag..kLastTag (1..7).
enum Tag { kIntegral = 1, kDerivative, kSum, kZero, kExtremum, kNonLinear, kOde };

// The name becomes the button's object name, the caption its text and the hint its tooltip.
struct ButtonSpec {
    const char* name;
    const char* caption;
    const char* hint;
};
// The entries must follow the Tag order, because the constructor takes entry tag-1 for each tag.
constexpr std::array<ButtonSpec, 7> kButtons = {{
    {"xIntegral", "Integral", "Integral of expression as f(t)"},
    {"xDerivative", "Derivative", "Derivative of expression, df(t)/dt"},
    {"xSum", "Sum", "Indexed sum of f(t)"},
    {"xZero", "Zero", "Find zero of expression as f(t)"},
    {"xExtremum", "Extremum", "Find extremum of f(v1,v2,...)"},
    {"xNonLin", "Non-Lin", "System of non-linear equations\nwith respect to v1, v2, ..."},
    {"xOde", "ODE", "Solve system of ordinary\ndifferential equations"},
}};

// One computation: the busy window runs and the data layer's computation
// bracket is open (the spline cache is kept); ends at the latest when it goes
// out of scope.
class Computation {
  public:
    // The busy window opens before the data layer's bracket; End closes them in the reverse order.
    explicit Computation(TBusyBee& busy) : busy_(busy) {
        busy_.BeginComputation(nullptr);
        BeginComputation();
    }
    // The destructor closes both on every exit from the scope, including an Abort or Error that
    // propagates.
    ~Computation() { End(); }
    Computation(const Computation&) = delete;
    Computation& operator=(const Computation&) = delete;

    Poll Poller() { return busy_.Poller(); }
    // Only the first call has any effect. Callers call End early so that an error window or
    // question is not covered by the busy window; the later destructor call then does nothing.
    void End() {
        if (!running_) return;
        running_ = false;
        EndComputation();
        busy_.EndComputation(false);
    }

  private:
    TBusyBee& busy_;
    bool running_ = true;
};

// Bit n of the set stands for line n and bit 0 is unused: a set of 10 (bits 1 and 3) gives the
// lines {1, 3}.
std::vector<int> LinesOf(LineSet set) {
    std::vector<int> lines;
    for (int line = 1; line <= kLineCount; ++line) {
        if ((set >> line & 1u) != 0) lines.push_back(line);
    }
    return lines;
}

// The three values of the record, in the order 1, 2, 3.
RangeValues ValuesOf(const TRangeInp& record) {
    return {record.Value(1), record.Value(2), record.Value(3)};
}

}  // namespace

TNumPage::TNumPage(TCalPanel& panel, MessageWindows& windows, QWidget& page, TLimitsBox& limits,
                   TExpSel& sets)
    : QObject(&panel), panel_(panel), windows_(windows), limits_(limits), sets_(sets) {
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(2);
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        const ButtonSpec& spec = kButtons[static_cast<std::size_t>(tag - 1)];
        auto* button = new QPushButton(tr(spec.caption), &page);
        button->setObjectName(QLatin1String(spec.name));
        button->setToolTip(tr(spec.hint));
        button->setFocusPolicy(Qt::NoFocus);
        // Each button carries its tag as the "operationTag" property as well as its place in
        // buttons_.
        button->setProperty("operationTag", tag);
        buttons_[static_cast<std::size_t>(tag - 1)] = button;
        grid->addWidget(button, (tag - 1) / kColumns, (tag - 1) % kColumns);
    }
    Workspace& work = panel_.Work();
    // The record is captured by reference to the workspace's range record, so the limits box edits
    // that record in place and each click starts from the last limits given.
    auto lineCommand = [this](int tag, TRangeInp& record, LineCommand command) {
        return [this, tag, &record, command] { RunLineCommand(tag, record, command); };
    };
    connect(Button(kIntegral), &QPushButton::clicked, this,
            lineCommand(kIntegral, work.ranges.integral, &NumericCommands::Integral));
    connect(Button(kDerivative), &QPushButton::clicked, this,
            lineCommand(kDerivative, work.ranges.derivative, &NumericCommands::Derivative));
    connect(Button(kSum), &QPushButton::clicked, this,
            lineCommand(kSum, work.ranges.sum, &NumericCommands::Sum));
    connect(Button(kZero), &QPushButton::clicked, this,
            lineCommand(kZero, work.ranges.zero, &NumericCommands::Zero));
    connect(Button(kExtremum), &QPushButton::clicked, this, &TNumPage::OpenMinMaxMenu);
    connect(Button(kNonLinear), &QPushButton::clicked, this, &TNumPage::RunNonLinear);
    connect(Button(kOde), &QPushButton::clicked, this, &TNumPage::RunOde);

    // The menu belongs to the panel and is popped up below the Extremum button by OpenMinMaxMenu.
    pMinMax = new QMenu(&panel_);
    pMinMax->setObjectName(QStringLiteral("pMinMax"));
    connect(pMinMax->addAction(tr("Mi&nimum")), &QAction::triggered, this,
            [this] { RunExtremum(ExtremumKind::Minimum); });
    connect(pMinMax->addAction(tr("Ma&ximum")), &QAction::triggered, this,
            [this] { RunExtremum(ExtremumKind::Maximum); });
}

QPushButton* TNumPage::Button(int tag) const {
    // Tags outside 1..7 give null rather than indexing past buttons_.
    if (tag < kFirstTag || tag > kLastTag) return nullptr;
    return buttons_[static_cast<std::size_t>(tag - 1)];
}

// Every command starts here: focus returns to the line edit, the operation button is marked and
// the panel syncs the line before the line is read.
void TNumPage::Select(int tag) {
    panel_.LineEdit()->setFocus();
    panel_.SelectOperationButton(tag);
    panel_.SyncLineIn();
}

LineSet TNumPage::AvailableLines() const {
    LineSet available = 0;
    const CalcState& calc = panel_.Work().calc;
    for (int line = 1; line <= kLineCount; ++line) {
        const std::string& text = calc.Line(line).Text();
        if (text.find_first_not_of(' ') != std::string::npos) available |= LineSet{1} << line;
    }
    return available;
}

void TNumPage::ShowError(const std::string& message) {
    windows_.Errors().Show_Text(message);
    panel_.LineEdit()->setFocus();
}

void TNumPage::RefreshArguments() {
    panel_.RefreshAll();
}

// ---- The line as f(t) ---------------------------------------------------------------------

void TNumPage::RunLineCommand(int tag, TRangeInp& record, LineCommand command) {
    // Select runs first so that CurrentLine below holds what the edit shows.
    Select(tag);
    Workspace& work = panel_.Work();
    Expression& line = work.calc.CurrentLine();
    try {
        // The line is checked before its limits are asked.
        slot::PrepareFt(line, true, work.calc.Env());
    } catch (const Error& e) {
        panel_.SyncLineOut();
        ShowError(e.what());
        return;
    }
    // Cancelling the limits box ends the command without computing and with no message.
    if (!limits_.ShowLimitsBox(record)) {
        panel_.LineEdit()->setFocus();
        return;
    }
    Real value = 0;
    {
        // The busy scope covers only the computation; an Abort returns silently and the destructor
        // closes the bracket.
        Computation busy(windows_.Busy());
        try {
            value = (work.numeric.*command)(line, ValuesOf(record), busy.Poller());
        } catch (const Abort&) {
            return;
        } catch (const Error& e) {
            // End comes before the error window is shown, and the line is synced out so the edit
            // shows the line the fault came from.
            busy.End();
            panel_.SyncLineOut();
            ShowError(e.what());
            return;
        }
    }
    // The result goes to t only after the busy scope has closed.
    panel_.ShowResult(tk::kT, value, true);
    panel_.LineEdit()->setFocus();
}

// ---- Extremum -------------------------------------------------------------------------------

void TNumPage::OpenMinMaxMenu() {
    Select(kExtremum);
    pMinMax->popup(BelowControl(*Button(kExtremum)));
}

void TNumPage::RunExtremum(ExtremumKind kind) {
    Select(kExtremum);
    Workspace& work = panel_.Work();
    Expression& line = work.calc.CurrentLine();
    // Here the busy scope spans the whole function, because the hooks below need it open during
    // the search.
    Computation busy(windows_.Busy());

    QElapsedTimer sinceShown;
    sinceShown.start();
    ExtremumHooks hooks;
    hooks.poll = busy.Poller();
    // Progress is throttled: a best point is shown at most once every kProgressInterval
    // milliseconds, and earlier calls return at once.
    hooks.progress = [&](std::span<const Real> point, Real value) {
        if (sinceShown.elapsed() < kProgressInterval) return;
        sinceShown.restart();
        // The point goes through the store so that the argument list shows
        // it; the search sets the arguments itself before every evaluation.
        for (std::size_t i = 0; i < point.size(); ++i)
            work.vars.Set(tk::kV1 + static_cast<int>(i), point[i]);
        panel_.ResultPanel()->setText(EngineToRichText(FormatDefault(value)));
    };
    // The hook closes the busy window before it shows the search's error, if any, and asks whether
    // to keep the partial result. The later busy.End calls then do nothing.
    hooks.keepPartial = [&](const Error* error) {
        busy.End();
        if (error != nullptr) windows_.Errors().Show_Text(error->what());
        return windows_.Alerts().Ask(kKeepPartialQuestion, 2, &panel_) == kAlertYes;
    };

    Real value = 0;
    try {
        value = work.numeric.Extremum(line, kind, hooks);
    } catch (const Abort&) {
        RefreshArguments();
        return;
    } catch (const Error& e) {
        // The line was refused before the search began.
        busy.End();
        panel_.SyncLineOut();
        RefreshArguments();
        ShowError(e.what());
        return;
    }
    // The busy window closes before the result is shown, as in RunLineCommand.
    busy.End();
    panel_.ShowResult(tk::kT, value, true);
    RefreshArguments();
    panel_.LineEdit()->setFocus();
}

// ---- Systems --------------------------------------------------------------------------------

// Each line is shown while it is checked, so a fault is shown in the line
// that has it; after the checks the line that was current returns.
bool TNumPage::CheckSet(const std::vector<int>& numbers, int before,
                        const std::function<void(const SetLineVisitor&)>& check) {
    try {
        // The visitor receives an index into numbers, not a line number. If a check throws, the
        // line it last moved to stays current, so the edit shows the faulty line.
        check([&](std::size_t i) { panel_.GoToLine(numbers[i]); });
    } catch (const Error& e) {
        panel_.SyncLineOut();
        RefreshArguments();
        ShowError(e.what());
        return false;
    }
    // After all checks pass, the line that was current before the checks returns.
    panel_.GoToLine(before);
    RefreshArguments();
    return true;
}

void TNumPage::RunNonLinear() {
    Select(kNonLinear);
    Workspace& work = panel_.Work();
    const int before = panel_.Model().CurrentLine();
    // The dialog edits a copy; the workspace keeps the old choice unless Open accepts.
    LineSet selected = work.sets.nonLinear;
    if (!sets_.Open(ExpSelMode::NonLinear, AvailableLines(), before, selected)) {
        // Open can fail because nothing was chosen, which is reported, or because the dialog was
        // cancelled, which is silent.
        if (sets_.NothingSelected()) ShowError(kNoExpressionsMessage);
        return;
    }
    work.sets.nonLinear = selected;
    const std::vector<int> numbers = LinesOf(selected);
    std::vector<Expression*> lines;
    // Pointers into the workspace's lines, so the solver works on the stored expressions.
    for (const int n : numbers)
        lines.push_back(&work.calc.Line(n));

    if (!CheckSet(numbers, before, [&](const SetLineVisitor& visit) {
            work.numeric.CheckNonLinear(lines, visit);
        })) {
        return;
    }

    Real residual = 0;
    {
        Computation busy(windows_.Busy());
        try {
            // The value the solver returns is shown as t.
            residual = work.numeric.NonLinear(lines, busy.Poller());
        } catch (const Abort&) {
            RefreshArguments();
            return;
        } catch (const Error& e) {
            busy.End();
            RefreshArguments();
            ShowError(e.what());
            return;
        }
    }
    panel_.ShowResult(tk::kT, residual, true);
    RefreshArguments();
    panel_.LineEdit()->setFocus();
}

void TNumPage::RunOde() {
    Select(kOde);
    Workspace& work = panel_.Work();
    ExpressionSets& sets = work.sets;
    const int before = panel_.Model().CurrentLine();
    LineSet selected = sets.ode;
    LineSet drawn = sets.odeDrawn;
    // Arguments are indexed by line-1: line n's argument code is at arguments[n-1].
    ArgumentCodes arguments = sets.odeArguments;
    if (!sets_.Open(AvailableLines(), before, selected, drawn, arguments)) {
        if (sets_.NothingSelected()) ShowError(kNoExpressionsMessage);
        return;
    }
    sets.ode = selected;
    sets.odeDrawn = drawn;
    sets.odeArguments = arguments;

    const std::vector<int> numbers = LinesOf(selected);
    std::vector<OdeEquation> equations;
    std::vector<int> components;  // of the drawn lines, in line order
    for (const int n : numbers) {
        const int argument = arguments[static_cast<std::size_t>(n - 1)];
        equations.push_back({&work.calc.Line(n), argument});
        // Components count from v1 as 0 and keep line order; a drawn line with argument v3 adds 2.
        if ((drawn >> n & 1u) != 0) components.push_back(argument - tk::kV1);
    }
    if (!CheckSet(numbers, before,
                  [&](const SetLineVisitor& visit) { work.numeric.CheckOde(equations, visit); })) {
        return;
    }
    if (!limits_.ShowLimitsBox(work.ranges.ode)) {
        panel_.LineEdit()->setFocus();
        return;
    }

    // The range is read once after the limits box; value2 is what t shows afterwards.
    const RangeValues range = ValuesOf(work.ranges.ode);
    bool integrated = false;
    // The plotter calls integrate itself. The integrated flag records that the solution exists, so
    // an abort or error after it still shows t.
    auto integrate = [&](const OdeOutput& output) {
        Computation busy(windows_.Busy());
        work.numeric.Ode(equations, range, output, busy.Poller());
        integrated = true;
    };
    // Drawing needs both a drawn line and a plotter; otherwise integrate runs directly with an
    // empty output.
    const bool drawing = !components.empty() && plotter_;
    try {
        if (drawing) {
            plotter_(OdePlotRun{range.value1, range.value2, components, integrate});
        } else {
            integrate({});
        }
    } catch (const Abort&) {
        if (integrated) panel_.ShowResult(tk::kT, range.value2, true);
        RefreshArguments();
        return;
    } catch (const Error& e) {
        // A failed drawing keeps the solution it was given.
        if (integrated) panel_.ShowResult(tk::kT, range.value2, true);
        RefreshArguments();
        ShowError(e.what());
        return;
    }
    panel_.ShowResult(tk::kT, range.value2, true);
    RefreshArguments();
    // The sound plays only after a successful drawing.
    if (drawing) windows_.Sounds().Play(Sound::Ok);
    panel_.LineEdit()->setFocus();
}

}  // namespace qc
