/*
 * Builds the Linear Algebra tool window as a view over LinOpModel. Each button click, menu pick
 * and key is forwarded to the model and followed by Refresh, which reads back the line text, the
 * flash colour, every enabled state and the size caption. Popup menus are built on demand, and
 * only one exists at a time. A successful Compute turns the line green until a single-shot timer
 * calls EndFlash. File choices go through the replaceable asker_, and a size change or a file load
 * emits objectsChanged so other views can update.
 */
#include "tools/Qc_LinOp.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "tools/Qc_LinFile.h"
#include "ui/D_Alert.h"
#include "ui/d_msgtext.h"
#include "ui/qc_filedialog_qt.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"

namespace qc {
namespace {

// Milliseconds the line stays green after a successful computation.
constexpr int kFlashTime = 500;
// Normal background of the operation line; green is used while the model reports Flashing.
const QColor kYellow(255, 255, 0);
const QColor kGreen(0, 255, 0);

// Maps the keys the model handles by key code rather than by text; Return and keypad Enter both
// become kEnter. Every other key gives nullopt, so keyPressEvent then tries the typed character.
std::optional<LinOpKey> KeyOf(int key) {
    switch (key) {
        case Qt::Key_Backspace:
            return LinOpKey::kBackspace;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return LinOpKey::kEnter;
        case Qt::Key_Escape:
            return LinOpKey::kEscape;
        case Qt::Key_F1:
            return LinOpKey::kF1;
        default:
            return std::nullopt;
    }
}

}  // namespace

TLinOps::TLinOps(LinOpModel& model, MessageWindows& windows, QWidget* parent)
    : TToolWindow(QString::fromLatin1(LinOpModel::kTitle), windows.Sounds(), windows.Errors(),
                  parent),
      model_(model),
      windows_(windows),
      asker_([this](bool save, const QString& title) {
          // The default asker opens the file dialog limited to ".qli" files; SetFileAsker can
          // replace it.
          return RunFileDialog(this, FileRequest{save, title, {}, {},
                                                 QString::fromLatin1(kLinFileFilter),
                                                 QString::fromLatin1(kLinFileExtension)});
      }) {
    setObjectName(QStringLiteral("LinOps"));
    setFocusPolicy(Qt::StrongFocus);
    // Single shot: each success restarts one 500 ms flash instead of repeating.
    flashTimer_.setSingleShot(true);
    flashTimer_.setInterval(kFlashTime);
    connect(&flashTimer_, &QTimer::timeout, this, &TLinOps::EndFlash);
    // Build must come first because Refresh writes into the widgets it creates.
    Build();
    Refresh();
}

QPushButton* TLinOps::AddButton(const QString& caption, const QString& hint) {
    // Parented to the body, so the widget tree owns and deletes every button.
    auto* button = new QPushButton(caption, Body());
    // Keys go to the window, which handles them as the buttons.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    // Keeps any button from becoming a default button, so Return stays with keyPressEvent, which
    // asks the model.
    button->setAutoDefault(false);
    return button;
}

void TLinOps::Build() {
    auto* rows = new QVBoxLayout(Body());
    rows->setContentsMargins(6, 6, 6, 6);
    rows->setSpacing(6);

    xLine = new QLabel(Body());
    xLine->setObjectName(QStringLiteral("xLine"));
    xLine->setToolTip(tr("Operation to do"));
    xLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    xLine->setAutoFillBackground(true);
    xLine->setFont(LineFont(true));
    xLine->setMargin(3);
    // Wide enough for 14 'W' characters in the line font, so long lines do not resize the window.
    xLine->setMinimumWidth(QFontMetrics(xLine->font()).horizontalAdvance(QString(14, 'W')));
    rows->addWidget(xLine);

    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    rows->addLayout(grid);
    const QString labels[] = {tr("Matrix:"), tr("Vector:"), tr("Scalar:")};
    for (int row = 0; row < 3; ++row)
        grid->addWidget(new QLabel(labels[row], Body()), row, 0);
    // Matrices go in row 0 and vectors in row 1. Taking the offset from the first object modulo 3
    // puts a and u, b and v, c and w in the same column. xObjects is indexed by object - 1.
    for (int object = kLinFirstObject; object <= kLinLastObject; ++object) {
        const QString letter(QLatin1Char(LinObjectLetter(object)));
        const bool matrix = LinObjectKind(object) == LinKind::kMatrix;
        QPushButton* button = AddButton(letter, (matrix ? tr("Matrix ") : tr("Vector ")) + letter);
        button->setObjectName(QStringLiteral("x") + letter);
        xObjects[object - 1] = button;
        grid->addWidget(button, matrix ? 0 : 1, 1 + (object - kLinFirstObject) % 3);
        // The object number is captured by value; the model itself checks whether the click is
        // allowed.
        connect(button, &QPushButton::clicked, this, [this, object] {
            model_.ClickObject(object);
            Refresh();
        });
    }
    xVariables = AddButton(tr("Va&riables"), tr("Use A..Z as a Scalar"));
    xVariables->setObjectName(QStringLiteral("xVariables"));
    // Spans the three operand columns of the Scalar row.
    grid->addWidget(xVariables, 2, 1, 1, 3);
    connect(xVariables, &QPushButton::clicked, this,
            [this] { OpenVariableMenu(false, *xVariables); });

    // The operators in three columns beside the operands.
    const struct {
        LinOp op;
        // nullptr means the caption is the operator's engine sign from LinOpSign; '&' marks a
        // mnemonic letter.
        const char* caption;  // engine text
        const char* hint;
        int row;
        int column;
    } operators[] = {
        {LinOp::kAdd, "+", "Add", 0, 0},
        {LinOp::kSub, "-", "Subtract", 0, 1},
        {LinOp::kDot, nullptr, "Dot product", 0, 2},
        {LinOp::kDet, "&det", "Determinant", 1, 0},
        {LinOp::kInv, "&inv", "Inverse", 1, 1},
        {LinOp::kCross, nullptr, "Cross product", 1, 2},
        {LinOp::kTrn, "&trn", "Transposition", 2, 0},
        {LinOp::kDivide, nullptr, "Linear equation system", 2, 1},
        {LinOp::kMul, "*", "Product", 2, 2},
    };
    // An empty column 4 at least 8 pixels wide separates operand columns 0..3 from operator
    // columns 5..7.
    grid->setColumnMinimumWidth(4, 8);
    for (const auto& o : operators) {
        const std::string caption = o.caption != nullptr ? o.caption : LinOpSign(o.op);
        QPushButton* button = AddButton(EngineToDisplay(caption), QString::fromLatin1(o.hint));
        // Indexed by the enum value; the slot of LinOp::kNone has no button and stays null, which
        // is why Refresh starts at 1.
        xOperators[static_cast<int>(o.op)] = button;
        grid->addWidget(button, o.row, 5 + o.column);
        connect(button, &QPushButton::clicked, this, [this, op = o.op] {
            model_.ClickOperator(op);
            Refresh();
        });
    }

    auto* commands = new QGridLayout;
    commands->setSpacing(3);
    rows->addLayout(commands);
    xClear = AddButton(tr("Clear"), tr("Clear operation"));
    xBackspace = AddButton(QStringLiteral("\u2190"), tr("Backspace"));
    xEquals = AddButton(QStringLiteral("="), tr("Compute and store"));
    xSize = AddButton(QString(), tr("Matrix and vector size"));
    xEdit = AddButton(tr("&Edit"), tr("Edit matrix or vector"));
    xFile = AddButton(tr("&File"), tr("Load or save matrices and vectors"));
    xExit = AddButton(tr("E&xit"), tr("Exit Linear Algebra"));
    xClear->setObjectName(QStringLiteral("xClear"));
    xBackspace->setObjectName(QStringLiteral("xBackspace"));
    xEquals->setObjectName(QStringLiteral("xEquals"));
    xSize->setObjectName(QStringLiteral("xSize"));
    xEdit->setObjectName(QStringLiteral("xEdit"));
    xFile->setObjectName(QStringLiteral("xFile"));
    xExit->setObjectName(QStringLiteral("xExit"));
    commands->addWidget(xClear, 0, 0);
    commands->addWidget(xBackspace, 0, 1);
    commands->addWidget(xEquals, 0, 2, 1, 2);
    commands->addWidget(xSize, 1, 0);
    commands->addWidget(xEdit, 1, 1);
    commands->addWidget(xFile, 1, 2);
    commands->addWidget(xExit, 1, 3);
    connect(xClear, &QPushButton::clicked, this, [this] {
        model_.ClearLine();
        Refresh();
    });
    connect(xBackspace, &QPushButton::clicked, this, [this] {
        model_.Backspace();
        Refresh();
    });
    // "=" does not compute at once; it opens the menu that picks where the result is stored.
    connect(xEquals, &QPushButton::clicked, this, &TLinOps::OpenTargetMenu);
    connect(xSize, &QPushButton::clicked, this, &TLinOps::OpenSizeMenu);
    connect(xEdit, &QPushButton::clicked, this, &TLinOps::OpenEditMenu);
    connect(xFile, &QPushButton::clicked, this, &TLinOps::OpenFileMenu);
    connect(xExit, &QPushButton::clicked, this, &QWidget::close);

    // The window keeps one size: the size button is as wide as its widest
    // caption from the start.
    xSize->setText(EngineToDisplay(LinOpModel::SizeCaption(LinOpModel::kMaxSize)));
    // The minimum width is fixed from the largest size's caption, so later captions never shrink
    // or grow the button.
    xSize->setMinimumWidth(xSize->sizeHint().width());
    FitToBody();
}

void TLinOps::Refresh() {
    xLine->setText(EngineToDisplay(model_.LineText()));
    QPalette palette = xLine->palette();
    // Green while the model is flashing after a computation, yellow otherwise.
    palette.setColor(QPalette::Window, model_.Flashing() ? kGreen : kYellow);
    palette.setColor(QPalette::WindowText, Qt::black);
    xLine->setPalette(palette);
    for (int object = kLinFirstObject; object <= kLinLastObject; ++object)
        xObjects[object - 1]->setEnabled(model_.ObjectEnabled(object));
    // Starts at 1 to skip kNone, whose slot holds no button.
    for (int op = 1; op < kLinOpCount; ++op)
        xOperators[op]->setEnabled(model_.OperatorEnabled(static_cast<LinOp>(op)));
    xVariables->setEnabled(model_.VariablesEnabled());
    xClear->setEnabled(model_.ClearEnabled());
    xBackspace->setEnabled(model_.BackspaceEnabled());
    xEquals->setEnabled(model_.EqualsEnabled());
    xSize->setText(EngineToDisplay(model_.SizeCaption()));
}

// ---- Menus ------------------------------------------------------------------------

QMenu& TLinOps::NewMenu() {
    // The previous popup is deleted before a new one is made; deleting null on the first call does
    // nothing. Menu() reports the one made last.
    delete menu_;
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("pLinOps"));
    return *menu_;
}

