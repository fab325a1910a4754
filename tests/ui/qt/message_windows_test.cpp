/*
 * Tests the message windows (error, question, busy and input box) and the single-instance lock,
 * sounds, artwork and window placement helpers. The fixture builds a ModalGuard before
 * MessageWindows, so every modal dialog a window opens is handed to the guard. The guard records
 * error and question texts and presses a preset answer or runs a preset action on the dialog. Each
 * test calls a window method, then checks what the guard recorded and the state the window left
 * behind. The tests outside the fixture make their own objects and only need the Qt application.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "numeric/D_Error.h"
#include "ui/D_BusBee.h"
#include "ui/Qc_inbox.h"
#include "ui/d_hidwin.h"
#include "ui/d_msgtext.h"
#include "ui/qc_artwork_qt.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_sound_qt.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

class MessageWindowsTest : public ::testing::Test {
  protected:
    // The Qt application must exist before any widget is built. The guard is made before the
    // windows, so the dialogs they open are intercepted from the start.
    MessageWindowsTest() {
        EnsureQtApplication();
        guard = std::make_unique<ModalGuard>();
        InitTokenTable();
        windows = std::make_unique<MessageWindows>(QStringList{});
    }
    // Members are destroyed in reverse order of declaration, which would destroy the windows
    // first. The explicit resets release the guard first and then the windows.
    ~MessageWindowsTest() override {
        guard.reset();
        windows.reset();
    }

    std::unique_ptr<ModalGuard> guard;
    std::unique_ptr<MessageWindows> windows;
};

// After Show_Text returns, the guard has seen and closed the window, so the text can be checked.
TEST_F(MessageWindowsTest, TheErrorWindowShowsTheCutMessageAndAnyKeyClosesIt) {
    windows->Errors().Show_Text(std::string(100, 'x'));
    ASSERT_EQ(guard->errors.size(), 1);
    // 100 characters go in and 64 are recorded, so the shown text is cut to 64 characters.
    EXPECT_EQ(guard->errors.front(), QString(64, QLatin1Char('x')));
    EXPECT_FALSE(windows->Errors().isVisible());
    // A silent abort shows nothing.
    windows->Errors().Display(Abort());
    // The count staying at one shows that Display(Abort()) opened no window.
    EXPECT_EQ(guard->errors.size(), 1);
    windows->Errors().Display(Error("Empty expression line"));
    EXPECT_EQ(guard->errors.back(), "Empty expression line");
}

TEST_F(MessageWindowsTest, TheQuestionWindowShowsUpToEightLinesAndReturnsTheAnswer) {
    // SetAnswer chooses the button the guard presses in the next question. Each '|' in the text
    // starts a new shown line.
    guard->SetAnswer("No");
    EXPECT_EQ(windows->Alerts().Ask("one|two", 2), kAlertNo);
    EXPECT_EQ(windows->Alerts().ShownLines(), (QStringList{"one", "two"}));
    guard->SetAnswer("Cancel");
    // Nine lines are given and only the first eight are shown.
    EXPECT_EQ(windows->Alerts().Ask("1|2|3|4|5|6|7|8|9", 3), kAlertCancel);
    EXPECT_EQ(windows->Alerts().ShownLines().size(), 8);
    guard->SetAnswer("Yes");
    // With 1 as the second argument, the button named "Yes" is labelled "&OK", and pressing it
    // returns kAlertOk.
    EXPECT_EQ(windows->Alerts().Ask("Done", 1), kAlertOk);
    EXPECT_EQ(windows->Alerts().findChild<QPushButton*>("Yes")->text(), "&OK");
}

// A computation that polls until it is interrupted, bounded so that a fault
// cannot hang the test.
void PollUntilAborted(TBusyBee& busy, bool& aborted) {
    // The loop gives up after 20000 ms. If no Abort is thrown, aborted stays false and the test
    // fails instead of hanging.
    QElapsedTimer bound;
    bound.start();
    try {
        while (bound.elapsed() < 20000)
            busy.Poll();
    } catch (const Abort&) {
        aborted = true;
    }
}

TEST_F(MessageWindowsTest, AKeyOnTheBusyWindowAsksAndYesInterruptsTheComputation) {
    TBusyBee& busy = windows->Busy();
    busy.BeginComputation();
    // After two begins and one end, the computation must still be running.
    busy.BeginComputation();  // nested: one end is not enough
    busy.EndComputation(false);
    ASSERT_TRUE(busy.Running());
    // The timer fires only while Poll lets the event loop run. Tying it to busy drops the lambda
    // if busy is destroyed first. No answer is set here, so the guard's default answer is what the
    // test expects to interrupt.
    QTimer::singleShot(150, &busy, [&busy] { QTest::keyClick(&busy, Qt::Key_Space); });
    bool aborted = false;
    PollUntilAborted(busy, aborted);
    EXPECT_TRUE(aborted);
    // Running is false after the abort although one BeginComputation was left unmatched.
    EXPECT_FALSE(busy.Running());
    ASSERT_EQ(guard->questions.size(), 1);
    EXPECT_EQ(guard->questions.front(), "Work in progress.");
}

TEST_F(MessageWindowsTest, AnsweringNoLetsTheComputationGoOn) {
    TBusyBee& busy = windows->Busy();
    guard->SetAnswer("No");
    busy.BeginComputation();
    // A mouse click asks the same question as a key. The answer No must leave the computation
    // running.
    QTimer::singleShot(50, &busy, [&busy] { QTest::mouseClick(&busy, Qt::LeftButton); });
    QElapsedTimer clock;
    clock.start();
    // Polling for 400 ms gives the 50 ms click time to arrive and be answered.
    while (clock.elapsed() < 400)
        busy.Poll();
    EXPECT_TRUE(busy.Running());
    // Exactly one question is recorded: the single click asked once, and no further question came
    // during the remaining polling.
    EXPECT_EQ(guard->questions.size(), 1);
    busy.EndComputation(false);
    EXPECT_FALSE(busy.Running());
}

TEST_F(MessageWindowsTest, AnErrorEndsTheBusyState) {
    // Two nested begins are opened, and one error is enough to clear both.
    windows->Busy().BeginComputation();
    windows->Busy().BeginComputation();
    windows->Errors().Show_Text("Result out of range");
    EXPECT_FALSE(windows->Busy().Running());
}

TEST_F(MessageWindowsTest, TheNumberInputAcceptsAnExpressionAndKeepsAnUnmodifiedValue) {
    TInBox& box = windows->InBox();
    CTVars vars;
    vars.Set(tk::kVarA, 4);
    CalcState calc(vars);
    // With A set to 4, the expression typed next, 2*A+1, evaluates to 9.
    box.SetEnvironment(calc.Env());
    QString typed = "2*A+1";
    guard->SetOther([&typed](QDialog& dialog) {
        auto* edit = dialog.findChild<TExprEdit*>();
        // selectAll makes the typed text replace whatever the edit already holds.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    Real value = 0;
    ASSERT_TRUE(box.FloatInp(value, false, "B ="));
    EXPECT_EQ(value, 9);
    // The edit keeps the engine form of the text, with the '*' typed by the user stored as kTimes.
    EXPECT_EQ(box.Edit().EngineText(), "2" + kTimes + "A+1");

    // OK without editing keeps the old value; OK on an empty edit declines.
    guard->SetOther(
        [](QDialog& dialog) { QTest::keyClick(dialog.findChild<TExprEdit*>(), Qt::Key_Return); });
    value = 1.25L;
    // With the second argument true, OK on the untouched edit returns true and leaves value at
    // 1.25.
    EXPECT_TRUE(box.FloatInp(value, true, "B ="));
    EXPECT_EQ(value, 1.25L);
    typed = "";
    guard->SetOther([](QDialog& dialog) {
        auto* edit = dialog.findChild<TExprEdit*>();
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // The edit is cleared before OK, so FloatInp declines and returns false.
    EXPECT_FALSE(box.FloatInp(value, true, "B ="));
}

TEST_F(MessageWindowsTest, ASyntaxErrorInTheNumberInputKeepsTheBoxOpen) {
    TInBox& box = windows->InBox();
    int attempts = 0;
    // The guard runs this action each time the box is shown. The first time it types the bad text
    // "2+)", and the second time it replaces it with 5.
    guard->SetOther([&attempts](QDialog& dialog) {
        auto* edit = dialog.findChild<TExprEdit*>();
        if (++attempts == 1) {
            QTest::keyClicks(edit, "2+)");
        } else {
            edit->selectAll();
            QTest::keyClicks(edit, "5");
        }
        QTest::keyClick(edit, Qt::Key_Return);
    });
    Real value = 0;
    ASSERT_TRUE(box.FloatInp(value, false, "C ="));
    EXPECT_EQ(value, 5);
    // Two runs of the action show that the box stayed open after the syntax error and was answered
    // again.
    EXPECT_EQ(attempts, 2);
    // The syntax error is reported exactly once.
    ASSERT_EQ(guard->errors.size(), 1);
}

TEST_F(MessageWindowsTest, TheIntegerAndNameInputsFilterTheirKeys) {
    TInBox& box = windows->InBox();
    // The same guard action serves both IntInp calls below.
    guard->SetOther([](QDialog& dialog) {
        auto* edit = dialog.findChild<TExprEdit*>();
        QTest::keyClicks(edit, "-12a");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    long long number = 0;
    // With the last argument false, the minus sign and the letter are refused, so "-12a" reads as
    // 12.
    ASSERT_TRUE(box.IntInp(number, false, "Random seed:", false));
    EXPECT_EQ(number, 12);
    // With the last argument true, the sign is kept, so the result is -12.
    ASSERT_TRUE(box.IntInp(number, false, "n =", true));
    EXPECT_EQ(number, -12);

    guard->SetOther([](QDialog& dialog) {
        auto* edit = dialog.findChild<TExprEdit*>();
        QTest::keyClicks(edit, "9Fa1");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    std::string name;
    // From "9Fa1" the leading digit is refused and F is lowered, which leaves "fa1".
    ASSERT_TRUE(box.StrInp(name, 5, false, "Name:"));
    EXPECT_EQ(name, "fa1");
}

// The pictures are files drawn ahead of time: each must be in the program.
TEST(Artwork, EveryPictureIsInTheProgramAtItsSize) {
    EnsureQtApplication();
    // deviceIndependentSize divides by the device pixel ratio, so these sizes hold on any display
    // scaling.
    EXPECT_EQ(AboutPicture(0).deviceIndependentSize(), QSizeF(380, 180));
    EXPECT_EQ(AboutPicture(1).deviceIndependentSize(), QSizeF(380, 180));
    EXPECT_EQ(CriticalPicture().deviceIndependentSize(), QSizeF(32, 32));
    for (const int size : {16, 24, 32, 48, 64, 128})
        EXPECT_EQ(ProgramIcon().pixmap(size).size(), QSize(size, size)) << size;
    for (const int size : {48, 112, 256})
        EXPECT_EQ(LogoPixmap(size).deviceIndependentSize(), QSizeF(size, size)) << size;
}

TEST(SingleInstance, TheLockAndTheSocketLieInThePrivateFolderOnly) {
    EnsureQtApplication();
    QTemporaryDir folder;
    // encodeName gives the path in the local file-name encoding expected by THidWin.
    const std::string place = QFile::encodeName(folder.path()).toStdString();
    {
        THidWin first(QStringLiteral("Quanticore"), place);
        ASSERT_TRUE(first.IsFirstInstance());
        // QDir::System is needed for a Unix socket file to be listed at all. NoDotAndDotDot drops
        // "." and "..", so any extra file makes the list differ.
        EXPECT_EQ(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            (QStringList{"Quanticore.lock", "Quanticore.socket"}));
        // While the first object lives, a second one in the same folder is not first.
        EXPECT_FALSE(THidWin(QStringLiteral("Quanticore"), place).IsFirstInstance());
    }
    // Without a private folder there is no check: every start runs.
    EXPECT_TRUE(THidWin(QStringLiteral("Quanticore"), std::nullopt).IsFirstInstance());
    // Two starts in a row with no folder are both first, which shows that nothing is locked.
    EXPECT_TRUE(THidWin(QStringLiteral("Quanticore"), std::nullopt).IsFirstInstance());
}

TEST(SingleInstance, ASecondStartFindsTheFirstAndAsksItToComeForward) {
    EnsureQtApplication();
    QTemporaryDir folder;
    const std::string place = QFile::encodeName(folder.path()).toStdString();
    THidWin first(QStringLiteral("Quanticore"), place);
    ASSERT_TRUE(first.IsFirstInstance());
    int requests = 0;
    // The counter is connected before the second start, so its request cannot be missed.
    QObject::connect(&first, &THidWin::activationRequested, [&requests] { ++requests; });
    {
        // The second object is destroyed at the end of this block, before the wait.
        THidWin second(QStringLiteral("Quanticore"), place);
        EXPECT_FALSE(second.IsFirstInstance());
    }
    // QTRY_COMPARE runs the event loop and retries until requests is 1 or its timeout runs out.
    QTRY_COMPARE(requests, 1);
}

TEST(Sounds, PlayOnlyWhenSoundIsOnAndTheFileIsThere) {
    EnsureQtApplication();
    if (!TSounds::CanPlay()) GTEST_SKIP() << "built without Qt Multimedia";
    // The folder is found relative to the test data directory, with cleanPath folding the "..".
    TSounds sounds({QDir::cleanPath(QStringLiteral(QC_TEST_DATA_DIR "/../../../share/wav"))});
    ASSERT_TRUE(sounds.Found(Sound::Error));
    // Sound is switched off first, and then playing Error must not count as played.
    sounds.SetEnabled(false);
    sounds.Play(Sound::Error);
    EXPECT_FALSE(sounds.Played(Sound::Error));
    sounds.SetEnabled(true);
    sounds.Play(Sound::Error);
    EXPECT_TRUE(sounds.Played(Sound::Error));
    // Only the sound that was asked for counts as played.
    EXPECT_FALSE(sounds.Played(Sound::Done));

    TSounds missing({QStringLiteral("/nonexistent/wav")});
    // A folder that does not exist finds no file, and Play records nothing.
    missing.Play(Sound::Error);
    EXPECT_FALSE(missing.Played(Sound::Error));
}

TEST(Placement, WindowsAreKeptFourPixelsInsideTheScreen) {
    const QRect screen(0, 0, 1000, 800);
    // x = 3 is inside the 4-pixel margin, so it moves to 4.
    EXPECT_EQ(KeptOnScreen(QRect(3, 100, 200, 100), screen).topLeft(), QPoint(4, 100));
    // The right edge 900+200 = 1100 passes 1000-4 = 996, so x becomes 996-200 = 796. The bottom
    // edge 750+100 = 850 passes 796, so y becomes 796-100 = 696.
    EXPECT_EQ(KeptOnScreen(QRect(900, 750, 200, 100), screen).topLeft(), QPoint(796, 696));
    EXPECT_EQ(KeptOnScreen(QRect(10, 10, 200, 100), screen).topLeft(), QPoint(10, 10));
}

}  // namespace
}  // namespace qc::test
