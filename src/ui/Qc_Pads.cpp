/*
 * Builds the Qt widgets of the digit and operator pads and of the four pages of the function book,
 * and connects their clicks to the widget-free pad state declared in the header. The constructor
 * builds every pad first and only then refreshes the trigonometric, distribution and user buttons,
 * because the refresh methods dereference the buttons the builders store. Each click hands focus
 * back to the line edit, then inserts text or asks TrigModifiers, DistributionSelector or the
 * calculation state for the result. Leaving the Standard or Statistics page resets that page's
 * modifiers. User commands run against the calculation state: an Error shows a message, and
 * success plays the Ok sound; the user buttons are refreshed in both cases.
 */
#include "ui/Qc_Pads.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "engine/Qc_token.h"
#include "engine/qc_vars.h"
#include "numeric/D_Error.h"
#include "numeric/D_String.h"
#include "ui/Qc_Main.h"
#include "ui/Qc_inbox.h"
#include "ui/d_errbox.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"

namespace qc {
namespace {

// Gap between buttons; each grid's outer margin is one pixel wider than this.
constexpr int kPadSpacing = 2;
// Maximum length passed to the name prompt when no custom user dialog is set.
constexpr int kUserNameLength = 5;

// These must match the tab order of the function book, since the constructor fetches each page
// with widget(index).
enum FunctionPage { kStandardPage = 0, kStatisticsPage = 1, kUserPage = 2, kMiscellaneousPage = 3 };

// The layout is created with the pad as its parent, so the pad owns it: margins 3, spacing 2.
QGridLayout* Grid(QWidget& pad) {
    auto* grid = new QGridLayout(&pad);
    grid->setContentsMargins(kPadSpacing + 1, kPadSpacing + 1, kPadSpacing + 1, kPadSpacing + 1);
    grid->setSpacing(kPadSpacing);
    return grid;
}

// The object name is "key:" plus the display caption without its '&', so "Ph&ysical" becomes
// "key:Physical" for lookup by Button(). NoFocus keeps keyboard focus in the line edit, and the
// Ignored horizontal policy lets the grid shrink a button below its caption width.
QPushButton* MakeButton(QWidget& parent, const std::string& caption, const std::string& hint) {
    auto* button = new QPushButton(EngineToDisplay(caption), &parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setObjectName(QStringLiteral("key:") + EngineToDisplay(caption).remove('&'));
    button->setToolTip(PadHintText(hint));
    button->setMinimumWidth(0);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return button;
}

QPushButton* Toggle(QWidget& parent, const std::string& caption, const std::string& hint) {
    QPushButton* button = MakeButton(parent, caption, hint);
    button->setCheckable(true);
    return button;
}

// A modifier is shown underlined while on.
void ShowToggle(QPushButton& button, bool on) {
    // setChecked emits toggled but not clicked, so refreshing the display does not re-enter the
    // click handlers that change the model.
    button.setChecked(on);
    QFont font = button.font();
    font.setUnderline(on);
    button.setFont(font);
}

}  // namespace

// Carriage returns become newlines, so a distribution hint shows its second line on a new tooltip
// line.
QString PadHintText(const std::string& hint) {
    QString text = EngineToDisplay(hint);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Parenting to the panel ties this object's lifetime to it.
TCalPads::TCalPads(TCalPanel& panel, MessageWindows& windows, QFrame& digitPad, QFrame& operatorPad,
                   QTabWidget& functionBook)
    : QObject(&panel), panel_(panel), windows_(windows), functionBook_(functionBook) {
    BuildDigitPad(digitPad);
    BuildOperatorPad(operatorPad);
    BuildStandardPad(*functionBook.widget(kStandardPage));
    BuildStatisticsPad(*functionBook.widget(kStatisticsPage));
    BuildUserPad(*functionBook.widget(kUserPage));
    BuildMiscellaneousPad(*functionBook.widget(kMiscellaneousPage));
    // Recorded before connecting currentChanged, so the first PageChanged knows which page is
    // being left.
    shownPage_ = functionBook.currentIndex();
    connect(&functionBook, &QTabWidget::currentChanged, this, &TCalPads::PageChanged);
    RefreshTrig();
    RefreshDistributions();
    RefreshUserButtons();
}

// The inserted text is captured by value at build time; the button joins buttons_ so Button() can
// find it.
QPushButton* TCalPads::AddKey(QWidget& pad, const PadKey& key) {
    QPushButton* button = MakeButton(pad, key.caption, key.hint);
    connect(button, &QPushButton::clicked, this, [this, text = key.inserts] { Insert(text); });
    buttons_.push_back(button);
    return button;
}

// Buttons never take focus, so focus goes back to the line edit before the panel inserts the text.
void TCalPads::Insert(const std::string& text) {
    panel_.LineEdit()->setFocus();
    panel_.InsertText(text);
}

// Takes the name without the "key:" prefix. User slot buttons are named "user1".. and are not in
// buttons_, so they are never found here.
QPushButton* TCalPads::Button(const QString& objectName) const {
    for (QPushButton* button : buttons_) {
        if (button->objectName() == QStringLiteral("key:") + objectName) return button;
    }
    return nullptr;
}

// Maps a kind letter to its toggle by its position in kDistributionKinds; returns nullptr for any
// letter other than f, p, q or a.
QPushButton* TCalPads::KindButton(char kind) const {
    for (std::size_t i = 0; i < kDistributionKinds.size(); ++i) {
        if (kDistributionKinds[i] == kind) return kinds_[i];
    }
    return nullptr;
}

// ---- Digit and operator pads ---------------------------------------------------

void TCalPads::BuildDigitPad(QFrame& pad) {
    QGridLayout* grid = Grid(pad);
    const std::vector<PadKey> keys = DigitPadKeys();
    // Finds a digit-pad key by its caption; returns null when no key has that caption.
    auto key = [&](const std::string& caption) {
        for (const PadKey& k : keys) {
            if (k.caption == caption) return AddKey(pad, k);
        }
        return static_cast<QPushButton*>(nullptr);
    };
    // Laid out as on a desk calculator, pi and e beside the digits.
    const char* const rows[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            grid->addWidget(key(rows[r][c]), r, c);
    }
    // pi and e have one-character captions taken from Chars(), so they are looked up as
    // one-character strings.
    grid->addWidget(key(std::string(1, Chars().pi)), 0, 3);
    grid->addWidget(key(std::string(1, Chars().e)), 1, 3);
    grid->addWidget(key("E"), 2, 3);
    grid->addWidget(key("0"), 3, 0);
    grid->addWidget(key("."), 3, 1);
    // Physical is not made by AddKey: its click opens the constants menu instead of inserting
    // text.
    physical_ = MakeButton(pad, kPhysicalCaption, kPhysicalHint);
    buttons_.push_back(physical_);
    connect(physical_, &QPushButton::clicked, this, &TCalPads::OpenConstantsMenu);
    // Row 3, spanning columns 2 and 3 next to "0" and ".".
    grid->addWidget(physical_, 3, 2, 1, 2);
}

void TCalPads::BuildOperatorPad(QFrame& pad) {
    QGridLayout* grid = Grid(pad);
    int i = 0;
    for (const PadKey& key : OperatorPadKeys()) {
        // Four keys per row; for example, key index 5 lands in row 1, column 1.
        grid->addWidget(AddKey(pad, key), i / 4, i % 4);
        ++i;
    }
}

void TCalPads::OpenConstantsMenu() {
    panel_.LineEdit()->setFocus();
    // Deletes the previous menu (a no-op when none exists) so repeated clicks do not pile up
    // menus.
    delete pConstMenu;
    pConstMenu = new QMenu(physical_);
    pConstMenu->setObjectName(QStringLiteral("pConstMenu"));
    const std::vector<std::string> captions = constants_.MenuCaptions();
    for (std::size_t i = 0; i < captions.size(); ++i) {
        QAction* action = pConstMenu->addAction(EngineToDisplay(captions[i]));
        // The captured index selects the constant; when PickConstant yields a value, it is shown
        // as the result in t.
        connect(action, &QAction::triggered, this, [this, i] {
            panel_.LineEdit()->setFocus();
            if (const std::optional<Real> value = constants_.PickConstant(static_cast<int>(i))) {
                panel_.ShowResult(tk::kT, *value, false);
            }
        });
    }
    pConstMenu->popup(BelowControl(*physical_));
}

// ---- Standard pad ------------------------------------------------------------------

void TCalPads::BuildStandardPad(QWidget& page) {
    QGridLayout* grid = Grid(page);
    constexpr int kColumns = 7;
    int i = 0;
    for (const PadKey& key : StandardPadKeys()) {
        grid->addWidget(AddKey(page, key), i / kColumns, i % kColumns);
        ++i;
    }
    // The first row after the keys, rounded up: 15 keys in 7 columns fill rows 0..2, and (15+6)/7
    // = 3.
    const int trigRow = (i + kColumns - 1) / kColumns;
    for (int t = 0; t < 4; ++t) {
        QPushButton* button = MakeButton(page, kTrigCaptions[static_cast<std::size_t>(t)], "");
        trig_[static_cast<std::size_t>(t)] = button;
        buttons_.push_back(button);
        // Press returns the name and clears both toggles; refreshing before inserting shows the
        // toggles off at once.
        connect(button, &QPushButton::clicked, this, [this, t] {
            const std::string name = trigState_.Press(t);
            RefreshTrig();
            Insert(name);
        });
        // Trig buttons take columns 0..3; arc and hyp go to columns 5 and 6, leaving column 4
        // empty.
        grid->addWidget(button, trigRow, t);
    }
    arc_ = Toggle(page, "arc", "Inverse (arc) function: asin, acos, ...");
    hyp_ = Toggle(page, "hyp", "Hyperbolic function: sinh, cosh, ...");
    for (QPushButton* toggle : {arc_, hyp_}) {
        buttons_.push_back(toggle);
        // clicked(bool) carries the new checked state; one lambda serves both toggles and tells
        // them apart by pointer.
        connect(toggle, &QPushButton::clicked, this, [this, toggle](bool on) {
            panel_.LineEdit()->setFocus();
            if (toggle == arc_) {
                trigState_.SetArc(on);
            } else {
                trigState_.SetHyp(on);
            }
            RefreshTrig();
        });
    }
    grid->addWidget(arc_, trigRow, 5);
    grid->addWidget(hyp_, trigRow, 6);
}

// Tooltips follow the toggles: with arc on, button 0 shows the hint for "asin".
void TCalPads::RefreshTrig() {
    ShowToggle(*arc_, trigState_.Arc());
    ShowToggle(*hyp_, trigState_.Hyp());
    for (int t = 0; t < 4; ++t)
        trig_[static_cast<std::size_t>(t)]->setToolTip(PadHintText(trigState_.Hint(t)));
}

// ---- Statistics pad ------------------------------------------------------------------

void TCalPads::BuildStatisticsPad(QWidget& page) {
    QGridLayout* grid = Grid(page);
    // Distribution families on the left, the kind selector and Inv beside them.
    for (int d = 0; d < 8; ++d) {
        // Eight family buttons fill rows 0 and 1 in columns 0..3, and column 4 is a narrow gap.
        QPushButton* button =
            MakeButton(page, kDistributionCaptions[static_cast<std::size_t>(d)], "");
        distribution_[static_cast<std::size_t>(d)] = button;
        buttons_.push_back(button);
        // The name is built at click time from the current kind and Inv, so kind q with Inv on
        // inserts "iqchi".
        connect(button, &QPushButton::clicked, this,
                [this, d] { Insert(distributionState_.Name(d)); });
        grid->addWidget(button, d / 4, d % 4);
    }
    static const char* const kKindHints[4] = {"Density", "Left integral", "Right integral",
                                              "Central integral"};
    // Exclusive, so checking one kind unchecks the others; owned by this object.
    auto* kindGroup = new QButtonGroup(this);
    kindGroup->setExclusive(true);
    for (std::size_t k = 0; k < kDistributionKinds.size(); ++k) {
        const char kind = kDistributionKinds[k];
        // The caption is the kind letter itself.
        QPushButton* button = Toggle(page, std::string(1, kind), kKindHints[k]);
        kinds_[k] = button;
        buttons_.push_back(button);
        kindGroup->addButton(button);
        connect(button, &QPushButton::clicked, this, [this, kind] {
            panel_.LineEdit()->setFocus();
            distributionState_.ChooseKind(kind);
            RefreshDistributions();
        });
        // Two per row in columns 5 and 6: f at (0,5), p at (0,6), q at (1,5), a at (1,6).
        grid->addWidget(button, static_cast<int>(k) / 2, 5 + static_cast<int>(k) % 2);
    }
    inv_ = Toggle(page, "Inv", "Inverse distribution function");
    buttons_.push_back(inv_);
    // SetInverse may move the kind from f to p, so the refresh re-checks the kind buttons as well.
    connect(inv_, &QPushButton::clicked, this, [this](bool on) {
        panel_.LineEdit()->setFocus();
        distributionState_.SetInverse(on);
        RefreshDistributions();
    });
    grid->addWidget(inv_, 2, 5, 1, 2);
    int i = 0;
    for (const PadKey& key : StatisticsPadKeys()) {
        // Random and function keys start at row 2, below the eight distribution buttons.
        grid->addWidget(AddKey(page, key), 2 + i / 4, i % 4);
        ++i;
    }
    grid->setColumnMinimumWidth(4, kPadSpacing * 2);
}

void TCalPads::RefreshDistributions() {
    // Kind buttons are checked from the model, not from the button group's own state.
    for (std::size_t k = 0; k < kDistributionKinds.size(); ++k)
        kinds_[k]->setChecked(kDistributionKinds[k] == distributionState_.Kind());
    ShowToggle(*inv_, distributionState_.Inverse());
    for (int d = 0; d < 8; ++d) {
        QPushButton* button = distribution_[static_cast<std::size_t>(d)];
        // With the central kind, every button except "gau" and "stu" is disabled.
        button->setEnabled(distributionState_.Enabled(d));
        button->setToolTip(PadHintText(distributionState_.Hint(d)));
    }
}

// ---- Miscellaneous pad ----------------------------------------------------------------

void TCalPads::BuildMiscellaneousPad(QWidget& page) {
    QGridLayout* grid = Grid(page);
    constexpr int kColumns = 6;
    int i = 0;
    for (const PadKey& key : MiscellaneousPadKeys()) {
        grid->addWidget(AddKey(page, key), i / kColumns, i % kColumns);
        ++i;
    }
}

// ---- Leaving a page -------------------------------------------------------------------

void TCalPads::PageChanged(int page) {
    // Resets only when leaving a page. Leaving Statistics clears Inv but keeps the chosen kind,
    // because Reset clears only the inverse flag.
    if (shownPage_ == kStandardPage && page != kStandardPage) {
        trigState_.Reset();
        RefreshTrig();
    }
    if (shownPage_ == kStatisticsPage && page != kStatisticsPage) {
        distributionState_.Reset();
        RefreshDistributions();
    }
    shownPage_ = page;
}

// Minimal disables only Physical and the four user-command buttons; every other button stays
// usable.
void TCalPads::SetLayout(Layout layout) {
    layout_ = layout;
    const bool minimal = layout == Layout::Minimal;
    physical_->setEnabled(!minimal);
    for (QPushButton* command : commands_)
        command->setEnabled(!minimal);
}

// ---- User pad -------------------------------------------------------------------------

void TCalPads::BuildUserPad(QWidget& page) {
    QGridLayout* grid = Grid(page);
    // Three buttons per row: slot 4 goes to row 1, column 0.
    for (int slot = 1; slot <= kUserFunctionCount; ++slot) {
        auto* button = new QPushButton(&page);
        button->setFocusPolicy(Qt::NoFocus);
        button->setObjectName(QStringLiteral("user%1").arg(slot));
        button->setMinimumWidth(0);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        user_[static_cast<std::size_t>(slot - 1)] = button;
        // The name is read at click time; an empty name inserts nothing.
        connect(button, &QPushButton::clicked, this, [this, slot] {
            const std::string name = panel_.Work().calc.UserFunction(slot).name;
            if (!name.empty()) Insert(name);
        });
        grid->addWidget(button, (slot - 1) / 3, (slot - 1) % 3);
    }
    grid->setColumnMinimumWidth(3, kPadSpacing * 2);
    const struct {
        UserCommand command;
        const char* caption;
        const char* hint;
    } commands[4] = {
        {UserCommand::Define, "D&efine", "Define a user function from the line"},
        {UserCommand::Show, "Sho&w", "Show a user function in the line"},
        {UserCommand::Name, "&Name", "Name or rename a user function"},
        {UserCommand::Kill, "&Kill", "Remove a user function"},
    };
    for (int i = 0; i < 4; ++i) {
        QPushButton* button = MakeButton(page, commands[i].caption, commands[i].hint);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Indexed by the enum value, so OpenUserMenu finds the command's control from the command
        // alone.
        commands_[static_cast<std::size_t>(commands[i].command)] = button;
        buttons_.push_back(button);
        connect(button, &QPushButton::clicked, this,
                [this, command = commands[i].command] { OpenUserMenu(command); });
        // Commands sit in columns 4 and 5, to the right of the gap column 3.
        grid->addWidget(button, i, 4, 1, 2);
    }
}

void TCalPads::RefreshUserButtons() {
    // Captions and tooltips come from the current user functions; a slot whose kind is 0 is
    // disabled.
    const CalcState& calc = panel_.Work().calc;
    for (int slot = 1; slot <= kUserFunctionCount; ++slot) {
        const Usr_Fun& fun = calc.UserFunction(slot);
        QPushButton* button = user_[static_cast<std::size_t>(slot - 1)];
        // "&" in a caption would be an accelerator; names never hold one.
        button->setText(EngineToDisplay(fun.name));
        // Falls back to the generic "User function" hint when the description is empty.
        button->setToolTip(
            EngineToDisplay(fun.description.empty() ? kUserFunctionHint : fun.description));
        button->setEnabled(fun.kind != 0);
    }
}

void TCalPads::OpenUserMenu(UserCommand command) {
    panel_.LineEdit()->setFocus();
    // The previous menu is deleted before a new one is built, as with the constants menu.
    delete xuSelect;
    QPushButton* control = commands_[static_cast<std::size_t>(command)];
    xuSelect = new QMenu(control);
    xuSelect->setObjectName(QStringLiteral("xuSelect"));
    // Items and their enabled state come from UserFunctionMenu for this command; each action
    // captures its slot.
    for (const UserMenuItem& item : UserFunctionMenu(panel_.Work().calc, command)) {
        QAction* action = xuSelect->addAction(EngineToDisplay(item.caption));
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setEnabled(item.enabled);
        connect(action, &QAction::triggered, this,
                [this, command, slot = item.slot] { RunUserCommand(command, slot); });
    }
    xuSelect->popup(BelowControl(*control));
}

// A custom dialog, when set, edits both name and description. Otherwise only the name is prompted
// for, with at most 5 characters. A false result makes the caller return without changing the
// slot.
bool TCalPads::AskUserFunction(int slot, std::string& name, std::string& description) {
    if (userDialog_) return userDialog_(slot, name, description);
    return windows_.InBox().StrInp(name, kUserNameLength, true, "Function name:");
}

void TCalPads::RunUserCommand(UserCommand command, int slot) {
    panel_.LineEdit()->setFocus();
    CalcState& calc = panel_.Work().calc;
    // Any Error from a command skips the Ok sound: the buttons are refreshed, the message shown
    // and focus restored.
    try {
        switch (command) {
            case UserCommand::Define: {
                // The line edit's text is synced into the current line first, so the definition
                // uses what is on screen.
                panel_.SyncLineIn();
                // The slot's current name and description prefill the prompt.
                std::string name = calc.UserFunction(slot).name;
                std::string description = calc.UserFunction(slot).description;
                if (!AskUserFunction(slot, name, description)) return;
                DefineUserFunctionAs(calc, slot, name, description);
                break;
            }
            case UserCommand::Show: {
                const std::string text = UserFunctionShowText(calc, slot);
                Expression& line = calc.CurrentLine();
                // The function's show text replaces the current line, whose output variable
                // becomes t; SyncLineOut then pushes it back to the edit.
                line.LoadText(text, static_cast<int>(text.size()));
                line.SetOutputVariable(tk::kT);
                panel_.SyncLineOut();
                break;
            }
            case UserCommand::Name: {
                std::string name = calc.UserFunction(slot).name;
                std::string description = calc.UserFunction(slot).description;
                if (!AskUserFunction(slot, name, description)) return;
                calc.NameUserFunction(slot, name, description);
                break;
            }
            case UserCommand::Kill:
                calc.KillUserFunction(slot);
                break;
        }
    } catch (const Error& e) {
        RefreshUserButtons();
        windows_.Errors().Show_Text(e.what());
        panel_.LineEdit()->setFocus();
        return;
    }
    // Reached only on success, including after Show and Kill, so the buttons reflect any change of
    // name or kind.
    RefreshUserButtons();
    windows_.Sounds().Play(Sound::Ok);
    panel_.LineEdit()->setFocus();
}

}  // namespace qc
