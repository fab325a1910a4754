/*
 * Shows a RootModel in a Qt window with a coefficient grid, a line edit laid over the current grid
 * row, a read-only equation line, a list of roots and Solve, Clear and Exit buttons. An event
 * filter passes keys of the line edit and mouse presses on the grid and the list to handler
 * methods. These call the model through Run, which catches its exceptions, redraws and reports
 * them. After each command the Show methods redraw the widgets from the model's current state. A
 * single-shot timer ends the green flash of the equation line after a solve.
 */
#include "tools/Qc_Root_qt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "numeric/D_Error.h"
#include "numeric/D_String.h"
#include "tools/Qc_ToolLinks.h"
#include "ui/qc_text_qt.h"

namespace qc {
namespace {

const QColor kYellow(255, 255, 0);
const QColor kLime(0, 255, 0);
const QColor kGrey(128, 128, 128);
// Characters of a grid cell and of a root line.
constexpr int kCellCharacters = 17;
// Room for a four-character label and a sixteen-character root text.
constexpr int kRootCharacters = 20;
constexpr int kRows = RootState::kMaxDegree + 1;
// Longest entry typed into a cell.
constexpr int kEntryCharacters = 60;

// Any shade other than green or grey, kYellow included, shows yellow.
QColor ColorOf(RootShade shade) {
    switch (shade) {
        case RootShade::kGreen:
            return kLime;
        case RootShade::kGrey:
            return kGrey;
        default:
            return kYellow;
    }
}

// Text in a colour on black, as the calculator shows its line and result.
void SetTextColor(QWidget& widget, const QColor& text) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, Qt::black);
    // A black highlight keeps selected text on the same black background.
    palette.setColor(QPalette::Highlight, Qt::black);
    palette.setColor(QPalette::HighlightedText, text);
    widget.setPalette(palette);
}

QPushButton* Button(const QString& caption, const QString& hint, const char* name,
                    QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    // Without focus, a click leaves the keyboard with the cell editor, whose key events the panel
    // filters.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

TRootPanel::TRootPanel(RootModel& model, std::function<int()> displayMode, TSounds& sounds,
                       TErrBox& errors, QWidget* parent)
    : TToolWindow(QString::fromLatin1(RootModel::kTitle), sounds, errors, parent),
      model_(model),
      displayMode_(std::move(displayMode)) {
    setObjectName(QStringLiteral("RootPanel"));
    xTimer.setSingleShot(true);
    xTimer.setInterval(RootModel::kFlashMilliseconds);
    // Only the equation line is redrawn, because the roots' shade depends on staleness, not on the
    // flash.
    connect(&xTimer, &QTimer::timeout, this, [this] {
        model_.FlashEnded();
        ShowEquation();
    });
    Build();
    Refresh();
}

void TRootPanel::Build() {
    const QFont mono = ListFont(true);
    const QFontMetrics metrics(mono);
    auto* rows = new QVBoxLayout(Body());
    rows->setContentsMargins(6, 6, 6, 6);
    rows->setSpacing(6);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(6);
    rows->addLayout(columns);

    auto* left = new QVBoxLayout;
    xGrid = new QTableWidget(kRows, 2, Body());
    xGrid->setObjectName(QStringLiteral("xGrid"));
    xGrid->setToolTip(tr("Polynomial coefficients"));
    xGrid->setFont(mono);
    xGrid->horizontalHeader()->hide();
    xGrid->verticalHeader()->hide();
    // The table itself never edits, selects or takes focus; all typing goes to xEdit, which lies
    // over the current value cell.
    xGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    xGrid->setSelectionMode(QAbstractItemView::NoSelection);
    xGrid->setFocusPolicy(Qt::NoFocus);
    xGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    xGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = metrics.height() + 8;
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("c0")) + 14;
    // One character wider than a cell's text, as a margin.
    const int valueWidth =
        metrics.horizontalAdvance(QString(kCellCharacters + 1, QLatin1Char('0')));
    xGrid->setColumnWidth(0, labelWidth);
    xGrid->setColumnWidth(1, valueWidth);
    for (int row = 0; row < kRows; ++row) {
        xGrid->setRowHeight(row, rowHeight);
        auto* label = new QTableWidgetItem(QString::fromStdString(RootModel::RowLabel(row)));
        label->setTextAlignment(Qt::AlignCenter);
        label->setBackground(palette().button());
        xGrid->setItem(row, 0, label);
        auto* value = new QTableWidgetItem;
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        xGrid->setItem(row, 1, value);
    }
    const int frame = 2 * xGrid->frameWidth();
    // Sized to hold every row exactly, since both scroll bars are off.
    xGrid->setFixedSize(labelWidth + valueWidth + frame + 1, kRows * rowHeight + frame + 1);
    // Mouse presses on the viewport go to GridMouse and are consumed there.
    xGrid->viewport()->installEventFilter(this);

    // As a child of the viewport, the editor shares the coordinates of visualItemRect.
    xEdit = new QLineEdit(xGrid->viewport());
    xEdit->setObjectName(QStringLiteral("xEdit"));
    xEdit->setFont(mono);
    xEdit->setFrame(false);
    xEdit->setAlignment(Qt::AlignRight);
    xEdit->setMaxLength(kEntryCharacters);
    xEdit->installEventFilter(this);
    // textEdited fires only on user edits, so ShowEditor's setText does not feed text back into
    // the model.
    connect(xEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.EditCell(DisplayToEngine(text)); });
    left->addWidget(xGrid);

    xEquation = new QLineEdit(Body());
    xEquation->setObjectName(QStringLiteral("xEquation"));
    xEquation->setToolTip(tr("Equation to solve"));
    xEquation->setReadOnly(true);
    xEquation->setFocusPolicy(Qt::NoFocus);
    xEquation->setFont(mono);
    rows->addWidget(xEquation);
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    xRoots = new QListWidget(Body());
    xRoots->setObjectName(QStringLiteral("xRoots"));
    xRoots->setToolTip(tr("Root values"));
    xRoots->setFont(mono);
    xRoots->setFocusPolicy(Qt::NoFocus);
    xRoots->setSelectionMode(QAbstractItemView::NoSelection);
    xRoots->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    xRoots->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    xRoots->setFixedSize(
        metrics.horizontalAdvance(QString(kRootCharacters, QLatin1Char('0'))) + frame + 12,
        RootState::kMaxDegree * (metrics.height() + 2) + frame + 8);
    xRoots->viewport()->installEventFilter(this);
    right->addWidget(xRoots);

    auto* buttons = new QHBoxLayout;
    xSolve = Button(tr("&Solve"), tr("Solve the equation shown"), "xSolve", Body());
    xClear = Button(tr("&Clear"), tr("Clear parameters and roots"), "xClear", Body());
    xExit = Button(tr("E&xit"), tr("Exit the Root Panel"), "xExit", Body());
    for (QPushButton* button : {xSolve, xClear, xExit})
        buttons->addWidget(button);
    right->addLayout(buttons);
    right->addStretch(1);
    columns->addLayout(right);
    connect(xSolve, &QPushButton::clicked, this, &TRootPanel::SolveCommand);
    connect(xClear, &QPushButton::clicked, this, &TRootPanel::ClearCommand);
    connect(xExit, &QPushButton::clicked, this, &QWidget::close);

    xpValue = new QMenu(this);
    xpValue->setObjectName(QStringLiteral("xpValue"));
    xpValue->setFont(mono);
    xpVariable = new QMenu(this);
    xpVariable->setObjectName(QStringLiteral("xpVariable"));
    FitToBody();
}

