/*
 * Builds the computer math window's widgets and wires them to a HexerModel, which holds the logic.
 * Buttons and menu items run commands through Run, and key presses on the edit line and stack list
 * go through the event filter to HandleKey. After each command both refresh every caption, enabled
 * state, the edit line and the stack list from the model, then act on the returned HexerAction by
 * playing a sound, popping a menu, asking for help or copying. Menus are built once in Build and
 * adjusted from the model just before they open, and the stack list floats under the edit while
 * the model has it open.
 */
#include "tools/Qc_Hexer_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <algorithm>
#include <optional>

#include "numeric/D_String.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"

namespace qc {
namespace {

// Indexed by digit value, so the button for digit d inserts kDigitCharacters[d].
constexpr const char* kDigitCharacters = "0123456789ABCDEF";
constexpr int kDigitCount = 16;
// The bit menu always gets 32 items; FillBitMenu hides those the current width does not allow.
constexpr int kMaxBits = 32;
// Rows the stack list shows at most.
constexpr int kListRows = HexCal::kStackSize;

// Names are padded to two digits, so digit 7 is "xd07" and 12 is "xd12"; Build and Refresh find
// the buttons by these names.
std::string DigitName(int digit) {
    return digit < 10 ? "xd0" + std::to_string(digit) : "xd" + std::to_string(digit);
}

QString Special(char engineCharacter) {
    return EngineToDisplay(std::string(1, engineCharacter));
}

std::optional<HexerKey> KeyOf(const QKeyEvent& event) {
    const bool alt = (event.modifiers() & Qt::AltModifier) != 0;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return HexerKey::kEnter;
        case Qt::Key_Escape:
            return HexerKey::kEscape;
        case Qt::Key_Left:
            return HexerKey::kLeft;
        case Qt::Key_Right:
            return HexerKey::kRight;
        case Qt::Key_Up:
            return HexerKey::kUp;
        case Qt::Key_Down:
            return HexerKey::kDown;
        case Qt::Key_Insert:
            return HexerKey::kInsert;
        case Qt::Key_Delete:
            return HexerKey::kDelete;
        case Qt::Key_F1:
            return HexerKey::kF1;
        case Qt::Key_F12:
            return HexerKey::kF12;
        // A plain minus is not a key here: it arrives as the typed character, which the model
        // treats as subtraction.
        case Qt::Key_Minus:
            if (alt) return HexerKey::kMinus;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

THexPan::THexPan(HexerModel& model, TSounds& sounds, TErrBox& errors, QWidget* parent)
    : TToolWindow(tr("Computer Math"), sounds, errors, parent), model_(model) {
    setObjectName(QStringLiteral("HexPan"));
    // Build comes first because Refresh looks up buttons by name and uses them unchecked.
    Build();
    Refresh();
}

QPushButton* THexPan::AddButton(const std::string& name, const QString& caption,
                                const QString& hint) {
    auto* button = new QPushButton(caption, Body());
    button->setObjectName(QString::fromStdString(name));
    button->setToolTip(hint);
    // Buttons never take focus, so keys keep going to the edit line and its event filter.
    button->setFocusPolicy(Qt::NoFocus);
    // No button becomes a default one that Return would press.
    button->setAutoDefault(false);
    controls_[name] = button;
    return button;
}

QPushButton* THexPan::Control(const std::string& name) const {
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

void THexPan::Build() {
    auto* grid = new QGridLayout(Body());
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(3);
    const QFont mono = ListFont(true);
    const QFontMetrics metrics(mono);

    xLine = new QLineEdit(Body());
    xLine->setObjectName(QStringLiteral("xLine"));
    xLine->setToolTip(tr("Top of the stack display"));
    xLine->setFont(mono);
    xLine->setMaxLength(HexCal::kDisplayLength);
    xLine->setAlignment(Qt::AlignRight);
    // Wide enough for a full display plus two extra zeros in the monospaced font.
    xLine->setMinimumWidth(
        metrics.horizontalAdvance(QString(HexCal::kDisplayLength + 2, QLatin1Char('0'))));
    xLine->installEventFilter(this);
    // textEdited fires only on the user's changes, not on setText, so showing the model's text
    // does not make it pending again.
    connect(xLine, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.EditChanged(DisplayToEngine(text)); });
    grid->addWidget(xLine, 0, 0, 1, 9);
    // The toolkit has no symbol face for the designed glyph: a down triangle.
    QPushButton* drop = AddButton("xDrop", QStringLiteral("\u25BE"), tr("Show stack"));
    grid->addWidget(drop, 0, 9);
    connect(drop, &QPushButton::clicked, this,
            [this] { Run([this] { return model_.OpenStackList(); }); });

    // Parented to the window rather than the grid's body, so it floats over the buttons;
    // ShowStackList places and shows it.
    xList = new QListWidget(this);
    xList->setObjectName(QStringLiteral("xList"));
    xList->setFont(mono);
    xList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    xList->hide();
    xList->installEventFilter(this);
    // A click chooses that row, and its value is pushed again on top.
    connect(xList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = xList->row(item);
        Run([this, row] {
            model_.StackListChoose(row);
            return HexerAction::kNone;
        });
    });

    // Digits, the highest row first.
    for (int digit = 0; digit < kDigitCount; ++digit) {
        QPushButton* button =
            AddButton(DigitName(digit), QString(QLatin1Char(kDigitCharacters[digit])), tr("Digit"));
        // Rows count down from 4: digit 0 goes to row 4, column 0, and digit 13 to row 1, column
        // 1; row 0 holds the edit line.
        grid->addWidget(button, 4 - digit / 4, digit % 4);
        connect(button, &QPushButton::clicked, this, [this, digit] {
            model_.CloseStackList();
            // The digit goes in at the edit's cursor, and the model gets the whole new text as a
            // pending entry. Refresh then keeps the cursor, since the text already matches.
            xLine->insert(QString(QLatin1Char(kDigitCharacters[digit])));
            model_.EditChanged(DisplayToEngine(xLine->text()));
            Refresh();
        });
    }

    struct OperationButton {
        const char* name;
        QString caption;
        QString hint;
        int op;
        int row;
        int column;
    };
    // Each entry gives the button's name, caption, hint, engine operation and grid cell; "&&"
    // shows a single ampersand instead of marking a mnemonic.
    const OperationButton operations[] = {
        {"xAdd", QStringLiteral("+"), tr("Add"), HexCal::kAdd, 1, 4},
        {"xSub", QStringLiteral("-"), tr("Subtract"), HexCal::kSubtract, 1, 5},
        {"xMul", Special(Chars().multiply), tr("Multiply"), HexCal::kMultiply, 1, 6},
        {"xDiv", Special(Chars().divide), tr("Divide"), HexCal::kDivide, 1, 7},
        {"xMod", QStringLiteral("%"), tr("Modulo (Remainder)"), HexCal::kModulo, 1, 8},
        {"xSign", Special(Chars().plusMinus), tr("Change sign"), HexCal::kChangeSign, 1, 9},
        {"xNot", QStringLiteral("~"), tr("Not"), HexCal::kNot, 2, 4},
        {"xoOr", QStringLiteral("|"), tr("Or"), HexCal::kOr, 2, 5},
        {"xXor", QStringLiteral("^"), tr("Exclusive Or"), HexCal::kXor, 2, 6},
        {"xAnd", QStringLiteral("&&"), tr("And"), HexCal::kAnd, 2, 7},
    };
    for (const OperationButton& operation : operations) {
        QPushButton* button = AddButton(operation.name, operation.caption, operation.hint);
        grid->addWidget(button, operation.row, operation.column);
        connect(button, &QPushButton::clicked, this,
                [this, op = operation.op] { Run([this, op] { return model_.Operation(op); }); });
    }
    const OperationButton countOperations[] = {
        {"xOn", tr("&on"), tr("Set bit on"), HexCal::kBitOn, 2, 8},
        {"xOff", tr("o&ff"), tr("Set bit off"), HexCal::kBitOff, 2, 9},
        {"xShr", QStringLiteral(">>"), tr("Shift right"), HexCal::kShiftRight, 3, 4},
        {"xShl", QStringLiteral("<<"), tr("Shift left"), HexCal::kShiftLeft, 3, 5},
        {"xRoR", QStringLiteral("o>"), tr("Rotate right"), HexCal::kRotateRight, 3, 6},
        {"xRoL", QStringLiteral("<o"), tr("Rotate left"), HexCal::kRotateLeft, 3, 7},
    };
    for (const OperationButton& operation : countOperations) {
        QPushButton* button = AddButton(operation.name, operation.caption, operation.hint);
        grid->addWidget(button, operation.row, operation.column);
        connect(button, &QPushButton::clicked, this, [this, button, op = operation.op] {
            // The clicked button is passed as the place for the bit menu, which then opens below
            // it.
            Run([this, op] { return model_.CountOperation(op); }, button);
        });
    }

    QPushButton* store = AddButton("xSto", tr("&sto"), tr("Store to memory"));
    QPushButton* recall = AddButton("xRcl", tr("&rcl"), tr("Recall from memory"));
    grid->addWidget(store, 3, 8);
    grid->addWidget(recall, 3, 9);
    for (QPushButton* button : {store, recall}) {
        // Whether this is the store button is fixed at connection time; the memory menu opens
        // below the clicked button.
        connect(button, &QPushButton::clicked, this, [this, button, isStore = button == store] {
            Run([this, isStore] { return model_.MemoryButton(isStore); }, button);
        });
    }

    QPushButton* enter = AddButton("xEnter", tr("&Enter"), tr("Push entry on stack"));
    QPushButton* pop = AddButton("xPop", tr("&Pop"), tr("Pop the stack"));
    QPushButton* swap = AddButton("xSwap", tr("S&wap"), tr("Swap two top entries"));
    QPushButton* clear = AddButton("xClear", tr("&Clear"), tr("Clear stack"));
    grid->addWidget(enter, 4, 4, 1, 2);
    grid->addWidget(pop, 4, 6);
    grid->addWidget(swap, 4, 7);
    grid->addWidget(clear, 4, 8, 1, 2);
    connect(enter, &QPushButton::clicked, this, [this] {
        Run([this] {
            model_.CloseStackList();
            // Enter's false result for an empty edit is ignored: nothing is pushed and nothing
            // else happens.
            model_.Enter();
            return HexerAction::kNone;
        });
    });
    connect(pop, &QPushButton::clicked, this, [this] {
        Run([this] {
            model_.Pop();
            return HexerAction::kNone;
        });
    });
    connect(swap, &QPushButton::clicked, this, [this] {
        Run([this] {
            model_.Swap();
            return HexerAction::kNone;
        });
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        Run([this] {
            model_.Clear();
            return HexerAction::kNone;
        });
    });

    // Captions stay empty until Refresh fills them from the model.
    QPushButton* mode = AddButton("xMode", QString(), tr("Display mode"));
    QPushButton* length = AddButton("xLen", QString(), tr("Word length"));
    QPushButton* sign = AddButton("xUnsig", QString(), tr("Sign mode"));
    QPushButton* exit = AddButton("xOK", tr("E&xit"), tr("Exit computer math"));
    grid->addWidget(mode, 5, 0, 1, 4);
    grid->addWidget(length, 5, 4, 1, 2);
    grid->addWidget(sign, 5, 6, 1, 2);
    grid->addWidget(exit, 5, 8, 1, 2);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(sign, &QPushButton::clicked, this, [this] {
        Run([this] {
            model_.ToggleSigned();
            return HexerAction::kNone;
        });
    });

    xModeMenu = new QMenu(this);
    xModeMenu->setObjectName(QStringLiteral("xModeMenu"));
    const std::vector<std::string>& modes = HexerModel::ModeMenuItems();
    for (std::size_t i = 0; i < modes.size(); ++i) {
        connect(xModeMenu->addAction(QString::fromStdString(modes[i])), &QAction::triggered, this,
                [this, m = static_cast<int>(i)] {
                    Run([this, m] {
                        model_.ChooseMode(m);
                        return HexerAction::kNone;
                    });
                });
    }
    // These buttons only show a menu, so they skip Run; the chosen item's index is passed to
    // ChooseMode or ChooseWidth.
    connect(mode, &QPushButton::clicked, this, [this, mode] {
        model_.CloseStackList();
        Refresh();
        OpenMenu(*xModeMenu, mode);
    });
    xLenMenu = new QMenu(this);
    xLenMenu->setObjectName(QStringLiteral("xLenMenu"));
    const std::vector<std::string>& widths = HexerModel::WidthMenuItems();
    for (std::size_t i = 0; i < widths.size(); ++i) {
        connect(xLenMenu->addAction(QString::fromStdString(widths[i])), &QAction::triggered, this,
                [this, w = static_cast<int>(i)] {
                    Run([this, w] {
                        model_.ChooseWidth(w);
                        return HexerAction::kNone;
                    });
                });
    }
    connect(length, &QPushButton::clicked, this, [this, length] {
        model_.CloseStackList();
        Refresh();
        OpenMenu(*xLenMenu, length);
    });

    xBitMenu = new QMenu(this);
    xBitMenu->setObjectName(QStringLiteral("xBitMenu"));
    for (int count = 0; count < kMaxBits; ++count) {
        connect(xBitMenu->addAction(QString::number(count)), &QAction::triggered, this,
                [this, count] { Run([this, count] { return model_.ChooseBitCount(count); }); });
    }
    xMemMenu = new QMenu(this);
    xMemMenu->setObjectName(QStringLiteral("xMemMenu"));
    for (int k = 0; k < HexCal::kMemoryCount; ++k) {
        QAction* item = xMemMenu->addAction(QString::number(k));
        // A check marks a slot that holds a value; FillMemoryMenu sets this and the enabled state
        // before each opening.
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, k] {
            Run([this, k] {
                model_.ChooseMemory(k);
                return HexerAction::kNone;
            });
        });
    }

