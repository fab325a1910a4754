/*
 * Implements the data editor window and its column chooser. A tool window shows a DataEditModel's
 * buffer in a QTableView through DataGridTable, and keeps a borderless TExprEdit hidden over the
 * current cell until typing starts. A column of command buttons sits beside the grid, and TColSel
 * is a modal dialog that asks which columns of a table file to read. Keys, clicks and buttons call
 * model methods through Run, which catches exceptions, shows the error and then calls ShowState to
 * read the model back into the table, the buttons and the cell editor. Model rows and columns
 * count from 1 and Qt indices from 0, and the refreshing_ and moving_ flags keep the view's own
 * updates from being sent back to the model as user moves.
 */
#include "ui/Qc_dated_qt.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <filesystem>
#include <optional>

#include "graphics/qc_input_qt.h"
#include "ui/D_Alert.h"
#include "ui/D_BusBee.h"
#include "ui/Qc_Workspace.h"
#include "ui/Qc_StatPageModel.h"
#include "ui/Qc_inbox.h"
#include "ui/d_errbox.h"
#include "ui/d_msgtext.h"
#include "ui/qc_computation_qt.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_text_qt.h"

namespace qc {
namespace {

// Every string the grid, row label or popup shows goes through this conversion, and BeginEdit uses
// DisplayToEngine for the opposite direction.
QString Text(const std::string& engineText) {
    return EngineToDisplay(engineText);
}

// The widest text a cell shows: 13 characters and a little room.
constexpr const char* kWidestCell = "-0.0000000000E";
// The drag bar is shown only when the editor is frameless, and then it is the handle for moving
// the window.
constexpr int kDragBarHeight = 6;

}  // namespace

// ---- The column chooser ---------------------------------------------------------------

TColSel::TColSel(MessageWindows& windows, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      windows_(windows),
      yLabel_(new QLabel(tr("&Y column:"), this)),
      x_(new QLineEdit(this)),
      y_(new QLineEdit(this)),
      ok_(new QPushButton(tr("&OK"), this)),
      cancel_(new QPushButton(tr("&Cancel"), this)) {
    setObjectName(QStringLiteral("ColSel"));
    setWindowTitle(tr("Column selection"));
    setModal(true);
    x_->setObjectName(QStringLiteral("xXColumn"));
    y_->setObjectName(QStringLiteral("xYColumn"));
    ok_->setObjectName(QStringLiteral("xOK"));
    cancel_->setObjectName(QStringLiteral("xCancel"));
    // With no auto-default button, Return reaches keyPressEvent below, which routes it through
    // OkClicked so the entries are checked before the dialog closes.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    // Digits only; backspace edits as usual.
    for (QLineEdit* field : {x_, y_}) {
        // The pattern also accepts an empty field, so a blank entry passes the validator and
        // reaches model_.Confirm. The maximum length of 3 caps an entry at 999, and the width of
        // five zeros plus 8 pixels shows three digits with room to spare.
        field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
        field->setMaxLength(3);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
    }
    auto* xLabel = new QLabel(tr("&X column:"), this);
    xLabel->setBuddy(x_);
    yLabel_->setBuddy(y_);
    auto* note = new QLabel(tr("Columns of the table to read:"), this);
    auto* fields = new QGridLayout;
    fields->addWidget(xLabel, 0, 0);
    fields->addWidget(x_, 0, 1);
    fields->addWidget(yLabel_, 1, 0);
    fields->addWidget(y_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 8);
    layout->addWidget(note);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok_, &QPushButton::clicked, this, &TColSel::OkClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// The fields start with the model's current texts, and the Y row is hidden when xy is false. On
// Accept the columns come from model_, which Confirm has already set, not from the raw field text.
// On Cancel the function returns false and leaves xColumn and yColumn as the caller set them.
bool TColSel::Ask(bool xy, int& xColumn, int& yColumn) {
    xy_ = xy;
    x_->setText(QString::fromStdString(model_.XText()));
    y_->setText(QString::fromStdString(model_.YText()));
    yLabel_->setVisible(xy);
    y_->setVisible(xy);
    x_->selectAll();
    x_->setFocus();
    CenterOver(*this, parentWidget());
    if (exec() != QDialog::Accepted) return false;
    xColumn = model_.XColumn();
    yColumn = model_.YColumn();
    return true;
}

// Confirm throws Error on a bad entry. The message is shown and the dialog stays open, with focus
// on the X field when it is empty and otherwise on the Y field.
void TColSel::OkClicked() {
    try {
        model_.Confirm(x_->text().toStdString(), y_->text().toStdString(), xy_);
    } catch (const Error& e) {
        windows_.Errors().Show_Text(e.what());
        (x_->text().isEmpty() ? x_ : y_)->setFocus();
        return;
    }
    accept();
}

// Return and Enter go through OkClicked, so they are checked exactly as a click on OK is.
void TColSel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OkClicked();
            return;
        case Qt::Key_Escape:
            reject();
            return;
        case Qt::Key_F1:
            emit helpRequested(QString::fromLatin1(kColSelHelp));
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

// ---- The grid's table -------------------------------------------------------------------

int DataGridTable::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invisible root has rows, so any valid parent gets 0.
    return parent.isValid() ? 0 : rows_;
}

int DataGridTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

// View indices are turned into the model's 1-based row and column, so index (0, 1) is row 1,
// column 2. While the current cell is being edited or holds a wrong entry, it shows the typed text
// rather than the stored value.
QVariant DataGridTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) {
        const int row = index.row() + 1;
        const int column = index.column() + 1;
        if (row == model_.CurrentRow() && column == model_.CurrentColumn() &&
            (model_.Editing() || model_.Wrong())) {
            return Text(model_.EntryText());
        }
        return Text(model_.CellText(row, column));
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Column titles come from the model with 1-based numbers. Row headers show the 1-based number, so
// section 4 shows "5", except on the entry row.
QVariant DataGridTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole) {
        if (orientation == Qt::Horizontal)
            return QString::fromStdString(model_.ColumnTitle(section + 1));
        // The entry row is marked with a star.
        return model_.IsEntryRow(section + 1) ? QStringLiteral("*") : QString::number(section + 1);
    }
    if (role == Qt::TextAlignmentRole && orientation == Qt::Vertical)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// rows_ and columns_ are the counts the view was last told about. A change in column count needs a
// full reset, while a change in row count is reported as rows inserted or removed at the end. For
// example, with rows_ at 10 and the model at 12, rows 10 to 11 are inserted. Values may change
// without any change in count, so every cell and row header is then reported changed. The guard
// avoids building index(-1, …) on an empty table.
void DataGridTable::Refresh() {
    const int rows = model_.Rows();
    const int columns = model_.Columns();
    if (columns != columns_) {
        beginResetModel();
        rows_ = rows;
        columns_ = columns;
        endResetModel();
        return;
    }
    // Rows come and go at the end: cheaper for the view than a reset.
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    if (rows_ > 0 && columns_ > 0) {
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1), {Qt::DisplayRole});
        emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    }
}

