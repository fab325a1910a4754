// The calculator window with its files: status and user-function files from
// the File menu, "Clear all", help, and the program's start and end.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>

#include "ui/Qc_VarPages.h"
#include "ui/Qc_init.h"
#include "ui/qc_desktop_qt.h"
#include "ui/qc_help_qt.h"
#include "ui/qc_signals_qt.h"
#include "ui/qc_widgets_qt.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

// The variable that results show as W: evaluating into it puts "=W" in the output panel.
constexpr int kW = tk::kVarA + 19;

using CalcWindow = WindowTest;

// Writes the bytes as given, truncating any existing file. The path goes through QFile::encodeName
// so it matches the local file system.
void WriteText(const QString& path, const std::string& text) {
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary | std::ios::trunc);
    out << text;
}

// A window whose file dialogs are answered with the name `answer` holds, in
// a folder of its own.
class FileWindow : public WindowTest {
  protected:
    // The data folder is the test's temporary folder. The file chooser records every request and
    // answers with the file named by `answer` inside that folder, or with std::nullopt, as a
    // cancelled dialog, when `answer` is empty.
    FileWindow() {
        panel->SetDataFolder(QFile::encodeName(folder.path()).toStdString());
        panel->SetFileChooser([this](const FileRequest& request) -> std::optional<QString> {
            requests.push_back(request);
            if (answer.isEmpty()) return std::nullopt;
            return folder.filePath(answer);
        });
    }

    // Finds the File menu item by its text and triggers it. The ASSERT_NE returns only from this
    // helper, and the message names the missing item.
    void Run(const QString& menuItem) {
        QAction* action = Item(*panel->FileMenu(), menuItem);
        ASSERT_NE(action, nullptr) << menuItem.toStdString();
        action->trigger();
    }
    bool Exists(const QString& name) const { return QFile::exists(folder.filePath(name)); }

    // QTemporaryDir removes the folder and its files when the fixture is destroyed.
    QTemporaryDir folder;
    QString answer;
    std::vector<FileRequest> requests;
};

TEST_F(FileWindow, SavedStatusLoadsBackLinesVariablesAndLayout) {
    ASSERT_TRUE(folder.isValid());
    Type("2*3");
    panel->EvaluateLine(kW);
    panel->GoToLine(5);
    Type("1/8");
    Key(Qt::Key_Return);
    panel->SetLayout(Layout::Advanced);

    answer = "mine";  // the extension is added
    Run("&Save status...");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].title, "Save Quanticore Status");
    EXPECT_EQ(requests[0].filter, "Quanticore Status Files|*.qnc");
    EXPECT_EQ(requests[0].fileName, "*.qnc");
    // The save dialog opens in the data folder set by the constructor.
    EXPECT_EQ(requests[0].folder, folder.path());
    ASSERT_TRUE(Exists("mine.qnc"));
    EXPECT_TRUE(guard->questions.isEmpty());

    Run("&Clear all");  // warnings are off: no question
    EXPECT_TRUE(guard->questions.isEmpty());
    EXPECT_EQ(LineText(), "");
    EXPECT_EQ(panel->LineNumberPanel()->text(), "1");
    EXPECT_FALSE(panel->Work().vars.IsDefined(kW));
    EXPECT_EQ(Result(), "");
    // The layout is changed to Minimal before the load, so the Advanced layout seen afterwards
    // must come from the file.
    panel->SetLayout(Layout::Minimal);

    answer = "mine.qnc";
    Run("&Load status...");
    EXPECT_EQ(requests.back().title, "Load Quanticore Status");
    EXPECT_FALSE(requests.back().save);
    EXPECT_EQ(panel->LineNumberPanel()->text(), "5");
    EXPECT_EQ(LineText(), "1/8");
    EXPECT_EQ(panel->Work().vars.Get(kW), 6);
    // The variables list shows what was loaded.
    const QListWidget& variables = *panel->VarPages()->List(VarGroup::Variables);
    QStringList rows;
    for (int i = 0; i < variables.count(); ++i)
        rows << variables.item(i)->text();
    EXPECT_EQ(rows, (QStringList{"W=6.000000000000000", "t=0.125000000000000"}));
    EXPECT_EQ(Result(), "0.125");
    EXPECT_EQ(panel->CurrentLayout(), Layout::Advanced);
    EXPECT_TRUE(panel->OperationsBook()->isVisible());
    panel->GoToLine(1);
    EXPECT_EQ(LineText(), "2" + kTimes + "3");
    EXPECT_EQ(panel->OutputPanel()->text(), "=W");
    EXPECT_TRUE(guard->errors.isEmpty());
}

