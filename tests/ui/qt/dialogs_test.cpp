// The conversion, user-function and preferences dialogs, alone and from the
// calculator window. Each modal dialog is driven from the guard's answer, so
// a dialog that fails to close is closed by the guard instead of hanging.
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>

#include "refdata/Qc_Const.h"
#include "refdata/Qc_uconv_qt.h"
#include "refdata/ReferenceFiles.h"
#include "ui/Qc_Settp.h"
#include "ui/qc_userbox.h"
#include "ui/qc_widgets_qt.h"
#include "ui/w_inifil.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

// Looks up a push button by its object name among the dialog's descendants. A missing one records
// a nonfatal failure naming it and comes back as nullptr, so the test goes on to its other checks.
QPushButton* ButtonOf(QWidget& dialog, const char* name) {
    auto* button = dialog.findChild<QPushButton*>(QLatin1String(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
}

// Finds a check box by object name in the same way as ButtonOf. A missing box is reported by its
// name and returned as nullptr.
QCheckBox* CheckOf(QWidget& dialog, const char* name) {
    auto* box = dialog.findChild<QCheckBox*>(QLatin1String(name));
    EXPECT_NE(box, nullptr) << name;
    return box;
}

// Collects every entry's text in index order, so a whole list's contents can be compared in one
// EXPECT_EQ.
QStringList Items(const QComboBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

// Fixture for dialogs built without the calculator window. Each test gets a fresh guard, token
// table and set of message windows.
class DialogTest : public ::testing::Test {
  protected:
    // The Qt application must exist before any widget is made, so EnsureQtApplication comes first.
    // The guard is created before the message windows that report through it.
    DialogTest() {
        EnsureQtApplication();
        guard = std::make_unique<ModalGuard>();
        InitTokenTable();
        windows = std::make_unique<MessageWindows>(QStringList{});
    }
    // Tears down in the reverse order of creation: the guard first, then the message windows.
    ~DialogTest() override {
        guard.reset();
        windows.reset();
    }

    // Runs `act` on the next dialog that opens (other than the error and
    // question windows), then rejects it if it is still open.
    template <typename Dialog>
    void WhenOpen(const std::function<void(Dialog&)>& act) {
        // The lambda copies `act`, so it stays valid after WhenOpen returns and the dialog opens
        // later. A dialog of another type fails the ASSERT, which returns from the lambda only and
        // leaves the guard to close the dialog. If `act` already accepted or rejected the dialog,
        // it is no longer visible and is not rejected again.
        guard->SetOther([act](QDialog& dialog) {
            auto* typed = qobject_cast<Dialog*>(&dialog);
            ASSERT_NE(typed, nullptr);
            act(*typed);
            if (dialog.isVisible()) dialog.reject();
        });
    }

    // Answers modal dialogs and records the texts of the error and question windows in `errors`
    // and `questions` for the assertions.
    std::unique_ptr<ModalGuard> guard;
    // Supplies the Errors() and Sounds() targets that the dialogs under test are built with.
    std::unique_ptr<MessageWindows> windows;
};

// ---- Conversion dialog ---------------------------------------------------------

const char* const kUnits =
    "[Temperature]\n"
    "kelvin = 1\n"
    "!Celsius = 1 -273.15\n"
    "?Fahrenheit = 0.55555555555555555556 -459.67\n"
    "[Single]\n"
    "only = 1\n"
    "[Huge]\n"
    "!big = 1E900\n"
    "?small = 1E-900\n";

// Parses the unit text into a converter. Messages from reading it go to a local list that is
// discarded.
UnitConverter Converter(const char* text) {
    MessageList sink;
    return UnitConverter(ReadUnits(IniFile::FromText(text), "units.ini", sink));
}

// The From list opens on the unit marked "!" (Celsius) and the To list on the one marked "?"
// (Fahrenheit). Choosing kelvin as the target and pressing Return turns 25 into 298.15. That
// 298.15 is then the input of the second, cancelled round.
TEST_F(DialogTest, ConversionOpensOnTheMarkedUnitsConvertsOnOkAndRemembersTheChoice) {
    TConvPanel panel(Converter(kUnits), windows->Errors());
    EXPECT_EQ(panel.windowTitle(), " Convert Last Result");
    WhenOpen<TConvPanel>([](TConvPanel& dialog) {
        EXPECT_EQ(Items(*dialog.CategoryList()), (QStringList{"Temperature", "Single", "Huge"}));
        EXPECT_EQ(Items(*dialog.FromList()), (QStringList{"kelvin", "Celsius", "Fahrenheit"}));
        EXPECT_EQ(dialog.FromList()->currentText(), "Celsius");
        EXPECT_EQ(dialog.ToList()->currentText(), "Fahrenheit");
        dialog.ToList()->setCurrentIndex(0);
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    Real value = 25;
    EXPECT_TRUE(panel.Convert(value));
    EXPECT_NEAR(static_cast<double>(value), 298.15, 1e-12);

    // Opened again: Celsius to kelvin as chosen; Escape leaves the value.
    WhenOpen<TConvPanel>([](TConvPanel& dialog) {
        EXPECT_EQ(dialog.ToList()->currentText(), "kelvin");
        dialog.FromList()->setCurrentIndex(0);  // not remembered: cancelled
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(panel.Convert(value));
    EXPECT_NEAR(static_cast<double>(value), 298.15, 1e-12);
    // The remembered choice is 1-based: {2, 1} is From Celsius (second) and To kelvin (first) in
    // category 1. The From change to index 0 in the cancelled round was not stored.
    EXPECT_EQ(panel.Converter().Remembered(1), (UnitChoice{2, 1}));
}

// Picking category 1 ("Single") leaves one unit. It goes to From, and To has no selection (-1). OK
// then converts nothing and leaves 7 unchanged, yet RememberedCategory() reads 2, the 1-based
// index of "Single".
TEST_F(DialogTest, ConversionCategoryChangeRefillsTheUnitsAndAnEmptyToListConvertsNothing) {
    TConvPanel panel(Converter(kUnits), windows->Errors());
    WhenOpen<TConvPanel>([](TConvPanel& dialog) {
        dialog.CategoryList()->setCurrentIndex(1);
        EXPECT_EQ(Items(*dialog.FromList()), QStringList{"only"});
        EXPECT_EQ(dialog.FromList()->currentIndex(), 0);
        EXPECT_EQ(dialog.ToList()->currentIndex(), -1);
        ButtonOf(dialog, "xOK")->click();
    });
    Real value = 7;
    EXPECT_FALSE(panel.Convert(value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(panel.Converter().RememberedCategory(), 2);
}

// Category index 2 is "Huge": big = 1E900 and small = 1E-900. Converting 1E200 between them leaves
// the representable range. The error window shows "Result out of range", the dialog stays open for
// another choice, and the value is untouched.
TEST_F(DialogTest, ConversionOutOfRangeIsShownAndTheDialogStays) {
    TConvPanel panel(Converter(kUnits), windows->Errors());
    bool stayed = false;
    WhenOpen<TConvPanel>([&stayed](TConvPanel& dialog) {
        dialog.CategoryList()->setCurrentIndex(2);
        ButtonOf(dialog, "xOK")->click();
        stayed = dialog.isVisible();
    });
    Real value = 1E200L;
    EXPECT_FALSE(panel.Convert(value));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(guard->errors, QStringList{"Result out of range"});
    EXPECT_EQ(value, 1E200L);
}

// A units path that does not exist is reported during construction, before any dialog opens. The
// text names only the file, not its folder.
TEST_F(DialogTest, ConversionHelpAndLoaderMessages) {
    TConvPanel missing("/nonexistent/quanticore-units.ini", windows->Errors());
    // The error window holds its text as rich text.
    EXPECT_EQ(guard->errors,
              QStringList{QString("File \"quanticore-units.ini\" not found").toHtmlEscaped()});
    // F1 emits helpRequested once, and its single argument is the help topic.
    QSignalSpy help(&missing, &TConvPanel::helpRequested);
    QTest::keyClick(&missing, Qt::Key_F1);
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.front().front().toString(), "Unit_Conversion");
}

// ---- User-function dialog ----------------------------------------------------------

TEST_F(DialogTest, UserBoxFiltersTheNameRefusesABlankOneAndTrimsOnOk) {
    // Starts with a name of three blanks, which the edit shows wholly selected. OK with it raises
    // "Missing function name" and keeps the dialog open with the description as typed. A valid
    // name then accepts. Open returns true, writes back "qr2x9", and trims the description to
    // "square root".
    TUserBox box(windows->Sounds(), windows->Errors());
    EXPECT_EQ(box.windowTitle(), "User-Defined Function");
    bool stayed = false;
    QString keptDescription;
    WhenOpen<TUserBox>([&](TUserBox& dialog) {
        EXPECT_EQ(dialog.NameEdit()->selectedText(), "   ");  // wholly selected
        ButtonOf(dialog, "xOK")->click();
        stayed = dialog.isVisible();
        keptDescription = dialog.DescriptionEdit()->text();
        dialog.NameEdit()->clear();
        QTest::keyClicks(dialog.NameEdit(), "Sq_r2x9");
        EXPECT_EQ(dialog.NameEdit()->text(), "qr2x9");  // capitals and "_" dropped, 5 at most
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    std::string name = "   ";
    std::string description = "  square root  ";
    ASSERT_TRUE(box.Open(name, description));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(guard->errors, QStringList{"Missing function name"});
    EXPECT_EQ(keptDescription, "  square root  ");
    EXPECT_EQ(name, "qr2x9");
    EXPECT_EQ(description, "square root");
}

// The edit with focus gets a white base colour and the others do not. The dialog must be the
// active window for focus to take effect, hence the short wait. Escape discards the typed "zz", so
// Open returns false and both strings keep their old values.
TEST_F(DialogTest, UserBoxCancelChangesNothingAndTheFocusedEditIsWhite) {
    TUserBox box(windows->Sounds(), windows->Errors());
    WhenOpen<TUserBox>([](TUserBox& dialog) {
        QApplication::setActiveWindow(&dialog);
        dialog.DescriptionEdit()->setFocus();
        QTest::qWait(20);
        EXPECT_EQ(dialog.DescriptionEdit()->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_NE(dialog.NameEdit()->palette().color(QPalette::Base), QColor(Qt::white));
        dialog.NameEdit()->setText("zz");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    std::string name = "fx";
    std::string description = "old";
    EXPECT_FALSE(box.Open(name, description));
    EXPECT_EQ(name, "fx");
    EXPECT_EQ(description, "old");
}

// ---- Preferences dialog ---------------------------------------------------------------

TEST_F(DialogTest, PreferencesShowTheSettingsAndOkCopiesEveryControlBack) {
    // The dialog opens showing the values passed in: hints 0 shows "None" and propSize 30 shows "
    // 11 pt". After the edits, OK writes every control back. Layout index 0 gives Advanced, hint
    // index 2 gives hints 2, and size index 2 gives propSize 9.
    TSetPanel panel(windows->Sounds());
    EXPECT_EQ(panel.windowTitle(), " Preferences");
    QSignalSpy changed(&panel, &TSetPanel::settingsChanged);
    Settings settings;
    settings.hints = 0;
    settings.sound = false;
    settings.propSize = 30;
    Layout layout = Layout::Minimal;
    WhenOpen<TSetPanel>([](TSetPanel& dialog) {
        EXPECT_EQ(dialog.LayoutList()->currentText(), "Minimal");
        EXPECT_EQ(dialog.HintList()->currentText(), "None");
        EXPECT_EQ(dialog.SizeList()->currentText(), " 11 pt");
        EXPECT_FALSE(CheckOf(dialog, "xSound")->isChecked());
        EXPECT_TRUE(CheckOf(dialog, "xMenuBar")->isChecked());
        EXPECT_EQ(CheckOf(dialog, "xMenuBar")->text(), "&Menu && Title Bar");
        dialog.LayoutList()->setCurrentIndex(0);
        dialog.HintList()->setCurrentIndex(2);
        dialog.SizeList()->setCurrentIndex(2);
        // Every listed box is flipped, so each matching setting flips too. For example sound goes
        // from false to true, and the checked xMenuBar becomes full == false.
        for (const char* name : {"xBold", "xMenuBar", "xThick", "xSound", "xScroll", "xMiniTop",
                                 "xPrep", "xWarning", "xUseTray"}) {
            QCheckBox* box = CheckOf(dialog, name);
            box->setChecked(!box->isChecked());
        }
        ButtonOf(dialog, "xOK")->click();
    });
    ASSERT_TRUE(panel.Open(settings, layout));
    EXPECT_EQ(layout, Layout::Advanced);
    EXPECT_EQ(settings.hints, 2);
    EXPECT_EQ(settings.propSize, 9);
    EXPECT_TRUE(settings.boldProp && settings.sound && settings.scroll && settings.autoPrepend);
    EXPECT_FALSE(settings.full || settings.thickMono || settings.miniTop || settings.warnings ||
                 settings.useTray);
    // settingsChanged fires exactly once, for the accepted dialog.
    ASSERT_EQ(changed.count(), 1);
}

// With farEast set, the font and size lists open disabled. F1 asks for the
// "Customizing_Quanticore" topic while the dialog is still open. Cancel then drops the layout and
// sound edits and emits no settingsChanged.
TEST_F(DialogTest, PreferencesCancelChangesNothingAndFarEastDisablesTheFontLists) {
    TSetPanel panel(windows->Sounds());
    QSignalSpy changed(&panel, &TSetPanel::settingsChanged);
    QSignalSpy help(&panel, &TSetPanel::helpRequested);
    Settings settings;
    settings.farEast = true;
    Layout layout = Layout::Basic;
    WhenOpen<TSetPanel>([](TSetPanel& dialog) {
        EXPECT_FALSE(dialog.FontList()->isEnabled());
        EXPECT_FALSE(dialog.SizeList()->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_F1);
        dialog.LayoutList()->setCurrentIndex(2);
        CheckOf(dialog, "xSound")->setChecked(false);
        ButtonOf(dialog, "xCancel")->click();
    });
    EXPECT_FALSE(panel.Open(settings, layout));
    EXPECT_EQ(layout, Layout::Basic);
    EXPECT_TRUE(settings.sound);
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.front().front().toString(), "Customizing_Quanticore");
}

// ---- From the calculator window ---------------------------------------------------------

class DialogWindowTest : public WindowTest {};

// Convert is disabled until a result exists and becomes enabled after "2" is evaluated. Converting
// 2 km to m stores 2000 in T, shows "2000" as the result, and starts the result flash.
TEST_F(DialogWindowTest, ConvertFollowsTheResultPanelAndTheConvertedValueBecomesTheResult) {
    QPushButton* convert = panel->ConvertButton();
    EXPECT_FALSE(convert->isEnabled());
    Type("2");
    Key(Qt::Key_Return);
    ASSERT_TRUE(convert->isEnabled());
    guard->SetOther([](QDialog& dialog) {
        auto* conv = qobject_cast<TConvPanel*>(&dialog);
        ASSERT_NE(conv, nullptr);
        conv->CategoryList()->setCurrentIndex(conv->CategoryList()->findText("Length"));
        conv->FromList()->setCurrentIndex(conv->FromList()->findText("kilometre (km)"));
        conv->ToList()->setCurrentIndex(conv->ToList()->findText("metre (m)"));
        QTest::keyClick(conv, Qt::Key_Return);
    });
    convert->click();
    EXPECT_TRUE(guard->errors.isEmpty()) << guard->errors.join('|').toStdString();
    EXPECT_EQ(panel->Work().vars.Get(tk::kT), 2000);
    EXPECT_EQ(Result(), "2000");
    EXPECT_TRUE(panel->ResultFlashing());
}

// Reference data is loaded here so the menu can be checked entry by entry. The menu fills after
// the window is shown, so the test polls for up to 2000 ms.
TEST_F(DialogWindowTest, TheConstantsMenuIsFilledAtTheFirstShowingAndPutsTheValueIntoT) {
    MessageList sink;
    const ConstantTable table = LoadConstants(ReferenceFilePath(kConstantsFileName), sink);
    ASSERT_FALSE(table.Entries().empty()) << "the constants file is copied beside the tests";
    QMenu* menu = panel->ConstantsMenu();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->actions().isEmpty(); }, 2000));
    ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(table.Entries().size()));
    EXPECT_EQ(menu->actions().front()->text(), EngineToDisplay(table.Entries().front().name));

    Type("1+1");
    // Triggering the second entry stores its value in T and makes T the result variable. The "1+1"
    // being typed stays on the line.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(LineText(), "1+1");  // not inserted into the line
    EXPECT_EQ(panel->Work().vars.Get(tk::kT), table.Entries().at(1).value);
    EXPECT_EQ(panel->Work().calc.ResultVariable(), tk::kT);
    EXPECT_FALSE(Result().isEmpty());
    // Shown again: the menu is not filled twice.
    panel->hide();
    // Hiding and showing again must not add a second set of actions.
    panel->show();
    QTest::qWait(20);
    EXPECT_EQ(menu->actions().size(), static_cast<qsizetype>(table.Entries().size()));
}

// Accepting preferences from the window applies them to it right away. Layout index 0 gives
// Advanced, and the cleared xMenuBar gives full == false. The window's own settingsChanged fires
// once.
TEST_F(DialogWindowTest, PreferencesApplyAtOnceAndAreAnnounced) {
    QSignalSpy changed(panel.get(), &TCalPanel::settingsChanged);
    guard->SetOther([](QDialog& dialog) {
        auto* prefs = qobject_cast<TSetPanel*>(&dialog);
        ASSERT_NE(prefs, nullptr);
        prefs->LayoutList()->setCurrentIndex(0);
        prefs->HintList()->setCurrentIndex(0);
        CheckOf(dialog, "xMenuBar")->setChecked(false);
        CheckOf(dialog, "xScroll")->setChecked(true);
        CheckOf(dialog, "xUseTray")->setChecked(false);
        ButtonOf(dialog, "xOK")->click();
    });
    panel->OpenPreferences();
    EXPECT_EQ(panel->CurrentLayout(), Layout::Advanced);
    EXPECT_FALSE(panel->Settings().full);
    EXPECT_TRUE(panel->Settings().scroll);
    EXPECT_EQ(panel->ProgramSettings().hints, 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(panel->ProgramSettings().useTray);

    // No hints: the tool tip of a control does not show.
    QWidget* control = panel->ResultPanel();
    // A synthetic tool tip event at a point inside the result panel. With hints 0 no tip appears.
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(control, &tip);
    EXPECT_FALSE(QToolTip::isVisible());

    // Scrolling now follows an evaluation.
    Type("3");
    Key(Qt::Key_Return);
    // With scroll on, evaluating "3" moves the current line from 1 to 2.
    EXPECT_EQ(panel->Model().CurrentLine(), 2);
}

}  // namespace
}  // namespace qc::test
