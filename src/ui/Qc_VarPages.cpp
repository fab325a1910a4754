/*
 * Builds the four pages of the calculator's variable notebook and keeps them in step with the
 * workspace's variable store. Each list page pairs a QListWidget with a VarListRows model that
 * decides which codes appear, which row is selected and which row is at the top, and ShowRows
 * copies that model into the widget. The store's notifications update a model first and then
 * redraw its list. UpdateButtons enables only the commands of the page that is showing, and none
 * of them in the Minimal layout. The value pop-up, select and digits menus are built again on each
 * opening, and the previous one is deleted first.
 */
#include "ui/Qc_VarPages.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/Qc_token.h"
#include "engine/qc_vars.h"
#include "ui/D_Alert.h"
#include "ui/Qc_Main.h"
#include "ui/Qc_inbox.h"
#include "ui/d_msgtext.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_text_qt.h"
#include "ui/qc_widgets_qt.h"

namespace qc {
namespace {

constexpr int kSpacing = 2;
constexpr int kButtonColumns = 6;
// Each list item keeps its variable code under this role, so clicks and right presses read the
// code back instead of parsing the row text.
constexpr int kListRowData = Qt::UserRole;
const QColor kListText(0, 255, 0);
const QColor kArgumentsValid(255, 0, 255);
const QColor kArgumentsInvalid(192, 192, 192);
const QColor kListSelection(0x2e, 0x4d, 0x8a);

// Tab indices of the notebook, in order. PageOf indexes lists_ with PageOfGroup(group) - 1, so the
// three list pages 1..3 map to lists_[0..2].
enum Page { kButtonsPage = 0, kVariablesPage = 1, kParametersPage = 2, kArgumentsPage = 3 };

void SetListColours(QListWidget& list, const QColor& text) {
    QPalette palette = list.palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Highlight, kListSelection);
    palette.setColor(QPalette::HighlightedText, text);
    list.setPalette(palette);
}

// NoFocus keeps keyboard focus in the line edit when a button is clicked. The Ignored horizontal
// policy lets the grid give every column the same width whatever the caption.
QPushButton* SmallButton(QWidget& parent, const QString& caption, const QString& hint) {
    auto* button = new QPushButton(caption, &parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    button->setMinimumWidth(0);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return button;
}

// The buttons page, and any other index such as -1 when no tab exists, gives None, which callers
// treat as no list showing.
VarGroup GroupOfPage(int page) {
    switch (page) {
        case kVariablesPage:
            return VarGroup::Variables;
        case kParametersPage:
            return VarGroup::Parameters;
        case kArgumentsPage:
            return VarGroup::Arguments;
        default:
            return VarGroup::None;
    }
}

}  // namespace

TVarPages::TVarPages(TCalPanel& panel, MessageWindows& windows, QTabWidget& variableBook)
    : QObject(&panel), panel_(panel), windows_(windows), book_(variableBook) {
    // The list pages must be built before their object names are set, because BuildListPage
    // creates each QListWidget. Refresh then fills the lists, and UpdateButtons sets the enabled
    // state for the tab that is current.
    BuildButtonPage(*book_.widget(kButtonsPage));
    BuildListPage(*book_.widget(kVariablesPage), lists_[0], true);
    BuildListPage(*book_.widget(kParametersPage), lists_[1], false);
    BuildListPage(*book_.widget(kArgumentsPage), lists_[2], true);
    lists_[0].list->setObjectName(QStringLiteral("xVarBox"));
    lists_[1].list->setObjectName(QStringLiteral("xParBox"));
    lists_[2].list->setObjectName(QStringLiteral("xArgBox"));
    // After each tab change, only the commands of the newly shown page are enabled.
    connect(&book_, &QTabWidget::currentChanged, this, [this] { UpdateButtons(); });
    Refresh();
    UpdateButtons();
}

// ---- Building ---------------------------------------------------------------

void TVarPages::BuildButtonPage(QWidget& page) {
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(kSpacing + 1, kSpacing + 1, kSpacing + 1, kSpacing + 1);
    grid->setSpacing(kSpacing);
    int i = 0;
    // Button i goes to grid row i / 6, column i % 6. With the 27 codes named here, buttons fill
    // rows 0..4, and the last one sits at row 4, column 2.
    std::vector<int> codes = GroupCodes(VarGroup::Variables);  // A..Z, then t
    for (const int code : codes) {
        QPushButton* button = SmallButton(
            page, EngineToDisplay(DisplayName(code)),
            tr("Insert %1 (right button: its value)").arg(EngineToDisplay(DisplayName(code))));
        button->setObjectName(QStringLiteral("var:") + EngineToDisplay(DisplayName(code)));
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, code] { InsertName(code); });
        variableButtons_.push_back(button);
        grid->addWidget(button, i / kButtonColumns, i % kButtonColumns);
        ++i;
    }
    // Rounds up to the first free row. For 27 buttons, (27 + 5) / 6 = 5; for 24, (24 + 5) / 6 = 4.
    // Get, Put and Zap each span two columns of that row.
    const int row = (i + kButtonColumns - 1) / kButtonColumns;
    // Registering under kButtonsPage lets UpdateButtons enable these only while the buttons tab
    // shows.
    QPushButton* get = AddCommand(page, kButtonsPage, "&Get", "Show the value of a variable");
    QPushButton* put = AddCommand(page, kButtonsPage, "&Put", "Type the value of a variable");
    QPushButton* zap = AddCommand(page, kButtonsPage, "&Zap", "Clear variables A..Z");
    grid->addWidget(get, row, 0, 1, 2);
    grid->addWidget(put, row, 2, 1, 2);
    grid->addWidget(zap, row, 4, 1, 2);
    connect(get, &QPushButton::clicked, this, [this, get] { Get(kButtonsPage, *get); });
    connect(put, &QPushButton::clicked, this, [this, put] { Put(kButtonsPage, *put); });
    connect(zap, &QPushButton::clicked, this, [this] { Zap(kButtonsPage); });
}

