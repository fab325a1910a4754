#include "ui/Qc_LinPage.h"

#include <QGridLayout>
#include <QMenu>
#include <QPushButton>

#include "ui/Qc_Main.h"
#include "ui/d_errbox.h"
#include "ui/qc_computation_qt.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_text_qt.h"

namespace qc {
namespace {

constexpr int kSpacing = 2;

}  // namespace

TLinPage::TLinPage(TCalPanel& panel, MessageWindows& windows, QWidget& page)
    : QObject(&panel),
      panel_(panel),
      windows_(windows),
      model_(panel.Work().linalg, panel.Work().toolVariables),
      ops_(panel) {
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(kSpacing + 1, kSpacing + 1, kSpacing + 1, kSpacing + 1);
    grid->setSpacing(kSpacing);
    grid->addWidget(AddButton(kTagLinSize, QString(), tr("Matrix and vector size")), 0, 0);
    grid->addWidget(
        AddButton(kTagLinEdit, tr("Edit"), tr("Edit matrix or vector (not available yet)")), 0, 1);
    grid->addWidget(AddButton(kTagLinOperations, tr("Operations"),
                              tr("Linear algebra operations (not available yet)")),
                    1, 0);
    grid->addWidget(
        AddButton(kTagLinEvaluate, tr("Evaluate"), tr("Compute a matrix or vector as f(t1,t2)")), 1,
        1);
    // The page is as wide as the statistics page; two wide columns.
    for (int column = 0; column < 2; ++column)
        grid->setColumnStretch(column, 1);
    Button(kTagLinEdit)->setEnabled(false);
    Button(kTagLinOperations)->setEnabled(false);
    Refresh();
}

QPushButton* TLinPage::AddButton(int tag, const QString& caption, const QString& hint) {
    return ops_.Add(tag, caption, hint, *this, [this, tag] { Clicked(tag); });
}

void TLinPage::Refresh() {
    Button(kTagLinSize)->setText(EngineToDisplay(LinSizeCaption(model_.Size())));
}

void TLinPage::Clicked(int tag) {
    panel_.LineEdit()->setFocus();
    panel_.SelectOperationButton(tag);
    if (tag == kTagLinSize) OpenSizeMenu();
    if (tag == kTagLinEvaluate) OpenEvaluateMenu();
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
    panel_.LineEdit()->setFocus();
    // The same size again keeps the objects.
    if (size == model_.Size()) return;
    model_.SetSize(size);
    Refresh();
}

void TLinPage::OpenEvaluateMenu() {
    QMenu& menu = ops_.NewMenu("pLinEval");
    const std::vector<std::string> items = LinEvalMenu();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int object = kLinFirstObject + static_cast<int>(i);
        connect(menu.addAction(EngineToDisplay(items[i])), &QAction::triggered, this,
                [this, object] { Evaluate(object); });
    }
    menu.popup(BelowControl(*Button(kTagLinEvaluate)));
}

void TLinPage::Evaluate(int object) {
    panel_.LineEdit()->setFocus();
    panel_.SyncLineIn();
    Workspace& work = panel_.Work();
    try {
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