// ---- The editor ---------------------------------------------------------------------------

TDataEdit::TDataEdit(DataEditHost& host, MessageWindows& windows)
    : QWidget(&host.HostWindow(), Qt::Tool), host_(host), windows_(windows) {
    setObjectName(QStringLiteral("DataEdit"));
    setWindowTitle(tr("Data Editor"));
    // The evaluation callback captures the Workspace by reference, so the Workspace must outlive
    // model_.
    Workspace& work = host_.Work();
    model_ = std::make_unique<DataEditModel>(
        work.data, work.dataEditor,
        [&work](std::string& text, int& cursor) { return work.EvaluateEntry(text, cursor); });

    table_ = new DataGridTable(*model_, this);
    // Refresh is called before the view attaches so that rows_ and columns_ already match the
    // model.
    table_->Refresh();
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("xGrid"));
    grid_->setModel(table_);
    grid_->setFont(ListFont(true));
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Qt's own item editors never open. Typing is handled by GridKey and the TExprEdit overlay.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setTabKeyNavigation(false);
    grid_->setWordWrap(false);
    grid_->setCornerButtonEnabled(false);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No horizontal scroll bar is needed because FitWidth widens the grid to show every column.
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics(grid_->font());
    const int rowHeight = metrics.height() + 4;
    QHeaderView* rowsHeader = grid_->verticalHeader();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setDefaultSectionSize(rowHeight);
    rowsHeader->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("000000")) + 8);
    QHeaderView* columnsHeader = grid_->horizontalHeader();
    columnsHeader->setSectionResizeMode(QHeaderView::Fixed);
    columnsHeader->setDefaultSectionSize(
        metrics.horizontalAdvance(QString::fromLatin1(kWidestCell)) + 10);
    columnsHeader->setHighlightSections(false);
    // The grid is fixed at the header height plus kDataEditorVisibleRows rows plus the frame on
    // both sides. For example, a 20-pixel header, 10 rows of 18 pixels and a 1-pixel frame give 20
    // + 180 + 2 = 202.
    grid_->setFixedHeight(columnsHeader->sizeHint().height() + kDataEditorVisibleRows * rowHeight +
                          2 * grid_->frameWidth());
    // Key presses that reach the grid are routed to GridKey by eventFilter.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    // Moves the view makes on its own are turned into model selections by CurrentMoved, and
    // programmatic moves are filtered out there.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { CurrentMoved(current); });
    connect(grid_, &QTableView::clicked, this, &TDataEdit::CellClicked);
    // Each scroll runs ShowCurrent, which places the cell editor on the current cell's new visual
    // rect and scrolls back to that cell.
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowCurrent(); });

    // The cell editor is a child of the viewport, so its geometry is in the same coordinates that
    // visualRect returns. It is connected to textEdited, which Qt emits only for user edits, so
    // SetEngineText calls do not echo back into the model.
    cell_ = new TExprEdit(grid_->viewport());
    cell_->setObjectName(QStringLiteral("xCell"));
    cell_->setFont(grid_->font());
    cell_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell_->setFrame(false);
    cell_->hide();
    cell_->installEventFilter(this);
    connect(cell_, &QLineEdit::textEdited, this, &TDataEdit::CellEdited);

    rowLabel_ = new QLabel(this);
    rowLabel_->setObjectName(QStringLiteral("xRowLabel"));
    rowLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    // SetFramed shows the drag bar when the window is frameless, and eventFilter handles its mouse
    // events.
    dragBar_ = new QFrame(this);
    dragBar_->setObjectName(QStringLiteral("xDragBar"));
    dragBar_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    dragBar_->setFixedHeight(kDragBarHeight);
    dragBar_->setToolTip(tr("Click and Drag Here"));
    dragBar_->setCursor(Qt::SizeAllCursor);
    dragBar_->installEventFilter(this);
    dragBar_->hide();

    auto* buttons = new QGridLayout;
    buttons->setSpacing(3);
    // Each button is created by AddButton and placed in a two-column grid. The stretch on row 7
    // keeps the buttons packed at the top.
    const auto add = [&](const char* name, const char* caption, const char* hint, int row,
                         int column) {
        buttons->addWidget(AddButton(name, tr(caption), tr(hint)), row, column);
    };
    add("xFile", "&File", "Load or save data", 0, 0);
    add("xMode", "M&ode", "Change buffer mode", 0, 1);
    add("xFormat", "For&mat", "Set display format", 1, 0);
    add("xExit", "E&xit", "Exit Data Editor", 1, 1);
    add("xDelete", "&Delete", "Delete data point", 2, 0);
    add("xClear", "&Clear", "Clear data buffer", 2, 1);
    add("xPurge", "&Purge", "Purge bad data", 3, 0);
    add("xSize", "Si&ze", "Change No. of points", 3, 1);
    add("xSwap", "S&wap", "Swap X and Y columns", 4, 0);
    add("xSort", "&Sort", "Sort data points", 4, 1);
    add("xUndo", "&Undo", "Undo last Delete", 5, 0);
    add("xInsert", "&Insert", "Insert data point", 5, 1);
    add("xLimits", "&Limits", "Delete data out of lmits", 6, 0);
    add("xDupes", "Dup&es", "Remove duplicate values", 6, 1);
    buttons->setRowStretch(7, 1);

    auto* left = new QVBoxLayout;
    left->setSpacing(3);
    left->addWidget(rowLabel_);
    left->addWidget(grid_);
    auto* body = new QHBoxLayout;
    body->setSpacing(6);
    body->addLayout(left);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(dragBar_);
    layout->addLayout(body);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Button finds children by object name, so these names must match the names passed to add
    // above. findChild returns null when no child matches, and the result is used without a check.
    connect(Button(QStringLiteral("xFile")), &QPushButton::clicked, this, &TDataEdit::FileMenu);
    connect(Button(QStringLiteral("xMode")), &QPushButton::clicked, this, &TDataEdit::ModeCommand);
    connect(Button(QStringLiteral("xFormat")), &QPushButton::clicked, this, &TDataEdit::FormatMenu);
    connect(Button(QStringLiteral("xExit")), &QPushButton::clicked, this, &QWidget::close);
    connect(Button(QStringLiteral("xDelete")), &QPushButton::clicked, this,
            &TDataEdit::DeleteCommand);
    connect(Button(QStringLiteral("xClear")), &QPushButton::clicked, this,
            &TDataEdit::ClearCommand);
    // Purge, Swap, Undo and Insert run directly through Run, without calling LeaveCell first and
    // without any prompt.
    connect(Button(QStringLiteral("xPurge")), &QPushButton::clicked, this,
            [this] { Run([this] { model_->Purge(); }); });
    connect(Button(QStringLiteral("xSize")), &QPushButton::clicked, this, &TDataEdit::SizeCommand);
    connect(Button(QStringLiteral("xSwap")), &QPushButton::clicked, this,
            [this] { Run([this] { model_->Swap(); }); });
    connect(Button(QStringLiteral("xSort")), &QPushButton::clicked, this, &TDataEdit::SortCommand);
    connect(Button(QStringLiteral("xUndo")), &QPushButton::clicked, this,
            [this] { Run([this] { model_->Undo(); }); });
    connect(Button(QStringLiteral("xInsert")), &QPushButton::clicked, this,
            [this] { Run([this] { model_->Insert(); }); });
    connect(Button(QStringLiteral("xLimits")), &QPushButton::clicked, this,
            &TDataEdit::LimitsCommand);
    connect(Button(QStringLiteral("xDupes")), &QPushButton::clicked, this,
            &TDataEdit::DupesCommand);

    // The chooser is parented to the editor, and its F1 requests are passed on as the editor's
    // own.
    colSel_ = new TColSel(windows_, this);
    connect(colSel_, &TColSel::helpRequested, this, &TDataEdit::helpRequested);

    // While a computation runs the editor is disabled.
    connect(&windows_.Busy(), &TBusyBee::computationStarted, this, [this] { setEnabled(false); });
    connect(&windows_.Busy(), &TBusyBee::computationEnded, this, [this] { setEnabled(true); });

    // From here on, buffer changes reach BufferChanged. The destructor undoes this subscription.
    work.data.Subscribe(*this);
    ShowState();
    FitWidth();
}

