// The statistics and linear algebra pages in the calculator window: their
// menus by buffer mode and point count, what each command leaves in the
// variables, the result and the objects, the messages of failing commands,
// and the drawing hooks.
#include <QDir>
#include <QListWidget>
#include <QTabWidget>
#include <cmath>

#include "ui/D_BusBee.h"
#include "ui/Qc_LinPage.h"
#include "ui/Qc_StatPage.h"
#include "ui/Qc_VarPages.h"
#include "ui/Qc_inbox.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

// Fixture for the statistics and linear algebra pages, set up like the pads tests: Advanced
// layout, active window, focused line.
class StatPageWindow : public WindowTest {
  protected:
    StatPageWindow() {
        panel->SetLayout(Layout::Advanced);
        QApplication::setActiveWindow(panel.get());
        Line().setFocus();
    }

    TStatPage& Stat() { return *panel->StatPage(); }
    TLinPage& Lin() { return *panel->LinPage(); }
    Workspace& Work() { return panel->Work(); }
    CT_XYBuf& Data() { return Work().data; }
    // Looks up a statistics page button by its tag.
    QPushButton& StatButton(int tag) { return *Stat().Button(tag); }

    // Switches the buffer to mode, then appends the points in order; the X-mode calls pass 0 for
    // every y.
    void Points(BufMode mode, std::initializer_list<XYPoint> points) {
        Data().SetMode(mode, true);
        for (const XYPoint& p : points)
            Data().Append(p.x, p.y);
    }
    // Loads text as the current line and syncs the window with it, so page commands read it
    // without any typing.
    void SetLine(const std::string& text) {
        Work().calc.CurrentLine().LoadText(text, static_cast<int>(text.size()));
        panel->SyncLineOut();
    }
    // Clicks the button and returns the captions of the menu it opens.
    QStringList MenuOf(QPushButton& button) {
        button.click();
        QMenu* menu = OpenMenu();
        if (menu == nullptr) return {};
        QStringList captions;
        for (QAction* action : menu->actions())
            captions << action->text();
        menu->close();
        return captions;
    }
    // Opens the button's menu and triggers item. An ASSERT inside a void helper ends only the
    // helper, so the calling test goes on after a missing menu.
    void ChooseFrom(QPushButton& button, const QString& item) {
        button.click();
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        Choose(*menu, item);
    }
    // Reads a variable's value straight from the workspace.
    Real Var(int code) { return Work().vars.Get(code); }
};

TEST_F(StatPageWindow, MenusFollowTheBufferMode) {
    // X mode: evaluation only of X, and the chi square and log likelihood tests for both Good and
    // Fit.
    Points(BufMode::X, {{1, 0}, {2, 0}, {4, 0}});
    EXPECT_EQ(StatButton(kTagDataMode).text(), "X");
    EXPECT_EQ(StatButton(kTagHistog).text(), "Histog");
    EXPECT_EQ(MenuOf(StatButton(kTagEval)), (QStringList{"All &X", "&Bad X"}));
    EXPECT_EQ(MenuOf(StatButton(kTagGood)), (QStringList{"&Chi Square", "&Log Likelihood"}));
    EXPECT_EQ(MenuOf(StatButton(kTagFit)), (QStringList{"&Chi Square", "&Log Likelihood"}));

    // XY mode relabels Histog as Regr, offers evaluation of both columns, and offers deviation
    // sums for Good.
    Points(BufMode::XY, {{1, 2}, {2, 3}, {4, 5}});
    EXPECT_EQ(StatButton(kTagDataMode).text(), "XY");
    EXPECT_EQ(StatButton(kTagHistog).text(), "Regr");
    EXPECT_EQ(StatButton(kTagHistog).toolTip(), "Polynomial Regression");
    EXPECT_EQ(MenuOf(StatButton(kTagEval)), (QStringList{"All &X", "&Bad X", "All &Y", "Ba&d Y"}));
    EXPECT_EQ(MenuOf(StatButton(kTagGood)),
              (QStringList{"&Squared Deviations", "&Absolute Deviations"}));
    // Three points allow degrees 0 and 1.
    EXPECT_EQ(MenuOf(StatButton(kTagHistog)),
              (QStringList{"&Points Only", "&0th degree", "&1st Degree"}));
    // The window's graph page draws the points.
    ASSERT_NE(Stat().Menu(), nullptr);
    EXPECT_TRUE(Stat().Menu()->actions().front()->isEnabled());
}