// ---- Showing the model ----------------------------------------------------------

void TRootPanel::Refresh() {
    // The display mode callback is optional; when given, each refresh takes the calculator's
    // current mode.
    if (displayMode_) model_.SetDisplayMode(displayMode_());
    ShowGrid();
    ShowEditor();
    ShowEquation();
    ShowRoots();
}

void TRootPanel::ShowGrid() {
    for (int row = 0; row < kRows; ++row)
        xGrid->item(row, 1)->setText(EngineToDisplay(TrimSpaces(model_.CellText(row))));
}

void TRootPanel::PlaceEditor() {
    xEdit->setGeometry(xGrid->visualItemRect(xGrid->item(model_.CurrentRow(), 1)));
    xEdit->show();
}

void TRootPanel::ShowEditor() {
    PlaceEditor();
    const CellEntry& entry = model_.Entry();
    xEdit->setText(EngineToDisplay(TrimSpaces(entry.Text())));
    // After a failed entry the cursor marks the error position. Otherwise the whole text is
    // selected so typing replaces it.
    if (entry.Wrong()) {
        xEdit->setCursorPosition(entry.Cursor());
    } else {
        xEdit->selectAll();
    }
    xEdit->setFocus();
}

void TRootPanel::ShowEquation() {
    xEquation->setText(EngineToDisplay(model_.EquationText()));
    SetTextColor(*xEquation, ColorOf(model_.EquationShade()));
    // Solve is enabled only when a term of degree 1 or higher exists.
    xSolve->setEnabled(model_.SolveEnabled());
}

void TRootPanel::ShowRoots() {
    xRoots->clear();
    for (const std::string& line : model_.RootLines())
        xRoots->addItem(EngineToDisplay(line));
    SetTextColor(*xRoots, ColorOf(model_.RootsShade()));
}

// ---- Commands -----------------------------------------------------------------------

bool TRootPanel::Run(const std::function<void()>& command) {
    // On failure everything is redrawn to match what the model kept. Focus goes back to the editor
    // so the entry can be corrected.
    try {
        command();
        return true;
    } catch (const std::exception& failure) {
        // The grid shows what the model kept: the wrong entry, or the value.
        ShowGrid();
        ShowEditor();
        ShowEquation();
        ShowRoots();
        ShowError(failure);
        xEdit->setFocus();
        return false;
    }
}

void TRootPanel::SolveCommand() {
    if (!Run([this] { model_.Solve(); })) return;
    Refresh();
    // Solve returns quietly when it is disabled, so the timer starts only after a real solve.
    if (model_.EquationShade() == RootShade::kGreen) xTimer.start();
}

