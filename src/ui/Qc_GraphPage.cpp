/*
 * Builds and runs the calculator window's graph page: four operation buttons on the first page of
 * the Graphs notebook, an overlay panel (xGraph) laid over the window's body rows, a separate
 * graph window, and the coordinate and save popups. The class is also the GraphTarget that
 * commands_ draws through and the StatusPicture a status file saves and loads. plot_, model_
 * (built on plot_) and pictures_ (an inside picture and a window picture) are the shared state.
 * Every button, hook and popup path ends in Refresh, which redraws the captions from model_,
 * disables what the panel covers, repaints both views and copies the plot's state into the
 * workspace's GraphState. The constructor must build the buttons and the panel before its first
 * Refresh, because Refresh dereferences buttons_ and xGraphInfo.
 */
#include "ui/Qc_GraphPage.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QRegion>
#include <QTabWidget>

#include "data/d_comput.h"
#include "data/d_stat.h"
#include "engine/Qc_token.h"
#include "graphics/Qc_gropt_qt.h"
#include "graphics/qc_input_qt.h"
#include "graphics/qc_pngpic.h"
#include "mathlib/D_Poly.h"
#include "numeric/D_Format.h"
#include "ui/D_Alert.h"
#include "ui/D_BusBee.h"
#include "ui/QC_ExSel_qt.h"
#include "ui/Qc_Main.h"
#include "ui/Qc_NumPage.h"
#include "ui/Qc_Pads.h"
#include "ui/Qc_StatPage.h"
#include "ui/d_errbox.h"
#include "ui/d_msgtext.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"
#include "ui/qc_widgets_qt.h"

