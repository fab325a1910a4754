// The matrix and vector editor of the linear algebra tool: a grid of the
// object's elements with row and column numbers, at most five element
// columns shown at a time, each cell typed as an expression and accepted by
// LInpuModel, and the Zero, Undo, Format, OK and Cancel commands. The window
// is modal while it edits: the object cannot change under it.
#pragma once

#include <QDialog>

#include "tools/Qc_LInpuModel.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace qc {

class MessageWindows;

class TLinInp : public QDialog {
    Q_OBJECT
  public:
    TLinInp(LInpuModel& model, MessageWindows& windows, QWidget* parent);

    // Shows the editor of object 1..6 (a, b, c, u, v, w).
    void Edit(int object);
    // Shows the model anew: title, grid, the cell being edited.
    void Refresh();

    // OK and Cancel as their buttons do.
    void ConfirmAndClose();
    void CancelAndClose();

    // Controls, for tests.
    QTableWidget* Grid() const { return xGrid; }
    QLineEdit* CellEdit() const { return xCell; }
    QPushButton* LeftButton() const { return xLeft; }
    QPushButton* RightButton() const { return xRight; }
    QPushButton* ZeroButton() const { return xZero; }
    QPushButton* UndoButton() const { return xUndo; }
    QPushButton* FormatButton() const { return xFormat; }
    QMenu* Menu() const { return menu_; }

  signals:
    void helpRequested(const QString& topic);
    // The display format was chosen; the status file keeps it.
    void formatChanged(int format);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Build();
    // Runs a command of the model; its error is shown and the cell keeps
    // the cursor.
    template <typename Command>
    bool Try(Command command);
    void CellClicked(int row, int column);
    void ShowValue(int row, int column, const QPoint& global);
    void OpenFormatMenu();
    void Fit();

    LInpuModel& model_;
    MessageWindows& windows_;
    bool refreshing_ = false;
    bool closing_ = false;
    QMenu* menu_ = nullptr;

    QTableWidget* xGrid = nullptr;
    QLineEdit* xCell = nullptr;
    QPushButton* xLeft = nullptr;
    QPushButton* xRight = nullptr;
    QPushButton* xZero = nullptr;
    QPushButton* xUndo = nullptr;
    QPushButton* xFormat = nullptr;
    QPushButton* xOK = nullptr;
    QPushButton* xCancel = nullptr;
};

}  // namespace qc
