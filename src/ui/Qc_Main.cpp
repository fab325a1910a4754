/*
 * Builds the calculator's main window and routes the user's actions between its widgets, the panel
 * model and the workspace. The constructor builds the controls, then the menus, then the dialogs;
 * each step uses widgets made by the one before. It then lays the window out and installs an
 * application-wide event filter that sends keys and wheel turns to HandleKey and Perform. The
 * expression line is held twice: PullEdit copies the edit widget's state into model_, and PushEdit
 * writes it back. Nearly every command pulls before it asks the model, then pushes or applies the
 * returned effects. Status and function files, closing, ending the session and the
 * operation-button selection also run here; dialogs and tool windows are built on first use.
 */
#include "ui/Qc_Main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <filesystem>

#include "engine/Qc_token.h"
#include "engine/qc_varsfile.h"
#include "graphics/qc_input_qt.h"
#include "mathlib/D_Random.h"
#include "numeric/D_Format.h"
#include "numeric/D_String.h"
#include "refdata/Qc_uconv_qt.h"
#include "refdata/ReferenceFiles.h"
#include "tools/Qc_LinOp.h"
#include "ui/D_Alert.h"
#include "ui/D_BusBee.h"
#include "ui/QC_ExSel_qt.h"
#include "ui/Qc_GraphPage.h"
#include "ui/Qc_LinPage.h"
#include "ui/Qc_NumPage.h"
#include "ui/Qc_Pads.h"
#include "ui/Qc_Settp.h"
#include "ui/Qc_StatPage.h"
#include "ui/Qc_ToolWins.h"
#include "ui/Qc_VarPages.h"
#include "ui/Qc_about.h"
#include "ui/Qc_dated_qt.h"
#include "ui/Qc_exitsave.h"
#include "ui/Qc_fonts.h"
#include "ui/Qc_inbox.h"
#include "ui/Qc_inboxModel.h"
#include "ui/d_errbox.h"
#include "ui/d_msgtext.h"
#include "ui/qc_artwork_qt.h"
#include "ui/qc_help_qt.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_minimize_qt.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"
#include "ui/qc_userbox.h"
#include "ui/qc_widgets_qt.h"

namespace qc {
namespace {

// Interval of the single-shot xTim in milliseconds: a flash of the line or the result ends 500 ms
// after it was last started.
constexpr int kFlashTime = 500;
// How often the end of the session looks again whether the interrupted
// computation has given up.
constexpr int kEndSessionRetry = 50;
// Used for the outer margins, the spacing between rows and pads, the height of the drag bar and
// the size of the minimize corner.
constexpr int kRowGap = 6;
// The result panel is at least as wide as this many '0' characters of the line font.
constexpr int kResultCharacters = 26;
// The line is drawn yellow and the result lime on black. A flash swaps the two, and LineFlashing
// and ResultFlashing detect a flash by comparing the palette with these colours.
const QColor kYellow(255, 255, 0);
const QColor kLime(0, 255, 0);
const QColor kSelection(0x2e, 0x4d, 0x8a);

// The default suffix is added by ChooseSaveFile when the chosen name has none; "results" becomes
// "results.fun".
constexpr const char* kFunctionFilter = "Quanticore Function Files|*.fun";
constexpr const char* kFunctionExtension = "fun";

// Lets other windows cover a window kept on top while a question or a file
// dialog is open; the window's style comes back afterwards.
class OnTopPause {
  public:
    // Remembers whether the window was on top and lifts that flag for the pause. A window that was
    // not on top is left untouched on both ends.
    explicit OnTopPause(QWidget& window)
        : window_(window), onTop_(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        if (onTop_) SetOnTop(false);
    }
    ~OnTopPause() {
        if (onTop_) SetOnTop(true);
    }
    OnTopPause(const OnTopPause&) = delete;
    OnTopPause& operator=(const OnTopPause&) = delete;

  private:
    // In Qt, changing a widget's window flags hides it, so a window that was showing is shown
    // again.
    void SetOnTop(bool onTop) {
        const bool visible = window_.isVisible();
        window_.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (visible) window_.show();
    }
    QWidget& window_;
    bool onTop_;
};

// The error_code overload does not throw. A missing path, a directory or a failed check all give
// false.
bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Pads and pages are sized in cells of a button, so that they fit the
// buttons they will hold at any font size.
struct Cells {
    // Measured in button cells: ApplyFonts multiplies columns and rows by one cell's width and
    // height.
    int columns;
    int rows;
};
constexpr Cells kFunctionPad{7, 5};
constexpr Cells kDigitPad{4, 5};
constexpr Cells kOperatorPad{4, 5};
constexpr Cells kVariablePage{6, 5};
constexpr Cells kCommandPage{9, 2};
constexpr Cells kGraphPage{4, 2};

// Line edits draw with Text and Base, and labels with WindowText and Window, so all four are set.
// Selected text keeps the same colour on the fixed selection blue.
void SetColors(QWidget& widget, const QColor& text, const QColor& background) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Highlight, kSelection);
    palette.setColor(QPalette::HighlightedText, text);
    widget.setPalette(palette);
}

// Buttons take no focus, so clicking them leaves the keyboard on the expression line.
QPushButton* Button(const QString& caption, const QString& hint, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    return button;
}

// Rich text lets the panel show what EngineToRichText produces.
TClickPanel* BlackPanel(QWidget* parent) {
    auto* panel = new TClickPanel(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    panel->setTextFormat(Qt::RichText);
    panel->setMargin(2);
    SetColors(*panel, kLime, Qt::black);
    return panel;
}

QTabWidget* Notebook(const QStringList& pages, QWidget* parent) {
    auto* book = new QTabWidget(parent);
    book->setFocusPolicy(Qt::NoFocus);
    book->tabBar()->setFocusPolicy(Qt::NoFocus);
    // Without scroll buttons, every tab of a notebook stays in view.
    book->setUsesScrollButtons(false);
    for (const QString& page : pages)
        book->addTab(new QWidget(book), page);
    return book;
}

// Return and Enter both count as Enter. Any key not listed becomes Other, which DecideKey then
// judges together with the typed character.
PanelKey KeyOf(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return PanelKey::Enter;
        case Qt::Key_Escape:
            return PanelKey::Escape;
        case Qt::Key_Pause:
            return PanelKey::Pause;
        case Qt::Key_Up:
            return PanelKey::Up;
        case Qt::Key_Down:
            return PanelKey::Down;
        case Qt::Key_PageUp:
            return PanelKey::PageUp;
        case Qt::Key_PageDown:
            return PanelKey::PageDown;
        case Qt::Key_Insert:
            return PanelKey::Insert;
        case Qt::Key_Delete:
            return PanelKey::Delete;
        case Qt::Key_Left:
            return PanelKey::Left;
        case Qt::Key_Right:
            return PanelKey::Right;
        case Qt::Key_F1:
            return PanelKey::F1;
        case Qt::Key_F2:
            return PanelKey::F2;
        case Qt::Key_F3:
            return PanelKey::F3;
        case Qt::Key_F10:
            return PanelKey::F10;
        case Qt::Key_F12:
            return PanelKey::F12;
        case Qt::Key_2:
            return PanelKey::Digit2;
        case Qt::Key_3:
            return PanelKey::Digit3;
        case Qt::Key_D:
            return PanelKey::LetterD;
        case Qt::Key_E:
            return PanelKey::LetterE;
        case Qt::Key_P:
            return PanelKey::LetterP;
        default:
            return PanelKey::Other;
    }
}

// Ok and Input have their own sounds; any other value plays Done. Apply does not call this for
// None.
Sound SoundOf(PanelSound sound) {
    switch (sound) {
        case PanelSound::Ok:
            return Sound::Ok;
        case PanelSound::Input:
            return Sound::Input;
        default:
            return Sound::Done;
    }
}

}  // namespace

// The building steps depend on their order. BuildMenus connects to linPage_ and BuildDialogs to
// mSettings, mGraphOptions, xConvert and pads_. ApplyFonts uses varPages_, and SetLayout and
// RefreshAll use the pads and pages. The event filter is installed last, once all of these exist.
TCalPanel::TCalPanel(MessageWindows& windows, QWidget* parent)
    : QMainWindow(parent), windows_(windows) {
    setObjectName(QStringLiteral("CalPanel"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle) + QLatin1Char(' '));
    setWindowIcon(ProgramIcon());
    // The window becomes the listener of the workspace variables, which reach it through
    // VariableSet and VariablesCleared.
    work_.vars.SetListener(this);
    windows_.InBox().SetEnvironment(work_.calc.Env());

    xTim.setSingleShot(true);
    xTim.setInterval(kFlashTime);
    connect(&xTim, &QTimer::timeout, this, &TCalPanel::EndFlash);
    xMousTim.setSingleShot(true);
    connect(&xMousTim, &QTimer::timeout, this, &TCalPanel::SingleClickTimedOut);
    // Once a computation has started, "Show last time" stays enabled, but it is visible only in
    // the Advanced layout.
    connect(&windows_.Busy(), &TBusyBee::computationStarted, this, [this] {
        mShowTime->setEnabled(true);
        mShowTime->setVisible(work_.mainPanel.layout == Layout::Advanced);
    });

    helpFolders_ = THelpWindow::ProgramFolders();
    BuildControls();
    BuildMenus();
    BuildDialogs();
    ApplyFonts();
    ApplyFrame();
    SetLayout(work_.mainPanel.layout);
    RefreshAll();
    // Installed on the application, so it sees events for every widget. eventFilter keeps only
    // those of this window.
    qApp->installEventFilter(this);
}

