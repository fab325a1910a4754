/*
 * Builds the statistics page of the function notebook and runs its commands on the workspace's
 * data buffer. Every button goes through Clicked, which calls a data editor command, opens a popup
 * menu whose actions call back into the page, or runs a command. Run wraps commands with line
 * synchronisation, an optional busy window and error display. The page stays subscribed to the
 * buffer while it exists, and Refresh derives captions, hints and enabling from it. Commands ask
 * through Prompts; results go to the result display and to the drawing_ callbacks that are set.
 */
#include "ui/Qc_StatPage.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

#include "engine/Qc_token.h"
#include "ui/D_Alert.h"
#include "ui/D_BusBee.h"
#include "ui/Qc_Main.h"
#include "ui/Qc_dated_qt.h"
#include "ui/Qc_inbox.h"
#include "ui/d_errbox.h"
#include "ui/d_msgtext.h"
#include "ui/qc_computation_qt.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"

namespace qc {
namespace {

constexpr int kSpacing = 2;
constexpr int kParametersPage = 2;  // "Pa&rs" in the variable notebook

QString Text(const std::string& engineText) {
    return EngineToDisplay(engineText);
}

}  // namespace

// ---- The "?" window -----------------------------------------------------------------

TStatInfo::TStatInfo(QWidget* parent)
    : QDialog(parent), label_(new QLabel(this)), value_(new QLabel(this)) {
    // A non-modal window with one label and the count of effective bins; the fixed size constraint
    // makes it follow the size of its text.
    setObjectName(QStringLiteral("StatInfo"));
    auto* row = new QHBoxLayout;
    row->addWidget(label_);
    row->addSpacing(12);
    row->addWidget(value_);
    row->addStretch(1);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_->setFont(ListFont(true));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(row);
    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("xOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Each call reuses this window and brings it to the front, so repeated clicks never open a second
// one.
void TStatInfo::Show(const SupplementaryInfo& info) {
    setWindowTitle(Text(info.title));
    label_->setText(Text(info.label));
    value_->setText(QString::number(info.effectiveBins));
    show();
    raise();
    activateWindow();
}

QString TStatInfo::Label() const {
    return label_->text();
}

QString TStatInfo::Value() const {
    return value_->text();
}

// Escape, Return and Enter all accept, so every closing key closes the window the same way.
void TStatInfo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Questions of the commands ---------------------------------------------------------

// The histogram limits are asked before a command starts, so that the box
// never waits inside the busy window; the other questions come as the
// command asks them.
class TStatPage::Prompts final : public StatsPrompts {
  public:
    // The limits are those AskLimits obtained before the command began, or empty for tests that
    // need none; AskHistogramLimits only hands them back.
    Prompts(TStatPage& page, std::optional<HistogramLimits> limits)
        : page_(page), limits_(limits) {}

    std::optional<HistogramLimits> AskHistogramLimits() override { return limits_; }
    // Asked while the command computes: the busy window steps aside, so
    // that it neither covers the question nor counts the time it waits.
    bool AskYesNo(const std::string& question) override {
        TBusyBee& busy = page_.windows_.Busy();
        const bool computing = busy.Running();
        if (computing) busy.EndComputation(true);
        // Only kAlertYes counts as yes; any other answer is no, and a running computation is
        // resumed either way.
        const bool yes = page_.windows_.Alerts().Ask(question, 2, &page_.panel_) == kAlertYes;
        if (computing) busy.BeginComputation();
        return yes;
    }
    void ShowError(const std::string& message) override {
        page_.windows_.Errors().Show_Text(message);
    }

  private:
    TStatPage& page_;
    std::optional<HistogramLimits> limits_;
};

// ---- Building ---------------------------------------------------------------------------

TStatPage::TStatPage(TCalPanel& panel, MessageWindows& windows, QWidget& page)
    : QObject(&panel), panel_(panel), windows_(windows), commands_(panel.Work()), ops_(panel) {
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(kSpacing + 1, kSpacing + 1, kSpacing + 1, kSpacing + 1);
    grid->setSpacing(kSpacing);
    // Each button is made through AddButton with its tag, so its clicks reach Clicked with that
    // tag.
    const auto add = [&](int tag, const char* caption, const char* hint, int row, int column) {
        grid->addWidget(AddButton(tag, tr(caption), tr(hint)), row, column);
    };
    add(kTagDataCount, "0", "Change No. of points", 0, 0);
    add(kTagDataMode, "X", "Change buffer mode", 0, 1);
    add(kTagDataEdit, "Edit", "Data editor", 0, 2);
    add(kTagEval, "Eval", "Compute X data in buffer as f(t)", 0, 3);
    add(kTagParam, "Param", "Compute statistical parameters", 0, 4);
    add(kTagHistog, "Histog", "Draw histogram", 1, 0);
    add(kTagGood, "Good", "Goodness of fit of f(t) to the data", 1, 1);
    add(kTagFit, "Fit", "Fit v1..v9 of f(t) to the data", 1, 2);
    add(kTagInfo, "?", "Supplementary information", 1, 3);
    // Equal stretch gives the five columns one width; the second row leaves its last column empty.
    for (int column = 0; column < 5; ++column)
        grid->setColumnStretch(column, 1);

    // Subscribed before the first Refresh; the destructor unsubscribes, so the buffer keeps no
    // reference to a destroyed page.
    panel_.Work().data.Subscribe(*this);
    Refresh();
}

TStatPage::~TStatPage() {
    panel_.Work().data.Unsubscribe(*this);
}

QPushButton* TStatPage::AddButton(int tag, const QString& caption, const QString& hint) {
    return ops_.Add(tag, caption, hint, *this, [this, tag] { Clicked(tag); });
}

// ---- State ------------------------------------------------------------------------------

void TStatPage::Refresh() {
    // Captions and enabling come wholly from StatButtons over the buffer; Histog, Good and Fit
    // share one enabled flag, and ? is enabled only while commands_ holds supplementary
    // information.
    const StatButtonStates states = StatButtons(panel_.Work().data);
    Button(kTagDataCount)->setText(Text(states.countCaption));
    Button(kTagDataMode)->setText(Text(states.modeCaption));
    Button(kTagHistog)->setText(Text(states.histogCaption));
    Button(kTagHistog)->setToolTip(Text(states.histogHint));
    Button(kTagEval)->setToolTip(Text(states.evalHint));
    Button(kTagEval)->setEnabled(states.evalEnabled);
    Button(kTagParam)->setEnabled(states.paramEnabled);
    for (const int tag : {kTagHistog, kTagGood, kTagFit})
        Button(tag)->setEnabled(states.histogEnabled);
    Button(kTagInfo)->setEnabled(commands_.Info().has_value());
}

void TStatPage::ParametersCleared() {
    panel_.Work().data.SetStatsValid(false);
}

// ---- Commands ---------------------------------------------------------------------------

void TStatPage::Clicked(int tag) {
    // Focus returns to the expression line first, so after a menu or window closes the keyboard is
    // there; the clicked button is marked as the selected operation.
    panel_.LineEdit()->setFocus();
    panel_.SelectOperationButton(tag);
    switch (tag) {
        case kTagDataCount:
            DataSize();
            break;
        case kTagDataMode:
            DataMode();
            break;
        case kTagDataEdit:
            panel_.DataEdit()->ShowEditor();
            break;
        case kTagEval:
            OpenComputeMenu();
            break;
        case kTagParam:
            Parameters();
            break;
        case kTagHistog:
            HistogramOrRegression();
            break;
        case kTagGood:
            OpenTestMenu(false);
            break;
        case kTagFit:
            OpenTestMenu(true);
            break;
        case kTagInfo:
            ShowInfo();
            break;
        default:
            break;
    }
}

// Copies the line into the engine, runs the command, then copies it back. With busy set, the busy
// window lives only inside the try block, so on an exception it is closed by unwinding before the
// error is shown. False tells the caller to skip results and drawing.
bool TStatPage::Run(const std::function<void()>& command, bool busy) {
    panel_.LineEdit()->setFocus();
    panel_.SyncLineIn();
    try {
        std::optional<WindowComputation> computation;
        if (busy) computation.emplace(windows_.Busy());
        command();
    } catch (const std::exception& failure) {
        // The line shows its fault, if it has one.
        panel_.SyncLineOut();
        windows_.Errors().Display(failure);
        panel_.LineEdit()->setFocus();
        return false;
    }
    panel_.SyncLineOut();
    return true;
}

void TStatPage::DataSize() {
    // The data editor's Size command.
    panel_.DataEdit()->SizeCommand();
    panel_.LineEdit()->setFocus();
}

void TStatPage::DataMode() {
    // The data editor's Mode command.
    panel_.DataEdit()->ModeCommand();
    panel_.LineEdit()->setFocus();
}

void TStatPage::OpenComputeMenu() {
    QMenu& menu = ops_.NewMenu("pCompute");
    // The items depend on the buffer mode; each action runs ComputeColumn on the current line
    // under the busy window, whose poller it passes to the command.
    for (const ComputeItem& item : ComputeMenu(panel_.Work().data.Mode())) {
        connect(menu.addAction(Text(item.caption)), &QAction::triggered, this, [this, item] {
            Run(
                [this, item] {
                    commands_.ComputeColumn(panel_.Work().calc.CurrentLine(), item.column, item.all,
                                            windows_.Busy().Poller());
                },
                true);
        });
    }
    menu.popup(BelowControl(*Button(kTagEval)));
}

// Runs directly rather than through Run, so there is no line synchronisation and no busy window;
// on success a sound plays and the variable notebook turns to the parameters page.
void TStatPage::Parameters() {
    panel_.LineEdit()->setFocus();
    try {
        commands_.Parameters();
    } catch (const std::exception& failure) {
        windows_.Errors().Display(failure);
        return;
    }
    windows_.Sounds().Play(Sound::Done);
    panel_.VariableBook()->setCurrentIndex(kParametersPage);
}

void TStatPage::HistogramOrRegression() {
    // In X mode the button draws a histogram. Otherwise it opens a regression menu whose first
    // item only plots the points, enabled only when a points callback is set; item i fits degree
    // i-1, so the third item fits a straight line.
    if (panel_.Work().data.Mode() == BufMode::X) {
        Histogram();
        return;
    }
    QMenu& menu = ops_.NewMenu("pRegr");
    const std::vector<std::string> items = RegressionMenu(panel_.Work().data.Count());
    for (std::size_t i = 0; i < items.size(); ++i) {
        QAction* action = menu.addAction(Text(items[i]));
        if (i == 0) {
            action->setEnabled(static_cast<bool>(drawing_.points));
            connect(action, &QAction::triggered, this, &TStatPage::PointsOnly);
        } else {
            const int degree = static_cast<int>(i) - 1;
            connect(action, &QAction::triggered, this, [this, degree] { Regression(degree); });
        }
    }
    menu.popup(BelowControl(*Button(kTagHistog)));
}

// Recomputes the parameters so that the find callback installed here reads the current minimum,
// maximum and count. A limits box, when set, edits the record, and cancelling it returns false;
// without one, an invalid record is found and rounded. The range is then checked, and its three
// values become the limits. Any exception is shown and returns false.
bool TStatPage::AskLimits(HistogramLimits& limits) {
    Workspace& work = panel_.Work();
    try {
        // Find reads the extremes of the points.
        commands_.Parameters();
        TRangeInp& record = work.ranges.histogram;
        record.find = [&data = work.data](TRangeInp& r) {
            FindHistogramLimits(r, data.MinX(), data.MaxX(), data.Count());
        };
        if (limitsBox_) {
            if (!limitsBox_(record)) return false;
        } else if (!record.valid) {
            record.find(record);
            record.round(record);
        }
        RequireValidRange(record, true);
        limits = HistogramLimits{record.Value(1), record.Value(2), record.Value(3)};
    } catch (const std::exception& failure) {
        windows_.Errors().Display(failure);
        panel_.LineEdit()->setFocus();
        return false;
    }
    return true;
}

void TStatPage::Histogram() {
    HistogramLimits limits{};
    if (!AskLimits(limits)) return;
    Prompts prompts(*this, limits);
    // Run without the busy window; drawing happens only if the command succeeded and a histogram
    // callback is set.
    if (!Run([&] { commands_.Histogram(prompts); }, false)) return;
    if (drawing_.histogram) drawing_.histogram(commands_.Histog());
}

void TStatPage::PointsOnly() {
    // Recomputes the parameters, then plots the points through the callback.
    if (!Run([this] { commands_.Parameters(); }, false)) return;
    if (drawing_.points) drawing_.points();
}

void TStatPage::Regression(int degree) {
    PolynomialFit fit;
    if (!Run([&] { fit = commands_.Regression(degree); }, true)) return;
    // The mean squared deviation is shown as the result, and the coefficients go to the regression
    // callback when it is set.
    panel_.ShowResult(tk::kT, fit.meanSquaredDeviation, true);
    if (drawing_.regression) drawing_.regression(fit.coefficients);
}

// Good and Fit share this menu, built from the buffer mode; fit picks the command and the button
// the menu opens below.
void TStatPage::OpenTestMenu(bool fit) {
    QMenu& menu = ops_.NewMenu("pTest");
    for (const TestItem& item : TestMenu(panel_.Work().data.Mode())) {
        connect(menu.addAction(Text(item.caption)), &QAction::triggered, this,
                [this, test = item.test, fit] { Goodness(test, fit); });
    }
    menu.popup(BelowControl(*Button(fit ? kTagFit : kTagGood)));
}

void TStatPage::Goodness(GoodnessTest test, bool fit) {
    // A faulty line is shown before anything is asked.
    if (!Run([this] { panel_.Work().calc.CurrentLine().Compile(); }, false)) return;
    std::optional<HistogramLimits> limits;
    // Only the chi-square test needs histogram limits; the other tests run with empty limits.
    if (test == GoodnessTest::ChiSquare) {
        HistogramLimits asked{};
        if (!AskLimits(asked)) return;
        limits = asked;
    }
    Prompts prompts(*this, limits);
    Expression& line = panel_.Work().calc.CurrentLine();
    std::optional<Real> result;
    bool draw = false;
    const bool ran = Run(
        [&] {
            const Poll poll = windows_.Busy().Poller();
            // A goodness test always yields a value and is drawn; a fit shows its value only when
            // it succeeded, and it is drawn also when it kept a partial result.
            if (!fit) {
                result = commands_.Goodness(test, line, prompts, poll).value;
                draw = true;
                return;
            }
            const FitResult outcome = commands_.Fit(test, line, prompts, poll);
            if (outcome.succeeded) result = outcome.value;
            draw = outcome.succeeded || outcome.keptPartial;
        },
        true);
    // Refresh comes before the failure check, so the buttons are updated whether or not the
    // command completed.
    Refresh();
    if (!ran) return;
    if (result) panel_.ShowResult(tk::kT, *result, true);
    if (draw && drawing_.fit) drawing_.fit(test, commands_.Histog());
}

void TStatPage::ShowInfo() {
    if (!commands_.Info()) return;
    // The window is created once, parented to the calculator window, and then reused; nothing
    // happens while there is no information.
    if (info_ == nullptr) info_ = new TStatInfo(&panel_);
    info_->Show(*commands_.Info());
}

}  // namespace qc