// asTarget true means the chosen variable receives the result and is computed at once. Otherwise
// the variable is placed on the line as an operand. The check marks come from the model in both
// cases.
void TLinOps::OpenVariableMenu(bool asTarget, QWidget& below) {
    QMenu& menu = NewMenu();
    for (const int code : LettersAndT()) {
        QAction* action = menu.addAction(QString::fromStdString(ScalarVariableName(code)));
        action->setCheckable(true);
        action->setChecked(model_.VariableItemChecked(code));
        // Target picks and operand picks use different model rules for enabling.
        action->setEnabled(asTarget ? model_.TargetVariableEnabled(code)
                                    : model_.VariableItemEnabled(code));
        connect(action, &QAction::triggered, this, [this, code, asTarget] {
            if (asTarget) {
                Compute(LinOperand::Scalar(code));
                return;
            }
            model_.ChooseVariable(code);
            Refresh();
        });
    }
    menu.popup(BelowControl(below));
}

void TLinOps::OpenTargetMenu() {
    const LinKind kind = model_.TargetKind();
    // Nothing to store into yet, for example after "a +" with no second operand.
    if (kind == LinKind::kEmpty) return;
    // A scalar result such as "det a" goes into a variable, so the variable menu opens instead.
    if (kind == LinKind::kScalar) {
        OpenVariableMenu(true, *xEquals);
        return;
    }
    QMenu& menu = NewMenu();
    for (int object = kLinFirstObject; object <= kLinLastObject; ++object) {
        // Only objects of the result's kind are listed: "a * u" gives a vector, so the menu holds
        // u, v and w.
        if (!model_.TargetObjectEnabled(object)) continue;
        connect(menu.addAction(QString(QLatin1Char(LinObjectLetter(object)))), &QAction::triggered,
                this, [this, object] { Compute(LinOperand::Object(object)); });
    }
    menu.popup(BelowControl(*xEquals));
}