    // Buttons of one width, so that the pad lines up: wide enough for the
    // longest caption of one cell, not the style's wider default. Buttons
    // over several cells take the cells' width.
    const auto columnsOf = [grid](QPushButton* button) {
        // Returns the number of grid columns the button spans.
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rows, &columns);
        return columns;
    };
    int buttonWidth = 0;
    for (const auto& [name, button] : controls_) {
        // Ampersands are removed because they mark mnemonics and are not drawn, and 16 pixels of
        // padding follow.
        if (columnsOf(button) == 1)
            buttonWidth = std::max(buttonWidth, button->fontMetrics().horizontalAdvance(
                                                    button->text().remove(QLatin1Char('&'))));
    }
    buttonWidth += 16;
    for (const auto& [name, button] : controls_) {
        if (columnsOf(button) == 1) {
            button->setFixedWidth(buttonWidth);
        } else {
            // Spanning buttons ignore their own width hint and stretch over their cells.
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        }
    }
    FitToBody();
}

// ---- Showing the model ----------------------------------------------------------------

void THexPan::ShowLine() {
    const QString text = EngineToDisplay(model_.EditText());
    // kSelectAll selects the shown top so that typing replaces it, and kEnd puts the cursor after
    // the text. kKeep sets the text only when it differs, leaving the user's cursor and selection
    // alone.
    switch (model_.Cursor()) {
        case EditCursor::kSelectAll:
            xLine->setText(text);
            xLine->selectAll();
            break;
        case EditCursor::kEnd:
            xLine->setText(text);
            xLine->end(false);
            break;
        case EditCursor::kKeep:
            if (xLine->text() != text) xLine->setText(text);
            break;
    }
}