TDataEdit::~TDataEdit() {
    // This removes the subscription made in the constructor, so the buffer does not call back into
    // a destroyed editor.
    host_.Work().data.Unsubscribe(*this);
}

QPushButton* TDataEdit::AddButton(const char* name, const QString& caption, const QString& hint) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    // The grid keeps the focus; the mnemonics still press the buttons.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

QPushButton* TDataEdit::Button(const QString& objectName) const {
    // Returns null when no child button has that name.
    return findChild<QPushButton*>(objectName);
}

QString TDataEdit::ShownCell(int row, int column) const {
    // Takes a 1-based row and column and returns the text the grid shows, including any entry in
    // progress.
    return table_->data(table_->index(row - 1, column - 1), Qt::DisplayRole).toString();
}

// ---- State -------------------------------------------------------------------------------

void TDataEdit::BufferChanged() {
    // Notifications that arrive while ShowState is refreshing the table are dropped. The column
    // count is read before the model updates, so the width is refit only when the number of
    // columns changed.
    if (refreshing_) return;
    const int columns = table_->columnCount();
    model_->BufferChanged();
    // A hidden editor catches up when it is shown.
    if (!isVisible()) return;
    // A hidden editor still updates its model, and ShowEditor or StateLoaded bring the view up to
    // date later.
    ShowState();
    if (columns != model_->Columns()) FitWidth();
}

