/*
 * Runs the modal matrix and vector editor over an LInpuModel: a fixed-size table shows every
 * element as the model formats it, and a frameless line edit laid over the current cell takes all
 * typing. Each button, key and click calls one model command, mostly inside Try so that an Error
 * goes to the error window, and then Refresh redraws the title, grid, arrows and the overlaid edit
 * from the model. Edit must run first to open an object. The dialog closes only through
 * ConfirmAndClose or CancelAndClose, which set closing_ so that closeEvent lets the close through
 * instead of asking Cancel's question again.
 */
#include "tools/Qc_LInpu.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "numeric/D_Error.h"
#include "ui/D_Alert.h"
#include "ui/d_errbox.h"
#include "ui/d_msgtext.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_text_qt.h"

namespace qc {
namespace {

// A cell holds the 13 characters of a formatted element.
constexpr int kCellCharacters = 13;

// The buttons take no focus and are never auto-default, so keyboard focus stays in the cell edit
// and Return reaches its returnPressed instead of clicking a button.
QPushButton* Button(const QString& caption, const QString& hint, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

TLinInp::TLinInp(LInpuModel& model, MessageWindows& windows, QWidget* parent)
    : QDialog(parent), model_(model), windows_(windows) {
    setObjectName(QStringLiteral("LinInp"));
    setModal(true);
    Build();
}

void TLinInp::Build() {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(6, 6, 6, 6);
    rows->setSpacing(6);

    xGrid = new QTableWidget(this);
    xGrid->setObjectName(QStringLiteral("xGrid"));
    // Grid items are never edited in place and the grid takes no focus; typing goes only to xCell,
    // and the viewport filter catches right clicks for the value pop-up.
    xGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    xGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    xGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    xGrid->setFocusPolicy(Qt::NoFocus);
    xGrid->setFont(ListFont(true));
    xGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    xGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    xGrid->viewport()->installEventFilter(this);
    rows->addWidget(xGrid, 0, Qt::AlignHCenter);
    connect(xGrid, &QTableWidget::cellPressed, this, &TLinInp::CellClicked);

    // The cell being edited: an edit laid over the grid's current cell.
    xCell = new QLineEdit(xGrid->viewport());
    xCell->setObjectName(QStringLiteral("xCell"));
    xCell->setFont(xGrid->font());
    xCell->setFrame(false);
    xCell->installEventFilter(this);
    // textEdited fires only on user typing, not on the setText in Refresh, so redrawing never
    // feeds text back into the model's entry.
    connect(xCell, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.EditCell(DisplayToEngine(text)); });
    // Refresh also runs after a failed accept, when Try has already refreshed; either way the edit
    // then shows the stored value or the kept entry with its fault selected.
    connect(xCell, &QLineEdit::returnPressed, this, [this] {
        Try([this] { model_.AcceptCell(); });
        Refresh();
    });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    rows->addLayout(buttons);
    xLeft = Button(QStringLiteral("\u25C0"), tr("Move cursor left"), this);
    xRight = Button(QStringLiteral("\u25B6"), tr("Move cursor right"), this);
    xZero = Button(tr("&Zero"), tr("Set all elements to zero"), this);
    xUndo = Button(tr("&Undo"), tr("Restore to original state"), this);
    xFormat = Button(tr("&Format"), tr("Set display format"), this);
    xOK = Button(tr("&OK"), tr("Confirm changes and exit"), this);
    xCancel = Button(tr("&Cancel"), tr("Undo changes and exit"), this);
    xOK->setObjectName(QStringLiteral("xOK"));
    xCancel->setObjectName(QStringLiteral("xCancel"));
    for (QPushButton* button : {xLeft, xRight, xZero, xUndo, xFormat, xOK, xCancel})
        buttons->addWidget(button);
    connect(xLeft, &QPushButton::clicked, this, [this] {
        Try([this] { model_.MoveLeft(); });
        Refresh();
    });
    connect(xRight, &QPushButton::clicked, this, [this] {
        Try([this] { model_.MoveRight(); });
        Refresh();
    });
    connect(xZero, &QPushButton::clicked, this, [this] {
        model_.Zero();
        Refresh();
    });
    connect(xUndo, &QPushButton::clicked, this, [this] {
        model_.Undo();
        Refresh();
    });
    connect(xFormat, &QPushButton::clicked, this, &TLinInp::OpenFormatMenu);
    connect(xOK, &QPushButton::clicked, this, &TLinInp::ConfirmAndClose);
    connect(xCancel, &QPushButton::clicked, this, &TLinInp::CancelAndClose);
    // The dialog takes exactly the size its layout asks for, so it follows the grid size that Fit
    // sets.
    rows->setSizeConstraint(QLayout::SetFixedSize);
}

// Only Error is caught; any other exception passes to the caller. On failure the cell is redrawn
// before the error is shown and focus returns to the cell.
template <typename Command>
bool TLinInp::Try(Command command) {
    try {
        command();
        return true;
    } catch (const Error& failure) {
        Refresh();
        windows_.Errors().Display(failure);
        xCell->setFocus();
        return false;
    }
}

// Open throws std::invalid_argument for an object outside 1..6 before the window is shown.
void TLinInp::Edit(int object) {
    model_.Open(object);
    show();
    // Laid out now, the edit goes over its cell.
    Refresh();
    raise();
    activateWindow();
    xCell->setFocus();
}

void TLinInp::Refresh() {
    // Set for the whole redraw so that CellClicked ignores grid presses arriving meanwhile.
    refreshing_ = true;
    setWindowTitle(EngineToDisplay(model_.Title()));
    const int rows = model_.Rows();
    const int columns = model_.Columns();
    // Counts follow the object's current size; items are created only where missing, so existing
    // ones are reused.
    xGrid->setRowCount(rows);
    xGrid->setColumnCount(columns);
    QStringList rowNumbers;
    for (int i = 1; i <= rows; ++i)
        rowNumbers << QString::number(i);
    QStringList columnNumbers;
    for (int j = 1; j <= columns; ++j)
        columnNumbers << QString::number(j);
    xGrid->setVerticalHeaderLabels(rowNumbers);
    xGrid->setHorizontalHeaderLabels(columnNumbers);
    // Model rows and columns count from 1 and grid indices from 0, hence the i - 1 and j - 1.
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= columns; ++j) {
            QTableWidgetItem* item = xGrid->item(i - 1, j - 1);
            if (item == nullptr) {
                xGrid->setItem(i - 1, j - 1, std::make_unique<QTableWidgetItem>().release());
                item = xGrid->item(i - 1, j - 1);
            }
            item->setText(EngineToDisplay(model_.CellText(i, j)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // At most five element columns, from the first visible one.
    const int first = model_.FirstVisibleColumn();
    // With first = 3 and five visible columns, columns 3..7 are shown and 1, 2 and 8 onward are
    // hidden.
    for (int j = 1; j <= columns; ++j)
        xGrid->setColumnHidden(j - 1, j < first || j >= first + LInpuModel::kVisibleColumns);
    xLeft->setEnabled(model_.ArrowsEnabled());
    xRight->setEnabled(model_.ArrowsEnabled());
    Fit();

    // The edit's geometry is the current item's visual rectangle, so it covers exactly that cell.
    const int row = model_.CurrentRow() - 1;
    const int column = model_.CurrentColumn() - 1;
    xGrid->setCurrentCell(row, column);
    xCell->setGeometry(xGrid->visualItemRect(xGrid->item(row, column)));
    const CellEntry& entry = model_.Entry();
    xCell->setText(EngineToDisplay(entry.Text()));
    // A wrong entry whose cursor index lies before the end of its text gets that one character
    // selected; at the end there is nothing to select, so only the cursor is placed.
    if (entry.Wrong() && entry.Cursor() < static_cast<int>(entry.Text().size())) {
        // The fault, selected.
        xCell->setSelection(entry.Cursor(), 1);
    } else {
        xCell->setCursorPosition(entry.Cursor());
    }
    xCell->show();
    refreshing_ = false;
}

// A column is as wide as 14 zeros, the 13 characters of an element plus one spare; a row is the
// font height plus 6, and the row header fits three digits.
void TLinInp::Fit() {
    const QFontMetrics metrics(xGrid->font());
    const int cellWidth = metrics.horizontalAdvance(QString(kCellCharacters + 1, '0'));
    for (int j = 0; j < xGrid->columnCount(); ++j)
        xGrid->setColumnWidth(j, cellWidth);
    const int rowHeight = metrics.height() + 6;
    for (int i = 0; i < xGrid->rowCount(); ++i)
        xGrid->setRowHeight(i, rowHeight);
    xGrid->verticalHeader()->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("000")));
    // The grid is wide enough for at most five columns: N = 3 gives three, N = 8 gives five with
    // the rest hidden by Refresh.
    const int shown = std::min(xGrid->columnCount(), LInpuModel::kVisibleColumns);
    const int frame = 2 * xGrid->frameWidth();
    xGrid->setFixedSize(
        xGrid->verticalHeader()->width() + shown * cellWidth + frame,
        xGrid->horizontalHeader()->height() + xGrid->rowCount() * rowHeight + frame);
}

// The grid reports 0-based indices. If leaving the current cell fails, the model keeps the old
// cell and Refresh puts the edit back over it.
void TLinInp::CellClicked(int row, int column) {
    if (refreshing_) return;
    Try([&] { model_.SelectCell(row + 1, column + 1); });
    Refresh();
    xCell->setFocus();
}

void TLinInp::ShowValue(int row, int column, const QPoint& global) {
    // Any previous menu, value or format, is deleted before the new one is made, so menu_ holds at
    // most one.
    delete menu_;
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("xpValue"));
    menu_->setFont(ListFont(true));
    menu_->addAction(EngineToDisplay(model_.CellPopup(row, column)));
    menu_->popup(global);
}

void TLinInp::OpenFormatMenu() {
    delete menu_;
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("pFormat"));
    // The names are indexed by format value, which works because the formats run 0, 1, 2 from
    // Default to Exponential.
    const QString names[] = {tr("Default"), tr("Fixed Point"), tr("Exponential")};
    for (int format = kLinDefault; format <= kLinExponential; ++format) {
        QAction* action = menu_->addAction(names[format]);
        action->setCheckable(true);
        action->setChecked(format == model_.Format());
        // The model takes the new format before the signal goes out, so a listener reading
        // Format() already sees it.
        connect(action, &QAction::triggered, this, [this, format] {
            model_.SetFormat(format);
            emit formatChanged(format);
            Refresh();
        });
    }
    menu_->popup(BelowControl(*xFormat));
}