// With no points, Eval and Info are off but the editor stays on. One point enables Eval, and
// Histog, Good, Fit and Param each need a second point.
TEST_F(StatPageWindow, ButtonsFollowTheCount) {
    EXPECT_EQ(StatButton(kTagDataCount).text(), "0");
    EXPECT_FALSE(StatButton(kTagEval).isEnabled());
    EXPECT_TRUE(StatButton(kTagDataEdit).isEnabled());  // the data editor
    EXPECT_FALSE(StatButton(kTagInfo).isEnabled());
    Points(BufMode::X, {{1, 0}});
    EXPECT_EQ(StatButton(kTagDataCount).text(), "1");
    EXPECT_TRUE(StatButton(kTagEval).isEnabled());
    for (const int tag : {kTagHistog, kTagGood, kTagFit, kTagParam})
        EXPECT_FALSE(StatButton(tag).isEnabled()) << tag;
    Data().Append(2, 0);
    for (const int tag : {kTagHistog, kTagGood, kTagFit, kTagParam})
        EXPECT_TRUE(StatButton(tag).isEnabled()) << tag;
}

// Answering 4 sizes the buffer to four points and selects the count button. -3 is refused with an
// input error, and the count stays 4.
TEST_F(StatPageWindow, SizeAndModeCommands) {
    AnswerInput(QStringLiteral("4"));
    StatButton(kTagDataCount).click();
    EXPECT_EQ(Data().Count(), 4);
    EXPECT_EQ(StatButton(kTagDataCount).text(), "4");
    EXPECT_EQ(panel->Model().SelectedButton(), kTagDataCount);

    AnswerInput(QStringLiteral("-3"));
    StatButton(kTagDataCount).click();
    EXPECT_EQ(guard->errors.value(0), "Illegal value on input");
    EXPECT_EQ(Data().Count(), 4);

    // Too many points: the box comes back offering the capacity.
    int asked = 0;
    // The first box gets 70000 and Return. After the room error the box opens once more, which the
    // handler rejects, so asked ends at 2 and the count is still 4.
    guard->SetOther([&asked](QDialog& dialog) {
        auto* box = qobject_cast<TInBox*>(&dialog);
        if (box == nullptr || ++asked > 1) return dialog.reject();
        box->Edit().setText(QStringLiteral("70000"));
        box->Edit().setModified(true);
        QTest::keyClick(&box->Edit(), Qt::Key_Return);
    });
    StatButton(kTagDataCount).click();
    EXPECT_EQ(guard->errors.value(1), "Not enough room in buffer");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Data().Count(), 4);

    // Switching with points asks; No keeps them.
    guard->SetAnswer(QStringLiteral("No"));
    StatButton(kTagDataMode).click();
    EXPECT_EQ(guard->questions.value(0), "Do you wish to clear the data buffer");
    EXPECT_EQ(Data().Mode(), BufMode::XY);
    EXPECT_EQ(Data().Count(), 4);
    // Cancel also keeps the XY mode. Yes clears the four points and switches XY to X.
    guard->SetAnswer(QStringLiteral("Cancel"));
    StatButton(kTagDataMode).click();
    EXPECT_EQ(Data().Mode(), BufMode::XY);
    guard->SetAnswer(QStringLiteral("Yes"));
    StatButton(kTagDataMode).click();
    EXPECT_EQ(Data().Mode(), BufMode::X);
    EXPECT_EQ(Data().Count(), 0);
    EXPECT_EQ(StatButton(kTagDataMode).text(), "X");
}