void TDataEdit::ShowState() {
    // While the table resets, the view may move its current index. The flag makes CurrentMoved
    // ignore that move instead of selecting a cell in the model.
    refreshing_ = true;
    table_->Refresh();
    refreshing_ = false;
    // Only the seven buttons listed here follow the model's state. File, Mode, Format, Exit, Size,
    // Limits and Dupes stay enabled.
    const DataEditButtons b = model_->Buttons();
    Button(QStringLiteral("xSort"))->setEnabled(b.sort);
    Button(QStringLiteral("xPurge"))->setEnabled(b.purge);
    Button(QStringLiteral("xClear"))->setEnabled(b.clear);
    Button(QStringLiteral("xDelete"))->setEnabled(b.del);
    Button(QStringLiteral("xInsert"))->setEnabled(b.insert);
    Button(QStringLiteral("xSwap"))->setEnabled(b.swap);
    Button(QStringLiteral("xUndo"))->setEnabled(b.undo);
    ShowCurrent();
}

void TDataEdit::ShowCurrent() {
    // The row label is redrawn on every call, even when the cell does not move.
    rowLabel_->setText(Text(model_->RowLabel()));
    const QModelIndex index = table_->index(model_->CurrentRow() - 1, model_->CurrentColumn() - 1);
    if (index.isValid() && grid_->currentIndex() != index) {
        // moving_ marks this selection as programmatic so that CurrentMoved does not hand it back
        // to the model.
        moving_ = true;
        grid_->setCurrentIndex(index);
        moving_ = false;
    }
    if (index.isValid()) grid_->scrollTo(index);
    if (model_->Editing() || model_->Wrong()) {
        cell_->setGeometry(grid_->visualRect(index));
        // The text is rewritten only when it differs, so the cursor is not reset while the user
        // types.
        if (cell_->EngineText() != model_->EntryText()) {
            cell_->SetEngineText(model_->EntryText());
            cell_->setCursorPosition(model_->EntryCursor());
        }
        if (!cell_->isVisible()) {
            cell_->show();
            cell_->setFocus();
        }
    } else if (cell_->isVisible()) {
        // Focus passes back to the grid only if the hidden cell editor had it, so focus elsewhere
        // is left alone.
        const bool focused = cell_->hasFocus();
        cell_->hide();
        if (focused) grid_->setFocus();
    }
}