TCalPanel::~TCalPanel() {
    // Removed first, so no key or wheel event reaches eventFilter while the window is being torn
    // down.
    qApp->removeEventFilter(this);
    // The widgets outlive the workspace while the base class tears them down.
    xLine->disconnect(this);
    // With no listener, changes to the variables no longer reach this window's pages during
    // teardown.
    work_.vars.SetListener(nullptr);
    // The tool windows' watcher goes before the page that owns the linear
    // algebra window it follows.
    delete tools_;
    tools_ = nullptr;
    // The pads and pages go first: they read the workspace and the controls.
    delete dataEdit_;
    // The pages are deleted explicitly, in this order, before the base class deletes the child
    // widgets they use.
    delete graphPage_;
    delete statPage_;
    delete linPage_;
    delete varPages_;
    delete pads_;
}

// ---- Building ------------------------------------------------------------

void TCalPanel::BuildControls() {
    // Rows from top to bottom: expression line, result row, pads row, command row and drag bar.
    // There is no bottom margin, so the drag bar sits on the window's edge.
    auto* body = new QWidget(this);
    setCentralWidget(body);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(kRowGap, kRowGap, kRowGap, 0);
    rows->setSpacing(kRowGap);

    xLine = new TExprEdit(body);
    xLine->setObjectName(QStringLiteral("xLine"));
    xLine->setMaxLength(kLineEditMaxLength);
    // The filter decides, character by character, what may enter the line.
    xLine->SetCharFilter([](char c, int) { return ExpressionInputCharacter(c); });
    SetColors(*xLine, kYellow, Qt::black);
    // Leaving the line commits its text to the workspace line, so commands that read the workspace
    // see what was typed.
    connect(xLine, &TExprEdit::focusLeft, this, &TCalPanel::SyncLineIn);
    rows->addWidget(xLine);

    // The result row.
    auto* resultRow = new QHBoxLayout;
    resultRow->setSpacing(4);
    xConvert = Button(tr("Conv"), tr("Convert the last result to other units"), body);
    xConvert->setObjectName(QStringLiteral("xConvert"));
    xFmtResult = Button(tr("Fmt"), tr("Format of the result"), body);
    xFmtResult->setObjectName(QStringLiteral("xFmtResult"));
    xResult = BlackPanel(body);
    xResult->setObjectName(QStringLiteral("xResult"));
    xResult->setToolTip(tr("Last result: click to store it in a variable"));
    xBackspace =
        Button(QStringLiteral("\u2190"), tr("Delete the character before the cursor"), body);
    xBackspace->setObjectName(QStringLiteral("xBackspace"));
    xClear = Button(tr("Clr"), tr("Clear the line (Esc brings it back)"), body);
    xClear->setObjectName(QStringLiteral("xClear"));
    xRadians = Button(tr("Ra&d"), tr("Angles in radians or degrees"), body);
    xRadians->setObjectName(QStringLiteral("xRadians"));
    xLineNum = new TClickPanel(body);
    xLineNum->setObjectName(QStringLiteral("xLineNum"));
    xLineNum->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    xLineNum->setAlignment(Qt::AlignCenter);
    xLineNum->setToolTip(tr("Line number: click for the line menu, double-click for line 1"));
    xUpDown = new TUpDown(body);
    xUpDown->setObjectName(QStringLiteral("xUpDown"));
    xUpDown->setToolTip(tr("Next or previous line"));
    xoSet = BlackPanel(body);
    xoSet->setObjectName(QStringLiteral("xoSet"));
    xoSet->setAlignment(Qt::AlignCenter);
    xoSet->setToolTip(
        tr("Evaluate and store: click to choose the variable, double-click to "
           "evaluate"));

    resultRow->addWidget(xConvert);
    resultRow->addWidget(xFmtResult);
    resultRow->addWidget(xResult, 1);
    resultRow->addSpacing(4);
    resultRow->addWidget(xBackspace);
    resultRow->addWidget(xClear);
    resultRow->addWidget(xRadians);
    resultRow->addWidget(xLineNum);
    resultRow->addWidget(xUpDown);
    resultRow->addWidget(xoSet);
    rows->addLayout(resultRow);

    xConvert->setEnabled(false);
    connect(xFmtResult, &QPushButton::clicked, this, &TCalPanel::OpenFormatMenu);
    // Each edit through the model is wrapped the same way: pull the widget state, change it in the
    // model, push it back.
    connect(xBackspace, &QPushButton::clicked, this, [this] {
        PullEdit();
        model_.Backspace();
        PushEdit();
        xLine->setFocus();
    });
    connect(xClear, &QPushButton::clicked, this, [this] {
        ClearLine();
        xLine->setFocus();
    });
    connect(xRadians, &QPushButton::clicked, this, &TCalPanel::OpenDegreeMenu);
    connect(xUpDown, &TUpDown::up, this, [this] { GoToLine(model_.CurrentLine() + 1); });
    connect(xUpDown, &TUpDown::down, this, [this] { GoToLine(model_.CurrentLine() - 1); });
    connect(xResult, &TClickPanel::clicked, this,
            [this] { OpenVariableMenu(VariableMenuMode::StoreResult, xResult); });
    // Both panels defer a single click, so a double click can replace it; see PanelClicked.
    for (TClickPanel* panel : {xoSet, xLineNum}) {
        connect(panel, &TClickPanel::clicked, this, [this, panel] { PanelClicked(panel); });
        connect(panel, &TClickPanel::doubleClicked, this,
                [this, panel] { PanelDoubleClicked(panel); });
    }

    // Pads and variable pages.
    padsRow_ = new QWidget(body);
    // Both pads and both notebooks share one row. Only the variable notebook stretches.
    auto* pads = new QHBoxLayout(padsRow_);
    pads->setContentsMargins(0, 0, 0, 0);
    pads->setSpacing(kRowGap);
    xFunBook = Notebook({tr("&Stand"), tr("S&tat"), tr("&User"), tr("Misce&l")}, padsRow_);
    xFunBook->setObjectName(QStringLiteral("xFunBook"));
    xdPanel = new QFrame(padsRow_);
    xdPanel->setObjectName(QStringLiteral("xdPanel"));
    xoPanel = new QFrame(padsRow_);
    xoPanel->setObjectName(QStringLiteral("xoPanel"));
    for (QFrame* pad : {xdPanel, xoPanel})
        pad->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    xVarBook = Notebook({tr("&Butn"), tr("&Vars"), tr("Pa&rs"), tr("&Args")}, padsRow_);
    xVarBook->setObjectName(QStringLiteral("xVarBook"));
    pads->addWidget(xFunBook);
    pads->addWidget(xdPanel);
    pads->addWidget(xoPanel);
    pads->addWidget(xVarBook, 1);
    rows->addWidget(padsRow_);

    // Command notebooks.
    commandsRow_ = new QWidget(body);
    auto* commands = new QHBoxLayout(commandsRow_);
    commands->setContentsMargins(0, 0, 0, 0);
    commands->setSpacing(kRowGap);
    xOpsBook =
        Notebook({tr("&1 Numerical"), tr("&2 Statistics"), tr("&3 Lin. Algebra")}, commandsRow_);
    xOpsBook->setObjectName(QStringLiteral("xOpsBook"));
    xGraBook = Notebook({tr("Graphs")}, commandsRow_);
    xGraBook->setObjectName(QStringLiteral("xGraBook"));
    commands->addWidget(xOpsBook, 1);
    commands->addWidget(xGraBook);
    rows->addWidget(commandsRow_);

    for (QTabWidget* book : {xFunBook, xVarBook, xOpsBook, xGraBook}) {
        connect(book, &QTabWidget::tabBarClicked, this, [this] { xLine->setFocus(); });
    }

    // ---- Pads and variable pages: built into the regions above ----
    pads_ = new TCalPads(*this, windows_, *xdPanel, *xoPanel, *xFunBook);
    // The pads and variable pages fill the regions created above, so they are built only once
    // those exist.
    varPages_ = new TVarPages(*this, windows_, *xVarBook);
    // ---- end of pads and variable pages ----

    // ---- Statistics and linear algebra command pages ----
    statPage_ = new TStatPage(*this, windows_, *xOpsBook->widget(1));
    // Tabs 1 and 2 of the command notebook get the statistics and linear algebra pages. Tab 0 is
    // filled in BuildDialogs, once the dialogs it needs exist.
    linPage_ = new TLinPage(*this, windows_, *xOpsBook->widget(2));
    // Clearing the parameters on the variable pages also informs the statistics page.
    connect(varPages_, &TVarPages::parametersCleared, statPage_, &TStatPage::ParametersCleared);
    // ---- end of statistics and linear algebra pages ----

    // The drag bar under the controls, and the corner that minimizes.
    xBevel = new QFrame(body);
    xBevel->setObjectName(QStringLiteral("xBevel"));
    xBevel->setFixedHeight(kRowGap);
    rows->addWidget(xBevel);
    // The minimize corner is positioned by hand at the window's top left, outside the layout.
    // eventFilter turns a press on it into showMinimized, and ApplyFrame raises it above the other
    // controls.
    xIconizer = new QFrame(body);
    xIconizer->setObjectName(QStringLiteral("xIconizer"));
    xIconizer->setFrameStyle(QFrame::Panel | QFrame::Raised);
    xIconizer->setFixedSize(kRowGap, kRowGap);
    xIconizer->setToolTip(tr("Click here to minimize"));
    xIconizer->move(0, 0);
    xIconizer->installEventFilter(this);
}