namespace qc {
namespace {

// The dialog title, passed through tr like the other texts.
constexpr const char* kSavePictureTitle = "Save Picture";
// Alternating label and pattern fields, split by '|', for the save dialog's two file types.
constexpr const char* kPictureFilter = "PNG Pictures|*.png|SVG Pictures|*.svg";

// The letters run A B C D F G H I J K L M N P Q R S U V W X Y Z.
constexpr int kVarX = tk::kVarA + 20;
// Counting from A at 0 in the list above, X sits at offset 20 and Y at 21. The coordinate popup
// stores clicked values in these two variables.
constexpr int kVarY = tk::kVarA + 21;

// Two buttons per row, so indices 0..3 fall at (0,0), (0,1), (1,0) and (1,1).
constexpr int kColumns = 2;

// Until the window has been laid out the panel's place is not known; a
// picture of this size stands in and follows the panel at the first graph.
constexpr QSize kFirstInsideSize(600, 300);

// The user-command pad buttons that Refresh disables while the panel covers the window or the
// layout is Minimal.
constexpr std::array<UserCommand, 4> kUserCommands = {UserCommand::Define, UserCommand::Show,
                                                      UserCommand::Name, UserCommand::Kill};

// The rows of the calculator window's body the panel covers: the result
// row, the pads and the command notebooks.
struct BodyRows {
    // The central widget, in whose coordinates the panel is placed.
    QWidget* body;
    // Its x and y give the panel's top-left corner.
    QWidget* resultRowStart;  // xConvert
    // The parent of the function notebook, measured by its size hint.
    QWidget* padsRow;
    // The parent of the Graphs notebook, measured by its size hint.
    QWidget* commandsRow;
    // The Graphs notebook itself, cut out of the panel's mask so its buttons stay clickable.
    QWidget* graphsBook;
};

// Looked up from the panel's accessors on every call, so nothing is cached across layout changes.
BodyRows RowsOf(TCalPanel& panel) {
    return {panel.centralWidget(), panel.ConvertButton(), panel.FunctionBook()->parentWidget(),
            panel.GraphsBook()->parentWidget(), panel.GraphsBook()};
}

// Null is accepted, so callers repaint both views without checking either one.
void ShowOn(TPictureView* view) {
    if (view != nullptr) view->update();
}

}  // namespace

// Member order matters: model_ is built on plot_, and commands_ gets plot_ and this page as its
// GraphTarget, so both exist before the body runs.
TGraphPage::TGraphPage(TCalPanel& panel, MessageWindows& windows, TLimitsBox& limits, TExpSel& sets)
    : QObject(&panel),
      panel_(panel),
      windows_(windows),
      limits_(limits),
      sets_(sets),
      pictures_(kFirstInsideSize, QSize(1, 1)),
      commands_(plot_, *this, panel.Work().calc) {
    // Seeds the plot from the workspace's saved options and colour counter before anything is
    // drawn; StoreState does the reverse.
    const GraphState& graph = panel_.Work().graph;
    plot_.Options() = graph.options;
    plot_.SetColorCounter(graph.color);

    window_ = std::make_unique<TPicWin>(panel_);
    // The graph window's picture fills the window as it first opens, sharp
    // on the screen it opens on.
    pictures_.ResizeInWindow(window_->size(), window_->devicePixelRatioF());
    pictures_.SetInWindow(plot_.Options().graphsInWindow);
    pictures_.Clear(kBlackTheme);
    window_->Image()->SetPicture(&pictures_.InWindow());
    // Keys typed in the graph window go to the calculator panel, so the keyboard keeps working
    // there.
    window_->SetKeyHandler([this](QKeyEvent* event) { panel_.ForwardKey(event); });
    // Closing the graph window marks the graph hidden, so the Show/Hide caption and the covered
    // buttons follow.
    connect(window_.get(), &TPicWin::closed, this, [this] {
        model_.SetShown(false);
        Refresh();
    });
    connect(window_.get(), &TPicWin::helpRequested, &panel_, &TCalPanel::ShowHelp);
    connect(window_->Image(), &TPictureView::leftReleased, this, &TGraphPage::GraphClicked);
    connect(window_.get(), &TPicWin::saveRequested, this, &TGraphPage::SavePicture);

    // Parented to the panel, so Qt deletes it; options_ is only a plain pointer.
    options_ = new TOptPanel(windows_.Sounds(), &panel_);
    connect(options_, &TOptPanel::helpRequested, &panel_, &TCalPanel::ShowHelp);

    // One menu is reused for every click; GraphClicked empties it before adding new actions.
    mGraphPopup = new QMenu(&panel_);
    mGraphPopup->setObjectName(QStringLiteral("mGraphPopup"));

    // Must come before Refresh below, which writes to each of the four buttons.
    BuildButtons(*panel_.GraphsBook()->widget(0));
    BuildPanel();
    SetDrawingHooks();
    Refresh();
}

TGraphPage::~TGraphPage() = default;

// ---- Building ---------------------------------------------------------------------

void TGraphPage::BuildButtons(QWidget& page) {
    // kSpecs must stay in tag order 21..24, because Button() indexes buttons_ by tag minus
    // kDrawTag and Refresh fills buttons_ in the same order.
    struct Spec {
        const char* name;
        int tag;
        void (TGraphPage::*clicked)();
    };
    static constexpr std::array<Spec, 4> kSpecs{{{"xDraw", kDrawTag, &TGraphPage::DrawClicked},
                                                 {"xMulti", kMultiTag, &TGraphPage::MultiClicked},
                                                 {"xShow", kShowTag, &TGraphPage::ShowClicked},
                                                 {"xUndo", kUndoTag, &TGraphPage::UndoClicked}}};
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(2);
    for (std::size_t i = 0; i < kSpecs.size(); ++i) {
        auto* button = new QPushButton(&page);
        button->setObjectName(QLatin1String(kSpecs[i].name));
        // Without focus, a click leaves the keyboard focus in the expression line.
        button->setFocusPolicy(Qt::NoFocus);
        // Each button carries its operation tag as a Qt property.
        button->setProperty("operationTag", kSpecs[i].tag);
        buttons_[i] = button;
        grid->addWidget(button, static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns);
        connect(button, &QPushButton::clicked, this, kSpecs[i].clicked);
    }
}

void TGraphPage::BuildPanel() {
    const BodyRows rows = RowsOf(panel_);
    // Hidden until a graph is shown inside. The background is filled so the rows beneath do not
    // show through.
    xGraph = new QWidget(rows.body);
    xGraph->setObjectName(QStringLiteral("xGraph"));
    xGraph->setAutoFillBackground(true);
    xGraph->hide();
    // This view shows the inside picture; the graph window's view shows the window picture.
    Image = new TPictureView(xGraph);
    Image->SetPicture(&pictures_.Inside());
    Image->setToolTip(tr("Click to store the coordinates of a point in X and Y"));
    // Left releases in either view reach GraphClicked.
    connect(Image, &TPictureView::leftReleased, this, &TGraphPage::GraphClicked);
    pGraph = new QMenu(Image);
    pGraph->setObjectName(QStringLiteral("pGraph"));
    connect(pGraph->addAction(tr(kSavePictureItem)), &QAction::triggered, this,
            &TGraphPage::SavePicture);
    // The right-button menu opens at the click point, mapped to screen coordinates.
    Image->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { pGraph->popup(Image->mapToGlobal(at)); });
    xGraphInfo = new QLabel(xGraph);
    xGraphInfo->setObjectName(QStringLiteral("xGraphInfo"));
    xGraphInfo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    xGraphInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    xGraphInfo->setWordWrap(true);
    xGraphInfo->setMargin(6);
    // Rich text, because RefreshInfo builds HTML.
    xGraphInfo->setTextFormat(Qt::RichText);
    // The panel follows the window when fonts or layout change its size.
    rows.body->installEventFilter(this);
}

