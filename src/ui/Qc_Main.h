// The calculator's main window: the expression line, the result row, the
// regions of pads, variable pages and command notebooks, the menus and the
// keyboard. The rules live in CalcPanelModel; this window shows its state
// and forwards what the user does.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "engine/qc_vars.h"
#include "refdata/Qc_Const.h"
#include "ui/Qc_MainModel.h"
#include "ui/Qc_Workspace.h"
#include "ui/Qc_dated_qt.h"
#include "ui/Qc_init.h"
#include "ui/Qc_status.h"
#include "ui/qc_filedialog_qt.h"
#include "ui/qc_help_qt.h"
#include "ui/qc_webpage_qt.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;

namespace qc {

class MessageWindows;
class TConvPanel;
class THintSwitch;
class TSetPanel;
class TUserBox;
class TCalPads;
class TClickPanel;
class TExprEdit;
class TUpDown;
class TVarPages;
class TStatPage;
class TLinPage;
class TLimitsBox;
class TExpSel;
class TNumPage;
class TGraphPage;
class ToolWindows;

// The preferences the window follows (read from the settings file).
struct WindowSettings {
    bool full = true;          // frame, caption and menu bar
    bool warnings = true;      // ask before exit
    bool scroll = false;       // next line after an evaluation
    bool miniTop = true;       // Minimal layout stays on top
    bool autoPrepend = false;  // an operator continues from t
    bool sound = true;
    bool thickMono = true;    // thick monospaced fonts
    int hints = 2;            // 0 none, 1 the toolkit's tips, 2 balloons
    bool ownMainMenu = true;  // the menu bar in the window, in the proportional font
    // The proportional font of the windows and menus; empty keeps the
    // toolkit's own.
    std::string proportional;
    int propSize = 8;  // points
    bool boldProp = false;
};

class TCalPanel : public QMainWindow, public VarsListener, public DataEditHost {
    Q_OBJECT
  public:
    explicit TCalPanel(MessageWindows& windows, QWidget* parent = nullptr);
    ~TCalPanel() override;

    Workspace& Work() override { return work_; }
    CalcPanelModel& Model() { return model_; }

    const WindowSettings& Settings() const { return settings_; }
    // Applies the settings at once (fonts, sound, frame, stay-on-top).
    void ApplySettings(const WindowSettings& settings);
    Layout CurrentLayout() const { return work_.mainPanel.layout; }
    void SetLayout(Layout layout);

    // Called when the user agrees to save at exit (or always without
    // warnings); false when the save failed (and was reported).
    void SetSaveStatus(std::function<bool()> save) { saveStatus_ = std::move(save); }
    // Called as the window closes, with the about box position to keep.
    void SetShutDown(std::function<void(QPoint splash)> shutDown) {
        shutDown_ = std::move(shutDown);
    }
    // The end of the desktop session (a termination signal, the session
    // manager): the work is saved without asking, as at exit, and the
    // program ends; a computation running is interrupted first. When the
    // save fails the window stays open and asks what to do.
    void EndSession();
    // The self-test result of the last run ("BadFPU").
    void SetLastRunFpuFaulty(bool faulty) { lastRunFpuFaulty_ = faulty; }

    // ---- Files -------------------------------------------------------------
    // The folder the file dialogs start in.
    void SetDataFolder(const std::string& folder) { dataFolder_ = folder; }
    const std::string& DataFolder() const override { return dataFolder_; }
    // Asks for a file through the chooser (the file dialog by default).
    std::optional<QString> ChooseFile(const FileRequest& request) override;
    // A save dialog that asks before a file is replaced; nothing on Cancel.
    std::optional<std::string> ChooseSaveFile(FileRequest request) override;
    // Replaces the file dialogs (tests answer them this way).
    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // Loads a status file and shows what it holds; a missing file gives the
    // cleared state, a failure is shown in the error window after what was
    // read is shown. The window moves to the saved place when the file
    // exists. Returns false after a failure.
    bool LoadStatusFile(const std::string& path);
    // Saves the whole state; a failure is shown in the error window.
    bool SaveStatusFile(const std::string& path);
    // The File menu's commands.
    void LoadStatusCommand();
    void SaveStatusCommand();
    void LoadFunctionsCommand();
    void SaveFunctionsCommand();
    void ClearAllCommand();

    // ---- Help -------------------------------------------------------------
    // Where the help pages are (the program's folders by default).
    void SetHelpFolders(const QStringList& folders) { helpFolders_ = folders; }
    // Opens the help window at a topic ("Main_window").
    void ShowHelp(const QString& topic);
    // The help window; null until help was first asked for.
    THelpWindow* HelpWindow() const { return help_; }
    // "Quanticore &Web page": the product page in the browser, or the error
    // "Browser launch error".
    void OpenWebPage();
    // Replaces the browser (tests).
    void SetUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }
    // Not all of the program's faces could be provided at start-up: the
    // font error is shown once, at the first showing.
    void SetFontError(bool fontError) { fontError_ = fontError; }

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
    QMenu* FileMenu() const { return fileMenu_; }
    QMenu* HelpMenu() const { return helpMenu_; }
    TCalPads* Pads() const { return pads_; }
    TVarPages* VarPages() const { return varPages_; }
    TStatPage* StatPage() const { return statPage_; }
    TLinPage* LinPage() const { return linPage_; }
    // The result panel text as shown (display text).
    QString ResultShown() const { return resultShown_; }
    bool LineFlashing() const;
    bool ResultFlashing() const;