void TRootPanel::ClearCommand() {
    xTimer.stop();
    model_.Clear();
    Refresh();
}

void TRootPanel::GoToRow(int row) {
    if (row < 0 || row >= kRows || row == model_.CurrentRow()) return;
    // Moving to the same row does nothing, so it never re-evaluates the entry; a failed leave
    // keeps the cursor where it was.
    if (!Run([this, row] { model_.SelectRow(row); })) return;
    ShowGrid();
    ShowEditor();
    ShowEquation();
    ShowRoots();
}

bool TRootPanel::CanClose() {
    // Returning false keeps the window open with the cell's error shown.
    if (!Run([this] { model_.CheckClose(); })) return false;
    Refresh();
    return true;
}

// ---- Menus ----------------------------------------------------------------------------

void TRootPanel::OpenValueMenu(const std::string& text, const QPoint& at) {
    xpValue->clear();
    // The menu holds one entry: the full value as text.
    xpValue->addAction(EngineToDisplay(text));
    xpValue->popup(at);
}

void TRootPanel::OpenCellPopup(int row, const QPoint& at) {
    if (row < 0 || row >= kRows) return;
    OpenValueMenu(model_.CellPopup(row), at);
}

void TRootPanel::OpenRootPopup(int line, const QPoint& at) {
    // The bound comes from the list as last drawn, which matches RootLines at that time.
    if (line < 0 || line >= xRoots->count()) return;
    OpenValueMenu(model_.RootPopup(line), at);
}

void TRootPanel::OpenVariableMenu(int line, const QPoint& at) {
    if (line < 0 || line >= xRoots->count()) return;
    xpVariable->clear();
    for (const int code : RootModel::VariableMenu()) {
        QAction* action = xpVariable->addAction(QString::fromStdString(ScalarVariableName(code)));
        action->setCheckable(true);
        // A check marks each variable that already holds a value; choosing one overwrites it.
        action->setChecked(model_.VariableChecked(code));
        connect(action, &QAction::triggered, this,
                [this, line, code] { Run([this, line, code] { model_.StoreRoot(line, code); }); });
    }
    xpVariable->popup(at);
}

// ---- Events ----------------------------------------------------------------------------

void TRootPanel::showEvent(QShowEvent* event) {
    TToolWindow::showEvent(event);
    // Refreshing on show picks up a display mode that changed while the window was hidden.
    Refresh();
}

bool TRootPanel::EditorKey(QKeyEvent* event) {
    // Taken before accepting, so Enter moves one row below the cell that was accepted.
    const int row = model_.CurrentRow();
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (Run([this] { model_.AcceptCell(); })) {
                ShowGrid();
                ShowEquation();
                ShowRoots();
                // On the last row the cursor stays and the editor shows the accepted value again.
                if (row + 1 < kRows) {
                    GoToRow(row + 1);
                } else {
                    ShowEditor();
                }
            }
            return true;
        case Qt::Key_Up:
            GoToRow(row - 1);
            return true;
        case Qt::Key_Down:
            GoToRow(row + 1);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Swallowed so that focus never leaves the editor.
            return true;
        case Qt::Key_Escape:
            // Closes only when nothing was being edited; otherwise the old value comes back.
            if (model_.Escape()) {
                close();
            } else {
                ShowEditor();
            }
            return true;
        case Qt::Key_F1:
            emit helpRequested(QString::fromLatin1(RootModel::kHelpTopic));
            return true;
        case Qt::Key_Space:
            // While typing, a space goes into the text; otherwise it opens the value popup below
            // the editor.
            if (model_.Entry().Editing()) return false;
            OpenCellPopup(row, xEdit->mapToGlobal(QPoint(0, xEdit->height())));
            return true;
        default:
            return false;
    }
}

bool TRootPanel::GridMouse(QMouseEvent* event) {
    const int row = xGrid->rowAt(event->position().toPoint().y());
    // Presses below the last row are consumed without effect.
    if (row < 0) return true;
    if (event->button() == Qt::RightButton) {
        OpenCellPopup(row, event->globalPosition().toPoint());
    } else if (event->button() == Qt::LeftButton) {
        GoToRow(row);
    }
    return true;
}

bool TRootPanel::RootsMouse(QMouseEvent* event) {
    const QListWidgetItem* item = xRoots->itemAt(event->position().toPoint());
    if (item == nullptr) return true;
    const int line = xRoots->row(item);
    // A right click shows the value; a left click offers variables to store the root in.
    const QPoint at = event->globalPosition().toPoint();
    if (event->button() == Qt::RightButton) {
        OpenRootPopup(line, at);
    } else if (event->button() == Qt::LeftButton) {
        OpenVariableMenu(line, at);
    }
    return true;
}

bool TRootPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == xEdit && event->type() == QEvent::KeyPress)
        return EditorKey(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == xGrid->viewport()) return GridMouse(static_cast<QMouseEvent*>(event));
        if (watched == xRoots->viewport()) return RootsMouse(static_cast<QMouseEvent*>(event));
    }
    // Events of other watched objects go to the tool window's own filter.
    return TToolWindow::eventFilter(watched, event);
}

}  // namespace qc