// Routes the statistics page's drawing requests and limits box, and the numerical page's ODE
// plots, into this page.
void TGraphPage::SetDrawingHooks() {
    Workspace& work = panel_.Work();
    TStatPage::Drawing drawing;
    drawing.histogram = [this](const TC_Histog& histogram) { DrawHistogram(histogram); };
    drawing.points = [this] { DrawPoints(); };
    drawing.regression = [this](const Vector& coefficients) { DrawRegression(coefficients); };
    drawing.fit = [this](GoodnessTest test, const TC_Histog& histogram) {
        DrawFit(test, histogram);
    };
    panel_.StatPage()->SetDrawing(std::move(drawing));
    panel_.StatPage()->SetLimitsBox([this](TRangeInp& record) { return AskLimits(record); });
    panel_.NumPage()->SetOdePlotter([this, &work](const OdePlotRun& run) {
        // The page shows the errors; the buttons follow the graph however
        // the drawing ends.
        struct Follow {
            TGraphPage& page;
            ~Follow() { page.Refresh(); }
        } follow{*this};
        commands_.OdeSolutions(run, work.ranges.odeGraph);
    });
}

// ---- Buttons --------------------------------------------------------------------------

QPushButton* TGraphPage::Button(int tag) const {
    // Tags 21..24 map to indices 0..3; for example 23 gives xShow, and 20 or 25 gives null.
    if (tag < kDrawTag || tag > kUndoTag) return nullptr;
    return buttons_[static_cast<std::size_t>(tag - kDrawTag)];
}

void TGraphPage::Select(int tag) {
    panel_.LineEdit()->setFocus();
    panel_.SelectOperationButton(tag);
    panel_.SyncLineIn();
}

void TGraphPage::Refresh() {
    // Kept in the same order as buttons_ and kSpecs.
    const std::array<GraphButton, 4> states = {model_.DrawButton(), model_.MultiButton(),
                                               model_.ShowButton(), model_.UndoButton()};
    for (std::size_t i = 0; i < states.size(); ++i) {
        // Captions and hints arrive as Latin-1 byte strings.
        buttons_[i]->setText(QString::fromLatin1(states[i].caption.c_str()));
        buttons_[i]->setToolTip(QString::fromLatin1(states[i].hint.c_str()));
        buttons_[i]->setEnabled(states[i].enabled);
    }
    // The buttons under the panel that would act on what it covers.
    const bool covered = ShownInside();
    const bool minimal = panel_.CurrentLayout() == Layout::Minimal;
    panel_.ResultPanel()->setEnabled(!covered);
    // Convert and Format need both an uncovered panel and a result on show.
    panel_.ConvertButton()->setEnabled(!covered && panel_.Model().ResultShowing());
    panel_.FormatButton()->setEnabled(!covered && panel_.Model().ResultShowing());
    for (const UserCommand command : kUserCommands)
        panel_.Pads()->UserCommandButton(command)->setEnabled(!covered && !minimal);
    ShowOn(Image);
    ShowOn(window_->Image());
    RefreshInfo();
    // Refresh is where the workspace catches up with the plot, so any path that ends in Refresh
    // keeps a status file current.
    StoreState();
}