// The width is the row header, both frame edges, the scroll bar and one default section per
// column. For example, a 50-pixel header, 1-pixel frame, 17-pixel scroll bar and two columns of
// 120 give 50 + 2 + 17 + 240 = 309.
void TDataEdit::FitWidth() {
    int width = grid_->verticalHeader()->width() + 2 * grid_->frameWidth() +
                grid_->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < model_->Columns(); ++column)
        width += grid_->horizontalHeader()->defaultSectionSize();
    // Before the row header has a width, its minimum width is used instead.
    if (grid_->verticalHeader()->width() == 0) width += grid_->verticalHeader()->minimumWidth();
    grid_->setFixedWidth(width);
    adjustSize();
}

void TDataEdit::SetFramed(bool framed) {
    const bool visible = isVisible();
    Qt::WindowFlags flags = Qt::Tool;
    if (!framed) flags |= Qt::FramelessWindowHint;
    // setWindowFlags hides the widget, so the earlier visibility is restored below. The flags are
    // set only when they change, which avoids a needless hide and show.
    if (flags != windowFlags()) setWindowFlags(flags);
    dragBar_->setVisible(!framed);
    if (visible) show();
}

void TDataEdit::StateLoaded() {
    // The saved position is applied and kept on screen, but the view is refreshed only if the
    // editor is visible.
    const WindowPosition& position = host_.Work().positions.dataEditor;
    move(position.x, position.y);
    KeepOnScreen(*this);
    model_->BufferChanged();
    if (isVisible()) ShowState();
}

void TDataEdit::CaptureState() {
    host_.Work().positions.dataEditor = {x(), y()};
}

// On first showing, the window goes to its saved position. When the saved position equals a
// default WindowPosition, the window is centred over the host instead.
void TDataEdit::ShowEditor() {
    if (!isVisible()) {
        const WindowPosition& position = host_.Work().positions.dataEditor;
        if (position == WindowPosition{}) {
            CenterOver(*this, &host_.HostWindow());
        } else {
            move(position.x, position.y);
            KeepOnScreen(*this);
        }
    }
    // The model catches up before ShowState reads it. FitWidth runs afterwards so that it uses the
    // current column count.
    model_->BufferChanged();
    show();
    ShowState();
    FitWidth();
    raise();
    activateWindow();
    grid_->setFocus();
}

// The optional WindowComputation exists only when busy is true. It is destroyed when the try block
// ends, also when the command throws, so this happens before the error is shown.
bool TDataEdit::Run(const std::function<void()>& command, bool busy) {
    try {
        std::optional<WindowComputation> computation;
        if (busy) computation.emplace(windows_.Busy());
        command();
    } catch (const std::exception& failure) {
        // The view is refreshed before the message so that it shows the state at the moment of
        // failure, and again after the message is dismissed. Focus goes back to the cell editor
        // when it is still open, so the entry can be corrected.
        ShowState();
        windows_.Errors().Display(failure);
        ShowState();
        if (cell_->isVisible()) {
            cell_->setFocus();
        } else {
            grid_->setFocus();
        }
        // Callers test this result: a command that begins with a failing LeaveCell stops there.
        return false;
    }
    ShowState();
    if (!cell_->isVisible()) grid_->setFocus();
    return true;
}

// ---- The grid and its cell ----------------------------------------------------------------

void TDataEdit::BeginEdit(const QString& text, bool replace) {
    // With replace, the typed text starts a new entry; otherwise it is added to the entry in
    // progress. For example, typing "2" while "1.5" is being edited gives "1.52". F2 adds nothing
    // and keeps the entry, and Backspace replaces it with an empty one. The cursor goes to the
    // end.
    const std::string engine =
        replace ? DisplayToEngine(text) : model_->EntryText() + DisplayToEngine(text);
    model_->EditCell(engine);
    ShowCurrent();
    cell_->SetEngineText(engine);
    cell_->setCursorPosition(cell_->text().size());
    cell_->setFocus();
}

void TDataEdit::CellEdited() {
    // The whole text is pushed to the model on every user edit, so ShowCurrent finds the two equal
    // and leaves the cursor where it is.
    model_->EditCell(cell_->EngineText());
}