QPushButton* TVarPages::AddCommand(QWidget& page, int pageIndex, const char* caption,
                                   const char* hint) {
    QPushButton* button = SmallButton(page, tr(caption), tr(hint));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    commands_[static_cast<std::size_t>(pageIndex)].push_back(button);
    return button;
}

void TVarPages::BuildListPage(QWidget& page, ListPage& list, bool withPut) {
    // The page index comes from the group, so commands land in the commands_ slot of the tab that
    // holds this list.
    const int pageIndex = PageOfGroup(list.group);
    auto* row = new QHBoxLayout(&page);
    row->setContentsMargins(kSpacing + 1, kSpacing + 1, kSpacing + 1, kSpacing + 1);
    row->setSpacing(kSpacing + 2);
    list.list = new QListWidget(&page);
    list.list->setFocusPolicy(Qt::NoFocus);
    list.list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list.list->setSelectionMode(QAbstractItemView::SingleSelection);
    list.list->viewport()->installEventFilter(this);
    SetListColours(*list.list, kListText);
    row->addWidget(list.list, 1);
    // The lambda captures list by reference into lists_, which lives as long as this object.
    // Selection is cleared in both the widget and the model, so a clicked row stays unhighlighted
    // when ShowRows runs again.
    connect(list.list, &QListWidget::itemClicked, this, [this, &list](QListWidgetItem* item) {
        const int code = item->data(kListRowData).toInt();
        list.list->clearSelection();
        list.list->setCurrentRow(-1);
        list.rows.ClearSelection();
        InsertName(code);
    });

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(kSpacing);
    const VarGroup group = list.group;
    QPushButton* get = AddCommand(page, pageIndex, "&Get",
                                  group == VarGroup::Parameters  ? "Show the value of a parameter"
                                  : group == VarGroup::Arguments ? "Show the value of an argument"
                                                                 : "Show the value of a variable");
    connect(get, &QPushButton::clicked, this, [this, get, pageIndex] { Get(pageIndex, *get); });
    buttons->addWidget(get);
    // The constructor passes false for the parameters page, so that page has no Put command.
    if (withPut) {
        QPushButton* put =
            AddCommand(page, pageIndex, "&Put",
                       group == VarGroup::Arguments ? "Type the value of an argument"
                                                    : "Type the value of a variable");
        connect(put, &QPushButton::clicked, this, [this, put, pageIndex] { Put(pageIndex, *put); });
        buttons->addWidget(put);
    }
    QPushButton* zap = AddCommand(page, pageIndex, "&Zap",
                                  group == VarGroup::Parameters  ? "Clear statistical parameters"
                                  : group == VarGroup::Arguments ? "Clear arguments v1..v9"
                                                                 : "Clear variables A..Z");
    connect(zap, &QPushButton::clicked, this, [this, pageIndex] { Zap(pageIndex); });
    buttons->addWidget(zap);
    QPushButton* digits = AddCommand(page, pageIndex, "D&igits", "Number format of the list");
    // Digits captures the group rather than the page, because FormatOf and PageOf work by group.
    connect(digits, &QPushButton::clicked, this,
            [this, digits, group] { OpenDigitsMenu(group, *digits); });
    buttons->addWidget(digits);
    buttons->addStretch(1);
    row->addLayout(buttons);
}