void TGraphPage::RefreshInfo() {
    // With no valid plot the label is emptied rather than showing stale limits.
    if (!plot_.IsValid()) {
        xGraphInfo->clear();
        return;
    }
    const TRangeInp& range = plot_.Range();
    // Range values are 1-based: x uses 1 and 2, y uses 3 and 4. With x limits -10 and 10 on a log
    // axis the line reads "x -10 … 10 (log)", and the numbers are HTML-escaped for the rich-text
    // label.
    auto axis = [&](const char* name, int first, bool log) {
        return QStringLiteral("<b>%1</b>&nbsp;&nbsp;%2 &hellip; %3%4")
            .arg(QLatin1String(name),
                 EngineToDisplay(FormatDefault(range.Value(first))).toHtmlEscaped(),
                 EngineToDisplay(FormatDefault(range.Value(first + 1))).toHtmlEscaped(),
                 log ? tr(" (log)") : QString());
    };
    xGraphInfo->setText(axis("x", 1, range.logX) + QStringLiteral("<br>") +
                        axis("y", 3, range.logY) + QStringLiteral("<br><br><small>") +
                        tr("Click the graph to store a point in X and Y.") +
                        QStringLiteral("</small>"));
}

void TGraphPage::StoreState() {
    GraphState& graph = panel_.Work().graph;
    // Only the limits: the record keeps its own labels and fields, which
    // a status file reads by.
    const TRangeInp& range = plot_.Range();
    // Called at the end of every Refresh and after Load.
    graph.range.values = range.values;
    graph.range.logX = range.logX;
    graph.range.logY = range.logY;
    graph.range.valid = range.valid;
    graph.color = plot_.ColorCounter();
    graph.options = plot_.Options();
}

// ---- Commands ---------------------------------------------------------------------------

template <typename Command>
void TGraphPage::Run(Command&& command) {
    // Abort is caught first and shows nothing; control then falls through to the normal Refresh
    // below. Exceptions not derived from std::exception pass out of Run.
    try {
        command();
    } catch (const Abort&) {
    } catch (const std::exception& failure) {
        // Refreshed first, so the buttons and info reflect whatever was drawn before the failure.
        Refresh();
        // A line that does not compile is shown with its fault.
        if (const Expression* faulty = commands_.FaultyLine()) {
            CalcState& calc = panel_.Work().calc;
            for (int n = 1; n <= kLineCount; ++n) {
                // The faulty line is found by address, not text, so identical lines are told
                // apart. The current line is not re-entered.
                if (&calc.Line(n) == faulty && n != panel_.Model().CurrentLine()) {
                    panel_.GoToLine(n);
                }
            }
        }
        panel_.SyncLineOut();
        windows_.Errors().Display(failure);
        panel_.LineEdit()->setFocus();
        return;
    }
    Refresh();
    panel_.LineEdit()->setFocus();
}

void TGraphPage::DrawClicked() {
    Select(kDrawTag);
    Workspace& work = panel_.Work();
    // Draws the current line over the function-plot range.
    Run([&] { commands_.Draw(work.calc.CurrentLine(), work.ranges.funPlot); });
}

void TGraphPage::MultiClicked() {
    Select(kMultiTag);
    Workspace& work = panel_.Work();
    const int before = panel_.Model().CurrentLine();
    LineSet available = 0;
    for (int n = 1; n <= kLineCount; ++n) {
        const std::string& text = work.calc.Line(n).Text();
        if (text.find_first_not_of(' ') != std::string::npos) available |= LineSet{1} << n;
    }
    // Starts from the last confirmed selection; the dialog edits this copy.
    LineSet selected = work.sets.plot;
    const bool confirmed = sets_.Open(ExpSelMode::Plot, available, before, selected);
    // The dialog may have shown other lines; the current one returns.
    panel_.GoToLine(before);
    // On cancel the stored selection is kept. An empty selection gets its own message.
    if (!confirmed) {
        if (sets_.NothingSelected()) {
            windows_.Errors().Show_Text(kNoExpressionsMessage);
        }
        panel_.LineEdit()->setFocus();
        return;
    }
    // Saved before drawing, so a drawing that fails still keeps the choice.
    work.sets.plot = selected;
    Run([&] { commands_.Multi(SelectedLines(work.calc, selected), work.ranges.funPlot); });
}