void TLinInp::ConfirmAndClose() {
    // If the current cell fails to evaluate, the error is shown and the editor stays open.
    if (!Try([this] { model_.Confirm(); })) return;
    // closing_ is raised around accept so that closeEvent, if it runs during it, passes the close
    // through.
    closing_ = true;
    accept();
    closing_ = false;
}

void TLinInp::CancelAndClose() {
    // The question is asked only when something was stored or the entry was changed; any answer
    // other than Yes keeps the editor open with focus in the cell.
    if (model_.CancelAsks() &&
        windows_.Alerts().Ask(LInpuModel::kCancelQuestion, 2, this) != kAlertYes) {
        xCell->setFocus();
        return;
    }
    model_.Cancel();
    closing_ = true;
    reject();
    closing_ = false;
}

void TLinInp::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are swallowed below: the cell edit's returnPressed already accepts the
    // cell, and the dialog's default handling would otherwise close or click a button.
    if (event->key() == Qt::Key_Escape) {
        // Escape abandons an edit first, then closes as Cancel.
        if (model_.Escape()) {
            CancelAndClose();
        } else {
            Refresh();
        }
        return;
    }
    if (event->key() == Qt::Key_F1) {
        emit helpRequested(QString::fromLatin1(LInpuModel::kHelpTopic));
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void TLinInp::closeEvent(QCloseEvent* event) {
    // A close while closing_ is set, or of a hidden dialog, goes through untouched; any other
    // close is turned into Cancel.
    if (closing_ || !isVisible()) {
        QDialog::closeEvent(event);
        return;
    }
    // The window's close box is Cancel, with its question.
    event->ignore();
    CancelAndClose();
}

bool TLinInp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == xCell && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = model_.CurrentRow();
        const int column = model_.CurrentColumn();
        // Moves beyond the grid are swallowed and do nothing. The cell is left through SelectCell,
        // so a wrong entry keeps the cursor where it is.
        const auto go = [this](int r, int c) {
            if (r < 1 || r > model_.Rows() || c < 1 || c > model_.Columns()) return true;
            Try([&] { model_.SelectCell(r, c); });
            Refresh();
            return true;
        };
        switch (key->key()) {
            case Qt::Key_Up:
                return go(row - 1, column);
            case Qt::Key_Down:
                return go(row + 1, column);
            // Tab and Backtab move between cells and are consumed, so focus never leaves the cell
            // edit; Left and Right fall through to move the text cursor.
            case Qt::Key_Tab:
                return go(row, column + 1);
            case Qt::Key_Backtab:
                return go(row, column - 1);
            // Escape and F1 are handed to keyPressEvent so that they act the same whether they
            // come through the edit or the dialog.
            case Qt::Key_Escape:
            case Qt::Key_F1:
                keyPressEvent(key);
                return true;
            default:
                break;
        }
    }
    if (watched == xGrid->viewport() && event->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        if (const QTableWidgetItem* item = xGrid->itemAt(menu->pos()))
            ShowValue(item->row() + 1, item->column() + 1, menu->globalPos());
        // The right click is consumed even over empty space, so the grid shows no other menu.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qc