TEST_F(StatPageWindow, EvalFillsTheColumnAndReportsFailures) {
    // Three empty XY points. All X puts the line's value into x for each point, and point 3 gets
    // 9.
    Data().SetMode(BufMode::XY, true);
    Data().Resize(3);
    SetLine("t\xB2");
    ChooseFrom(StatButton(kTagEval), "All &X");
    EXPECT_EQ(Data().GetX(3), 9);
    // 1/(t-2) fails at point 2 and reports one error, but the other points are still filled: point
    // 3 gets 1/(3-2) = 1.
    SetLine("1/(t-2)");
    ChooseFrom(StatButton(kTagEval), "All &Y");
    EXPECT_EQ(guard->errors.value(0), "Some points could not be computed");
    EXPECT_EQ(Data().GetY(3), 1);
    EXPECT_TRUE(panel->isEnabled());  // the busy window let go of the window
}

TEST_F(StatPageWindow, ParamShowsTheParametersAndZapLetsItRunAgain) {
    // Param sets mx to the mean of x: (1+3)/2 = 2. It also switches the variables book to the
    // parameters page and disables itself until Zap there clears the parameters.
    Points(BufMode::XY, {{1, 2}, {3, 6}});
    StatButton(kTagParam).click();
    EXPECT_EQ(Var(tk::kNn + 1), 2);  // mx
    EXPECT_EQ(panel->VariableBook()->currentIndex(), 2);
    EXPECT_GT(panel->VarPages()->List(VarGroup::Parameters)->count(), 0);
    EXPECT_FALSE(StatButton(kTagParam).isEnabled());

    panel->VarPages()->PageButton(2, QStringLiteral("&Zap"))->click();
    EXPECT_FALSE(Work().vars.IsDefined(tk::kNn));
    EXPECT_TRUE(StatButton(kTagParam).isEnabled());

    // A bad point: the error, and the parameters stay undefined.
    Data().Append(UndefinedValue(), 1);
    // An undefined x makes Param fail with one error and leaves mx undefined.
    StatButton(kTagParam).click();
    EXPECT_EQ(guard->errors.size(), 1);
    EXPECT_FALSE(Work().vars.IsDefined(tk::kNn + 1));
}

TEST_F(StatPageWindow, RegressionSetsCoefficientsResultAndCallsTheDrawing) {
    // The points lie on y = 1 + 2x, so a first degree fit gives a0 = 1 and a1 = 2. The hook gets
    // both coefficients once, the result reads 0, and no question is asked.
    Points(BufMode::XY, {{0, 1}, {1, 3}, {2, 5}});
    int drawn = 0;
    TStatPage::Drawing drawing;
    drawing.regression = [&drawn](const Vector& coefficients) {
        EXPECT_EQ(coefficients.Length(), 2);
        ++drawn;
    };
    Stat().SetDrawing(drawing);
    ChooseFrom(StatButton(kTagHistog), "&1st Degree");
    EXPECT_NEAR(static_cast<double>(Var(tk::kNn + 12)), 1, 1e-15);  // a0
    EXPECT_NEAR(static_cast<double>(Var(tk::kNn + 13)), 2, 1e-15);  // a1
    EXPECT_EQ(Result(), "0");
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(guard->questions.isEmpty());
}