// Graph options and Show last time start disabled. BuildDialogs enables Graph options once the
// graph page exists; Show last time waits for the first computation. Polynomial roots and Computer
// math are connected in BuildDialogs.
void TCalPanel::BuildMenus() {
    auto disabled = [](QAction* action) {
        action->setEnabled(false);
        return action;
    };
    fileMenu_ = new QMenu(tr("&File"), this);
    connect(fileMenu_->addAction(tr("&Load status...")), &QAction::triggered, this,
            &TCalPanel::LoadStatusCommand);
    connect(fileMenu_->addAction(tr("&Save status...")), &QAction::triggered, this,
            &TCalPanel::SaveStatusCommand);
    fileMenu_->addSeparator();
    connect(fileMenu_->addAction(tr("Load &user functions...")), &QAction::triggered, this,
            &TCalPanel::LoadFunctionsCommand);
    connect(fileMenu_->addAction(tr("Save user &functions...")), &QAction::triggered, this,
            &TCalPanel::SaveFunctionsCommand);
    fileMenu_->addSeparator();
    connect(fileMenu_->addAction(tr("&Clear all")), &QAction::triggered, this,
            &TCalPanel::ClearAllCommand);
    fileMenu_->addSeparator();
    connect(fileMenu_->addAction(tr("E&xit")), &QAction::triggered, this, &QWidget::close);

    extrasMenu_ = new QMenu(tr("E&xtras"), this);
    connect(extrasMenu_->addAction(tr("&Linear algebra")), &QAction::triggered, this,
            [this] { linPage_->OpenOperations(); });
    mRoots = extrasMenu_->addAction(tr("&Polynomial roots"));
    mHexer = extrasMenu_->addAction(tr("&Computer math"));

    optionsMenu_ = new QMenu(tr("&Options"), this);
    mSettings = optionsMenu_->addAction(tr("&Preferences..."));
    mGraphOptions = disabled(optionsMenu_->addAction(tr("&Graph options...")));
    mReseed = optionsMenu_->addAction(tr("&Reseed generators..."));
    connect(mReseed, &QAction::triggered, this, &TCalPanel::ReseedCommand);
    mShowTime = disabled(optionsMenu_->addAction(tr("Show last &time")));
    mShowTime->setVisible(false);
    connect(mShowTime, &QAction::triggered, this, [this] { windows_.Busy().ShowLastTime(); });

    helpMenu_ = new QMenu(tr("&Help"), this);
    connect(helpMenu_->addAction(tr("&Help")), &QAction::triggered, this,
            [this] { ShowHelp(QString::fromLatin1(kWelcomeTopic)); });
    connect(helpMenu_->addAction(tr("Quanticore &Web page")), &QAction::triggered, this,
            &TCalPanel::OpenWebPage);
    helpMenu_->addSeparator();
    connect(helpMenu_->addAction(tr("&About Quanticore...")), &QAction::triggered, this,
            [this] { windows_.About().ShowAbout(); });

    // The same four menus appear in the menu bar and in this popup, which opens from the context
    // menu and from a key action. Hiding the bar in frameless mode still leaves the menus
    // reachable.
    MainPopUp = new QMenu(this);
    MainPopUp->setObjectName(QStringLiteral("MainPopUp"));
    for (QMenu* menu : {fileMenu_, extrasMenu_, optionsMenu_, helpMenu_}) {
        menuBar()->addMenu(menu);
        MainPopUp->addMenu(menu);
    }
}

// Sizes follow the line font. Every control in the result row gets the line edit's height, and the
// up/down control is two thirds as wide: a height of 24 gives 16 by 24. The small buttons fit
// "Conv" plus 14 pixels.
void TCalPanel::ApplyFonts() {
    const QFont lineFont = LineFont(settings_.thickMono);
    xLine->setFont(lineFont);
    xResult->setFont(lineFont);
    xoSet->setFont(lineFont);
    const QFontMetrics metrics(lineFont);
    const int height = xLine->sizeHint().height();
    xResult->setMinimumWidth(
        metrics.horizontalAdvance(QString(kResultCharacters, QLatin1Char('0'))));
    xoSet->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("=WW")) + 8);
    xLineNum->setFixedWidth(
        QFontMetrics(xLineNum->font()).horizontalAdvance(QStringLiteral("000")) + 6);
    for (QWidget* control : std::initializer_list<QWidget*>{
             xConvert, xFmtResult, xResult, xBackspace, xClear, xRadians, xLineNum, xoSet}) {
        control->setFixedHeight(height);
    }
    for (QPushButton* button : {xConvert, xFmtResult, xBackspace, xClear, xRadians}) {
        const int text = button->fontMetrics().horizontalAdvance(QStringLiteral("Conv"));
        button->setFixedWidth(text + 14);
    }
    xUpDown->setFixedSize(height * 2 / 3, height);
    varPages_->SetListFont(settings_.thickMono);

    // Region sizes in button cells of the proportional font.
    const QFontMetrics cell(font());
    // One cell is four '0' wide and two text lines high. With a cell of 28 by 32 pixels, the
    // function pad's 7 by 5 cells ask for at least 196 by 160 pixels.
    const int cellWidth = cell.horizontalAdvance(QStringLiteral("0000"));
    const int cellHeight = cell.height() * 2;
    auto sized = [&](QWidget* region, Cells cells) {
        region->setMinimumSize(cells.columns * cellWidth, cells.rows * cellHeight);
    };
    for (int i = 0; i < xFunBook->count(); ++i)
        sized(xFunBook->widget(i), kFunctionPad);
    sized(xdPanel, kDigitPad);
    sized(xoPanel, kOperatorPad);
    for (int i = 0; i < xVarBook->count(); ++i)
        sized(xVarBook->widget(i), kVariablePage);
    for (int i = 0; i < xOpsBook->count(); ++i)
        sized(xOpsBook->widget(i), kCommandPage);
    sized(xGraBook->widget(0), kGraphPage);
}

// A frameless window comes from a setting that is not full. The window stays on top only in the
// Minimal layout with miniTop set. The drag bar and minimize corner work only without a frame,
// which is also when mousePressEvent drags the window.
void TCalPanel::ApplyFrame() {
    const bool wasVisible = isVisible();
    Qt::WindowFlags flags = Qt::Window;
    if (!settings_.full) flags |= Qt::FramelessWindowHint;
    if (work_.mainPanel.layout == Layout::Minimal && settings_.miniTop)
        flags |= Qt::WindowStaysOnTopHint;
    // Qt adds the title and button hints to a window's flags: only the ones
    // chosen here tell whether the frame changes.
    constexpr Qt::WindowFlags kChosen = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // Setting window flags hides the window, so they are set only when one of the chosen bits
    // really differs. The window is shown again below if it was visible.
    if ((windowFlags() & kChosen) != (flags & kChosen)) setWindowFlags(flags);
    menuBar()->setVisible(settings_.full);
    xBevel->setEnabled(!settings_.full);
    xBevel->setFrameStyle(settings_.full ? QFrame::NoFrame : (QFrame::Panel | QFrame::Raised));
    xBevel->setLineWidth(settings_.full ? 1 : 2);
    xBevel->setToolTip(settings_.full ? QString() : tr("Click and drag here"));
    xIconizer->setVisible(!settings_.full);
    xIconizer->raise();
    if (dataEdit_ != nullptr) dataEdit_->SetFramed(settings_.full);
    if (tools_ != nullptr) tools_->SetFramed(settings_.full);
    if (wasVisible) show();
}

