/*
 * Shows the expression-set dialog on top of an ExpSelModel. Each Open builds a fresh model, and
 * Run shows the dialog modally with exec. Every click, key or menu choice calls the model and then
 * Refresh, which redraws all 24 buttons and the argument caption from it. OK goes through Confirm,
 * which either reports a model error and keeps the dialog open, or accepts. After exec the model
 * is dropped on cancel or on an empty selection; otherwise Open copies its sets to the caller and
 * then drops it.
 */
#include "ui/QC_ExSel_qt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "numeric/D_Error.h"
#include "ui/d_errbox.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"
#include "ui/qc_widgets_qt.h"

namespace qc {
namespace {

const QColor kCursorColour(Qt::red);
const QColor kDrawnColour(192, 0, 0);

// Buttons take no focus and are never auto-default, so Space, the arrows and Return reach the
// dialog's keyPressEvent instead of clicking whichever button holds focus.
QPushButton* DialogButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TExpSel::TExpSel(TSounds& sounds, TErrBox& errors, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      sounds_(sounds),
      errors_(errors) {
    setObjectName(QStringLiteral("ExpSel"));
    setModal(true);
    setFocusPolicy(Qt::StrongFocus);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int line = 1; line <= ExpSelModel::kLines; ++line) {
        QPushButton* button = DialogButton(QString::number(line), this);
        button->setObjectName(QStringLiteral("xLine%1").arg(line));
        button->setCheckable(true);
        // Each button is as wide as two digits plus 16 pixels, so all 24 share one width.
        const int width = button->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 16;
        button->setFixedWidth(width);
        // Qt flips a checkable button's state on click; the Refresh in LineClicked then sets it
        // back from the model, so a click that only moves the cursor shows no check.
        connect(button, &QPushButton::clicked, this, [this, line] { LineClicked(line); });
        lineButtons_[static_cast<std::size_t>(line - 1)] = button;
        grid->addWidget(button, (line - 1) / ExpSelModel::kRowLength,
                        (line - 1) % ExpSelModel::kRowLength);
    }

    xArg = DialogButton(QStringLiteral("&v?"), this);
    xArg->setObjectName(QStringLiteral("xArg"));
    xArg->setToolTip(tr("The argument whose derivative the line gives (key v)"));
    xMenu = new QMenu(this);
    xMenu->setObjectName(QStringLiteral("xMenu"));
    for (int k = 1; k <= 9; ++k) {
        connect(xMenu->addAction(QStringLiteral("v&%1").arg(k)), &QAction::triggered, this,
                [this, k] {
                    if (model_) model_->AssignArgument(k);
                    Refresh();
                });
    }
    connect(xArg, &QPushButton::clicked, this, &TExpSel::OpenArgumentMenu);
    xReset = DialogButton(tr("&Reset"), this);
    xReset->setObjectName(QStringLiteral("xReset"));
    xRestore = DialogButton(tr("Re&store"), this);
    xRestore->setObjectName(QStringLiteral("xRestore"));
    connect(xReset, &QPushButton::clicked, this, [this] {
        if (model_) model_->Reset();
        Refresh();
    });
    connect(xRestore, &QPushButton::clicked, this, [this] {
        if (model_) model_->Restore();
        Refresh();
    });
    auto* commands = new QHBoxLayout;
    commands->addWidget(xArg);
    commands->addStretch();
    commands->addWidget(xReset);
    commands->addWidget(xRestore);

    auto* content = new QVBoxLayout;
    content->addLayout(grid);
    content->addLayout(commands);
    const OkCancelButtons buttons = LayOutDialog(*this, content);
    xOK = buttons.ok;
    xCancel = buttons.cancel;
    // The OK and Cancel buttons get the same no-focus, no-auto-default treatment as the others.
    for (QPushButton* button : {xOK, xCancel}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }
    connect(xOK, &QPushButton::clicked, this, &TExpSel::Confirm);
    connect(xCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TExpSel::~TExpSel() = default;

bool TExpSel::Open(ExpSelMode mode, LineSet available, int cursorLine, LineSet& selected) {
    // Run resets the model on failure; on success the result is read here before the model is
    // dropped.
    if (!Run(std::make_unique<ExpSelModel>(mode, available, cursorLine, selected))) return false;
    selected = model_->Selected();
    model_.reset();
    return true;
}

bool TExpSel::Open(LineSet available, int cursorLine, LineSet& selected, LineSet& drawn,
                   ArgumentCodes& arguments) {
    if (!Run(std::make_unique<ExpSelModel>(ExpSelMode::Ode, available, cursorLine, selected, drawn,
                                           arguments))) {
        return false;
    }
    selected = model_->Selected();
    drawn = model_->Drawn();
    arguments = model_->Arguments();
    model_.reset();
    return true;
}

bool TExpSel::Run(std::unique_ptr<ExpSelModel> model) {
    model_ = std::move(model);
    // This is cleared on each Open, so NothingSelected reports only the latest run.
    nothingSelected_ = false;
    setWindowTitle(EngineToDisplay(model_->Caption()));
    xArg->setVisible(model_->ArgumentsShown());
    // Refresh runs before adjustSize so that the size follows the final captions and fonts.
    Refresh();
    adjustSize();
    CenterOver(*this,
               parentWidget() != nullptr && parentWidget()->isVisible() ? parentWidget() : nullptr);
    sounds_.Play(Sound::Question);
    setFocus();
    // An OK with nothing selected is accepted by Confirm but still reported here as not confirmed.
    const bool confirmed = exec() == QDialog::Accepted && !nothingSelected_;
    if (!confirmed) model_.reset();
    return confirmed;
}

void TExpSel::Refresh() {
    if (!model_) return;
    for (int line = 1; line <= ExpSelModel::kLines; ++line) {
        QPushButton* button = LineButton(line);
        const bool cursor = line == model_->CursorLine();
        const bool drawn = model_->Drawn(line) && model_->Selected(line);
        button->setEnabled(model_->Available(line));
        button->setChecked(model_->Selected(line));
        QFont font = button->font();
        font.setBold(cursor);
        font.setUnderline(drawn);
        button->setFont(font);
        // Starting from the dialog palette each time clears any colour left from an earlier cursor
        // or drawn state; the cursor's red takes precedence over the drawn colour.
        QPalette colours = palette();
        if (cursor || drawn) {
            colours.setColor(QPalette::ButtonText, cursor ? kCursorColour : kDrawnColour);
        }
        button->setPalette(colours);
    }
    xArg->setText(QString::fromLatin1(model_->ArgumentCaption().c_str()));
}

void TExpSel::LineClicked(int line) {
    if (!model_) return;
    // The callback runs only when the cursor moved, so a toggling click does not change the
    // calculator's line.
    if (model_->Click(line) && goToLine_) goToLine_(line);
    Refresh();
}

void TExpSel::OpenArgumentMenu() {
    if (!model_ || !model_->ArgumentsShown()) return;
    // popup returns at once; the chosen action's handler assigns the argument and refreshes.
    xMenu->popup(BelowControl(*xArg));
}

void TExpSel::Confirm() {
    if (!model_) return;
    try {
        nothingSelected_ = model_->Confirm() == ExpSelOutcome::NothingSelected;
    } catch (const Error& e) {
        // Returning without accept keeps the dialog open with the model unchanged.
        errors_.Show_Text(e.what());
        return;
    }
    accept();
}

void TExpSel::keyPressEvent(QKeyEvent* event) {
    if (!model_) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Space:
            model_->Toggle();
            break;
        case Qt::Key_Left:
            model_->MoveLeft();
            break;
        case Qt::Key_Right:
            model_->MoveRight();
            break;
        case Qt::Key_Up:
            model_->MoveUp();
            break;
        case Qt::Key_Down:
            model_->MoveDown();
            break;
        case Qt::Key_V:
            if (event->modifiers() == Qt::NoModifier) OpenArgumentMenu();
            return;
        case Qt::Key_F1:
            emit helpRequested(QString::fromStdString(model_->HelpTopic()));
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Confirm();
            return;
        // Unhandled keys, Escape among them, go to QDialog, which rejects on Escape.
        default:
            QDialog::keyPressEvent(event);
            return;
    }
    // Only the toggle and movement keys reach this shared Refresh; the other cases return.
    Refresh();
}

}  // namespace qc