void TDataEdit::CurrentMoved(const QModelIndex& current) {
    // Programmatic moves, moves during a refresh, and moves onto the cell that is already current
    // are ignored.
    if (moving_ || refreshing_ || !current.isValid()) return;
    if (current.row() + 1 == model_->CurrentRow() &&
        current.column() + 1 == model_->CurrentColumn()) {
        return;
    }
    const int row = current.row() + 1;
    const int column = current.column() + 1;
    // Queued, so that the view finishes its own move first.
    QMetaObject::invokeMethod(
        this, [this, row, column] { Run([&] { model_->SelectCell(row, column); }); },
        Qt::QueuedConnection);
}

void TDataEdit::CellClicked(const QModelIndex& index) {
    if (!index.isValid()) return;
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    // The cursor position is taken at click time, so the popup opens where the user clicked even
    // though it is queued.
    const QPoint at = QCursor::pos();
    // After the move to the cell (queued as well), and only when the cursor
    // got there: a wrong cell keeps it.
    QMetaObject::invokeMethod(
        this,
        [this, row, column, at] {
            if (model_->Editing() || model_->Wrong()) return;
            if (row != model_->CurrentRow() || column != model_->CurrentColumn()) return;
            ShowPopup(row, column, at);
        },
        Qt::QueuedConnection);
}

void TDataEdit::ShowPopup(int row, int column, const QPoint& at) {
    const std::optional<std::string> text = model_->PopupText(row, column);
    // No popup text means no menu.
    if (!text) return;
    // All popups and menus share menu_, so the previous one is deleted first. Deleting null is
    // harmless on the first call.
    delete menu_;
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("pValue"));
    menu_->setFont(ListFont(true));
    menu_->addAction(Text(*text));
    menu_->popup(at);
}

bool TDataEdit::GridKey(QKeyEvent* event) {
    // The keypad modifier is removed so that keypad digits and keys count as unmodified.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
        case Qt::Key_Space:
            if (mods == Qt::NoModifier) {
                const QRect rect = grid_->visualRect(grid_->currentIndex());
                ShowPopup(model_->CurrentRow(), model_->CurrentColumn(),
                          grid_->viewport()->mapToGlobal(rect.bottomLeft()));
                return true;
            }
            break;
        // Insert and Delete are consumed even when their buttons are disabled, so the view never
        // receives them.
        case Qt::Key_Insert:
            if (Button(QStringLiteral("xInsert"))->isEnabled())
                Button(QStringLiteral("xInsert"))->click();
            return true;
        case Qt::Key_Delete:
            if (Button(QStringLiteral("xDelete"))->isEnabled())
                Button(QStringLiteral("xDelete"))->click();
            return true;
        case Qt::Key_Escape:
            // The model's Escape returns true when the editor should close.
            if (model_->Escape()) close();
            ShowState();
            return true;
        case Qt::Key_F1:
            emit helpRequested(QString::fromLatin1(kDataEditorHelp));
            return true;
        case Qt::Key_F2:
            BeginEdit(QString(), false);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Run([this] { model_->AcceptCell(); });
            return true;
        case Qt::Key_Down:
            // Down is handled here only on the last row, where MoveDown decides what happens next.
            // On other rows the view moves on its own and CurrentMoved follows.
            if (mods == Qt::NoModifier && model_->CurrentRow() == model_->Rows()) {
                Run([this] { model_->MoveDown(); });
                return true;
            }
            break;
        case Qt::Key_Backspace:
            BeginEdit(QString(), true);
            return true;
        default:
            break;
    }
    // Shift is allowed, so capital letters and symbols also start an entry. With Ctrl, Alt or Meta
    // held, the key goes to the view.
    if ((mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0) {
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isPrint()) {
            // Typing starts a new text; while it goes on it adds to it.
            BeginEdit(text, !model_->Editing());
            return true;
        }
    }
    return false;
}

// Keys not handled here return false and are left to the line edit, which edits the text as usual.
bool TDataEdit::CellKey(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Run([this] { model_->AcceptCell(); });
            return true;
        case Qt::Key_Escape:
            model_->Escape();
            ShowState();
            grid_->setFocus();
            return true;
        case Qt::Key_Down:
            Run([this] { model_->MoveDown(); });
            return true;
        case Qt::Key_Up:
            // Up asks the model for the row above, and at row 1 that is row 0. If the model
            // refuses, Run reports the error.
            Run([this] { model_->SelectCell(model_->CurrentRow() - 1, model_->CurrentColumn()); });
            return true;
        // Tab is swallowed, so focus cannot leave an entry in progress.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return true;
        case Qt::Key_F1:
            emit helpRequested(QString::fromLatin1(kDataEditorHelp));
            return true;
        default:
            return false;
    }
}