void TCalPanel::FixSize() {
    // Every layout keeps the width of the whole window.
    padsRow_->setVisible(true);
    // Both rows are made visible first, so the size hint measures the full layout. For example, a
    // hint of 600 pixels makes the line at least 588 wide.
    commandsRow_->setVisible(true);
    const int width = centralWidget()->sizeHint().width();
    xLine->setMinimumWidth(width - 2 * kRowGap);
    padsRow_->setVisible(work_.mainPanel.layout != Layout::Minimal);
    commandsRow_->setVisible(work_.mainPanel.layout == Layout::Advanced);
    // With a fixed size constraint, the window takes its layout's size hint and cannot be resized
    // by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

void TCalPanel::ApplySettings(const WindowSettings& settings) {
    // The change flags are worked out before settings_ is overwritten. Any nonempty proportional
    // font counts as a font change.
    const bool frameChanged =
        settings.full != settings_.full || settings.miniTop != settings_.miniTop;
    // Setting the fonts again lays every control out anew: only when they
    // change (the settings a window starts with are mostly the defaults it
    // was built with).
    const bool fontsChanged =
        !settings.proportional.empty() || settings.thickMono != settings_.thickMono;
    const bool menuChanged = settings.ownMainMenu != settings_.ownMainMenu;
    settings_ = settings;
    // The model takes the scrolling and auto-prepend options from the new settings.
    model_.SetOptions({settings.scroll, settings.autoPrepend});
    windows_.Sounds().SetEnabled(settings.sound);
    if (!settings.proportional.empty()) {
        QFont proportional(QString::fromStdString(settings.proportional), settings.propSize);
        proportional.setBold(settings.boldProp);
        QApplication::setFont(proportional);
    }
    hintSwitch_->SetHints(settings.hints);
    // The steps run in a set order: fonts, then the menu bar font, then the frame. The size is
    // fixed last, because it depends on both fonts and frame.
    if (fontsChanged) ApplyFonts();
    if (fontsChanged || menuChanged) ApplyMenuDrawing();
    if (frameChanged) ApplyFrame();
    if (fontsChanged || frameChanged) FixSize();
    KeepOnScreen(*this);
}

void TCalPanel::ApplyMenuDrawing() {
    // The program draws its bar in the proportional font of the settings;
    // otherwise the bar takes the desktop's own font.
    menuBar()->setFont(settings_.ownMainMenu
                           ? QApplication::font()
                           : QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

// The window is hidden while tabs, pads and menus change, and shown again only if it was visible.
void TCalPanel::SetLayout(Layout layout) {
    const bool wasVisible = isVisible();
    if (wasVisible) hide();
    work_.mainPanel.layout = layout;
    const bool advanced = layout == Layout::Advanced;
    // The Advanced layout uses short tab names and shows tabs 2 and 3. In other layouts, a current
    // tab 2 or 3 falls back to tab 1 so that a hidden tab does not stay current.
    xVarBook->setTabText(0, advanced ? tr("&Butn") : tr("&Buttons"));
    xVarBook->setTabText(1, advanced ? tr("&Vars") : tr("&Variables"));
    xVarBook->setTabVisible(2, advanced);
    xVarBook->setTabVisible(3, advanced);
    if (!advanced && xVarBook->currentIndex() > 1) xVarBook->setCurrentIndex(1);
    // The command and graph notebooks are disabled rather than hidden; FixSize hides their row
    // outside the Advanced layout.
    xOpsBook->setEnabled(advanced);
    xGraBook->setEnabled(advanced);
    mGraphOptions->setVisible(advanced);
    mReseed->setVisible(advanced);
    // Shown only in the Advanced layout, and only once a computation has enabled it.
    mShowTime->setVisible(advanced && mShowTime->isEnabled());
    pads_->SetLayout(layout);
    varPages_->SetLayout(layout);
    if (graphPage_ != nullptr) graphPage_->LayoutChanged();
    ApplyFrame();
    FixSize();
    if (wasVisible) show();
}

// ---- The line between widget and model ---------------------------------------

void TCalPanel::PullEdit() {
    // Copies the widget's text and cursor state into the model. PushEdit is the reverse and also
    // refreshes the evaluate-and-store caption and the line number.
    model_.SetEdit(xLine->State());
}

void TCalPanel::PushEdit() {
    xLine->SetState(model_.Edit());
    xoSet->setText(EngineToRichText(model_.OutputCaption()));
    RefreshLineNumber();
}

// The edit goes from the widget to the model and from there into the workspace line. SyncLineOut
// brings the workspace line back out to the widget.
void TCalPanel::SyncLineIn() {
    PullEdit();
    model_.SyncLineIn();
}

void TCalPanel::SyncLineOut() {
    model_.SyncLineOut();
    PushEdit();
}

// Line and result are redrawn after every model command. An error also returns focus to the line
// so typing can go on.
void TCalPanel::Apply(const PanelEffects& effects) {
    PushEdit();
    RefreshResult();
    if (effects.flashLine) FlashLine();
    if (effects.flashResult) FlashResult();
    if (effects.sound != PanelSound::None) windows_.Sounds().Play(SoundOf(effects.sound));
    if (effects.error) {
        windows_.Errors().Show_Text(*effects.error);
        xLine->setFocus();
    }
}

// Each of these wrappers pulls the edit first, so the model works on what is typed now.
void TCalPanel::InsertText(const std::string& engineText) {
    PullEdit();
    Apply(model_.InsertText(engineText));
}

void TCalPanel::ShowResult(int variable, Real x, bool play) {
    PullEdit();
    Apply(model_.ShowResult(variable, x, play));
}

void TCalPanel::EvaluateLine(int variable) {
    PullEdit();
    Apply(model_.EvaluateLine(variable));
}

void TCalPanel::CheckLine() {
    PullEdit();
    Apply(model_.CheckLine());
}

void TCalPanel::GoToLine(int n) {
    PullEdit();
    model_.GoToLine(n);
    PushEdit();
}

void TCalPanel::ClearLine() {
    PullEdit();
    model_.ClearLine();
    PushEdit();
}

void TCalPanel::RestoreLine() {
    PullEdit();
    model_.RestoreLine();
    PushEdit();
}

void TCalPanel::RecallLine() {
    PullEdit();
    model_.RecallLine();
    PushEdit();
}

void TCalPanel::RefreshAll() {
    RefreshDegreeCaption();
    PushEdit();
    RefreshResult();
    pads_->RefreshUserButtons();
    varPages_->Refresh();
    statPage_->Refresh();
    linPage_->Refresh();
}

void TCalPanel::RefreshResult() {
    const std::string text = model_.ResultText();
    // The display text is kept so that Copy puts exactly what is shown on the clipboard. The Fmt
    // and Conv buttons work only while a result is shown.
    resultShown_ = EngineToDisplay(text);
    xResult->setText(EngineToRichText(text));
    xFmtResult->setEnabled(model_.ResultShowing());
    xConvert->setEnabled(model_.ResultShowing());
}

void TCalPanel::RefreshLineNumber() {
    xLineNum->setText(QString::number(model_.CurrentLine()));
}

void TCalPanel::RefreshDegreeCaption() {
    xRadians->setText(model_.DegreeMode() ? tr("&Deg") : tr("Ra&d"));
}

void TCalPanel::VariablesCleared() {
    RefreshResult();
    varPages_->VariablesCleared();
}

void TCalPanel::VariableSet(int code) {
    RefreshResult();
    varPages_->VariableSet(code);
}

// ---- Flash ------------------------------------------------------------------

void TCalPanel::FlashLine() {
    // Both flashes share xTim. Starting either one restarts the 500 ms, and EndFlash resets the
    // line and the result together.
    SetColors(*xLine, kLime, Qt::black);
    xTim.start();
}

void TCalPanel::FlashResult() {
    SetColors(*xResult, kYellow, Qt::black);
    xTim.start();
}

void TCalPanel::EndFlash() {
    xTim.stop();
    SetColors(*xLine, kYellow, Qt::black);
    SetColors(*xResult, kLime, Qt::black);
}

// The flash is detected from the palette, which FlashLine and EndFlash set, rather than from a
// separate flag.
bool TCalPanel::LineFlashing() const {
    return xLine->palette().color(QPalette::Text) == kLime;
}

bool TCalPanel::ResultFlashing() const {
    return xResult->palette().color(QPalette::WindowText) == kYellow;
}

// ---- Keyboard ----------------------------------------------------------------

bool TCalPanel::eventFilter(QObject* watched, QEvent* event) {
    // This filter sees the minimize corner's events as well as the application's. A press on the
    // corner minimizes and is consumed.
    if (watched == xIconizer && event->type() == QEvent::MouseButtonPress) {
        showMinimized();
        return true;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::Wheel) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only key presses and wheel turns on widgets of this window are handled, and only while the
    // window is enabled.
    if (widget == nullptr || widget->window() != this || !isEnabled()) return false;
    if (type == QEvent::Wheel) {
        // The wheel scrolls the shown variable list and nothing else.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // A positive vertical delta scrolls the list up by one row: 120 gives -1, and -120 gives
        // +1. Every wheel event is consumed.
        if (delta != 0) varPages_->ScrollShownList(delta > 0 ? -1 : 1);
        event->accept();
        return true;
    }
    // A key reaches the focused control first and its parents after it; the
    // window looks at it once, before the focused control.
    QWidget* focus = QApplication::focusWidget();
    // With no focus widget, the window's own event is handled instead.
    if (focus != nullptr ? watched != focus : watched != this) return false;
    return HandleKey(static_cast<QKeyEvent*>(event));
}

// First the whole key is decided from its code, modifiers and context. Any action other than
// PassOn is performed and the event consumed. Otherwise, a single printable character without Ctrl
// or Alt is judged on its own.
bool TCalPanel::HandleKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const KeyModifiers modifiers{(mods & Qt::ShiftModifier) != 0, (mods & Qt::ControlModifier) != 0,
                                 (mods & Qt::AltModifier) != 0};
    const KeyContext context{xLine->text().isEmpty(), work_.mainPanel.layout,
                             graphPage_->ShownInside(), settings_.full};
    const KeyAction action = DecideKey(KeyOf(event->key()), modifiers, context);
    if (action != KeyAction::PassOn) {
        Perform(action);
        return true;
    }
    if (modifiers.ctrl || modifiers.alt) return false;
    const QString typed = event->text();
    if (typed.size() != 1 || !typed.front().isPrint()) return false;
    const CharDecision decision = DecideCharacter(DisplayToEngine(typed).front());
    switch (decision.kind) {
        case CharDecision::Drop:
            return true;
        case CharDecision::OpenEvaluateMenu:
            OpenVariableMenu(VariableMenuMode::EvaluateInto, xoSet);
            return true;
        case CharDecision::Pass:
            // An operator typed into the line may first get the previous result put in front of
            // it. The false return then lets the line edit insert the operator after that text.
            if (decision.operatorKey && QApplication::focusWidget() == xLine) {
                PullEdit();
                if (model_.ApplyAutoPrepend()) PushEdit();
            }
            return false;
    }
    return false;
}

void TCalPanel::Perform(KeyAction action) {
    switch (action) {
        case KeyAction::Evaluate:
            EvaluateLine(0);
            break;
        case KeyAction::Check:
            CheckLine();
            break;
        case KeyAction::StoreResultMenu:
            OpenVariableMenu(VariableMenuMode::StoreResult, xResult);
            break;
        case KeyAction::ClickSelectedButton:
            xLine->setFocus();
            // The selected button is clicked only while it can be selected, for example while its
            // page is shown.
            if (OperationButtonSelectable(model_.SelectedButton()))
                OperationButton(model_.SelectedButton())->click();
            break;
        case KeyAction::ClearLine:
            ClearLine();
            break;
        case KeyAction::RestoreLine:
            RestoreLine();
            break;
        case KeyAction::PreviousLine:
            GoToLine(model_.CurrentLine() - 1);
            break;
        case KeyAction::NextLine:
            GoToLine(model_.CurrentLine() + 1);
            break;
        case KeyAction::RecallLine:
            RecallLine();
            break;
        case KeyAction::SelectPreviousButton:
        case KeyAction::SelectNextButton: {
            // The model steps one tag forward or back and uses the predicate to skip buttons that
            // cannot be selected.
            const int step = action == KeyAction::SelectNextButton ? 1 : -1;
            model_.SelectButton(model_.SelectedButton() + step,
                                [this](int tag) { return OperationButtonSelectable(tag); });
            ShowSelectedOperationButton();
            break;
        }
        case KeyAction::ShowWindowHandle:
            // Stored in resultShown_ too, so Copy copies the number that is shown.
            resultShown_ = QString::number(winId());
            xResult->setText(resultShown_);
            break;
        case KeyAction::ShowApplicationHandle:
            resultShown_ = QString::number(QCoreApplication::applicationPid());
            xResult->setText(resultShown_);
            break;
        case KeyAction::MainPopup:
            MainPopUp->popup(mapToGlobal(QPoint(0, 0)));
            break;
        case KeyAction::Copy:
            // While the graph covers the window, Copy takes the picture; otherwise it takes the
            // shown result text.
            if (graphPage_->ShownInside()) {
                graphPage_->CopyPicture();
            } else {
                QApplication::clipboard()->setText(DisplayToClipboard(resultShown_));
            }
            break;
        case KeyAction::TypeSquare:
        case KeyAction::TypeCube:
        case KeyAction::TypeDegree:
        case KeyAction::TypeE:
        case KeyAction::TypePi:
            TypeSpecial(*SpecialCharacterOf(action));
            break;
        case KeyAction::Help:
            ShowHelp(QString::fromLatin1(kMainWindowTopic));
            break;
        case KeyAction::ScrollListUp:
            varPages_->ScrollShownList(-1);
            break;
        case KeyAction::ScrollListDown:
            varPages_->ScrollShownList(1);
            break;
        case KeyAction::HideGraph:
            graphPage_->HideGraph();
            break;
        case KeyAction::Consume:
        case KeyAction::PassOn:
            break;
    }
}

// Keys that other windows pass on get the same handling. Those it does not take are typed into the
// expression line.
void TCalPanel::ForwardKey(QKeyEvent* event) {
    if (HandleKey(event)) return;
    QCoreApplication::sendEvent(xLine, event);
}

// The expression edit is checked first and takes engine text. Another line edit gets the display
// form, and any other focus gets nothing.
void TCalPanel::TypeSpecial(char c) {
    QWidget* focus = QApplication::focusWidget();
    if (auto* edit = qobject_cast<TExprEdit*>(focus)) {
        edit->TypeEngineText(std::string(1, c));
    } else if (auto* plain = qobject_cast<QLineEdit*>(focus)) {
        plain->insert(EngineToDisplay(std::string(1, c)));
    }
}

// ---- Menus of the result row ---------------------------------------------------

void TCalPanel::OpenVariableMenu(VariableMenuMode mode, QWidget* control) {
    // The model may refuse to open the menu in this mode. The menu is rebuilt each time, and the
    // previous one is deleted.
    PullEdit();
    if (!model_.VariableMenuOpens(mode)) return;
    delete xvSelect;
    xvSelect = new QMenu(this);
    xvSelect->setObjectName(QStringLiteral("xvSelect"));
    for (const VariableMenuItem& item : model_.VariableMenu(mode)) {
        QAction* action = xvSelect->addAction(EngineToDisplay(item.caption));
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setEnabled(item.enabled);
        action->setData(item.code);
        connect(action, &QAction::triggered, this,
                [this, mode, code = item.code] { ChooseVariable(mode, code); });
    }
    xvSelect->popup(BelowControl(*control));
}

// Put asks for a value, starting from the variable's value or from 0 if it is undefined. If the
// input box is cancelled, nothing changes. The other modes leave the choice to the model.
void TCalPanel::ChooseVariable(VariableMenuMode mode, int code) {
    xLine->setFocus();
    PullEdit();
    if (mode != VariableMenuMode::Put) {
        Apply(model_.ChooseVariable(mode, code));
        return;
    }
    const bool defined = work_.vars.IsDefined(code);
    Real value = defined ? work_.vars.Get(code) : Real(0);
    if (windows_.InBox().FloatInp(value, defined, DisplayName(code) + " =")) {
        Apply(model_.PutVariable(code, value));
    }
    xLine->setFocus();
}

void TCalPanel::OpenFormatMenu() {
    // Rebuilt each time, so the checked entry matches the current result format.
    delete xpFormat;
    xpFormat = new QMenu(this);
    xpFormat->setObjectName(QStringLiteral("xpFormat"));
    FillFormatMenu(*xpFormat, model_.ResultFormat(), true,
                   [this](int kind, int digits) { Apply(model_.SetResultFormat(kind, digits)); });
    xpFormat->popup(BelowControl(*xFmtResult));
}

void TCalPanel::OpenDegreeMenu() {
    delete mDegMode;
    mDegMode = new QMenu(this);
    mDegMode->setObjectName(QStringLiteral("mDegMode"));
    const bool degrees = model_.DegreeMode();
    // Two items, Radians and then Degrees. The one matching the current mode is checked.
    for (const bool choice : {false, true}) {
        QAction* action = mDegMode->addAction(choice ? tr("&Degrees") : tr("&Radians"));
        action->setCheckable(true);
        action->setChecked(choice == degrees);
        connect(action, &QAction::triggered, this, [this, choice] {
            model_.SetDegreeMode(choice);
            RefreshDegreeCaption();
            RefreshResult();
            xLine->setFocus();
        });
    }
    mDegMode->popup(BelowControl(*xRadians));
}

void TCalPanel::OpenLineMenu() {
    delete pLineMenu;
    pLineMenu = new QMenu(this);
    pLineMenu->setObjectName(QStringLiteral("pLineMenu"));
    for (int k = 1; k <= kLineCount; ++k) {
        QAction* action = pLineMenu->addAction(QStringLiteral("%1").arg(k, 2));
        action->setCheckable(true);
        action->setChecked(k == model_.CurrentLine());
        connect(action, &QAction::triggered, this, [this, k] {
            GoToLine(k);
            xLine->setFocus();
        });
    }
    pLineMenu->popup(BelowControl(*xLineNum));
}

// ---- Single and double clicks ------------------------------------------------

void TCalPanel::PanelClicked(QWidget* control) {
    if (xMousTim.isActive()) return;
    pendingClick_ = control;
    xMousTim.start(QApplication::doubleClickInterval());
}

void TCalPanel::PanelDoubleClicked(QWidget* control) {
    xMousTim.stop();
    pendingClick_ = nullptr;
    if (control == xoSet) {
        EvaluateLine(0);
    } else if (control == xLineNum) {
        GoToLine(1);
    }
    xLine->setFocus();
}

// Runs when no double click came within the interval.
void TCalPanel::SingleClickTimedOut() {
    QWidget* control = pendingClick_;
    pendingClick_ = nullptr;
    if (control == xoSet) {
        OpenVariableMenu(VariableMenuMode::EvaluateInto, xoSet);
    } else if (control == xLineNum) {
        OpenLineMenu();
    }
}

// ---- Window events -------------------------------------------------------------

void TCalPanel::showEvent(QShowEvent* event) {
    // Showing redraws everything from the model, which would otherwise overwrite unsaved typing.
    // The constants menu and the font error are deferred to the event loop after the first show.
    QMainWindow::showEvent(event);
    // What the user typed stays; the rest is drawn anew.
    PullEdit();
    RefreshAll();
    KeepOnScreen(*this);
    xLine->setFocus();
    if (shownOnce_) return;
    shownOnce_ = true;
    QTimer::singleShot(0, this, &TCalPanel::BuildConstantsMenu);
    if (fontError_)
        QTimer::singleShot(0, this, [this] { windows_.Errors().Show_Text(kFontError); });
}

void TCalPanel::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The self-test runs once, on the first activation, after the current event has been handled.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !fpuReported_) {
        fpuReported_ = true;
        QTimer::singleShot(0, this, &TCalPanel::ReportFpu);
    }
}