TEST_F(FileWindow, SavingOverAFileAsksFirstAndCancelKeepsIt) {
    // The existing file has a [Keep] section, so the test can tell whether it was overwritten.
    WriteText(folder.filePath("old.qnc"), "[Keep]\nA=1\n");
    answer = "old.qnc";
    // "Cancel" to the overwrite question leaves the file as it was; "Yes" replaces it, and [Keep]
    // is gone.
    guard->SetAnswer("Cancel");
    Run("&Save status...");
    ASSERT_EQ(guard->questions.size(), 1);
    EXPECT_EQ(guard->questions.front(), "This file already exists.");
    EXPECT_TRUE(
        IniFile(QFile::encodeName(folder.filePath("old.qnc")).toStdString()).SectionExists("Keep"));

    guard->SetAnswer("Yes");
    Run("&Save status...");
    EXPECT_FALSE(
        IniFile(QFile::encodeName(folder.filePath("old.qnc")).toStdString()).SectionExists("Keep"));
}

TEST_F(FileWindow, LoadingAFileThatIsNotThereShowsTheMessage) {
    Type("5");
    Key(Qt::Key_Return);
    answer = "none.qnc";
    // Both missing files give the same message, and the result panel keeps the 5.
    Run("&Load status...");
    answer = "none.fun";
    Run("Load &user functions...");
    EXPECT_EQ(guard->errors, QStringList({"File does not exist", "File does not exist"}));
    EXPECT_EQ(Result(), "5");
    answer.clear();  // a cancelled dialog does nothing
    Run("&Load status...");
    EXPECT_EQ(guard->errors.size(), 2);
}

TEST_F(FileWindow, UserFunctionsGoToTheirOwnFileAndComeBack) {
    CalcState& calc = panel->Work().calc;
    // User function 1 is given the name "fsq" and the description "square".
    calc.NameUserFunction(1, "fsq", "square");
    Type("t^2");
    // The typed "t^2" is synced before function 1 is defined, so the definition is made after the
    // calculator has the line.
    panel->SyncLineIn();
    calc.DefineUserFunction(1);
    ASSERT_EQ(calc.UserFunction(1).name, "fsq");

    // "funcs" has no extension, so the saved file is "funcs.fun".
    answer = "funcs";
    Run("Save user &functions...");
    EXPECT_EQ(requests.back().title, "Save User Functions");
    EXPECT_EQ(requests.back().filter, "Quanticore Function Files|*.fun");
    ASSERT_TRUE(Exists("funcs.fun"));

    // Reset empties the function's name, so the name and description seen after the load must come
    // from the file.
    calc.Reset();
    ASSERT_TRUE(calc.UserFunction(1).name.empty());
    answer = "funcs.fun";
    Run("Load &user functions...");
    EXPECT_EQ(requests.back().title, "Load User Functions");
    EXPECT_EQ(calc.UserFunction(1).name, "fsq");
    EXPECT_EQ(calc.UserFunction(1).description, "square");
    EXPECT_TRUE(guard->errors.isEmpty());
}

TEST_F(FileWindow, ClearAllAsksWithWarningsOnAndOnlyYesClears) {
    // With warnings on, "Clear all" asks first; "No" leaves W and the line untouched.
    Settings([](WindowSettings& s) { s.warnings = true; });
    Type("4");
    panel->EvaluateLine(kW);
    guard->SetAnswer("No");
    Run("&Clear all");
    ASSERT_EQ(guard->questions.size(), 1);
    EXPECT_EQ(guard->questions.front(),
              "This will clear all variables, expressions and user functions,");
    EXPECT_TRUE(panel->Work().vars.IsDefined(kW));
    EXPECT_EQ(LineText(), "4");

    guard->SetAnswer("Yes");
    Run("&Clear all");
    EXPECT_EQ(guard->questions.size(), 2);
    EXPECT_FALSE(panel->Work().vars.IsDefined(kW));
    EXPECT_EQ(LineText(), "");
    EXPECT_EQ(Result(), "");
    // With no result left, the Format button is disabled again.
    EXPECT_FALSE(panel->FormatButton()->isEnabled());
}