void TVarPages::SetListFont(bool thick) {
    const QFont font = ListFont(thick);
    for (ListPage& page : lists_) {
        page.list->setFont(font);
        // Seven rows show at once; a changed row further down scrolls.
        const int rowHeight = QFontMetrics(font).height() + 2;
        page.list->setFixedHeight(rowHeight * VarListRows::kVisibleRows +
                                  2 * page.list->frameWidth());
        // Redrawing restores the model's selection and top row after the height change.
        ShowRows(page);
    }
}

// ---- Lookup -----------------------------------------------------------------------

TVarPages::ListPage& TVarPages::PageOf(VarGroup group) {
    return lists_[static_cast<std::size_t>(PageOfGroup(group) - 1)];
}

const TVarPages::ListPage& TVarPages::PageOf(VarGroup group) const {
    return lists_[static_cast<std::size_t>(PageOfGroup(group) - 1)];
}

// Returns a reference into the workspace's mainPanel, so Digits choices are kept with the panel
// state. None falls back to varFormat, the same as Variables.
DisplayFormat& TVarPages::FormatOf(VarGroup group) {
    MainPanelState& state = panel_.Work().mainPanel;
    switch (group) {
        case VarGroup::Parameters:
            return state.parFormat;
        case VarGroup::Arguments:
            return state.argFormat;
        default:
            return state.varFormat;
    }
}

// Relies on variableButtons_ having been built in the same GroupCodes order. A code outside the
// Variables group gives null.
QPushButton* TVarPages::VariableButton(int code) const {
    const std::vector<int> codes = GroupCodes(VarGroup::Variables);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code) return variableButtons_[i];
    }
    return nullptr;
}

QListWidget* TVarPages::List(VarGroup group) const {
    return PageOf(group).list;
}

const VarListRows& TVarPages::Rows(VarGroup group) const {
    return PageOf(group).rows;
}

QPushButton* TVarPages::PageButton(int page, const QString& caption) const {
    for (QPushButton* button : commands_.at(static_cast<std::size_t>(page))) {
        if (button->text() == caption) return button;
    }
    return nullptr;
}

// ---- Lists ----------------------------------------------------------------------

void TVarPages::ShowRows(ListPage& page) {
    const CTVars& vars = panel_.Work().vars;
    const DisplayFormat& format = FormatOf(page.group);
    QListWidget& list = *page.list;
    // Blocks the list's signals, so clearing and refilling it cannot fire its handlers midway.
    const QSignalBlocker block(&list);
    list.clear();
    for (const int code : page.rows.Codes()) {
        auto* item =
            new QListWidgetItem(EngineToDisplay(ListRowText(code, vars.Get(code), format)));
        item->setData(kListRowData, code);
        list.addItem(item);
    }
    // A model selection of -1 leaves no current row, and clearSelection removes any highlight left
    // over. The scroll position then comes from the model, so the widget follows the model and not
    // the other way round.
    list.setCurrentRow(page.rows.SelectedRow());
    if (page.rows.SelectedRow() < 0) list.clearSelection();
    list.verticalScrollBar()->setValue(page.rows.TopRow());
}

void TVarPages::ShowArgumentColour() {
    // argOK set gives magenta; after typing or zapping, arguments turn grey.
    SetListColours(*PageOf(VarGroup::Arguments).list,
                   panel_.Work().mainPanel.argOK ? kArgumentsValid : kArgumentsInvalid);
}

void TVarPages::Refresh() {
    for (ListPage& page : lists_) {
        page.rows.Rebuild(panel_.Work().vars);
        ShowRows(page);
    }
    ShowArgumentColour();
}

void TVarPages::VariablesCleared() {
    Refresh();
}

