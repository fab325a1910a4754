// The window's start-up fonts, the product web page, loading a status file
// out of sight, and help asked for from dialogs.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <fstream>
#include <functional>

#include "ui/Qc_about.h"
#include "ui/Qc_fonts.h"
#include "ui/qc_fonts_qt.h"
#include "ui/qc_help_qt.h"
#include "ui/qc_webpage_qt.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

// Builds the one-entry help folder list from the test data folder, three levels up and then into
// share/help; cleanPath folds the ".." steps so the path compares and prints plainly.
// EveryHelpPageShowsInTheHelpWindow lists its pages from front().
QStringList ShippedHelp() {
    return {QDir::cleanPath(QStringLiteral(QC_TEST_DATA_DIR "/../../../share/help"))};
}

// Runs what is queued, including a modal error window the guard answers.
void Settle() {
    // Each pass runs only what is already queued, so a second or third pass is needed for work
    // posted by an earlier one, such as the guard's zero-delay answer to an error window its timer
    // found.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// ---- Fonts ----------------------------------------------------------------------

class ProgramFontsTest : public ::testing::Test {
  protected:
    // The application must exist before any font database or substitution call is made.
    ProgramFontsTest() { EnsureQtApplication(); }
    // Other tests draw with the faces as the toolkit's own families serve them.
    ~ProgramFontsTest() override { InstallProgramFonts(QFontDatabase::families()); }
};

TEST_F(ProgramFontsTest, FacesAreMappedToTheInstalledFamiliesAndMissingOnesReported) {
    // The toolkit keeps substitutes in lower case.
    EXPECT_TRUE(InstallProgramFonts(QStringList{"DejaVu Sans", "Liberation Mono"}));
    // "QNC-T11" and "Courier New" both land on the mono family given, and "QNC-P08" on the sans
    // family; true means every face found a match.
    EXPECT_EQ(QFont::substitute("QNC-T11"), "liberation mono");
    EXPECT_EQ(QFont::substitute("QNC-P08"), "dejavu sans");
    EXPECT_EQ(QFont::substitute("Courier New"), "liberation mono");

    // A second call replaces the mapping rather than adding to it.
    EXPECT_FALSE(InstallProgramFonts(QStringList{"DejaVu Sans Mono"}));
    // With only a mono family offered, the call returns false, "QNC-T11" keeps just the new
    // family, and the earlier "QNC-P08" mapping is gone rather than kept.
    EXPECT_EQ(QFont::substitutes("QNC-T11"), QStringList{"dejavu sans mono"});
    EXPECT_TRUE(QFont::substitutes("QNC-P08").isEmpty());
}

// Neither folder should add a family, so the result must equal the completeness already planned
// from the families installed now.
TEST_F(ProgramFontsTest, AFontFolderThatIsMissingOrHoldsNoFontsLoadsNothing) {
    QTemporaryDir folder;
    // A file with a font-like name but no font data, so the folder is not empty yet holds no
    // usable face.
    std::ofstream(QFile::encodeName(folder.filePath("qnc-t11.fon")).toStdString()) << "not a font";
    // PlanProgramFonts takes standard strings, so the lambda copies the toolkit's family list into
    // a vector and is called at once.
    const bool installedComplete = PlanProgramFonts([] {
                                       std::vector<std::string> families;
                                       for (const QString& f : QFontDatabase::families())
                                           families.push_back(f.toStdString());
                                       return families;
                                   }())
                                       .complete;
    EXPECT_EQ(InstallProgramFonts(folder.path()), installedComplete);
    EXPECT_EQ(InstallProgramFonts(folder.filePath("absent")), installedComplete);
}

TEST(FontError, IsShownOnceAtTheFirstShowingOnlyWhenFacesAreMissing) {
    // Each round builds its own guard, message windows and panel, so the error count of one round
    // cannot reach the other.
    for (const bool missing : {true, false}) {
        EnsureQtApplication();
        ModalGuard guard;
        MessageWindows windows{QStringList{}};
        TCalPanel panel(windows);
        WindowSettings quiet;
        // Warnings and sound are off so the font error is the only dialog the guard can record.
        quiet.warnings = false;
        quiet.sound = false;
        panel.ApplySettings(quiet);
        panel.SetFontError(missing);
        panel.show();
        if (missing) {
            // The error window opens after show() returns, so the test waits for the guard to
            // record it before going on.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !guard.errors.isEmpty(); }));
        }
        Settle();
        // Hiding and showing again must not raise the error a second time; the list must still
        // hold exactly one text.
        panel.hide();
        panel.show();
        Settle();
        EXPECT_EQ(guard.errors, missing ? QStringList{kFontError} : QStringList{}) << missing;
    }
}

// ---- Web page -------------------------------------------------------------------

TEST_F(WindowTest, TheWebPageOpensTheProductPageOrReportsThatNoBrowserStarted) {
    // Items are matched by their full text, ampersand mnemonic included.
    QAction* item = Item(*panel->HelpMenu(), "Quanticore &Web page");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    for (const bool started : {true, false}) {
        QList<QUrl> opened;
        // The opener records each address it is given and returns started as the launch result.
        panel->SetUrlOpener([&](const QUrl& url) {
            opened << url;
            return started;
        });
        item->trigger();
        Settle();
        EXPECT_EQ(opened, QList<QUrl>{QUrl(QString::fromLatin1(kProductPageUrl))});
        EXPECT_TRUE(opened.front().isValid());
        EXPECT_EQ(opened.front().scheme(), "https");
        // Errors are not cleared between rounds: the first round adds none and the second adds
        // one, so both comparisons hold.
        EXPECT_EQ(guard->errors, started ? QStringList{} : QStringList{kBrowserLaunchError});
    }
    // With no opener set, the item still reports the launch error.
    panel->SetUrlOpener({});
    // The second loop round left one error, which would otherwise be counted here too.
    guard->errors.clear();
    item->trigger();
    EXPECT_EQ(guard->errors, QStringList{kBrowserLaunchError});
}

// ---- Loading a status file ------------------------------------------------------

// Records the window's minimized state at every change of it.
class StateLog : public QObject {
  public:
    // The filter is removed in the destructor, so a log made inside a loop round stops watching
    // once that round ends while the panel lives on.
    explicit StateLog(QWidget& window) : window_(window) { window.installEventFilter(this); }
    ~StateLog() override { window_.removeEventFilter(this); }
    QList<bool> minimized;
    QList<bool> loadedWhenRestored;  // line 1 already read at each restore
    std::function<bool()> loaded;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::WindowStateChange) {
            minimized << window_.isMinimized();
            // The probe runs only on a restore, giving one entry for each time the window comes
            // back.
            if (!window_.isMinimized() && loaded) loadedWhenRestored << loaded();
        }
        // Returning false lets the window handle the state change as usual.
        return false;
    }

  private:
    QWidget& window_;
};

