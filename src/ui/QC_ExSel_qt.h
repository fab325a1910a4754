// The expression-set dialog: 24 line buttons in two rows for choosing the
// lines of a multiple function plot, a system of non-linear equations or a
// system of differential equations (with the lines whose solutions are drawn
// and the argument each line defines). The rules are ExpSelModel's.
//
//   TExpSel& dialog = ...;   // created once with the window
//   dialog.SetGoToLine([&](int n) { panel.GoToLine(n); });
//   if (dialog.Open(ExpSelMode::NonLinear, available, current, sets.nonLinear)) ...
//   else if (dialog.NothingSelected()) ... "No expressions selected"
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "ui/QC_ExSelModel.h"

class QMenu;
class QPushButton;

namespace qc {

class TErrBox;
class TSounds;

class TExpSel : public QDialog {
    Q_OBJECT
  public:
    TExpSel(TSounds& sounds, TErrBox& errors, QWidget* parent = nullptr);
    ~TExpSel() override;

    // Called when a click makes another line the cursor line, so that the
    // calculator shows that line's expression.
    void SetGoToLine(std::function<void(int line)> goToLine) { goToLine_ = std::move(goToLine); }

    // Plots and non-linear equations: returns true when confirmed with at
    // least one line selected, which `selected` then receives; otherwise
    // changes nothing.
    bool Open(ExpSelMode mode, LineSet available, int cursorLine, LineSet& selected);
    // Differential equations: the drawn lines and the argument codes of the
    // 24 lines are handed back with the selection.
    bool Open(LineSet available, int cursorLine, LineSet& selected, LineSet& drawn,
              ArgumentCodes& arguments);
    // The last Open ended with OK and nothing selected.
    bool NothingSelected() const { return nothingSelected_; }

    // The state and controls while open, for tests.
    const ExpSelModel* Model() const { return model_.get(); }
    QPushButton* LineButton(int line) const {
        return lineButtons_[static_cast<std::size_t>(line - 1)];
    }
    QPushButton* ArgumentButton() const { return xArg; }
    QMenu* ArgumentMenu() const { return xMenu; }

  signals:
    // F1: the help topic of the mode.
    void helpRequested(const QString& topic);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool Run(std::unique_ptr<ExpSelModel> model);
    void Refresh();
    void LineClicked(int line);
    void OpenArgumentMenu();
    void Confirm();

    TSounds& sounds_;
    TErrBox& errors_;
    std::function<void(int)> goToLine_;
    std::unique_ptr<ExpSelModel> model_;
    bool nothingSelected_ = false;

    std::array<QPushButton*, ExpSelModel::kLines> lineButtons_{};
    QPushButton* xArg = nullptr;
    QMenu* xMenu = nullptr;
    QPushButton* xReset = nullptr;
    QPushButton* xRestore = nullptr;
    QPushButton* xOK = nullptr;
    QPushButton* xCancel = nullptr;
};

}  // namespace qc
