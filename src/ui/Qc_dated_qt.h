// The data editor window TDataEdit: a modeless tool window showing the data
// buffer as a grid (one row per point and the empty entry row, one column
// per value), with the editor's buttons at its right. The rules are
// DataEditModel's; this window asks the questions and inputs, runs long
// commands inside the busy window and shows errors.
//
// The column chooser TColSel asks which columns of a text table to read.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/QC_Cols.h"
#include "data/Qc_dated.h"
#include "data/d_xybuf.h"
#include "ui/qc_filedialog_qt.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QFrame;

namespace qc {

class MessageWindows;
class TLimitsBox;
class Workspace;
class TExprEdit;

// ---- The column chooser -----------------------------------------------------------

class TColSel : public QDialog {
    Q_OBJECT
  public:
    TColSel(MessageWindows& windows, QWidget* parent = nullptr);

    // Asks for the columns (the Y column only in X-Y mode), prefilled with
    // the last choice; false on Cancel.
    bool Ask(bool xy, int& xColumn, int& yColumn);

    QLineEdit* XField() const { return x_; }
    QLineEdit* YField() const { return y_; }
    QPushButton* OkButton() const { return ok_; }

  signals:
    void helpRequested(const QString& topic);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OkClicked();

    MessageWindows& windows_;
    ColSelModel model_;
    bool xy_ = false;
    QLabel* yLabel_;
    QLineEdit* x_;
    QLineEdit* y_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// ---- The grid's table ---------------------------------------------------------------

class DataGridTable : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit DataGridTable(DataEditModel& model, QObject* parent = nullptr)
        : QAbstractTableModel(parent), model_(model) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Rows or columns changed: the view is rebuilt; otherwise only redrawn.
    void Refresh();

  private:
    DataEditModel& model_;
    int rows_ = 0;
    int columns_ = 0;
};

// ---- The editor -----------------------------------------------------------------------

// What the data editor needs of the calculator window it belongs to.
class DataEditHost {
  public:
    virtual Workspace& Work() = 0;
    // The window the editor belongs to and is placed over.
    virtual QWidget& HostWindow() = 0;
    // Clearing the buffer asks first (the "Warnings" setting).
    virtual bool AsksBeforeClearing() const = 0;
    virtual TLimitsBox& LimitsBox() = 0;
    // Where the first point file dialog starts.
    virtual const std::string& DataFolder() const = 0;
    virtual std::optional<QString> ChooseFile(const FileRequest& request) = 0;
    // A save dialog that asks before a file is replaced; nothing on Cancel.
    virtual std::optional<std::string> ChooseSaveFile(FileRequest request) = 0;

  protected:
    ~DataEditHost() = default;
};

class TDataEdit : public QWidget, private XYBufListener {
    Q_OBJECT
  public:
    TDataEdit(DataEditHost& host, MessageWindows& windows);
    ~TDataEdit() override;

    DataEditModel& Model() { return *model_; }

    // Shows the editor (the statistics page's Edit button).
    void ShowEditor();
    // The commands the statistics page shares.
    void SizeCommand();
    void ModeCommand();

    // Normal border, or none with the drag bar.
    void SetFramed(bool framed);
    // After a status file was loaded: format and position.
    void StateLoaded();
    // Before a status file is saved: the position.
    void CaptureState();

    // The controls, for tests.
    QTableView* Grid() const { return grid_; }
    TExprEdit* CellEditor() const { return cell_; }
    QLabel* RowLabel() const { return rowLabel_; }
    QPushButton* Button(const QString& objectName) const;
    QMenu* Menu() const { return menu_; }
    QFrame* DragBar() const { return dragBar_; }
    TColSel& ColumnChooser() { return *colSel_; }
    // The text the grid shows in a cell (the edit while editing).
    QString ShownCell(int row, int column) const;

  signals:
    void helpRequested(const QString& topic);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    // XYBufListener: the grid follows every change of the buffer.
    void ModeSet(const CT_XYBuf&) override { BufferChanged(); }
    void CountSet(const CT_XYBuf&) override { BufferChanged(); }
    void PointsChanged(const CT_XYBuf&) override { BufferChanged(); }

    QPushButton* AddButton(const char* name, const QString& caption, const QString& hint);
    void BufferChanged();
    void ShowState();
    void ShowCurrent();
    void FitWidth();

    // Runs a model command: an error is shown, the cell editor keeps a
    // wrong entry. busy brackets it with the busy window.
    bool Run(const std::function<void()>& command, bool busy = false);
    // Starts typing into the current cell.
    void BeginEdit(const QString& text, bool replace);
    void EndEditDisplay();
    void CellEdited();
    bool CellKey(QKeyEvent* event);
    bool GridKey(QKeyEvent* event);
    void CurrentMoved(const QModelIndex& current);
    void CellClicked(const QModelIndex& index);
    void ShowPopup(int row, int column, const QPoint& at);

    void FileMenu();
    void LoadCommand();
    void SaveCommand();
    void FormatMenu();
    void DeleteCommand();
    void ClearCommand();
    void SortCommand();
    void LimitsCommand();
    void DupesCommand();
    void PopupBelow(QPushButton* button);
    // Where questions are centred: the editor when shown, else the calculator.
    QWidget* Near();

    DataEditHost& host_;
    MessageWindows& windows_;
    std::unique_ptr<DataEditModel> model_;
    DataGridTable* table_ = nullptr;
    QTableView* grid_ = nullptr;
    TExprEdit* cell_ = nullptr;
    QLabel* rowLabel_ = nullptr;
    QFrame* dragBar_ = nullptr;
    QMenu* menu_ = nullptr;
    TColSel* colSel_ = nullptr;
    std::string lastFolder_;
    bool moving_ = false;  // the grid's cursor is being set by the window
    bool refreshing_ = false;
    QPoint dragOffset_;
    bool dragging_ = false;
};

}  // namespace qc