class LoadingWindow : public WindowTest {
  protected:
    // Binary mode keeps the "\r\n" line ends exactly as written; the file lives in the fixture's
    // temporary folder.
    std::string Write(const char* name, const std::string& text) {
        const std::string path = QFile::encodeName(folder.filePath(name)).toStdString();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    QTemporaryDir folder;
};

TEST_F(LoadingWindow, AShownWindowIsMinimizedWhileLoadingAndRestoredAfterEvenOnFailure) {
    struct Case {
        const char* name;
        std::string text;
        bool fails;
    };
    const Case cases[] = {
        // Each file changes the layout, which hides and shows the window.
        {"good.qnc", "[MainPanel]\r\nLayout=0\r\n[Calculator]\r\nEx1=A:1+1\r\n", false},
        // A linear algebra size out of range stops the reading after line 1.
        {"bad.qnc", "[MainPanel]\r\nLayout=2\r\n[Calculator]\r\nEx1=A:1+1\r\n[LinAlg]\r\nN=99\r\n",
         true},
    };
    // Both files set a layout, so the panel starts from Basic to make the change happen.
    panel->SetLayout(Layout::Basic);
    for (const Case& c : cases) {
        // "old" makes sure that reading "1+1" afterwards comes from the file.
        Line().SetEngineText("old");
        StateLog log(*panel);
        log.loaded = [this] { return LineText() == "1+1"; };
        EXPECT_EQ(panel->LoadStatusFile(Write(c.name, c.text)), !c.fails) << c.name;
        Settle();
        // Exactly one minimize and one restore, for a failing file as well as a good one.
        EXPECT_EQ(log.minimized, (QList<bool>{true, false})) << c.name;
        EXPECT_EQ(log.loadedWhenRestored, QList<bool>{true}) << c.name;
        EXPECT_TRUE(panel->isVisible());
        EXPECT_FALSE(panel->isMinimized());
        EXPECT_EQ(LineText(), "1+1");
        // Only the failing file shows one error window.
        EXPECT_EQ(guard->errors.size(), c.fails ? 1 : 0) << c.name;
        guard->errors.clear();
    }
}

TEST_F(LoadingWindow, AHiddenWindowLoadsWithoutBeingMinimizedOrShown) {
    panel->hide();
    StateLog log(*panel);
    // "B:2" is read even though the window stays hidden, and no state change is logged.
    EXPECT_TRUE(panel->LoadStatusFile(Write("start.qnc", "[Calculator]\r\nEx1=B:2\r\n")));
    EXPECT_TRUE(log.minimized.isEmpty());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(LineText(), "2");
}

// ---- Help from dialogs ----------------------------------------------------------

TEST_F(WindowTest, HelpAskedForFromAModalDialogBelongsToItUntilAskedForAgain) {
    panel->SetHelpFolders(ShippedHelp());
    QDialog dialog(panel.get());
    // Application modality makes the dialog the active modal widget that help must attach to.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    panel->ShowHelp("User functions");
    THelpWindow* help = panel->HelpWindow();
    ASSERT_NE(help, nullptr);
    // The topic's space comes back as an underscore.
    EXPECT_EQ(help->CurrentTopic(), "User_functions");
    // Parented to the dialog, the help window stays usable while the dialog blocks the rest.
    EXPECT_EQ(help->parentWidget(), &dialog);
    EXPECT_TRUE(help->isVisible());

    dialog.hide();
    EXPECT_TRUE(help->isVisible());  // still there to read
    // The next request moves the same help window back under the panel rather than making a new
    // one.
    panel->ShowHelp(QString::fromLatin1(kMainWindowTopic));
    EXPECT_EQ(help->parentWidget(), panel.get());
    EXPECT_EQ(help->CurrentTopic(), kMainWindowTopic);
    EXPECT_EQ(panel->HelpWindow(), help);
}

TEST_F(WindowTest, F1InTheAboutBoxOpensTheCredits) {
    panel->SetHelpFolders(ShippedHelp());
    // F1 goes to the About box itself, not to the panel.
    QTest::keyClick(&windows->About(), Qt::Key_F1);
    ASSERT_NE(panel->HelpWindow(), nullptr);
    EXPECT_EQ(panel->HelpWindow()->CurrentTopic(), kCreditsTopic);
    EXPECT_TRUE(panel->HelpWindow()->Browser()->toPlainText().contains("Quanticore"));
}

// Every shipped page opens in the help window with its title as heading.
// With QC_SCREENSHOT_DIR set, a picture of each is written there.
TEST_F(WindowTest, EveryHelpPageShowsInTheHelpWindow) {
    panel->SetHelpFolders(ShippedHelp());
    const QString pictures = qEnvironmentVariable("QC_SCREENSHOT_DIR");
    if (!pictures.isEmpty()) QDir().mkpath(pictures);
    const QStringList pages =
        QDir(ShippedHelp().front()).entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());
    for (const QString& page : pages) {
        // The topic is the file name without ".html".
        const QString topic = QFileInfo(page).completeBaseName();
        panel->ShowHelp(topic);
        THelpWindow* help = panel->HelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->CurrentTopic(), topic);
        const QString title = help->Browser()->documentTitle();
        EXPECT_FALSE(title.isEmpty()) << page.toStdString();
        // Plain text starting with the title shows the page leads with it as its heading.
        EXPECT_TRUE(help->Browser()->toPlainText().startsWith(title)) << page.toStdString();
        if (!pictures.isEmpty())
            help->grab().save(QDir(pictures).filePath(QStringLiteral("help-") + topic + ".png"));
    }
}

}  // namespace
}  // namespace qc::test