bool TDataEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == cell_) return CellKey(key);
        if (watched == grid_) return GridKey(key);
    }
    if (watched == dragBar_) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                dragging_ = true;
                // The offset from the window's top-left corner is kept during the drag, so the
                // window moves without jumping to the cursor.
                dragOffset_ = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
                return true;
            }
        } else if (event->type() == QEvent::MouseMove && dragging_) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            move(mouse->globalPosition().toPoint() - dragOffset_);
            return true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // Any button release ends the drag.
            dragging_ = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// This receives keys that no filter consumed. Escape asks to close, and closeEvent may still
// refuse.
void TDataEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        emit helpRequested(QString::fromLatin1(kDataEditorHelp));
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TDataEdit::closeEvent(QCloseEvent* event) {
    // A wrong cell holds the editor open, as it holds the cursor.
    if (model_->Wrong() && !Run([this] { model_->LeaveCell(); })) {
        event->ignore();
        return;
    }
    // An entry in progress is dropped on close, not accepted.
    if (model_->Editing()) model_->Escape();
    ShowState();
    QWidget::closeEvent(event);
}

void TDataEdit::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
}

void TDataEdit::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
}

// ---- Commands --------------------------------------------------------------------------------

QWidget* TDataEdit::Near() {
    // Alerts appear over the editor while it is visible and over the host window otherwise.
    return isVisible() ? static_cast<QWidget*>(this) : &host_.HostWindow();
}

void TDataEdit::PopupBelow(QPushButton* button) {
    // The menu must already be built into menu_ before this is called.
    menu_->popup(BelowControl(*button));
}

void TDataEdit::FileMenu() {
    // A wrong entry that cannot be left stops the command before any menu opens.
    if (!Run([this] { model_->LeaveCell(); })) return;
    delete menu_;
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("pFile"));
    connect(menu_->addAction(tr("&Load")), &QAction::triggered, this, &TDataEdit::LoadCommand);
    connect(menu_->addAction(tr("&Save")), &QAction::triggered, this, &TDataEdit::SaveCommand);
    PopupBelow(Button(QStringLiteral("xFile")));
}

void TDataEdit::FormatMenu() {
    if (!Run([this] { model_->LeaveCell(); })) return;
    delete menu_;
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("pFormat"));
    const QString names[] = {tr("Default"), tr("Fixed Point"), tr("Exponential")};
    // names is indexed by the format value itself, so kDataDefault through kDataExponential must
    // be 0 to 2. The checked item shows the model's current format.
    for (int format = kDataDefault; format <= kDataExponential; ++format) {
        QAction* action = menu_->addAction(names[format]);
        action->setCheckable(true);
        action->setChecked(model_->Format() == format);
        connect(action, &QAction::triggered, this, [this, format] {
            // SetFormat runs outside Run, so any exception it throws is not caught here.
            model_->SetFormat(format);
            ShowState();
        });
    }
    PopupBelow(Button(QStringLiteral("xFormat")));
}

void TDataEdit::ModeCommand() {
    if (!Run([this] { model_->LeaveCell(); })) return;
    bool clear = false;
    // The alert appears only when ModeSwitchQuestion returns a question. It offers three buttons:
    // Cancel stops, Yes clears the buffer, and any other answer switches the mode without
    // clearing.
    if (const std::optional<std::string> question = ModeSwitchQuestion(model_->Buffer())) {
        const int answer = windows_.Alerts().Ask(*question, 3, Near());
        if (answer == kAlertCancel) return;
        clear = answer == kAlertYes;
    }
    Run([this, clear] { model_->SwitchMode(clear); });
}

void TDataEdit::SizeCommand() {
    if (!Run([this] { model_->LeaveCell(); })) return;
    const CT_XYBuf& data = model_->Buffer();
    long long count = data.Count();
    // The loop runs until the prompt is cancelled. An illegal size shows a message and stops. A
    // size that does not fit shows a message and asks again, prefilled with the capacity: with
    // capacity 1000 and an entry of 5000, the prompt reopens showing 1000.
    while (windows_.InBox().IntInp(count, true, kDataSizePrompt, true)) {
        const SizeCheck check = CheckDataSize(count, data.Capacity());
        if (check == SizeCheck::kIllegal) {
            windows_.Errors().Show_Text(kIllegalValueMessage);
            break;
        }
        if (check == SizeCheck::kNoRoom) {
            windows_.Errors().Show_Text(kNoRoomMessage);
            count = data.Capacity();
            continue;
        }
        Run([this, count] { model_->Resize(count); });
        break;
    }
}

void TDataEdit::DeleteCommand() {
    // Delete runs without calling LeaveCell first.
    Run([this] { model_->Delete(); });
}

void TDataEdit::ClearCommand() {
    if (!Run([this] { model_->LeaveCell(); })) return;
    // The question is asked only when the host requires it. Any answer other than Yes leaves the
    // buffer as it is.
    if (host_.AsksBeforeClearing() &&
        windows_.Alerts().Ask(kClearBufferQuestion, 2, Near()) != kAlertYes) {
        return;
    }
    Run([this] { model_->Clear(); });
}

