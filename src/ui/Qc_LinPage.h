// The "&3 Lin. Algebra" page of the calculator window: "Size: n" opens the
// size menu of the linear algebra objects, "Evaluate" (pLinEval) computes a
// matrix or vector from the expression line as f(t1, t2). "Edit" and
// "Operations" open the linear algebra tool's windows, which this version
// does not have yet: they stay disabled.
#pragma once

#include <QObject>
#include <utility>
#include <vector>

#include "tools/Qc_LinOpModel.h"
#include "ui/Qc_LinPageModel.h"
#include "ui/qc_oppage_qt.h"

class QMenu;
class QPushButton;
class QWidget;

namespace qc {

class MessageWindows;
class TCalPanel;

class TLinPage : public QObject {
    Q_OBJECT
  public:
    // Fills the page (the third page of the command notebook).
    TLinPage(TCalPanel& panel, MessageWindows& windows, QWidget& page);

    // The operation line and size of the linear algebra objects; the tool
    // window shares it.
    LinOpModel& Model() { return model_; }

    // The size caption (the size changes with status files and "Clear all").
    void Refresh();

    // The controls, for the window and for tests.
    QPushButton* Button(int tag) const { return ops_.Button(tag); }
    // The popup menu opened last (the size menu or pLinEval).
    QMenu* Menu() const { return ops_.Menu(); }

  private:
    QPushButton* AddButton(int tag, const QString& caption, const QString& hint);
    void Clicked(int tag);
    void OpenSizeMenu();
    void ChooseSize(int size);
    void OpenEvaluateMenu();
    void Evaluate(int object);

    TCalPanel& panel_;
    MessageWindows& windows_;
    LinOpModel model_;
    OperationButtons ops_;
};

}  // namespace qc