// A report appears only when FpuReport produces one from this run's result and the last run's. The
// result is then kept for the next comparison.
void TCalPanel::ReportFpu() {
    RunFpuSelfTest();
    const bool faulty = ImpreciseFpu();
    if (const auto report = FpuReport(faulty, lastRunFpuFaulty_)) {
        OnTopPause pause(*this);
        windows_.Alerts().Ask(*report, 1, this);
    }
    lastRunFpuFaulty_ = faulty;
}

// The rollback resets closing_ on every return path. With warnings on, the three-button question
// lets Cancel keep the window open; Yes saves and No skips saving. Ending the session skips the
// question. A failed save keeps the window open.
void TCalPanel::closeEvent(QCloseEvent* event) {
    // A second request while the first still asks or saves waits for it.
    if (closing_) {
        event->ignore();
        return;
    }
    const QScopedValueRollback closing(closing_, true);
    SyncLineIn();
    bool save = true;
    if (settings_.warnings && !endingSession_) {
        OnTopPause pause(*this);
        const int answer = windows_.Alerts().Ask(kExitQuestion, 3, this);
        if (answer == kAlertCancel) {
            event->ignore();
            return;
        }
        save = answer == kAlertYes;
    }
    if (save && saveStatus_ && !SaveBeforeClosing()) {
        event->ignore();
        return;
    }
    // The shutdown callback gets the about box's shutdown position. An open help window is closed
    // with the main window.
    const QPoint splash = windows_.About().ShutDownPosition();
    if (shutDown_) shutDown_(splash);
    if (help_ != nullptr) help_->close();
    event->accept();
}