// The help pages as they ship with the program.
QStringList HelpFolders() {
    // The help folder lies three levels above the test data folder, under share/help; cleanPath
    // removes the ".." parts.
    return {QDir::cleanPath(QStringLiteral(QC_TEST_DATA_DIR "/../../../share/help"))};
}

TEST_F(CalcWindow, F1OpensHelpAtTheMainWindowTopicAndTheMenuAtWelcome) {
    panel->SetHelpFolders(HelpFolders());
    // The help window does not exist until help is first asked for. F1 creates it at the main
    // window's topic.
    EXPECT_EQ(panel->HelpWindow(), nullptr);
    Key(Qt::Key_F1);
    THelpWindow* help = panel->HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->CurrentTopic(), "Main_window");
    EXPECT_TRUE(help->Browser()->toPlainText().contains("Keyboard"));

    QAction* item = Item(*panel->HelpMenu(), "&Help");
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(help->CurrentTopic(), "Welcome");
    // An unknown topic leaves the current page in place, and the same help window object is reused
    // throughout.
    help->ShowTopic("No_such_topic");
    EXPECT_EQ(help->CurrentTopic(), "Welcome");
    EXPECT_EQ(panel->HelpWindow(), help);
}

TEST_F(CalcWindow, WithoutHelpPagesTheHelpWindowSaysWhereItLooked) {
    // When no help pages are found, the browser's text names the folder it searched.
    panel->SetHelpFolders({QStringLiteral("/nonexistent/help")});
    Key(Qt::Key_F1);
    ASSERT_NE(panel->HelpWindow(), nullptr);
    EXPECT_TRUE(panel->HelpWindow()->Browser()->toPlainText().contains("/nonexistent/help"));
}

// The program's folders in a temporary folder.
class StartUp : public WindowTest {
  protected:
    // The settings file sits at the root of a temporary folder, and the default status file sits
    // in a "data" subfolder. That subfolder is created so that saves at the end of a session can
    // succeed.
    StartUp() {
        const std::string root = QFile::encodeName(folder.path()).toStdString();
        folders.program = root;
        folders.settingsFile = root + "/quanticore.ini";
        folders.data = root + "/data";
        folders.defaultStatus = folders.data + "/quorix.qnc";
        std::filesystem::create_directories(folders.data);
    }
    // The settings set the program's proportional font for every window.
    ~StartUp() override { QApplication::setFont(font_); }

    QTemporaryDir folder;
    Folders folders;

  private:
    QFont font_ = QApplication::font();
};

TEST_F(StartUp, SettingsAndTheDefaultStatusAreAppliedAndBothWrittenAtTheEnd) {
    // These settings turn Full off and Scroll on, with warnings off, so closing saves without
    // asking.
    WriteText(QString::fromStdString(folders.settingsFile),
              "[Settings]\nFull=0\nScroll=1\nWarnings=0\n[Fonts]\nThickMono=0\n");
    WriteText(QString::fromStdString(folders.defaultStatus),
              "[MainPanel]\nLayout=0\n[Calculator]\nCurrentLine=3\nEx3=W:1+2\n");
    DesktopSession session(*panel, *windows, folders, LoadSettings(folders));
    session.Start();
    EXPECT_EQ(panel->CurrentLayout(), Layout::Advanced);
    EXPECT_FALSE(panel->Settings().full);
    EXPECT_TRUE(panel->Settings().scroll);
    EXPECT_FALSE(panel->Settings().thickMono);
    EXPECT_EQ(panel->LineNumberPanel()->text(), "3");
    EXPECT_EQ(LineText(), "1+2");
    EXPECT_EQ(panel->OutputPanel()->text(), "=W");

    Key(Qt::Key_Return);  // scrolls to line 4
    Type("9");
    ASSERT_TRUE(panel->close());  // warnings off: saved without a question
    EXPECT_TRUE(guard->questions.isEmpty());

    const IniFile status(folders.defaultStatus);
    EXPECT_EQ(status.ReadString("Calculator", "Ex4", ""), "t:9");
    EXPECT_EQ(status.ReadInteger("MainPanel", "Layout", -1), 0);
    const IniFile settings(folders.settingsFile);
    // The settings file is written at the end as well. It gains a Diagnostics entry, keeps Full
    // off, and does not gain a FarEast entry.
    EXPECT_TRUE(settings.KeyExists("Diagnostics", "BadFPU"));
    EXPECT_EQ(settings.ReadString("Quanticore", "Version", ""), "2.50");
    EXPECT_FALSE(LoadSettings(folders.settingsFile).full);
    EXPECT_FALSE(settings.KeyExists("Language", "FarEast"));
}