void TGraphPage::ShowClicked() {
    Select(kShowTag);
    // The panel or window changes only when the model reports a toggle; the buttons refresh either
    // way.
    if (model_.ToggleShown()) ShowOrHide();
    Refresh();
}

void TGraphPage::UndoClicked() {
    Select(kUndoTag);
    // The pictures swap only when the model reports a toggle.
    if (model_.ToggleUndo()) pictures_.SwapUndo();
    Refresh();
}

void TGraphPage::HideGraph() {
    // Nothing happens when no graph is shown, so callers need not check.
    if (!model_.Shown()) return;
    model_.SetShown(false);
    ShowOrHide();
    Refresh();
}

bool TGraphPage::ShownInside() const {
    return model_.Shown() && !pictures_.UsesWindow();
}

void TGraphPage::CopyPicture() const {
    // Copies whichever picture is in use, inside or in the window.
    QApplication::clipboard()->setImage(pictures_.Current().Image());
}

void TGraphPage::SavePicture() {
    const std::optional<std::string> path = panel_.ChooseSaveFile(
        {true, tr(kSavePictureTitle), QString::fromStdString(panel_.DataFolder()),
         QStringLiteral("*.png"), QString::fromLatin1(kPictureFilter), QStringLiteral("png")});
    // Nothing happens when the chooser is cancelled. A write error goes to the error window and
    // the buttons are left as they were.
    if (!path) return;
    try {
        WritePictureFile(pictures_.Current(), *path);
    } catch (const std::exception& failure) {
        windows_.Errors().Display(failure);
    }
}

void TGraphPage::LayoutChanged() {
    // Only the inside panel is hidden; a graph in its own window stays.
    if (panel_.CurrentLayout() != Layout::Advanced && ShownInside()) HideGraph();
    Refresh();
}

void TGraphPage::EditGraphOptions() {
    panel_.LineEdit()->setFocus();
    PlotOptions options = plot_.Options();
    // A cancelled dialog returns at once, before Refresh and the second focus call.
    if (!options_->EditGraphOptions(options)) return;
    if (model_.ApplyOptions(options)) {
        // The picture moves to the other place: what was drawn is lost.
        ShowOrHide();
        // The picture is cleared only when the place changes, using the new options' theme;
        // otherwise the drawing stays.
        pictures_.Clear(options.whiteBackground ? kWhiteTheme : kBlackTheme);
        pictures_.SetInWindow(options.graphsInWindow);
    }
    Refresh();
    panel_.LineEdit()->setFocus();
}

void TGraphPage::StateLoaded() {
    const GraphState& graph = panel_.Work().graph;
    // The place differs from the loaded options, so the picture is cleared with their theme and
    // moved.
    if (graph.options.graphsInWindow != pictures_.UsesWindow()) {
        pictures_.Clear(graph.options.whiteBackground ? kWhiteTheme : kBlackTheme);
        pictures_.SetInWindow(graph.options.graphsInWindow);
    }
    plot_.Options() = graph.options;
    plot_.SetColorCounter(graph.color);
    // The picture came with the range, or nothing is on it.
    if (!graph.range.valid) plot_.SetValid(false);
    // Any undo picture belongs to the state before loading.
    model_.UndoDropped();
    Refresh();
}

// ---- The coordinate popup ------------------------------------------------------------