void THexPan::ShowStackList() {
    // When closed, the list is hidden, and focus goes back to the edit line only if the list was
    // showing.
    if (!model_.StackListOpen()) {
        if (xList->isVisible()) {
            xList->hide();
            xLine->setFocus();
        }
        return;
    }
    // The list is rebuilt on every refresh, so it follows the stack after each command.
    xList->clear();
    for (const std::string& text : model_.StackListTexts())
        xList->addItem(EngineToDisplay(text));
    xList->setCurrentRow(model_.StackListSelection());
    // Height fits the entries up to kListRows rows, plus the frame on both sides.
    const int rows = std::min(xList->count(), kListRows);
    const int rowHeight = xList->sizeHintForRow(0);
    const QRect line = xLine->geometry();
    // The edit's bottom-left corner is mapped from the body's coordinates to the window's, where
    // the list lives, and the list starts one pixel below it.
    const QPoint below = Body()->mapTo(this, line.bottomLeft());
    xList->setGeometry(below.x(), below.y() + 1, line.width(),
                       rows * rowHeight + 2 * xList->frameWidth());
    xList->show();
    xList->raise();
    // Focus goes to the list so that arrow keys, Return and Delete reach it through the event
    // filter.
    xList->setFocus();
}

void THexPan::Refresh() {
    ShowLine();
    Control("xMode")->setText(QString::fromStdString(model_.ModeCaption()));
    Control("xLen")->setText(QString::fromStdString(model_.BitsCaption()));
    Control("xUnsig")->setText(QString::fromStdString(model_.SignCaption()));
    Control("xSwap")->setEnabled(model_.SwapEnabled());
    Control("xPop")->setEnabled(model_.PopEnabled());
    Control("xDrop")->setEnabled(model_.DropEnabled());
    Control("xSign")->setEnabled(model_.SignEnabled());
    // Digits at or beyond the mode's radix are disabled; in octal, 8 to F are.
    for (int digit = 0; digit < kDigitCount; ++digit)
        Control(DigitName(digit))->setEnabled(model_.DigitEnabled(digit));
    ShowStackList();
}