TEST_F(StartUp, AMissingStatusFileGivesAnEmptyCalculatorAndADamagedOneIsReported) {
    // With no status file and default settings, the calculator starts with an empty line in the
    // Basic layout and reports no error.
    DesktopSession empty(*panel, *windows, folders, qc::Settings{});
    empty.Start();
    EXPECT_TRUE(guard->errors.isEmpty());
    EXPECT_EQ(LineText(), "");
    EXPECT_EQ(panel->CurrentLayout(), Layout::Basic);

    // A linear algebra size out of range stops the reading; what came
    // before it stays.
    WriteText(QString::fromStdString(folders.defaultStatus),
              "[Calculator]\nEx1=A:7\n[LinAlg]\nN=99\n");
    DesktopSession damaged(*panel, *windows, folders, qc::Settings{});
    damaged.Start();
    ASSERT_EQ(guard->errors.size(), 1);
    EXPECT_EQ(guard->errors.front(), "Illegal size of matrices and vectors");
    EXPECT_EQ(LineText(), "7");
    Type("+1");
    Key(Qt::Key_Return);
    EXPECT_EQ(Result(), "A = 8");
}

// ---- The end of the session and failed saves at exit ----------------------------------

qc::Settings WithoutWarnings() {
    qc::Settings settings;
    settings.warnings = false;
    return settings;
}

TEST_F(StartUp, ATerminationSignalSavesTheWorkWithoutAskingAndCloses) {
    qc::Settings settings;
    // Warnings are on, but a termination signal closes the window without asking.
    settings.warnings = true;  // the exit question is not asked all the same
    DesktopSession session(*panel, *windows, folders, settings);
    session.Start();
    TerminationSignals terminations;
    // A termination request ends the session through EndSession, and Watch starts listening for
    // the signal.
    QObject::connect(&terminations, &TerminationSignals::terminationRequested, panel.get(),
                     &TCalPanel::EndSession);
    terminations.Watch();
    Type("6+7");
    Key(Qt::Key_Return);

    // raise returns 0 when the signal was sent. The test then waits until the panel is hidden, and
    // the status and settings files must have been written.
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }));
    EXPECT_TRUE(guard->questions.isEmpty());
    EXPECT_EQ(IniFile(folders.defaultStatus).ReadString("Calculator", "Ex1", ""), "t:6+7");
    EXPECT_TRUE(IniFile(folders.settingsFile).KeyExists("Diagnostics", "BadFPU"));
}

TEST_F(StartUp, AFailedSaveAtExitKeepsTheWindowOpenUntilTheUserDecides) {
    DesktopSession session(*panel, *windows, folders, WithoutWarnings());
    session.Start();
    Type("6+7");
    // Nothing can be written where the data folder was.
    std::filesystem::remove_all(folders.data);
    WriteText(QString::fromStdString(folders.data), "a file");

    // "Cancel" keeps the window open after one write error and one question.
    guard->SetAnswer("Cancel");
    EXPECT_FALSE(panel->close());
    EXPECT_TRUE(panel->isVisible());
    ASSERT_EQ(guard->errors.size(), 1);
    EXPECT_EQ(guard->errors.front().toStdString(), "Error writing " + folders.defaultStatus);
    ASSERT_EQ(guard->questions.size(), 1);
    EXPECT_EQ(guard->questions.front(), "Your work could not be saved.");

    // Trying again fails again and asks again; saving elsewhere closes.
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.qnc"));
    panel->SetFileChooser([&](const FileRequest&) { return std::optional<QString>(elsewhere); });
    guard->SetAnswer("Save elsewhere...");
    EXPECT_TRUE(panel->close());
    EXPECT_EQ(
        IniFile(QFile::encodeName(elsewhere).toStdString()).ReadString("Calculator", "Ex1", ""),
        "t:6+7");

    panel->show();
    guard->SetAnswer("Quit without saving");
    EXPECT_TRUE(panel->close());
    // The third close tries the default file once more, which is the third error, before "Quit
    // without saving" lets it close.
    EXPECT_EQ(guard->errors.size(), 3);
}

}  // namespace
}  // namespace qc::test