void TGraphPage::GraphClicked(QPoint pixel, QPoint global) {
    // When the model gives no coordinates, no popup opens.
    const std::optional<qc::GraphPopup> popup = model_.GraphClick(pixel.x(), pixel.y());
    if (!popup) return;
    // clear deletes the previous actions, and their connections go with them.
    mGraphPopup->clear();
    const Real x = popup->x;
    // x and y are captured by value, so each menu keeps the coordinates of its own click.
    const Real y = popup->y;
    connect(mGraphPopup->addAction(EngineToDisplay(popup->storeBoth)), &QAction::triggered, this,
            [this, x, y] {
                panel_.ShowResult(kVarX, x, false);
                panel_.ShowResult(kVarY, y, false);
            });
    connect(mGraphPopup->addAction(EngineToDisplay(popup->storeX)), &QAction::triggered, this,
            [this, x] { panel_.ShowResult(kVarX, x, false); });
    connect(mGraphPopup->addAction(EngineToDisplay(popup->storeY)), &QAction::triggered, this,
            [this, y] { panel_.ShowResult(kVarY, y, false); });
    mGraphPopup->popup(global);
}

// ---- The statistics page's drawings -----------------------------------------------------

namespace {

// The histogram action of the log-likelihood drawing: its limits in the
// limits box, questions and errors in the shared windows.
class HistogramPrompts final : public StatsPrompts {
  public:
    // Adapts the statistics prompts to this page: histogram limits through the limits box,
    // questions as Yes/No alerts, errors to the error window.
    HistogramPrompts(TGraphPage& page, Workspace& work, MessageWindows& windows)
        : page_(page), work_(work), windows_(windows) {}

    std::optional<HistogramLimits> AskHistogramLimits() override {
        TRangeInp& record = work_.ranges.histogram;
        // Installed on each call, so the suggested limits use the data's current minimum, maximum
        // and count.
        record.find = [&data = work_.data](TRangeInp& r) {
            FindHistogramLimits(r, data.MinX(), data.MaxX(), data.Count());
        };
        if (!page_.AskLimits(record)) return std::nullopt;
        // The record's first three values, in order.
        return HistogramLimits{record.Value(1), record.Value(2), record.Value(3)};
    }
    bool AskYesNo(const std::string& question) override {
        return page_.Ask(question, false) == Answer::Yes;
    }
    void ShowError(const std::string& message) override { windows_.Errors().Show_Text(message); }

  private:
    TGraphPage& page_;
    Workspace& work_;
    MessageWindows& windows_;
};

}  // namespace

void TGraphPage::DrawHistogram(const TC_Histog& histogram) {
    Run([&] { commands_.ShowHistogram(histogram); });
}

void TGraphPage::DrawPoints() {
    Workspace& work = panel_.Work();
    Run([&] { commands_.PointsOnly(DataBufferPoints(work.data), work.ranges.scattPlot); });
}

void TGraphPage::DrawRegression(const Vector& coefficients) {
    Workspace& work = panel_.Work();
    // The coefficients are copied into the curve, so it does not depend on the caller's vector.
    const CurveFunction polynomial = [coefficients](Real t) {
        return EvaluatePolynomial(coefficients, t);
    };
    Run([&] {
        commands_.RegressionCurve(DataBufferPoints(work.data), polynomial, work.ranges.scattPlot);
    });
}

void TGraphPage::DrawFit(GoodnessTest test, const TC_Histog& histogram) {
    // No, or any other answer, draws nothing.
    if (Ask(kDrawFitQuestion, false) != Answer::Yes) return;
    Workspace& work = panel_.Work();
    Run([&] {
        // The line as f(t), compiled apart from the function slot.
        slot::PrepareFt(work.calc.CurrentLine(), false, work.calc.Env());
        // f holds a reference to this local block, so f is used only within this lambda.
        CompiledBlock block = slot::Block();
        // The three extra parameters are passed as zero.
        const CurveFunction f = [&block](Real t) { return block.EvaluateWithParams(t, 0, 0, 0); };
        switch (test) {
            case GoodnessTest::ChiSquare:
                commands_.HistogramWithDensity(histogram, f);
                break;
            case GoodnessTest::LogLikelihood: {
                // The log-likelihood case recounts its own histogram through the prompts and
                // ignores the one passed in.
                TC_Histog counted;
                HistogramPrompts prompts(*this, work, windows_);
                HistogramAction(counted, work.data, work.statVars, prompts);
                commands_.HistogramWithDensity(counted, f);
                break;
            }
            case GoodnessTest::SquaredDeviations:
            case GoodnessTest::AbsoluteDeviations:
                commands_.PointsAndCurve(DataBufferPoints(work.data), f, work.ranges.scattPlot);
                break;
        }
    });
    // Runs whether the drawing succeeded or failed, since Run returns normally in both cases.
    panel_.RefreshAll();
}