TEST_F(StatPageWindow, GoodAndFitGiveTheResultAndTheInfoWindow) {
    // X mode: 1..100 against the uniform density, limits from the box.
    Data().SetMode(BufMode::X, true);
    Data().Resize(100);
    SetLine("t");
    ChooseFrom(StatButton(kTagEval), "All &X");
    int boxes = 0;
    // Stands in for the limits box. It checks that find offers the extremes 1 and 100, then sets
    // 0.5..100.5 with 10 bins, so each bin holds exactly 10 points.
    Stat().SetLimitsBox([&boxes](TRangeInp& record) {
        ++boxes;
        // Find offers the extremes of the points.
        TRangeInp found = record;
        found.find(found);
        EXPECT_EQ(found.Value(1), 1);
        EXPECT_EQ(found.Value(2), 100);
        record.Value(1) = 0.5L;
        record.Value(2) = 100.5L;
        record.Value(3) = 10;
        return true;
    });
    int drawings = 0;
    TStatPage::Drawing drawing;
    drawing.fit = [&drawings](GoodnessTest test, const TC_Histog& histogram) {
        EXPECT_EQ(test, GoodnessTest::ChiSquare);
        EXPECT_EQ(histogram.BinCount(), 10);
        ++drawings;
    };
    Stat().SetDrawing(drawing);
    // Against the uniform density 1/100 every bin matches its expected count, which is why the
    // result reads 0.
    SetLine("1/100");
    ChooseFrom(StatButton(kTagGood), "&Chi Square");
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(drawings, 1);
    EXPECT_EQ(Result(), "0");
    ASSERT_TRUE(StatButton(kTagInfo).isEnabled());
    StatButton(kTagInfo).click();
    ASSERT_NE(Stat().InfoWindow(), nullptr);
    EXPECT_TRUE(Stat().InfoWindow()->isVisible());
    EXPECT_EQ(Stat().InfoWindow()->windowTitle(), " Goodness: Sum chi-square");
    EXPECT_EQ(Stat().InfoWindow()->Label(), "Effective number of histogram bins:");
    EXPECT_EQ(Stat().InfoWindow()->Value(), "10");
    Stat().InfoWindow()->close();

    // X-Y mode: fitting a line; "?" has nothing to show afterwards.
    Stat().SetDrawing({});
    Points(BufMode::XY, {{0, 1}, {1, 3}, {2, 5}, {3, 7}});
    // The fit starts from v1 = 1 and v2 = 0. On points of y = 2x + 1 it ends at v1 = 2 and v2 = 1,
    // with t below 1e-10 and Fit left selected.
    Work().vars.Set(tk::kV1, 1);
    Work().vars.Set(tk::kV1 + 1, 0);
    SetLine("v1" + kTimes + "t+v2");
    ChooseFrom(StatButton(kTagFit), "&Squared Deviations");
    EXPECT_TRUE(guard->errors.isEmpty());
    EXPECT_NEAR(static_cast<double>(Var(tk::kV1)), 2, 1e-6);
    EXPECT_NEAR(static_cast<double>(Var(tk::kV1 + 1)), 1, 1e-6);
    EXPECT_LT(Work().vars.Get(tk::kT), 1e-10L);
    // After a fit, Info has nothing to show.
    EXPECT_FALSE(StatButton(kTagInfo).isEnabled());
    EXPECT_EQ(panel->Model().SelectedButton(), kTagFit);
}

TEST_F(StatPageWindow, QuestionsDuringACommandAreAskedWithoutTheBusyWindow) {
    Data().SetMode(BufMode::X, true);
    Data().Resize(100);
    SetLine("t");
    ChooseFrom(StatButton(kTagEval), "All &X");
    // Watches who is up while the question waits.
    bool busyDuringQuestion = true;
    int seen = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (qobject_cast<TAlertBox*>(QApplication::activeModalWidget()) == nullptr) return;
        busyDuringQuestion = windows->Busy().Running();
        ++seen;
    });
    watch.start(1);
    StatButton(kTagParam).click();  // the mass check reads mx and sx
    SetLine("1/1000");              // its mass around the mean is far from 1
    ChooseFrom(StatButton(kTagGood), "&Log Likelihood");
    watch.stop();
    EXPECT_EQ(guard->questions.value(0), "This does not seem to be a normalized distribution");
    ASSERT_GT(seen, 0);
    EXPECT_FALSE(busyDuringQuestion);
    EXPECT_FALSE(windows->Busy().Running());
    EXPECT_TRUE(panel->isEnabled());
    // After the question the command still finishes and t ends at log(1000). Neither the busy
    // window nor a disabled calculator window is left behind.
    EXPECT_NEAR(static_cast<double>(Work().vars.Get(tk::kT)), std::log(1000.0), 1e-12);
}

