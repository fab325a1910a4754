// The "Linear Algebra" window: the operation line over LinOpModel, the
// object, operator and variable buttons enabled as the model allows, "=" with
// its target menu, the Size, Edit and File menus, and the keys of the tool.
// The window shows the model and forwards clicks and keys to it; the
// calculator reaches it through the page that owns the model. Frame, drag
// bar and the "show" sound are those of every tool window.
#pragma once

#include <QPoint>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

#include "tools/Qc_LinOpModel.h"
#include "tools/qc_toolwin_qt.h"

class QLabel;
class QMenu;
class QPushButton;

namespace qc {

class MessageWindows;

class TLinOps : public TToolWindow {
    Q_OBJECT
  public:
    // Asks for a ".qli" file to load or save (title and filter given); nothing
    // when the user cancels. Tests replace the file dialog this way.
    using FileAsker = std::function<std::optional<QString>(bool save, const QString& title)>;

    // A window of its own over parent (which it stays above), hidden.
    TLinOps(LinOpModel& model, MessageWindows& windows, QWidget* parent);

    // Shows the model's line, buttons and size anew.
    void Refresh();
    void SetFileAsker(FileAsker asker) { asker_ = std::move(asker); }

    // The File menu's commands.
    void LoadFile();
    void SaveFile();

    // Controls, for tests.
    QLabel* Line() const { return xLine; }
    QPushButton* ObjectButton(int object) const { return xObjects[object - 1]; }
    QPushButton* OperatorButton(LinOp op) const { return xOperators[static_cast<int>(op)]; }
    QPushButton* VariablesButton() const { return xVariables; }
    QPushButton* EqualsButton() const { return xEquals; }
    QPushButton* ClearButton() const { return xClear; }
    QPushButton* BackspaceButton() const { return xBackspace; }
    QPushButton* SizeButton() const { return xSize; }
    QPushButton* EditButton() const { return xEdit; }
    QPushButton* FileButton() const { return xFile; }
    // The popup menu opened last.
    QMenu* Menu() const { return menu_; }

  signals:
    // The Edit menu chose object 1..6.
    void editRequested(int object);
    // The size or the objects changed (a size chosen, a file loaded).
    void objectsChanged();
    // The window was moved; the status file keeps its place.
    void moved(QPoint position);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void Build();
    QPushButton* AddButton(const QString& caption, const QString& hint);
    QMenu& NewMenu();
    void Act(LinOpAction action);
    void OpenVariableMenu(bool asTarget, QWidget& below);
    void OpenTargetMenu();
    void OpenSizeMenu();
    void OpenEditMenu();
    void OpenFileMenu();
    void Compute(const LinOperand& target);
    void EndFlash();
    std::optional<std::string> AskSavePath();

    LinOpModel& model_;
    MessageWindows& windows_;
    FileAsker asker_;
    QTimer flashTimer_;
    QMenu* menu_ = nullptr;

    QLabel* xLine = nullptr;
    std::array<QPushButton*, 6> xObjects{};
    std::array<QPushButton*, kLinOpCount> xOperators{};
    QPushButton* xVariables = nullptr;
    QPushButton* xClear = nullptr;
    QPushButton* xBackspace = nullptr;
    QPushButton* xEquals = nullptr;
    QPushButton* xSize = nullptr;
    QPushButton* xEdit = nullptr;
    QPushButton* xFile = nullptr;
    QPushButton* xExit = nullptr;
};

}  // namespace qc