void TDataEdit::SortCommand() {
    if (!Run([this] { model_->LeaveCell(); })) return;
    const auto sort = [this](bool byY) {
        Run([this, byY] { model_->Sort(byY); }, model_->SortShowsBusy());
    };
    // An X-only buffer is sorted by X at once; otherwise a menu offers X or Y. The model decides
    // whether the busy indicator is shown.
    if (model_->Buffer().Mode() == BufMode::X) {
        sort(false);
        return;
    }
    delete menu_;
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("pSort"));
    connect(menu_->addAction(tr("By &X")), &QAction::triggered, this, [sort] { sort(false); });
    connect(menu_->addAction(tr("By &Y")), &QAction::triggered, this, [sort] { sort(true); });
    PopupBelow(Button(QStringLiteral("xSort")));
}

void TDataEdit::DupesCommand() {
    if (!Run([this] { model_->LeaveCell(); })) return;
    const auto remove = [this](Duplicates which) {
        Run([this, which] { model_->RemoveDuplicates(which); }, model_->SortShowsBusy());
    };
    // As with Sort, an X-only buffer goes straight to removing duplicates by X, and other buffers
    // get a choice of three.
    if (model_->Buffer().Mode() == BufMode::X) {
        remove(Duplicates::SameX);
        return;
    }
    delete menu_;
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("pDupes"));
    connect(menu_->addAction(tr("Same &X")), &QAction::triggered, this,
            [remove] { remove(Duplicates::SameX); });
    connect(menu_->addAction(tr("Same &Y")), &QAction::triggered, this,
            [remove] { remove(Duplicates::SameY); });
    connect(menu_->addAction(tr("Same X &and Y")), &QAction::triggered, this,
            [remove] { remove(Duplicates::SameXY); });
    PopupBelow(Button(QStringLiteral("xDupes")));
}

void TDataEdit::LimitsCommand() {
    if (!Run([this] { model_->LeaveCell(); })) return;
    // The box edits a copy of the model's limits, and returning false means nothing is filtered.
    TRangeInp record = model_->LimitsRecord();
    if (!host_.LimitsBox().ShowLimitsBox(record)) return;
    // Capturing record by reference works because Run executes the command before it returns.
    Run([this, &record] { model_->Filter(record); });
}

void TDataEdit::LoadCommand() {
    if (!Run([this] { model_->LeaveCell(); })) return;
    bool clear = false;
    // A non-empty buffer gets a three-way question: Cancel stops, Yes clears before loading, and
    // any other answer adds to the data.
    if (model_->Buffer().Count() > 0) {
        const int answer = windows_.Alerts().Ask(kClearBeforeLoadQuestion, 3, Near());
        if (answer == kAlertCancel) return;
        clear = answer == kAlertYes;
    }
    // The last folder is kept only by this editor. Until a file has been chosen, the host's data
    // folder is used.
    const std::string folder = lastFolder_.empty() ? host_.DataFolder() : lastFolder_;
    const std::optional<QString> chosen =
        host_.ChooseFile({false, QString::fromLatin1(kLoadTitle), QString::fromStdString(folder),
                           QString(), QString::fromStdString(model_->LoadFilter()), QString()});
    if (!chosen || chosen->isEmpty()) return;
    const std::string path = LocalPath(*chosen);
    // The folder is remembered even if the column choice below is cancelled.
    lastFolder_ = LocalPath(QFileInfo(*chosen).absolutePath());
    int xColumn = 1;
    int yColumn = 2;
    // Point files skip the column chooser and use columns 1 and 2.
    if (!IsPointFileName(path) &&
        !colSel_->Ask(model_->Buffer().Mode() == BufMode::XY, xColumn, yColumn)) {
        return;
    }
    // Clear and Load run as one busy command. A Clear that has already run is not undone if Load
    // then throws.
    Run(
        [&] {
            if (clear) model_->Clear();
            model_->Load(path, xColumn, yColumn, windows_.Busy().Poller());
        },
        true);
}

void TDataEdit::SaveCommand() {
    if (!Run([this] { model_->LeaveCell(); })) return;
    // Unlike Load, Save always starts in the host's data folder and suggests the model's save
    // name.
    const std::optional<std::string> path = host_.ChooseSaveFile(
        {true, QString::fromLatin1(kSaveTitle), QString::fromStdString(host_.DataFolder()),
         QString::fromStdString(model_->SaveName()), QString::fromStdString(model_->SaveFilter()),
         QString::fromStdString(model_->Extension())});
    if (!path) return;
    Run([this, &path] { model_->Save(*path); });
}

}  // namespace qc