// The choice's index maps to the four answers; anything else, including a closed box, keeps the
// window open. Saving elsewhere fails when the file dialog is cancelled or the save fails.
bool TCalPanel::SaveBeforeClosing() {
    ClosingSave closing;
    closing.save = saveStatus_;
    closing.ask = [this] {
        OnTopPause pause(*this);
        switch (windows_.Alerts().Choose(
            kFailedSaveQuestion,
            {tr("&Try again"), tr("&Save elsewhere..."), tr("&Quit without saving"), tr("&Cancel")},
            this)) {
            case 0:
                return FailedSaveChoice::kTryAgain;
            case 1:
                return FailedSaveChoice::kSaveElsewhere;
            case 2:
                return FailedSaveChoice::kQuitWithoutSaving;
            default:
                return FailedSaveChoice::kStayOpen;
        }
    };
    closing.saveElsewhere = [this] {
        const std::optional<std::string> path = ChooseSaveFile(
            {true, QString::fromLatin1(kStatusSaveTitle), QString::fromStdString(dataFolder_),
             QStringLiteral("*.qnc"), QString::fromLatin1(kStatusFilter),
             QString::fromLatin1(kStatusExtension)});
        return path && SaveStatusFile(*path);
    };
    return qc::SaveBeforeClosing(closing);
}

void TCalPanel::EndSession() {
    // A close already in progress is left to finish.
    if (closing_) return;
    // The computation gives up at its next poll; the session ends after it.
    if (windows_.Busy().Running()) {
        // The end of the session is tried again every 50 ms until no computation is running.
        windows_.Busy().Interrupt();
        QTimer::singleShot(kEndSessionRetry, this, &TCalPanel::EndSession);
        return;
    }
    // While endingSession_ is set, closeEvent asks no question. If closing is refused, the session
    // does not end here.
    const QScopedValueRollback ending(endingSession_, true);
    if (!close()) return;
    // Every event loop running ends, those of dialogs still open too. (With
    // none running, exit would make every later one end at once.)
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void TCalPanel::contextMenuEvent(QContextMenuEvent* event) {
    MainPopUp->popup(event->globalPos());
}

// Dragging starts only in frameless mode. The press stores its offset from the frame corner:
// pressing at (310, 220) on a frame at (300, 200) gives (10, 20). Moving to (410, 260) then puts
// the window at (400, 240).
void TCalPanel::mousePressEvent(QMouseEvent* event) {
    if (!settings_.full && event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QMainWindow::mousePressEvent(event);
}

void TCalPanel::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton) != 0) {
        move(event->globalPosition().toPoint() - dragOffset_);
        event->accept();
        return;
    }
    // A move without the left button held ends the drag.
    dragging_ = false;
    QMainWindow::mouseMoveEvent(event);
}

// ---- Files ------------------------------------------------------------------

void TCalPanel::CaptureState() {
    // The tabs, the selected button, the window position and the tool windows' places are written
    // into the workspace before it is saved.
    SyncLineIn();
    MainPanelState& panel = work_.mainPanel;
    panel.funPage = xFunBook->currentIndex();
    panel.varPage = xVarBook->currentIndex();
    panel.opsPage = xOpsBook->currentIndex();
    panel.button = model_.SelectedButton();
    work_.positions.main = {x(), y()};
    if (dataEdit_ != nullptr) dataEdit_->CaptureState();
    tools_->Capture(work_.positions);
}

void TCalPanel::ShowLoadedState(bool moveWindow) {
    // The loaded line goes into the edit first: a change of layout hides and
    // shows the window, which takes the edit's text back into the line.
    model_.SyncLineOut();
    // The model's line is moved into the edit once more after the layout change, so RefreshAll
    // pushes the loaded line and not the text the show pulled back.
    PushEdit();
    const MainPanelState& panel = work_.mainPanel;
    xFunBook->setCurrentIndex(panel.funPage);
    xVarBook->setCurrentIndex(panel.varPage);
    xOpsBook->setCurrentIndex(panel.opsPage);
    SelectOperationButton(panel.button);
    SetLayout(panel.layout);
    if (moveWindow) {
        move(work_.positions.main.x, work_.positions.main.y);
        KeepOnScreen(*this);
    }
    model_.SyncLineOut();
    RefreshAll();
}