    // ---- Dialogs, unit conversion and physical constants ----
    // The settings record as the preferences dialog edits it; the window's
    // own settings and layout are the ones in force.
    const qc::Settings& ProgramSettings() const { return programSettings_; }
    // Applies a settings record and a layout at once (fonts of every window,
    // hints, frame, layout, sounds, line options), then tells the others
    // (tray, tool windows) through settingsChanged.
    void ApplyProgramSettings(const qc::Settings& settings, Layout layout);
    // "&Preferences...": the preferences dialog, applied on OK.
    void OpenPreferences();
    // xConvert: the unit conversion of t, shown as the new result.
    void ConvertResult();
    // An item of the constants menu: its value into t, without sound.
    void PickConstant(int menuPosition);
    // The "Physical" popup menu, filled at the first showing.
    QMenu* ConstantsMenu() const { return pConstMenu; }
    QPushButton* ConvertButton() const { return xConvert; }
    // Dialogs built when first needed.
    TConvPanel& ConvPanel();
    TSetPanel& SetPanel();
    TUserBox& UserBox();
    // ---- Limits box, expression-set dialog and the "&1 Numerical" page ----
    TLimitsBox& LimitsBox() override { return *limitsBox_; }
    QWidget& HostWindow() override { return *this; }
    bool AsksBeforeClearing() const override { return settings_.warnings; }
    TExpSel& ExpSel() { return *expSel_; }
    TNumPage* NumPage() const { return numPage_; }
    // ---- Graphs: the "Graphs" page, the graph panel and the graph window ----
    TGraphPage* GraphPage() const { return graphPage_; }
    // ---- The data editor and the generators' seed ----
    // The data editor, built (hidden) on first use.
    TDataEdit* DataEdit();
    // "&Reseed generators...": the seed asked with the current state.
    void ReseedCommand();
    // ---- The extras tool windows (polynomial roots, computer math) ----
    ToolWindows& Tools() { return *tools_; }

    // ---- Operation buttons (tags 1..24 of the command and graph pages) ----
    // The button of a tag; null for 0.
    QPushButton* OperationButton(int tag) const;
    // Alt+Left, Alt+Right and Alt+Enter may take the tag: its button is
    // enabled and on the command page shown (graph buttons on every page;
    // while the graph covers the window only they count).
    bool OperationButtonSelectable(int tag) const;
    // Selects the tag (0: none) and underlines its button alone.
    void SelectOperationButton(int tag);
    void ShowSelectedOperationButton();
    // The command page of a tag: 0..2, or -1 for none and the graph buttons.
    static int OperationPage(int tag);
    // A key pressed in the graph window: handled as the window's own, else
    // typed into the line.
    void ForwardKey(QKeyEvent* event);

  signals:
    void settingsChanged(const qc::Settings& settings);

  private:
    void BuildDialogs();
    void BuildConstantsMenu();

    qc::Settings programSettings_;
    ConstantTable constants_;
    bool constantsBuilt_ = false;
    // Owned by the window as their parent.
    TConvPanel* convPanel_ = nullptr;
    TSetPanel* setPanel_ = nullptr;
    TUserBox* userBox_ = nullptr;
    TLimitsBox* limitsBox_ = nullptr;
    TExpSel* expSel_ = nullptr;
    TNumPage* numPage_ = nullptr;
    TGraphPage* graphPage_ = nullptr;
    TDataEdit* dataEdit_ = nullptr;
    THintSwitch* hintSwitch_ = nullptr;
    QMenu* pConstMenu = nullptr;
    QAction* mSettings = nullptr;
    // ---- end of dialogs ----
    ToolWindows* tools_ = nullptr;
    QAction* mRoots = nullptr;
    QAction* mHexer = nullptr;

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
    void ApplyMenuDrawing();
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

    // The window state a status file keeps, to and from the workspace.
    void CaptureState();
    void ShowLoadedState(bool moveWindow);
    // The save at exit; after a failure the user decides. True when the
    // window may close.
    bool SaveBeforeClosing();

    MessageWindows& windows_;
    Workspace work_;
    CalcPanelModel model_{work_};
    WindowSettings settings_;
    std::function<bool()> saveStatus_;
    std::function<void(QPoint)> shutDown_;
    bool closing_ = false;        // the closing is asking or saving
    bool endingSession_ = false;  // the closing asks nothing
    bool lastRunFpuFaulty_ = false;
    bool fpuReported_ = false;
    bool shownOnce_ = false;
    QString resultShown_;
    std::string dataFolder_;
    FileChooser chooser_;
    QStringList helpFolders_;
    QPointer<THelpWindow> help_;
    UrlOpener urlOpener_ = SystemBrowser();
    bool fontError_ = false;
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
    // The statistics and linear algebra command pages.
    TStatPage* statPage_ = nullptr;
    TLinPage* linPage_ = nullptr;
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
