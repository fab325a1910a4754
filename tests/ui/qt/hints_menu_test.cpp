// The preferences that change how the program looks rather than what it
// computes: the three hint modes and the program's own menu bar.
#include <QFile>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolTip>
#include <filesystem>
#include <fstream>

#include "ui/Qc_Settp.h"
#include "ui/qc_balloon_qt.h"
#include "ui/qc_deferred_icon_qt.h"
#include "ui/qc_desktop_qt.h"
#include "ui/qc_widgets_qt.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

class LookTest : public WindowTest {
  protected:
    // The font is captured before any test body runs, so it is the one in force before the test
    // changed it.
    LookTest() : applicationFont_(QApplication::font()) {}
    ~LookTest() override {
        // Tests change the application font and can leave a hint showing, so the destructor puts
        // the font back and hides the tooltip so that neither carries into the next test.
        QToolTip::hideText();
        QApplication::setFont(applicationFont_);
    }

    // The hint the user would get by resting the mouse on a control.
    static void RestMouseOn(QWidget& control) {
        // The centre of the control in its own coordinates, which the event also carries mapped to
        // screen coordinates.
        const QPoint local(control.width() / 2, control.height() / 2);
        QHelpEvent help(QEvent::ToolTip, local, control.mapToGlobal(local));
        // sendEvent delivers synchronously, so whatever hint the current mode produces already
        // exists when this returns and no wait is needed.
        QApplication::sendEvent(&control, &help);
    }
    static TBalloonHint& Balloon() {
        // The balloon is looked up among the top-level windows and is expected to exist in every
        // mode; a throw makes the test fail rather than dereference nothing, and "not shown" is
        // read as Control() being null.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* balloon = qobject_cast<TBalloonHint*>(window)) return *balloon;
        }
        throw std::logic_error("no balloon");
    }
    // Changes only the hint mode through the fixture's Settings hook, leaving the other window
    // settings as they are.
    void Hints(int hints) {
        Settings([hints](WindowSettings& settings) { settings.hints = hints; });
    }

  private:
    QFont applicationFont_;
};

TEST_F(LookTest, EachHintModeShowsHintsItsOwnWay) {
    QWidget& result = *panel->ResultPanel();

    // In mode 2 the balloon attaches to the control and shows that control's own tooltip text.
    Hints(2);
    RestMouseOn(result);
    EXPECT_EQ(Balloon().Control(), &result);
    EXPECT_EQ(Balloon().Text(), result.toolTip());
    // A key closes the balloon.
    Key(Qt::Key_Left);
    EXPECT_EQ(Balloon().Control(), nullptr);

    // In mode 1 the balloon stays detached and the toolkit tooltip shows the same text; hiding it
    // afterwards keeps its text from satisfying or spoiling the mode 0 check.
    Hints(1);
    RestMouseOn(result);
    EXPECT_EQ(Balloon().Control(), nullptr);
    EXPECT_EQ(QToolTip::text(), result.toolTip());
    QToolTip::hideText();

    Hints(0);
    QWidget& format = *panel->FormatButton();
    RestMouseOn(format);
    EXPECT_EQ(Balloon().Control(), nullptr);
    // In mode 0 neither the balloon nor the format button's tooltip text may appear.
    EXPECT_NE(QToolTip::text(), format.toolTip());
}

TEST_F(LookTest, HintsWaitTheProgramsPauseInTheToolkitsOwnStyle) {
    const QString styleName = QApplication::style()->name();
    // The pause is installed as the style's tooltip wake-up delay, and the style in force becomes
    // a proxy whose base keeps the name captured before the call.
    SetHintPause(kHintPauseMilliseconds);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay),
              kHintPauseMilliseconds);
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name(), styleName);
}

// The style hands out its standard icons unread; they are the toolkit's own
// when drawn.
TEST_F(LookTest, StandardIconsAreTheToolkitsOwnWhenDrawn) {
    SetHintPause(kHintPauseMilliseconds);
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton,
                             QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton}) {
        const QIcon icon = QApplication::style()->standardIcon(which);
        EXPECT_FALSE(icon.isNull()) << which;
        // Each standard icon is compared by its rendered 16-pixel image against the base style's
        // icon, since the proxy returns the icon without reading it.
        EXPECT_EQ(icon.pixmap(16).toImage(),
                  proxy->baseStyle()->standardIcon(which).pixmap(16).toImage())
            << which;
    }
}