bool TCalPanel::LoadStatusFile(const std::string& path) {
    MinimizedWhileLoading minimized(*this);
    // The current window places go into the workspace before loading.
    work_.positions.main = {x(), y()};
    if (dataEdit_ != nullptr) dataEdit_->CaptureState();
    tools_->Capture(work_.positions);
    std::optional<std::string> failure;
    // The loaded state is shown as a whole below, not row by row as the
    // variables come in.
    work_.vars.SetListener(nullptr);
    // The listener is restored after both success and failure, because the catch keeps the
    // exception from leaving this method.
    try {
        // User functions that did not load are told like a failure; the
        // rest of the state is there.
        const std::vector<std::string> problems = LoadStatus(work_, path, graphPage_);
        if (!problems.empty()) failure = JoinMessages(problems);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    work_.vars.SetListener(this);
    // The pages and tools take the loaded state before the window shows it. The window moves to
    // the saved place only when the path is an existing file.
    graphPage_->StateLoaded();
    linPage_->StateReplaced();
    if (dataEdit_ != nullptr) dataEdit_->StateLoaded();
    tools_->StatusLoaded(work_.positions);
    ShowLoadedState(FileExists(path));
    minimized.Restore();
    // Errors appear after the window is restored. True means there was no failure.
    if (failure) windows_.Errors().Show_Text(*failure);
    return !failure;
}

bool TCalPanel::SaveStatusFile(const std::string& path) {
    // The window's state is captured first, so the file holds what is on screen. A failure is
    // shown and reported as false.
    CaptureState();
    try {
        SaveStatus(work_, path, graphPage_);
        return true;
    } catch (const std::exception& e) {
        windows_.Errors().Show_Text(e.what());
        return false;
    }
}

std::optional<QString> TCalPanel::ChooseFile(const FileRequest& request) {
    // When a chooser is set, it replaces the file dialog; either way the on-top style is paused.
    OnTopPause pause(*this);
    if (chooser_) return chooser_(request);
    return RunFileDialog(this, request);
}

std::optional<std::string> TCalPanel::ChooseSaveFile(FileRequest request) {
    request.save = true;
    for (;;) {
        const std::optional<QString> chosen = ChooseFile(request);
        // An empty or cancelled choice ends the loop without a path.
        if (!chosen || chosen->isEmpty()) return std::nullopt;
        std::filesystem::path path(LocalPath(*chosen));
        // A name without an extension gets the default suffix: "results" becomes "results.fun".
        if (!path.has_extension()) path += "." + request.defaultSuffix.toStdString();
        if (!FileExists(path.string())) return path.string();
        int answer = 0;
        {
            OnTopPause pause(*this);
            answer = windows_.Alerts().Ask(kOverwriteQuestion, 3, this);
        }
        // Yes overwrites. No asks for another name, and any other answer cancels.
        if (answer == kAlertYes) return path.string();
        if (answer != kAlertNo) return std::nullopt;
    }
}

void TCalPanel::LoadStatusCommand() {
    const std::optional<QString> chosen = ChooseFile(
        {false, QString::fromLatin1(kStatusLoadTitle), QString::fromStdString(dataFolder_),
         QStringLiteral("*.qnc"), QString::fromLatin1(kStatusFilter), QString()});
    if (!chosen || chosen->isEmpty()) return;
    const std::string path = LocalPath(*chosen);
    // The existence check comes before loading, so a missing file gives its own message instead of
    // a load failure.
    if (!FileExists(path)) {
        windows_.Errors().Show_Text(kFileDoesNotExist);
        return;
    }
    LoadStatusFile(path);
    xLine->setFocus();
}

void TCalPanel::SaveStatusCommand() {
    const std::optional<std::string> path =
        ChooseSaveFile({true, QString::fromLatin1(kStatusSaveTitle),
                        QString::fromStdString(dataFolder_), QStringLiteral("*.qnc"),
                        QString::fromLatin1(kStatusFilter), QString::fromLatin1(kStatusExtension)});
    if (path) SaveStatusFile(*path);
    xLine->setFocus();
}

void TCalPanel::LoadFunctionsCommand() {
    const std::optional<QString> chosen =
        ChooseFile({false, tr("Load User Functions"), QString::fromStdString(dataFolder_),
                    QStringLiteral("*.fun"), QString::fromLatin1(kFunctionFilter), QString()});
    if (!chosen || chosen->isEmpty()) return;
    const std::string path = LocalPath(*chosen);
    if (!FileExists(path)) {
        windows_.Errors().Show_Text(kFileDoesNotExist);
        return;
    }
    try {
        // Problems with single functions are joined into one message. The buttons are refreshed
        // whatever happened, so those that did load show up.
        const std::vector<std::string> problems =
            LoadUserFunctions(IniFile::Read(path), work_.calc);
        if (!problems.empty()) windows_.Errors().Show_Text(JoinMessages(problems));
    } catch (const std::exception& e) {
        windows_.Errors().Show_Text(e.what());
    }
    RefreshAll();
    xLine->setFocus();
}

void TCalPanel::SaveFunctionsCommand() {
    const std::optional<std::string> path =
        ChooseSaveFile({true, tr("Save User Functions"), QString::fromStdString(dataFolder_),
                        QStringLiteral("*.fun"), QString::fromLatin1(kFunctionFilter),
                        QString::fromLatin1(kFunctionExtension)});
    if (!path) return;
    try {
        // Whatever else the file holds stays in it.
        IniFile file(*path);
        // The file's path is set to the chosen name, which Save then writes to.
        file.SetPath(*path);
        SaveUserFunctions(file, work_.calc);
        file.Save();
    } catch (const std::exception& e) {
        windows_.Errors().Show_Text(e.what());
    }
    xLine->setFocus();
}

void TCalPanel::ClearAllCommand() {
    if (settings_.warnings) {
        OnTopPause pause(*this);
        // With warnings on, nothing is cleared unless the answer is Yes.
        if (windows_.Alerts().Ask(kClearAllQuestion, 2, this) != kAlertYes) return;
    }
    ClearAll(work_, graphPage_);
    // The linear algebra page clears its line and takes the reset format. The operation button
    // selection goes back to 0.
    linPage_->StateReplaced();
    SelectOperationButton(0);
    model_.SyncLineOut();
    RefreshAll();
    xLine->setFocus();
}

// ---- Help -----------------------------------------------------------------------

void TCalPanel::ShowHelp(const QString& topic) {
    // The help window is built on first use and kept.
    if (help_ == nullptr) help_ = new THelpWindow(helpFolders_, this);
    help_->ShowTopic(topic);
}

void TCalPanel::OpenWebPage() {
    // A failed launch of the product page is reported in the error window.
    if (!OpenProductPage(urlOpener_)) windows_.Errors().Show_Text(kBrowserLaunchError);
    xLine->setFocus();
}

// ---- Dialogs, unit conversion and physical constants ---------------------------

void TCalPanel::BuildDialogs() {
    // The limits box and expression-set dialog come before the numerical and graph pages that take
    // them. Graph options is enabled once the graph page exists.
    hintSwitch_ = new THintSwitch(this);
    // The preferences, user-function and unit dialogs are built when first
    // opened.
    connect(mSettings, &QAction::triggered, this, &TCalPanel::OpenPreferences);
    connect(xConvert, &QPushButton::clicked, this, &TCalPanel::ConvertResult);
    // F1 in the about box.
    connect(&windows_.About(), &TAboutBox::helpRequested, this, &TCalPanel::ShowHelp);

    pConstMenu = new QMenu(this);
    pConstMenu->setObjectName(QStringLiteral("pConstMenu"));

    // ---- Limits box, expression-set dialog and the "&1 Numerical" page ----
    limitsBox_ = new TLimitsBox(windows_.Sounds(), windows_.Errors(), this);
    // The limits box shares the calculator's environment.
    limitsBox_->SetEnvironment(work_.calc.Env());
    expSel_ = new TExpSel(windows_.Sounds(), windows_.Errors(), this);
    expSel_->SetGoToLine([this](int line) { GoToLine(line); });
    connect(limitsBox_, &TLimitsBox::helpRequested, this, &TCalPanel::ShowHelp);
    connect(expSel_, &TExpSel::helpRequested, this, &TCalPanel::ShowHelp);
    numPage_ = new TNumPage(*this, windows_, *xOpsBook->widget(0), *limitsBox_, *expSel_);
    // ---- end of limits box, expression-set dialog and numerical page ----

    // ---- Graphs: the "Graphs" page, the graph panel and the graph window ----
    graphPage_ = new TGraphPage(*this, windows_, *limitsBox_, *expSel_);
    mGraphOptions->setEnabled(true);
    connect(mGraphOptions, &QAction::triggered, graphPage_, &TGraphPage::EditGraphOptions);
    // ---- end of graphs ----

    // ---- The extras tool windows ----
    tools_ = new ToolWindows(
        *this, work_, windows_, [this] { return work_.resultFormat.mode; },
        ToolWindows::LazyWindow{
            [this]() -> TToolWindow& { return linPage_->OperationsWindow(); },
            [this]() -> TToolWindow* { return linPage_->BuiltOperationsWindow(); }});
    // The tool windows get two ways to reach the linear algebra window: the first builds it on
    // demand, the second gives null until it has been built.
    connect(mRoots, &QAction::triggered, tools_, &ToolWindows::ShowRoots);
    connect(mHexer, &QAction::triggered, tools_, &ToolWindows::ShowHexer);
    connect(tools_, &ToolWindows::helpRequested, this, &TCalPanel::ShowHelp);
    // ---- end of the extras tool windows ----

    // Another command page deselects an operation button of the page left.
    connect(xOpsBook, &QTabWidget::currentChanged, this, [this](int index) {
        // A selection of -1 (none, or a graph button) survives a page change, and so does a button
        // of the page now shown.
        const int page = OperationPage(model_.SelectedButton());
        if (page >= 0 && page != index) SelectOperationButton(0);
    });

    // The User page's Define and Name ask through the user-function dialog.
    pads_->SetUserFunctionDialog([this](int, std::string& name, std::string& description) {
        // The dialog is built the first time a user function is defined or named.
        return UserBox().Open(name, description);
    });
}

TConvPanel& TCalPanel::ConvPanel() {
    // The conversion panel reads the units file the first time it is needed.
    if (convPanel_ == nullptr) {
        convPanel_ = new TConvPanel(ReferenceFilePath(kUnitsFileName), windows_.Errors(), this);
        connect(convPanel_, &TConvPanel::helpRequested, this, &TCalPanel::ShowHelp);
    }
    return *convPanel_;
}

TSetPanel& TCalPanel::SetPanel() {
    if (setPanel_ == nullptr) {
        setPanel_ = new TSetPanel(windows_.Sounds(), this);
        connect(setPanel_, &TSetPanel::settingsChanged, this, &TCalPanel::ApplyProgramSettings);
        connect(setPanel_, &TSetPanel::helpRequested, this, &TCalPanel::ShowHelp);
    }
    return *setPanel_;
}

TUserBox& TCalPanel::UserBox() {
    if (userBox_ == nullptr) {
        userBox_ = new TUserBox(windows_.Sounds(), windows_.Errors(), this);
        connect(userBox_, &TUserBox::helpRequested, this, &TCalPanel::ShowHelp);
    }
    return *userBox_;
}

TDataEdit* TCalPanel::DataEdit() {
    if (dataEdit_ == nullptr) {
        // Its place and state wait in the workspace until then.
        dataEdit_ = new TDataEdit(*this, windows_);
        // Right after it is built, the data editor takes the frame setting and the state held in
        // the workspace.
        dataEdit_->SetFramed(settings_.full);
        dataEdit_->StateLoaded();
        connect(dataEdit_, &TDataEdit::helpRequested, this, &TCalPanel::ShowHelp);
    }
    return dataEdit_;
}

void TCalPanel::BuildConstantsMenu() {
    // The menu is built once. Problems in the constants file go to the error window.
    if (constantsBuilt_) return;
    constantsBuilt_ = true;
    ErrorWindowSink sink(windows_.Errors());
    constants_ = LoadConstants(ReferenceFilePath(kConstantsFileName), sink);
    pads_->SetConstants(constants_);
    const std::vector<std::string> captions = constants_.MenuCaptions();
    for (std::size_t i = 0; i < captions.size(); ++i) {
        QAction* action = pConstMenu->addAction(EngineToDisplay(captions[i]));
        // Menu position i picks constant i of the loaded list.
        connect(action, &QAction::triggered, this,
                [this, position = static_cast<int>(i)] { PickConstant(position); });
    }
}

void TCalPanel::PickConstant(int menuPosition) {
    const std::optional<Real> value = constants_.PickConstant(menuPosition);
    // A picked constant is shown as the result in tk::kT, without a sound.
    if (value) ShowResult(tk::kT, *value, false);
    xLine->setFocus();
}

void TCalPanel::ConvertResult() {
    // Conversion needs a shown result and a defined tk::kT. The converted value is shown in the
    // result variable, with a sound.
    if (!model_.ResultShowing() || !work_.vars.IsDefined(tk::kT)) return;
    Real value = work_.vars.Get(tk::kT);
    windows_.Sounds().Play(Sound::Input);
    if (ConvPanel().Convert(value)) ShowResult(work_.calc.ResultVariable(), value, true);
    xLine->setFocus();
}

void TCalPanel::OpenPreferences() {
    // The window's own settings are the ones in force.
    qc::Settings settings = programSettings_;
    // The window's own fields replace the program settings' fields. The proportional font is
    // copied only when the window has one set.
    settings.full = settings_.full;
    settings.warnings = settings_.warnings;
    settings.scroll = settings_.scroll;
    settings.miniTop = settings_.miniTop;
    settings.autoPrepend = settings_.autoPrepend;
    settings.sound = settings_.sound;
    settings.thickMono = settings_.thickMono;
    settings.hints = settings_.hints;
    settings.ownMainMenu = settings_.ownMainMenu;
    if (!settings_.proportional.empty()) {
        settings.proportional = settings_.proportional;
        settings.propSize = settings_.propSize;
        settings.boldProp = settings_.boldProp;
    }
    Layout layout = CurrentLayout();
    SetPanel().Open(settings, layout);
    xLine->setFocus();
}

void TCalPanel::ApplyProgramSettings(const qc::Settings& settings, Layout layout) {
    programSettings_ = settings;
    ApplyProportionalFont(settings);
    // The layout is set before the window settings, so FixSize in ApplySettings measures the new
    // layout.
    if (layout != CurrentLayout()) SetLayout(layout);
    WindowSettings window = settings_;
    window.full = settings.full;
    window.warnings = settings.warnings;
    window.scroll = settings.scroll;
    window.miniTop = settings.miniTop;
    window.autoPrepend = settings.autoPrepend;
    window.sound = settings.sound;
    window.thickMono = settings.thickMono;
    window.hints = settings.hints;
    window.ownMainMenu = settings.ownMainMenu;
    window.proportional = settings.proportional;
    window.propSize = settings.propSize;
    window.boldProp = settings.boldProp;
    ApplySettings(window);
    emit settingsChanged(programSettings_);
}

// ---- Operation buttons ----------------------------------------------------------------------

int TCalPanel::OperationPage(int tag) {
    // Each command page owns a range of tags: tag 18 falls between 17 and 20, so it belongs to
    // page 2.
    if (tag >= 1 && tag <= TNumPage::kLastTag) return 0;
    if (tag >= kTagDataCount && tag <= kTagInfo) return 1;
    if (tag >= kTagLinSize && tag <= kTagLinEvaluate) return 2;
    return -1;  // none, or a graph button, which belongs to every page
}

QPushButton* TCalPanel::OperationButton(int tag) const {
    // Pages are asked in order (numerical, statistics, linear algebra, graphs), and the first page
    // with a button for the tag answers.
    for (QPushButton* button : {numPage_->Button(tag), statPage_->Button(tag),
                                linPage_->Button(tag), graphPage_->Button(tag)}) {
        if (button != nullptr) return button;
    }
    return nullptr;
}

bool TCalPanel::OperationButtonSelectable(int tag) const {
    const QPushButton* button = OperationButton(tag);
    if (button == nullptr || !button->isEnabled()) return false;
    // Graph buttons count while the graph notebook is enabled and visible, which SetLayout allows
    // only in the Advanced layout.
    if (OperationPage(tag) < 0) return xGraBook->isEnabled() && xGraBook->isVisible();
    // A command page's button counts while its page is shown and the graph
    // does not cover the window.
    return button->isVisible() && !graphPage_->ShownInside();
}

void TCalPanel::SelectOperationButton(int tag) {
    model_.SetSelectedButton(tag);
    ShowSelectedOperationButton();
}

void TCalPanel::ShowSelectedOperationButton() {
    // The selected button is underlined and all others are not. Tag 0 falls outside the loop, so
    // it underlines none.
    for (int tag = 1; tag <= kOperationButtonCount; ++tag) {
        if (QPushButton* button = OperationButton(tag)) {
            QFont font = button->font();
            font.setUnderline(tag == model_.SelectedButton());
            button->setFont(font);
        }
    }
}

// ---- Random generators ----------------------------------------------------------------------

void TCalPanel::ReseedCommand() {
    // Starts from the current random state. A cancelled box changes nothing.
    long long seed = RandomState();
    if (windows_.InBox().IntInp(seed, true, "Random seed:", true)) {
        try {
            // Taken as an unsigned 32-bit value: nothing beyond 32 bits.
            if (seed < -2147483648LL || seed > 4294967295LL) {
                // Accepted seeds run from -2147483648 through 4294967295. Anything outside is
                // refused with an error.
                throw Error("This is not a legal value");
            }
            Reseed(seed);
        } catch (const std::exception& e) {
            windows_.Errors().Display(e);
        }
    }
    xLine->setFocus();
}

}  // namespace qc