TEST_F(StatPageWindow, FitOfALineWithoutArgumentsIsRefused) {
    // Fit needs v1..v9 in the line; 2·t has none, so it is refused before any question.
    Points(BufMode::XY, {{0, 1}, {1, 3}});
    SetLine("2" + kTimes + "t");
    ChooseFrom(StatButton(kTagFit), "&Absolute Deviations");
    EXPECT_EQ(guard->errors.value(0), "v1..v9 have to be used here");
    EXPECT_TRUE(guard->questions.isEmpty());
}

TEST_F(StatPageWindow, LinearAlgebraSizeAndEvaluate) {
    // The default size is 3, and Evaluate offers the six objects a, b, c, u, v and w.
    QPushButton& size = *Lin().Button(kTagLinSize);
    EXPECT_EQ(size.text(), "Size: 3");
    EXPECT_TRUE(Lin().Button(kTagLinEdit)->isEnabled());
    EXPECT_TRUE(Lin().Button(kTagLinOperations)->isEnabled());
    EXPECT_EQ(MenuOf(*Lin().Button(kTagLinEvaluate)), (QStringList{"a", "b", "c", "u", "v", "w"}));

    // For matrix b, 10·t1 + t2 gives 32 at (3, 2), so t1 takes the row and t2 the column.
    SetLine("10" + kTimes + "t1+t2");
    ChooseFrom(*Lin().Button(kTagLinEvaluate), "b");
    EXPECT_EQ(Work().linalg.GetMatrix(LinAlgObjects::kB)(3, 2), 32);
    EXPECT_EQ(panel->Model().SelectedButton(), kTagLinEvaluate);

    // 1/(t1-2) fails at element 2 of w and reports an error, while element 3 still gets 1.
    SetLine("1/(t1-2)");
    ChooseFrom(*Lin().Button(kTagLinEvaluate), "w");
    EXPECT_EQ(guard->errors.value(0), "Some values could not be computed");
    EXPECT_EQ(Work().linalg.GetVector(LinAlgObjects::kW)(3), 1);

    // t3 is refused for matrix a with its own error.
    SetLine("t3");
    ChooseFrom(*Lin().Button(kTagLinEvaluate), "a");
    EXPECT_EQ(guard->errors.value(1), "t3 and t4 cannot be used here");

    // Choosing size 5 resizes the objects, and b becomes Matrix(5).
    ChooseFrom(size, "5");
    EXPECT_EQ(size.text(), "Size: 5");
    EXPECT_EQ(Work().linalg.Size(), 5);
    EXPECT_EQ(Work().linalg.GetMatrix(LinAlgObjects::kB), Matrix(5));
}

// Pictures of the two pages (QC_SCREENSHOT_DIR=/tmp/shots to take them).
TEST_F(StatPageWindow, Pictures) {
    // Skips unless QC_SCREENSHOT_DIR names a folder. Pages 1 and 2 of the operations book are each
    // given 100 ms before the window is grabbed into ops-page-N.png.
    const QString folder = qEnvironmentVariable("QC_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "QC_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    Points(BufMode::XY, {{1, 2}, {3, 6}, {4, 7}});
    for (const int page : {1, 2}) {
        panel->OperationsBook()->setCurrentIndex(page);
        QTest::qWait(100);
        EXPECT_TRUE(
            panel->grab().save(QDir(folder).filePath(QStringLiteral("ops-page-%1.png").arg(page))));
    }
}

}  // namespace
}  // namespace qc::test