// ---- GraphTarget -------------------------------------------------------------------------

PixelRect TGraphPage::PictureArea() const {
    // A new graph: the calculator window's picture takes the panel's size.
    const_cast<TGraphPage*>(this)->FitInsidePicture();
    // The pixel rectangle is inclusive: a 600x300 picture gives {0, 0, 599, 299}.
    const QSize size = pictures_.Current().Size();
    return {0, 0, size.width() - 1, size.height() - 1};
}

void TGraphPage::ShowGraph() {
    model_.SetShown(true);
    ShowOrHide();
    Refresh();
}

void TGraphPage::SaveUndo() {
    // The picture's undo copy and the model's undo flag are updated together.
    pictures_.SaveUndo();
    model_.UndoSaved();
}

void TGraphPage::DropUndo() {
    pictures_.DropUndo();
    model_.UndoDropped();
}

bool TGraphPage::AskLimits(TRangeInp& record) {
    return limits_.ShowLimitsBox(record);
}

Answer TGraphPage::Ask(const std::string& question, bool withCancel) {
    // Three buttons with Cancel, two without. Any answer other than Yes or No becomes Cancel, or
    // No when there is no Cancel.
    switch (windows_.Alerts().Ask(question, withCancel ? 3 : 2, &panel_)) {
        case kAlertYes:
            return Answer::Yes;
        case kAlertNo:
            return Answer::No;
        default:
            return withCancel ? Answer::Cancel : Answer::No;
    }
}

void TGraphPage::BeginComputation() {
    // Over the expression line while the panel covers the window.
    windows_.Busy().BeginComputation(ShownInside() ? panel_.LineEdit() : nullptr);
    ::qc::BeginComputation();
}

void TGraphPage::EndComputation() {
    ::qc::EndComputation();
    // Nothing when an interruption or the error window has ended it.
    windows_.Busy().EndComputation(false);
    // Repainted so the finished drawing appears.
    ShowOn(Image);
    ShowOn(window_->Image());
}

void TGraphPage::Poll() {
    windows_.Busy().Poll();
}

void TGraphPage::PlaySound(PanelSound sound) {
    // Ok and Input have their own sounds; every other value plays Done.
    switch (sound) {
        case PanelSound::None:
            return;
        case PanelSound::Ok:
            windows_.Sounds().Play(Sound::Ok);
            return;
        case PanelSound::Input:
            windows_.Sounds().Play(Sound::Input);
            return;
        default:
            windows_.Sounds().Play(Sound::Done);
            return;
    }
}

// ---- StatusPicture -----------------------------------------------------------------------

std::optional<std::string> TGraphPage::FileContents() const {
    // The bitmap the status file saves beside the GraphState.
    return pictures_.BitmapFile();
}

void TGraphPage::Load(const std::string& path, const GraphState& graph) {
    // The picture of the place the file names, at the size it has now.
    pictures_.SetInWindow(graph.options.graphsInWindow);
    FitInsidePicture();
    plot_.Options() = graph.options;
    const QSize size = pictures_.Current().Size();
    // Gets the same inclusive rectangle PictureArea would give.
    plot_.Setup(graph.range, {0, 0, size.width() - 1, size.height() - 1});
    plot_.LayOut(pictures_.Current());
    pictures_.Load(path);
    plot_.SetValid(true);
    // Any undo picture belongs to the state before loading.
    model_.UndoDropped();
    // StoreState is called directly; Load does not Refresh.
    StoreState();
}

void TGraphPage::Clear() {
    // Hidden before clearing, so no cleared picture stays on show.
    model_.SetShown(false);
    ShowOrHide();
    pictures_.Clear(plot_.Options().whiteBackground ? kWhiteTheme : kBlackTheme);
    model_.PictureCleared();
    Refresh();
}

// ---- The panel ---------------------------------------------------------------------------

