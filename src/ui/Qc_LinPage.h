// The "&3 Lin. Algebra" page of the calculator window: "Size: n" opens the
// size menu of the linear algebra objects, "Edit" the menu of the six
// objects for the matrix and vector editor, "Operations" the "Linear
// Algebra" tool window, and "Evaluate" (pLinEval) computes a matrix or
// vector from the expression line as f(t1, t2). The page owns the tool's
// models and its two windows, which are made hidden with the page.
#pragma once

#include <QObject>
#include <memory>
#include <utility>
#include <vector>

#include "tools/Qc_LInpuModel.h"
#include "tools/Qc_LinOpModel.h"
#include "ui/Qc_LinPageModel.h"
#include "ui/qc_oppage_qt.h"

class QMenu;
class QPushButton;
class QWidget;

namespace qc {

class MessageWindows;
class TCalPanel;
class TLinInp;
class TLinOps;

class TLinPage : public QObject {
    Q_OBJECT
  public:
    // Fills the page (the third page of the command notebook).
    TLinPage(TCalPanel& panel, MessageWindows& windows, QWidget& page);
    ~TLinPage() override;

    // The operation line and size of the linear algebra objects; the tool
    // window shares it.
    LinOpModel& Model() { return model_; }
    LInpuModel& EditorModel() { return editor_; }

    // The size caption and the tool window (the size changes with status
    // files and "Clear all").
    void Refresh();
    // After a status file was loaded or "Clear all": the operation line is
    // cleared, the editor takes the saved format and the tool window its
    // saved place.
    void StateReplaced();

    // "Operations" and the Extras menu's "&Linear algebra".
    void OpenOperations();
    // The editor of object 1..6.
    void OpenEditor(int object);
    // The windows, built (hidden) on first use.
    TLinOps& OperationsWindow();
    TLinInp& EditorWindow();
    // The operations window, or nothing while it has not been needed.
    TLinOps* BuiltOperationsWindow() const { return opsWindow_.get(); }

    // The controls, for the window and for tests.
    QPushButton* Button(int tag) const { return ops_.Button(tag); }
    // The popup menu opened last (the size menu or pLinEval).
    QMenu* Menu() const { return ops_.Menu(); }

  private:
    QPushButton* AddButton(int tag, const QString& caption, const QString& hint);
    void Clicked(int tag);
    void OpenSizeMenu();
    void ChooseSize(int size);
    void PlaceOperationsWindow();
    // A menu of the six objects below the button of tag.
    void OpenObjectMenu(const char* name, int tag, void (TLinPage::*choose)(int));
    void Evaluate(int object);

    TCalPanel& panel_;
    MessageWindows& windows_;
    LinOpModel model_;
    LInpuModel editor_;
    OperationButtons ops_;
    // After the models, which they show; built when first needed.
    std::unique_ptr<TLinOps> opsWindow_;
    std::unique_ptr<TLinInp> editorWindow_;
};

}  // namespace qc
