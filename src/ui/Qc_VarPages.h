// The variable pages of the calculator window (notebook xVarBook): the
// variable buttons of "&Butn", the lists of "&Vars", "Pa&rs" and "&Args"
// with their Get, Put, Zap and Digits commands, and the value pop-up of a
// right-button press. The rows and their scrolling follow the pad model.
#pragma once

#include <QObject>
#include <array>
#include <vector>

#include "ui/Qc_MainModel.h"
#include "ui/Qc_PadModel.h"

class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace qc {

class MessageWindows;
class TCalPanel;
struct DisplayFormat;

class TVarPages : public QObject {
    Q_OBJECT
  public:
    TVarPages(TCalPanel& panel, MessageWindows& windows, QTabWidget& variableBook);

    // The store's notifications, passed on by the window.
    void VariablesCleared();
    void VariableSet(int code);
    // Page Up, Page Down and the wheel: the shown list by rows.
    void ScrollShownList(int rows);
    void SetLayout(Layout layout);
    void SetListFont(bool thick);
    // Rebuilds the three lists and recolours the argument list.
    void Refresh();

    // The controls, for tests.
    QPushButton* VariableButton(int code) const;
    QListWidget* List(VarGroup group) const;
    const VarListRows& Rows(VarGroup group) const;
    // Page 0..3 and a caption such as "&Get".
    QPushButton* PageButton(int page, const QString& caption) const;
    QMenu* ValueMenu() const { return xpValue; }
    QMenu* SelectMenu() const { return selectMenu_; }
    QMenu* DigitsMenu() const { return digitsMenu_; }

  signals:
    // "Zap" on the parameter page cleared them: the Param command may run.
    void parametersCleared();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct ListPage {
        VarGroup group;
        QListWidget* list = nullptr;
        VarListRows rows;
    };

    void BuildButtonPage(QWidget& page);
    void BuildListPage(QWidget& page, ListPage& list, bool withPut);
    QPushButton* AddCommand(QWidget& page, int pageIndex, const char* caption, const char* hint);
    ListPage& PageOf(VarGroup group);
    const ListPage& PageOf(VarGroup group) const;
    DisplayFormat& FormatOf(VarGroup group);

    void ShowRows(ListPage& page);
    void ShowArgumentColour();
    void UpdateButtons();
    void ShowValue(int code, VarGroup group, const QPoint& globalPos);
    void InsertName(int code);

    void Get(int page, QPushButton& control);
    void Put(int page, QPushButton& control);
    void Zap(int page);
    void OpenDigitsMenu(VarGroup group, QPushButton& control);
    void ChooseParameterOrArgument(int code, bool put);

    TCalPanel& panel_;
    MessageWindows& windows_;
    QTabWidget& book_;
    Layout layout_ = Layout::Basic;
    std::vector<QPushButton*> variableButtons_;
    std::array<std::vector<QPushButton*>, 4> commands_;
    std::array<ListPage, 3> lists_{
        ListPage{VarGroup::Variables, nullptr, VarListRows(VarGroup::Variables)},
        ListPage{VarGroup::Parameters, nullptr, VarListRows(VarGroup::Parameters)},
        ListPage{VarGroup::Arguments, nullptr, VarListRows(VarGroup::Arguments)}};
    QMenu* xpValue = nullptr;
    QMenu* selectMenu_ = nullptr;  // xpSelect or xaSelect
    QMenu* digitsMenu_ = nullptr;
};

}  // namespace qc
