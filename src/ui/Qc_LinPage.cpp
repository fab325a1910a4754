/*
 * Builds the linear algebra command page's four buttons and connects them to the linear algebra
 * tool's models and windows. The constructor makes a line model and an editor model over the
 * workspace's linear algebra objects, so the page, the operations window and the editor window all
 * work on the same data. Each window is built hidden on its first request and then kept. The
 * operations window's place is read from the workspace and written back whenever it moves. Clicks
 * go through Clicked, which focuses the calculator line and marks the button as selected before it
 * opens a menu or a window.
 */
#include "ui/Qc_LinPage.h"

#include <QGridLayout>
#include <QMenu>
#include <QPushButton>

#include "tools/Qc_LInpu.h"
#include "tools/Qc_LinOp.h"
#include "ui/Qc_Main.h"
#include "ui/d_errbox.h"
#include "ui/qc_computation_qt.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"

namespace qc {
namespace {

// Used for both the grid spacing and, plus one, its margins: with 2, the buttons sit 3 pixels from
// the page edges and 2 apart.
constexpr int kSpacing = 2;

}  // namespace

// Fields are set up in declaration order. Both models and the editor's evaluation lambda refer to
// the workspace held by panel, so the panel must outlive this page.
TLinPage::TLinPage(TCalPanel& panel, MessageWindows& windows, QWidget& page)
    : QObject(&panel),
      panel_(panel),
      windows_(windows),
      model_(panel.Work().linalg, panel.Work().toolVariables),
      editor_(panel.Work().linalg,
              [&work = panel.Work()](std::string& text, int& cursor) {
                  // The lambda captures the workspace by reference, not the panel, so editor
                  // entries are evaluated against the live workspace.
                  return work.EvaluateEntry(text, cursor);
              }),
      ops_(panel) {
    // The buttons form a 2 by 2 grid: Size and Edit on row 0, Operations and Evaluate on row 1.
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(kSpacing + 1, kSpacing + 1, kSpacing + 1, kSpacing + 1);
    grid->setSpacing(kSpacing);
    grid->addWidget(AddButton(kTagLinSize, QString(), tr("Matrix and vector size")), 0, 0);
    grid->addWidget(AddButton(kTagLinEdit, tr("Edit"), tr("Edit matrix or vector")), 0, 1);
    grid->addWidget(AddButton(kTagLinOperations, tr("Operations"), tr("Linear algebra operations")),
                    1, 0);
    grid->addWidget(
        AddButton(kTagLinEvaluate, tr("Evaluate"), tr("Compute a matrix or vector as f(t1,t2)")), 1,
        1);
    // The page is as wide as the statistics page; two wide columns.
    for (int column = 0; column < 2; ++column)
        grid->setColumnStretch(column, 1);

    // Sets the editor format and the size caption before the page is first shown, the same way a
    // loaded status file does.
    StateReplaced();
}

// The window pointers are declared after the models, so they are destroyed first, while the models
// they show still exist.
TLinPage::~TLinPage() = default;

TLinOps& TLinPage::OperationsWindow() {
    if (opsWindow_) return *opsWindow_;
    // Signals are connected and the frame, place and contents set once, at build time; later calls
    // return the same window.
    opsWindow_ = std::make_unique<TLinOps>(model_, windows_, &panel_);
    TLinOps& ops = *opsWindow_;
    connect(&ops, &TLinOps::helpRequested, &panel_, &TCalPanel::ShowHelp);
    connect(&ops, &TLinOps::editRequested, this, &TLinPage::OpenEditor);
    connect(&ops, &TLinOps::objectsChanged, this, &TLinPage::Refresh);
    // Every move is written to the workspace, so saving a status file keeps the window's last
    // place.
    connect(&ops, &TLinOps::moved, this, [this](QPoint place) {
        panel_.Work().positions.linAlg = {place.x(), place.y()};
    });
    ops.SetFramed(panel_.Settings().full);
    PlaceOperationsWindow();
    ops.Refresh();
    return ops;
}

TLinInp& TLinPage::EditorWindow() {
    if (editorWindow_) return *editorWindow_;
    editorWindow_ = std::make_unique<TLinInp>(editor_, windows_, &panel_);
    connect(editorWindow_.get(), &TLinInp::helpRequested, &panel_, &TCalPanel::ShowHelp);
    connect(editorWindow_.get(), &TLinInp::formatChanged, this,
            [this](int format) { panel_.Work().linAlgFormat = format; });
    return *editorWindow_;
}

QPushButton* TLinPage::AddButton(int tag, const QString& caption, const QString& hint) {
    // The button's tag is captured, so every button routes through Clicked.
    return ops_.Add(tag, caption, hint, *this, [this, tag] { Clicked(tag); });
}

void TLinPage::Refresh() {
    // For example, size 4 shows "Size: 4". The operations window is refreshed only once it has
    // been built.
    Button(kTagLinSize)->setText(EngineToDisplay(LinSizeCaption(model_.Size())));
    if (opsWindow_) opsWindow_->Refresh();
}

void TLinPage::StateReplaced() {
    model_.ClearLine();
    editor_.SetFormat(panel_.Work().linAlgFormat);
    // Hidden too: a window shown again at start-up shows where it was.
    PlaceOperationsWindow();
    Refresh();
}

void TLinPage::PlaceOperationsWindow() {
    if (!opsWindow_) return;
    const WindowPosition place = panel_.Work().positions.linAlg;
    // A default-constructed position is taken as never placed. For example, a calculator frame
    // whose right edge is at x 500 and top at y 100 puts the window at (508, 100).
    if (place == WindowPosition{}) {
        // Never placed: beside the calculator, where it hides nothing.
        const QRect calculator = panel_.frameGeometry();
        opsWindow_->move(calculator.right() + 8, calculator.top());
    } else {
        opsWindow_->move(place.x, place.y);
    }
    KeepOnScreen(*opsWindow_);
}

void TLinPage::OpenOperations() {
    TLinOps& ops = OperationsWindow();
    // A window that is already showing is not moved back to its saved place.
    if (!ops.isVisible()) PlaceOperationsWindow();
    ops.show();
    ops.raise();
    ops.activateWindow();
    Refresh();
}

void TLinPage::OpenEditor(int object) {
    editor_.SetFormat(panel_.Work().linAlgFormat);
    windows_.Sounds().Play(Sound::Show);
    EditorWindow().Edit(object);
}

void TLinPage::Clicked(int tag) {
    // Focus returns to the calculator line and the selection follows the click. The tags are
    // distinct, so at most one branch runs.
    panel_.LineEdit()->setFocus();
    panel_.SelectOperationButton(tag);
    if (tag == kTagLinSize) OpenSizeMenu();
    if (tag == kTagLinEdit) OpenObjectMenu("pLinEdit", tag, &TLinPage::OpenEditor);
    if (tag == kTagLinOperations) OpenOperations();
    if (tag == kTagLinEvaluate) OpenObjectMenu("pLinEval", tag, &TLinPage::Evaluate);
}

void TLinPage::OpenSizeMenu() {
    QMenu& menu = ops_.NewMenu("pLinSize");
    for (const int size : LinSizes()) {
        QAction* action = menu.addAction(QString::number(size));
        action->setCheckable(true);
        action->setChecked(size == model_.Size());
        connect(action, &QAction::triggered, this, [this, size] { ChooseSize(size); });
    }
    menu.popup(BelowControl(*Button(kTagLinSize)));
}

void TLinPage::ChooseSize(int size) {
    // Refocused even when the size is unchanged, so the keyboard stays on the calculator line.
    panel_.LineEdit()->setFocus();
    // The same size again keeps the objects.
    if (size == model_.Size()) return;
    model_.SetSize(size);
    Refresh();
}

void TLinPage::OpenObjectMenu(const char* name, int tag, void (TLinPage::*choose)(int)) {
    QMenu& menu = ops_.NewMenu(name);
    const std::vector<std::string> items = LinEvalMenu();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Menu item i stands for object kLinFirstObject + i. The member pointer decides whether a
        // choice opens the editor or evaluates.
        const int object = kLinFirstObject + static_cast<int>(i);
        connect(menu.addAction(EngineToDisplay(items[i])), &QAction::triggered, this,
                [this, object, choose] { (this->*choose)(object); });
    }
    menu.popup(BelowControl(*Button(tag)));
}

void TLinPage::Evaluate(int object) {
    panel_.LineEdit()->setFocus();
    // The typed text is committed to the workspace line before it is read as f(t1, t2).
    panel_.SyncLineIn();
    Workspace& work = panel_.Work();
    try {
        // The computation scope lasts only for the evaluation. Both the error path and the success
        // path sync the line back after it ends.
        const WindowComputation computation(windows_.Busy());
        EvaluateLinObject(work.linalg, object, work.calc.CurrentLine(), work.calc.Env(),
                          windows_.Busy().Poller());
    } catch (const std::exception& failure) {
        panel_.SyncLineOut();
        windows_.Errors().Display(failure);
        panel_.LineEdit()->setFocus();
        return;
    }
    panel_.SyncLineOut();
}

}  // namespace qc
