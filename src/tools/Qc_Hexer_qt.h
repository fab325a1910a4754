// "Computer Math": the edit line with the top of the stack, the stack list,
// the digit, operation, stack and memory buttons and the mode, width, sign,
// bit-count and memory menus over a HexerModel, which holds every rule. The
// window sees every key before its controls and hands it to the model.
#pragma once

#include <QPushButton>
#include <functional>
#include <map>
#include <string>

#include "tools/Qc_HexerModel.h"
#include "tools/qc_toolwin_qt.h"

class QLineEdit;
class QListWidget;
class QMenu;

namespace qc {

class THexPan : public TToolWindow {
    Q_OBJECT
  public:
    THexPan(HexerModel& model, TSounds& sounds, TErrBox& errors, QWidget* parent = nullptr);

    HexerModel& Model() { return model_; }
    // Shows the model anew: edit, captions, enabled buttons (also after a
    // status file was loaded).
    void Refresh();

    // A control by its name ("xAdd", "xd15", "xMode", ...); null if none.
    QPushButton* Control(const std::string& name) const;
    QLineEdit* Line() const { return xLine; }
    QListWidget* StackList() const { return xList; }
    QMenu* ModeMenu() const { return xModeMenu; }
    QMenu* WidthMenu() const { return xLenMenu; }
    QMenu* BitMenu() const { return xBitMenu; }
    QMenu* MemoryMenu() const { return xMemMenu; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Build();
    QPushButton* AddButton(const std::string& name, const QString& caption, const QString& hint);
    // Runs a model command and acts on what it asks for; a failure is shown
    // in the error window.
    void Run(const std::function<HexerAction()>& command, QWidget* near = nullptr);
    void Act(HexerAction action, QWidget* near);
    bool HandleKey(QKeyEvent* event);
    void ShowLine();
    void ShowStackList();
    void OpenMenu(QMenu& menu, QWidget* near);
    void FillBitMenu();
    void FillMemoryMenu();

    HexerModel& model_;
    std::map<std::string, QPushButton*> controls_;

    QLineEdit* xLine = nullptr;
    QListWidget* xList = nullptr;
    QMenu* xModeMenu = nullptr;
    QMenu* xLenMenu = nullptr;
    QMenu* xBitMenu = nullptr;
    QMenu* xMemMenu = nullptr;
};

}  // namespace qc
