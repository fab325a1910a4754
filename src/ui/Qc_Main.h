// The calculator's main window: the expression line, the result row, the
// regions of pads, variable pages and command notebooks, the menus and the
// keyboard. The rules live in CalcPanelModel; this window shows its state
// and forwards what the user does.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>

#include "engine/qc_vars.h"
#include "ui/Qc_MainModel.h"
#include "ui/Qc_Workspace.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;

namespace qc {

class MessageWindows;
class TCalPads;
class TClickPanel;
class TExprEdit;
class TUpDown;
class TVarPages;

// The preferences the window follows (read from the settings file).
struct WindowSettings {
    bool full = true;          // frame, caption and menu bar
    bool warnings = true;      // ask before exit
    bool scroll = false;       // next line after an evaluation
    bool miniTop = true;       // Minimal layout stays on top
    bool autoPrepend = false;  // an operator continues from t
    bool sound = true;
    bool thickMono = true;  // thick monospaced fonts
};

class TCalPanel : public QMainWindow, public VarsListener {
    Q_OBJECT
  public:
    explicit TCalPanel(MessageWindows& windows, QWidget* parent = nullptr);
    ~TCalPanel() override;

    Workspace& Work() { return work_; }
    CalcPanelModel& Model() { return model_; }

    const WindowSettings& Settings() const { return settings_; }
    // Applies the settings at once (fonts, sound, frame, stay-on-top).
    void ApplySettings(const WindowSettings& settings);
    Layout CurrentLayout() const { return layout_; }
    void SetLayout(Layout layout);

    // Called when the user agrees to save at exit (or always without warnings).
    void SetSaveStatus(std::function<void()> save) { saveStatus_ = std::move(save); }
    // Called as the window closes, with the about box position to keep.
    void SetShutDown(std::function<void(QPoint splash)> shutDown) {
        shutDown_ = std::move(shutDown);
    }
    // The self-test result of the last run ("BadFPU").
    void SetLastRunFpuFaulty(bool faulty) { lastRunFpuFaulty_ = faulty; }

    // The operations the pads, pages and dialogs use.
    void SyncLineIn();
    void SyncLineOut();
    void InsertText(const std::string& engineText);
    void ShowResult(int variable, Real x, bool play);
    void EvaluateLine(int variable);
    void CheckLine();
    void GoToLine(int n);
    void ClearLine();
    void RestoreLine();
    void RecallLine();
    // Redraws line number, degree caption, line, output variable and result.
    void RefreshAll();
    // The variable menu xvSelect in a mode, opened below a control.
    void OpenVariableMenu(VariableMenuMode mode, QWidget* control);

    // VarsListener.
    void VariablesCleared() override;
    void VariableSet(int code) override;

    // The controls, for the pads and for tests.
    TExprEdit* LineEdit() const { return xLine; }
    TClickPanel* ResultPanel() const { return xResult; }
    TClickPanel* OutputPanel() const { return xoSet; }
    TClickPanel* LineNumberPanel() const { return xLineNum; }
    QPushButton* FormatButton() const { return xFmtResult; }
    QPushButton* RadiansButton() const { return xRadians; }
    QPushButton* ClearButton() const { return xClear; }
    QPushButton* BackspaceButton() const { return xBackspace; }
    TUpDown* Spinner() const { return xUpDown; }
    QTabWidget* VariableBook() const { return xVarBook; }
    QTabWidget* OperationsBook() const { return xOpsBook; }
    QTabWidget* GraphsBook() const { return xGraBook; }
    QTabWidget* FunctionBook() const { return xFunBook; }
    QMenu* MainPopup() const { return MainPopUp; }
    TCalPads* Pads() const { return pads_; }
    TVarPages* VarPages() const { return varPages_; }
    // The result panel text as shown (display text).
    QString ResultShown() const { return resultShown_; }
    bool LineFlashing() const;
    bool ResultFlashing() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void BuildControls();
    void BuildMenus();
    void ApplyFonts();
    void ApplyFrame();
    void FixSize();

    // Edit state between widget and model.
    void PullEdit();
    void PushEdit();
    void Apply(const PanelEffects& effects);
    void RefreshResult();
    void RefreshLineNumber();
    void RefreshDegreeCaption();

    void FlashLine();
    void FlashResult();
    void EndFlash();

    bool HandleKey(QKeyEvent* event);
    void Perform(KeyAction action);
    void TypeSpecial(char c);

    void ChooseVariable(VariableMenuMode mode, int code);
    void OpenFormatMenu();
    void OpenDegreeMenu();
    void OpenLineMenu();
    void PanelClicked(QWidget* control);
    void PanelDoubleClicked(QWidget* control);
    void SingleClickTimedOut();
    void ReportFpu();

    MessageWindows& windows_;
    Workspace work_;
    CalcPanelModel model_{work_};
    WindowSettings settings_;
    Layout layout_ = Layout::Basic;
    std::function<void()> saveStatus_;
    std::function<void(QPoint)> shutDown_;
    bool lastRunFpuFaulty_ = false;
    bool fpuReported_ = false;
    bool shownOnce_ = false;
    QString resultShown_;
    QPoint dragOffset_;
    bool dragging_ = false;

    // Controls, named as the window's design names them.
    TExprEdit* xLine = nullptr;
    QPushButton* xConvert = nullptr;
    QPushButton* xFmtResult = nullptr;
    TClickPanel* xResult = nullptr;
    QPushButton* xBackspace = nullptr;
    QPushButton* xClear = nullptr;
    QPushButton* xRadians = nullptr;
    TClickPanel* xLineNum = nullptr;
    TUpDown* xUpDown = nullptr;
    TClickPanel* xoSet = nullptr;
    QTabWidget* xFunBook = nullptr;
    QFrame* xdPanel = nullptr;
    QFrame* xoPanel = nullptr;
    QTabWidget* xVarBook = nullptr;
    QTabWidget* xOpsBook = nullptr;
    QTabWidget* xGraBook = nullptr;
    QFrame* xBevel = nullptr;
    QFrame* xIconizer = nullptr;
    QWidget* padsRow_ = nullptr;
    QWidget* commandsRow_ = nullptr;
    // The pads and the variable pages in the regions above.
    TCalPads* pads_ = nullptr;
    TVarPages* varPages_ = nullptr;
    QTimer xTim;
    QTimer xMousTim;
    QPointer<QWidget> pendingClick_;

    QMenu* MainPopUp = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* extrasMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* mGraphOptions = nullptr;
    QAction* mReseed = nullptr;
    QAction* mShowTime = nullptr;
    QMenu* xvSelect = nullptr;
    QMenu* xpFormat = nullptr;
    QMenu* mDegMode = nullptr;
    QMenu* pLineMenu = nullptr;
};

}  // namespace qc