void TVarPages::VariableSet(int code) {
    const VarGroup group = GroupOf(code);
    // Codes outside the three groups are ignored.
    if (group == VarGroup::None) return;
    ListPage& page = PageOf(group);
    page.rows.Update(panel_.Work().vars, code);
    ShowRows(page);
    // Away from the buttons the page of the changed group comes up.
    const int shown = PageOfGroup(group);
    // On the buttons page nothing switches. On a list page, a change in another group brings up
    // that group's tab, but only if the tab is visible; for example, setting a parameter while
    // Vars shows switches to Pars.
    if (book_.currentIndex() != kButtonsPage && book_.isTabVisible(shown)) {
        book_.setCurrentIndex(shown);
    }
}

void TVarPages::ScrollShownList(int rows) {
    const VarGroup group = GroupOfPage(book_.currentIndex());
    if (group == VarGroup::None) return;
    ListPage& page = PageOf(group);
    // Scrolling goes through the model so that TopRow stays authoritative for the next ShowRows.
    // On the buttons page nothing scrolls.
    page.rows.Scroll(rows);
    page.list->verticalScrollBar()->setValue(page.rows.TopRow());
}

// ---- Enabling ----------------------------------------------------------------------

void TVarPages::SetLayout(Layout layout) {
    layout_ = layout;
    UpdateButtons();
}

void TVarPages::UpdateButtons() {
    const int shown = book_.currentIndex();
    // The Minimal layout disables every command and variable button whatever the tab.
    const bool usable = layout_ != Layout::Minimal;
    for (std::size_t page = 0; page < commands_.size(); ++page) {
        for (QPushButton* button : commands_[page])
            button->setEnabled(usable && static_cast<int>(page) == shown);
    }
    for (QPushButton* button : variableButtons_)
        button->setEnabled(usable && shown == kButtonsPage);
}

// ---- Clicks -------------------------------------------------------------------------

void TVarPages::InsertName(int code) {
    panel_.LineEdit()->setFocus();
    panel_.InsertText(DisplayName(code));
}

bool TVarPages::eventFilter(QObject* watched, QEvent* event) {
    // Only right-button presses are handled; every other event and button passes through
    // unchanged.
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::RightButton) return false;
    const QPoint global = mouse->globalPosition().toPoint();
    for (std::size_t i = 0; i < variableButtons_.size(); ++i) {
        if (watched == variableButtons_[i]) {
            // A press on a disabled variable button is still consumed, so the button never
            // receives it.
            if (variableButtons_[i]->isEnabled()) {
                ShowValue(GroupCodes(VarGroup::Variables)[i], VarGroup::Variables, global);
            }
            return true;
        }
    }
    for (ListPage& page : lists_) {
        if (watched != page.list->viewport()) continue;
        // The filter sits on the viewport, so the event position is already in viewport
        // coordinates, as itemAt expects. A press on empty space is consumed without a pop-up.
        if (QListWidgetItem* item = page.list->itemAt(mouse->position().toPoint())) {
            ShowValue(item->data(kListRowData).toInt(), page.group, global);
        }
        return true;
    }
    return false;
}

void TVarPages::ShowValue(int code, VarGroup group, const QPoint& globalPos) {
    // The previous pop-up is deleted before a new one replaces it, so only one exists at a time.
    delete xpValue;
    xpValue = new QMenu(&book_);
    xpValue->setObjectName(QStringLiteral("xpValue"));
    xpValue->setFont(ListFont(true));
    QAction* value = xpValue->addAction(
        EngineToDisplay(ValuePopupText(panel_.Work().vars, code, FormatOf(group).mode)));
    // The menu's single entry only shows the value; choosing it just returns focus to the line
    // edit.
    connect(value, &QAction::triggered, this, [this] { panel_.LineEdit()->setFocus(); });
    xpValue->popup(globalPos);
}

// ---- Get, Put, Zap, Digits --------------------------------------------------------------

void TVarPages::Get(int page, QPushButton& control) {
    panel_.LineEdit()->setFocus();
    // Variables use the panel's shared variable menu. Parameters and arguments get a checkable
    // menu built here, and the true passed to ArgumentMenu marks the Get form.
    if (page == kButtonsPage || page == kVariablesPage) {
        panel_.OpenVariableMenu(VariableMenuMode::Get, &control);
        return;
    }
    const CTVars& vars = panel_.Work().vars;
    const std::vector<CodeMenuItem> items =
        page == kParametersPage ? ParameterMenu(vars) : ArgumentMenu(vars, true);
    delete selectMenu_;
    selectMenu_ = new QMenu(&control);
    selectMenu_->setObjectName(page == kParametersPage ? QStringLiteral("xpSelect")
                                                       : QStringLiteral("xaSelect"));
    for (const CodeMenuItem& item : items) {
        QAction* action = selectMenu_->addAction(EngineToDisplay(item.caption));
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setEnabled(item.enabled);
        connect(action, &QAction::triggered, this,
                [this, code = item.code] { ChooseParameterOrArgument(code, false); });
    }
    selectMenu_->popup(BelowControl(control));
}