void TGraphPage::ShowOrHide() {
    // Not shown: both the panel and the window are hidden.
    if (!model_.Shown()) {
        xGraph->hide();
        window_->hide();
        return;
    }
    if (pictures_.UsesWindow()) {
        xGraph->hide();
        // A minimized window is restored before it is raised and activated.
        if (window_->isMinimized()) window_->showNormal();
        window_->show();
        window_->raise();
        window_->activateWindow();
    } else {
        window_->hide();
        // The panel is placed before it is shown, so it appears in place.
        PlacePanel();
        xGraph->show();
        xGraph->raise();
    }
}

QRect TGraphPage::PanelArea() const {
    const BodyRows rows = RowsOf(panel_);
    // The layout is activated so the geometry read below is current, even though the method is
    // const.
    if (rows.body->layout() != nullptr) rows.body->layout()->activate();
    // When the body has no layout, a gap of 6 is used; the same rule appears wherever gap is
    // computed.
    const int gap = rows.body->layout() != nullptr ? rows.body->layout()->spacing() : 6;
    const int left = rows.resultRowStart->x();
    const int top = rows.resultRowStart->y();
    // The rows' natural heights: the command notebooks may be hidden now.
    const int height = rows.resultRowStart->height() + gap + rows.padsRow->sizeHint().height() +
                       gap + rows.commandsRow->sizeHint().height();
    // The right margin equals the left one.
    return {left, top, rows.body->width() - 2 * left, height};
}

void TGraphPage::FitInsidePicture() {
    const QRect area = PanelArea();
    const BodyRows rows = RowsOf(panel_);
    const int gap = rows.body->layout() != nullptr ? rows.body->layout()->spacing() : 6;
    // With an area 700 wide, gap 6 and a notebook hint of 180, the width is 514. Floors of 64 by
    // 48 keep the picture from vanishing.
    const int width = area.width() - gap - rows.graphsBook->sizeHint().width();
    const QSize size(std::max(width, 64), std::max(area.height(), 48));
    const double ratio = panel_.devicePixelRatioF();
    // An unchanged size and pixel ratio keep the picture and whatever is drawn on it.
    if (size == pictures_.Inside().Size() && ratio == pictures_.Inside().Ratio()) return;
    pictures_.ResizeInside(size, ratio);
    pictures_.Inside().SetTheme(plot_.Options().whiteBackground ? kWhiteTheme : kBlackTheme);
    pictures_.Inside().ClearPicture();
    // The model is told only when the inside picture is the one in use.
    if (!pictures_.UsesWindow()) model_.PictureCleared();
    Image->update();
    if (xGraph->isVisible()) PlacePanel();
}

void TGraphPage::PlacePanel() {
    const QRect area = PanelArea();
    xGraph->setGeometry(area);
    const QSize picture = pictures_.Inside().Size();
    // The view is never wider than the picture or the area.
    Image->setGeometry(0, 0, std::min(picture.width(), area.width()), area.height());
    // The Graphs notebook stays uncovered, so that its buttons work.
    const BodyRows rows = RowsOf(panel_);
    const int gap = rows.body->layout() != nullptr ? rows.body->layout()->spacing() : 6;
    QRect books(rows.graphsBook->mapTo(rows.body, QPoint(0, 0)), rows.graphsBook->size());
    // The notebook's rectangle is moved into the panel's coordinates and widened by the gap on
    // every side.
    books.translate(-area.topLeft());
    books.adjust(-gap, -gap, gap, gap);
    // The mask removes that rectangle, so clicks there reach the notebook below.
    xGraph->setMask(QRegion(0, 0, area.width(), area.height()).subtracted(QRegion(books)));
    const int infoLeft = Image->width() + gap;
    // The info label runs from the picture's right edge plus the gap to the panel's edge, down to
    // the notebook's top (at least 0).
    xGraphInfo->setGeometry(infoLeft, 0, area.width() - infoLeft, std::max(books.top(), 0));
}

bool TGraphPage::eventFilter(QObject* watched, QEvent* event) {
    // Only a resize of the body while the panel is visible moves the panel.
    if (watched == panel_.centralWidget() && event->type() == QEvent::Resize && xGraph != nullptr &&
        xGraph->isVisible()) {
        PlacePanel();
    }
    // The event is always passed on; the filter never consumes one.
    return QObject::eventFilter(watched, event);
}

}  // namespace qc