void THexPan::FillBitMenu() {
    const QList<QAction*> items = xBitMenu->actions();
    // Items 0..BitMenuCount() - 1 stay visible: for 16-bit words, 0 to 15.
    for (int count = 0; count < items.size(); ++count)
        items[count]->setVisible(count < model_.BitMenuCount());
}

void THexPan::FillMemoryMenu() {
    const QList<QAction*> items = xMemMenu->actions();
    for (int k = 0; k < items.size(); ++k) {
        items[k]->setChecked(model_.MemoryItemChecked(k));
        items[k]->setEnabled(model_.MemoryItemEnabled(k));
    }
}

void THexPan::OpenMenu(QMenu& menu, QWidget* near) {
    QWidget* control = near != nullptr ? near : xLine;
    // The menu pops up just below the control's bottom-left corner; without a control it opens
    // under the edit line.
    menu.popup(control->mapToGlobal(QPoint(0, control->height())));
}

// ---- Commands ---------------------------------------------------------------------------

void THexPan::Run(const std::function<HexerAction()>& command, QWidget* near) {
    // A failing command skips Act, so no sound or menu follows an error. Refresh runs in both
    // cases, and before Act, so a menu opened by Act sees the new state.
    HexerAction action = HexerAction::kNone;
    try {
        action = command();
    } catch (const std::exception& failure) {
        Refresh();
        ShowError(failure);
        return;
    }
    Refresh();
    Act(action, near);
}