TEST(DeferredIconTest, IsMadeOnceAtTheFirstUse) {
    EnsureQtApplication();
    int made = 0;
    // The factory counts its calls, so the test can see when the icon is actually built.
    const QIcon icon = DeferredIcon([&made] {
        ++made;
        QPixmap square(32, 32);
        square.fill(Qt::red);
        return QIcon(square);
    });
    const QIcon copy = icon;
    EXPECT_FALSE(copy.isNull());
    // Copying the icon and asking isNull must not call the factory.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(copy.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // After the first pixmap request the icon has been made once: red at the centre, and a 64x64
    // request reports the made icon's 32x32 size; the count stays 1, so the original and the copy
    // share one made icon.
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(32, 32));
    EXPECT_EQ(made, 1);
}

TEST_F(LookTest, PreferencesChangeHintsAndFontForGood) {
    // The test starts at size 8, so the later change to 11 is visible in the application font.
    Settings([](WindowSettings& settings) {
        settings.proportional = "QNC-P08";
        settings.propSize = 8;
    });
    // Starts from the panel's current settings so that only hints and font size differ from what
    // is already in force.
    qc::Settings chosen = panel->ProgramSettings();
    chosen.hints = 0;
    chosen.proportional = "QNC-P08";
    chosen.propSize = 11;
    panel->ApplyProgramSettings(chosen, panel->CurrentLayout());
    // What is saved at the end is what the dialog chose.
    EXPECT_EQ(panel->Settings().hints, 0);
    EXPECT_EQ(panel->Settings().propSize, 11);
    EXPECT_EQ(QApplication::font().pointSize(), 11);
    RestMouseOn(*panel->ResultPanel());
    // Hints set to 0 take effect at once, so resting on the result panel attaches no balloon.
    EXPECT_EQ(Balloon().Control(), nullptr);
}

TEST_F(LookTest, TheOwnMenuBarTakesTheProportionalFontAndTheOtherTheDesktops) {
    Settings([](WindowSettings& settings) {
        settings.proportional = "QNC-P08";
        settings.propSize = 11;
        settings.ownMainMenu = true;
    });
    // With the program's own menu bar, the bar follows the application font, which carries the
    // proportional size 11.
    EXPECT_EQ(panel->menuBar()->font(), QApplication::font());
    EXPECT_EQ(panel->menuBar()->font().pointSize(), 11);
    Settings([](WindowSettings& settings) { settings.ownMainMenu = false; });
    // Without it, the bar takes the desktop's general system font instead.
    EXPECT_EQ(panel->menuBar()->font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

TEST_F(LookTest, TheSettingsFileGivesTheHintModeAndKeepsWhatThePreferencesChose) {
    // The temporary folder, and every path built from it, is removed when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Folders folders;
    folders.program = QFile::encodeName(folder.path()).toStdString();
    folders.settingsFile = folders.program + "/quanticore.ini";
    folders.data = folders.program + "/data";
    folders.defaultStatus = folders.data + "/quorix.qnc";
    std::filesystem::create_directories(folders.data);
    // The file is written before LoadSettings reads it; it selects hint mode 1 and turns the own
    // menu bar off.
    std::ofstream(folders.settingsFile) << "[Settings]\nHints=1\nWarnings=0\nOwnMainMenu=0\n";

    DesktopSession session(*panel, *windows, folders, LoadSettings(folders));
    session.Start();
    EXPECT_EQ(panel->Settings().hints, 1);
    EXPECT_FALSE(panel->Settings().ownMainMenu);
    RestMouseOn(*panel->ResultPanel());
    EXPECT_EQ(Balloon().Control(), nullptr);

    qc::Settings chosen = session.CurrentSettings();
    chosen.hints = 2;
    chosen.useTray = false;
    panel->ApplyProgramSettings(chosen, panel->CurrentLayout());
    // Closing the panel is what writes the settings file, so the test stops if the close is
    // refused.
    ASSERT_TRUE(panel->close());
    const qc::Settings saved = LoadSettings(folders.settingsFile);
    EXPECT_EQ(saved.hints, 2);
    EXPECT_FALSE(saved.useTray);
    // The saved file keeps what the dialog chose (hints 2, tray off) and also the menu-bar choice
    // that came from the file.
    EXPECT_FALSE(saved.ownMainMenu);
}

}  // namespace
}  // namespace qc::test