void TVarPages::Put(int page, QPushButton& control) {
    panel_.LineEdit()->setFocus();
    // Every page but Arguments uses the panel's variable menu; the parameters page has no Put
    // button.
    if (page != kArgumentsPage) {
        panel_.OpenVariableMenu(VariableMenuMode::Put, &control);
        return;
    }
    delete selectMenu_;
    selectMenu_ = new QMenu(&control);
    selectMenu_->setObjectName(QStringLiteral("xaSelect"));
    for (const CodeMenuItem& item : ArgumentMenu(panel_.Work().vars, false)) {
        QAction* action = selectMenu_->addAction(EngineToDisplay(item.caption));
        action->setCheckable(true);
        action->setChecked(item.checked);
        connect(action, &QAction::triggered, this,
                [this, code = item.code] { ChooseParameterOrArgument(code, true); });
    }
    selectMenu_->popup(BelowControl(control));
}

void TVarPages::ChooseParameterOrArgument(int code, bool put) {
    panel_.LineEdit()->setFocus();
    CTVars& vars = panel_.Work().vars;
    if (!put) {
        // Get shows only a defined code; an undefined one does nothing.
        if (vars.IsDefined(code)) panel_.ShowResult(code, vars.Get(code), false);
        return;
    }
    const bool defined = vars.IsDefined(code);
    // Put starts the input box from the current value, or from 0 when the code is undefined. The
    // store changes only when FloatInp reports acceptance.
    Real value = defined ? vars.Get(code) : Real(0);
    if (windows_.InBox().FloatInp(value, defined, DisplayName(code) + " =")) {
        // Typed arguments are no longer the result of a command.
        panel_.Work().mainPanel.argOK = false;
        vars.Set(code, value);
        ShowArgumentColour();
    }
    panel_.LineEdit()->setFocus();
}

void TVarPages::Zap(int page) {
    panel_.LineEdit()->setFocus();
    CalcState& calc = panel_.Work().calc;
    // The buttons page and the Vars page both fall to the variables question and ZapVariables.
    const char* question = page == kParametersPage  ? kZapParametersQuestion
                           : page == kArgumentsPage ? kZapArgumentsQuestion
                                                    : kZapVariablesQuestion;
    if (windows_.Alerts().Ask(question, 2, &panel_) == kAlertYes) {
        switch (page) {
            case kParametersPage:
                ZapParameters(calc);
                // Only the parameters zap emits parametersCleared.
                emit parametersCleared();
                break;
            case kArgumentsPage:
                // Clearing arguments also marks them as no longer the result of a command.
                panel_.Work().mainPanel.argOK = false;
                ZapArguments(calc);
                break;
            default:
                ZapVariables(calc);
                break;
        }
        // The colour is updated for every zap, because the arguments case changed argOK.
        ShowArgumentColour();
        panel_.RefreshAll();
    }
    panel_.LineEdit()->setFocus();
}

void TVarPages::OpenDigitsMenu(VarGroup group, QPushButton& control) {
    panel_.LineEdit()->setFocus();
    delete digitsMenu_;
    digitsMenu_ = new QMenu(&control);
    digitsMenu_->setObjectName(QStringLiteral("xpFormat"));
    // Copied by value, so the menu shows the format as it was before any choice changes it.
    const DisplayFormat format = FormatOf(group);
    auto choose = [this, group](int kind, int digits) {
        DisplayFormat& f = FormatOf(group);
        f.mode = kind;
        // Digits are stored only for fixed and exponential kinds; other kinds keep the previous
        // digit count.
        if (kind == kFixed || kind == kExponential) f.digits = digits;
        ListPage& page = PageOf(group);
        ShowRows(page);
        panel_.LineEdit()->setFocus();
    };
    FillFormatMenu(*digitsMenu_, format, false, choose);
    digitsMenu_->popup(BelowControl(control));
}

}  // namespace qc