void THexPan::Act(HexerAction action, QWidget* near) {
    switch (action) {
        case HexerAction::kSound:
            Sounds().Play(Sound::Done);
            break;
        case HexerAction::kOpenBitMenu:
            FillBitMenu();
            OpenMenu(*xBitMenu, near);
            break;
        case HexerAction::kOpenMemoryMenu:
            FillMemoryMenu();
            OpenMenu(*xMemMenu, near);
            break;
        case HexerAction::kHelp:
            emit helpRequested(QString::fromLatin1(HexerModel::kHelpTopic));
            break;
        case HexerAction::kCopy:
            // Model text is converted to display text and then to clipboard form.
            QApplication::clipboard()->setText(
                DisplayToClipboard(EngineToDisplay(model_.ClipboardText())));
            break;
        default:
            break;
    }
}

// ---- Keys ----------------------------------------------------------------------------------

bool THexPan::HandleKey(QKeyEvent* event) {
    // Returns true when the key is consumed; false lets the watched widget handle it.
    if (const std::optional<HexerKey> key = KeyOf(*event)) {
        const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
        HexerAction action = HexerAction::kNone;
        try {
            action = model_.Key(*key, alt);
        } catch (const std::exception& failure) {
            Refresh();
            ShowError(failure);
            return true;
        }
        // kPass hands arrows and plain Delete to the focused widget, after a refresh that may hide
        // the list the model closed.
        if (action == HexerAction::kPass) {
            Refresh();
            return false;
        }
        Refresh();
        Act(action, xLine);
        return true;
    }
    // Ctrl and Alt chords and Backspace are left to the widget, so the edit keeps its own
    // shortcuts and deletion.
    if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) return false;
    if (event->key() == Qt::Key_Backspace) return false;
    const QString text = event->text();
    // Keys without text pass on; text outside printable ASCII is swallowed.
    if (text.isEmpty() || text.front().unicode() < 0x20 || text.front().unicode() > 0x7E)
        return !text.isEmpty();
    const char c = static_cast<char>(text.front().unicode());
    HexerModel::CharacterResult result;
    try {
        result = model_.Character(c);
    } catch (const std::exception& failure) {
        Refresh();
        ShowError(failure);
        return true;
    }
    if (result.action == HexerAction::kPass && result.insert != 0) {
        // Character has already closed the list in the model; this refresh hides it before the
        // character goes into the edit.
        if (xList->isVisible()) Refresh();
        xLine->insert(QString(QLatin1Char(result.insert)));
        // The model is told the new text directly, which makes it a pending entry.
        model_.EditChanged(DisplayToEngine(xLine->text()));
        return true;
    }
    Refresh();
    // Operation keys and dropped characters both end here; dropped ones act with kNone.
    Act(result.action, xLine);
    return true;
}

void THexPan::showEvent(QShowEvent* event) {
    TToolWindow::showEvent(event);
    // A status file loaded meanwhile may have changed mode, width and sign.
    Refresh();
    // Focus returns to the edit line so that typing reaches the model at once.
    xLine->setFocus();
}

bool THexPan::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == xLine || watched == xList) && event->type() == QEvent::KeyPress)
        return HandleKey(static_cast<QKeyEvent*>(event));
    // While a popup menu is active, losing focus leaves the list open.
    if (watched == xList && event->type() == QEvent::FocusOut && model_.StackListOpen() &&
        QApplication::activePopupWidget() == nullptr) {
        // Leaving the list hides it.
        model_.CloseStackList();
        Refresh();
    }
    // Events that are not key presses reach the base class filter.
    return TToolWindow::eventFilter(watched, event);
}

}  // namespace qc