void TLinOps::OpenSizeMenu() {
    QMenu& menu = NewMenu();
    for (int n = LinOpModel::kMinSize; n <= LinOpModel::kMaxSize; ++n) {
        QAction* action = menu.addAction(QString::number(n));
        action->setCheckable(true);
        action->setChecked(n == model_.Size());
        connect(action, &QAction::triggered, this, [this, n] {
            // The same size again keeps the objects.
            if (n == model_.Size()) return;
            // SetSize also clears the line; objectsChanged goes out after the window shows the new
            // state.
            model_.SetSize(n);
            Refresh();
            emit objectsChanged();
        });
    }
    menu.popup(BelowControl(*xSize));
}

void TLinOps::OpenEditMenu() {
    QMenu& menu = NewMenu();
    for (int object = kLinFirstObject; object <= kLinLastObject; ++object) {
        connect(menu.addAction(QString(QLatin1Char(LinObjectLetter(object)))), &QAction::triggered,
                this, [this, object] { emit editRequested(object); });
    }
    menu.popup(BelowControl(*xEdit));
}

void TLinOps::OpenFileMenu() {
    QMenu& menu = NewMenu();
    connect(menu.addAction(tr("&Load")), &QAction::triggered, this, &TLinOps::LoadFile);
    connect(menu.addAction(tr("&Save")), &QAction::triggered, this, &TLinOps::SaveFile);
    menu.popup(BelowControl(*xFile));
}

