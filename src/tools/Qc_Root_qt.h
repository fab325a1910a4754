// "Polynomial Roots": the coefficient grid, the equation line and the roots
// list over a RootModel, which holds every rule. The grid's current value
// cell always shows an edit; the window forwards what the user types and
// shows the model's texts and colours.
#pragma once

#include <QTimer>
#include <functional>

#include "tools/Qc_RootModel.h"
#include "tools/qc_toolwin_qt.h"

class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;

namespace qc {

class TRootPanel : public TToolWindow {
    Q_OBJECT
  public:
    // displayMode gives the calculator's display mode (the format menu's
    // 0..10), which chooses the notation of the grid.
    TRootPanel(RootModel& model, std::function<int()> displayMode, TSounds& sounds, TErrBox& errors,
               QWidget* parent = nullptr);

    RootModel& Model() { return model_; }
    // Shows the model anew (after a status file was loaded or cleared).
    void Refresh();

    // "&Solve", "&Clear": as the buttons.
    void SolveCommand();
    void ClearCommand();
    // Moves the grid's cursor to a row, unless the current cell refuses.
    void GoToRow(int row);

    QTableWidget* Grid() const { return xGrid; }
    QLineEdit* CellEditor() const { return xEdit; }
    QLineEdit* EquationLine() const { return xEquation; }
    QListWidget* RootsList() const { return xRoots; }
    QPushButton* SolveButton() const { return xSolve; }
    QPushButton* ClearButton() const { return xClear; }
    QPushButton* ExitButton() const { return xExit; }
    // The one-item value menu and the variable menu, as last opened.
    QMenu* ValueMenu() const { return xpValue; }
    QMenu* VariableMenu() const { return xpVariable; }
    void OpenCellPopup(int row, const QPoint& at);
    void OpenRootPopup(int line, const QPoint& at);
    void OpenVariableMenu(int line, const QPoint& at);

  protected:
    bool CanClose() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Build();
    bool EditorKey(QKeyEvent* event);
    bool GridMouse(QMouseEvent* event);
    bool RootsMouse(QMouseEvent* event);
    // Runs a model command; a failure is shown and the cell shows the
    // engine's text with the cursor at the fault.
    bool Run(const std::function<void()>& command);
    void ShowGrid();
    void ShowEditor();
    void ShowEquation();
    void ShowRoots();
    void PlaceEditor();
    void OpenValueMenu(const std::string& text, const QPoint& at);

    RootModel& model_;
    std::function<int()> displayMode_;
    QTimer xTimer;

    QTableWidget* xGrid = nullptr;
    QLineEdit* xEdit = nullptr;
    QLineEdit* xEquation = nullptr;
    QListWidget* xRoots = nullptr;
    QPushButton* xSolve = nullptr;
    QPushButton* xClear = nullptr;
    QPushButton* xExit = nullptr;
    QMenu* xpValue = nullptr;
    QMenu* xpVariable = nullptr;
};

}  // namespace qc