// ---- Commands ---------------------------------------------------------------------

void TLinOps::Compute(const LinOperand& target) {
    // On failure the model has already stored the target in the line, so Refresh shows it before
    // the error appears. The sound, the flash and the green line happen only on success.
    try {
        model_.ComputeInto(target);
    } catch (const std::exception& failure) {
        Refresh();
        ShowError(failure);
        return;
    }
    Sounds().Play(Sound::Done);
    flashTimer_.start();
    Refresh();
}

void TLinOps::EndFlash() {
    // Ends the model's flash state and repaints the line yellow.
    model_.FlashEnded();
    Refresh();
}

void TLinOps::LoadFile() {
    const std::optional<QString> chosen = asker_(false, QString::fromLatin1(kLinLoadTitle));
    // A cancelled dialog or an empty name changes nothing.
    if (!chosen || chosen->isEmpty()) return;
    try {
        model_.Load(LocalPath(*chosen));
    } catch (const std::exception& failure) {
        ShowError(failure);
    }
    // Runs even after a failed load: the window redraws and listeners are told, whether or not the
    // objects changed.
    Refresh();
    emit objectsChanged();
}

// Loops until the user gives a usable answer. A name without an extension gets ".qli" ("mat"
// becomes "mat.qli", "mat.txt" stays). For an existing file, Yes returns the path, No opens the
// dialog again, and any other answer gives nullopt.
std::optional<std::string> TLinOps::AskSavePath() {
    for (;;) {
        const std::optional<QString> chosen = asker_(true, QString::fromLatin1(kLinSaveTitle));
        if (!chosen || chosen->isEmpty()) return std::nullopt;
        std::filesystem::path path(LocalPath(*chosen));
        if (!path.has_extension()) path += std::string(".") + kLinFileExtension;
        std::error_code error;
        // The error_code overload does not throw; if the check fails, the path is taken as new and
        // returned without asking.
        if (!std::filesystem::exists(path, error)) return path.string();
        const int answer = windows_.Alerts().Ask(kLinOverwriteQuestion, 3, this);
        if (answer == kAlertYes) return path.string();
        if (answer != kAlertNo) return std::nullopt;
    }
}

void TLinOps::SaveFile() {
    const std::optional<std::string> path = AskSavePath();
    if (!path) return;
    try {
        // Errors from writing the file are shown, and the window's state is not touched.
        model_.Save(*path);
    } catch (const std::exception& failure) {
        ShowError(failure);
    }
}

// Carries out what the model asked for after a key, then always refreshes, because the key may
// have changed the line even when the action is kNone.
void TLinOps::Act(LinOpAction action) {
    switch (action) {
        case LinOpAction::kClose:
            close();
            break;
        case LinOpAction::kOpenTargetMenu:
            OpenTargetMenu();
            break;
        case LinOpAction::kHelp:
            emit helpRequested(QString::fromLatin1(LinOpModel::kHelpTopic));
            break;
        case LinOpAction::kNone:
        case LinOpAction::kPass:
            break;
    }
    Refresh();
}

// ---- Events -----------------------------------------------------------------------

void TLinOps::keyPressEvent(QKeyEvent* event) {
    // Backspace, Enter, Escape and F1 always go to the model and never reach the base class.
    if (const std::optional<LinOpKey> key = KeyOf(event->key())) {
        Act(model_.Key(*key));
        return;
    }
    const QString text = event->text();
    // Only a single ASCII character goes to the model. kPass means the model did not use it, so
    // 'a' clicks object a while 'x' goes on to TToolWindow.
    if (text.size() == 1 && text[0].unicode() < 0x80) {
        const LinOpAction action = model_.Character(text[0].toLatin1());
        if (action != LinOpAction::kPass) {
            Act(action);
            return;
        }
    }
    TToolWindow::keyPressEvent(event);
}

void TLinOps::changeEvent(QEvent* event) {
    // The base class handles the event first; the refresh only adds to it.
    TToolWindow::changeEvent(event);
    // Variables may have got or lost values in the calculator meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Refresh();
}

void TLinOps::enterEvent(QEnterEvent* event) {
    TToolWindow::enterEvent(event);
    // Before a click, in case the variables changed while the calculator
    // had the focus.
    Refresh();
}

void TLinOps::moveEvent(QMoveEvent* event) {
    TToolWindow::moveEvent(event);
    // Only moves of the shown window are reported.
    if (isVisible()) emit moved(pos());
}

void TLinOps::showEvent(QShowEvent* event) {
    TToolWindow::showEvent(event);
    // Brings the buttons up to date with variables that may have changed while the window was
    // hidden.
    Refresh();
}

}  // namespace qc
