// The limits box and the expression-set dialog on their own: what they show
// for their input, how their keys and buttons act, and that only a confirmed
// dialog hands anything back.
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>

#include "graphics/qc_input_qt.h"
#include "graphics/qc_ranges.h"
#include "ui/QC_ExSel_qt.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

// Line n maps to bit n, so Lines({1, 2}) is 0b110, which is 6; every line number must be below the
// bit width of LineSet for the shift to be defined.
LineSet Lines(std::initializer_list<int> lines) {
    LineSet set = 0;
    for (const int line : lines)
        set |= LineSet{1} << line;
    return set;
}

// Builds the limits box and the expression-set dialog alone, without a main window, sharing one
// message-window set for sounds and errors.
class NumDialogTest : public ::testing::Test {
  protected:
    NumDialogTest() {
        EnsureQtApplication();
        // The guard that intercepts modal dialogs exists before any dialog does and is released
        // first in the destructor; the dialogs use the message windows' sounds and errors, so the
        // windows go last.
        guard = std::make_unique<ModalGuard>();
        InitTokenTable();
        windows = std::make_unique<MessageWindows>(QStringList{});
        limits = std::make_unique<TLimitsBox>(windows->Sounds(), windows->Errors());
        // The box evaluates its fields against the calculator's environment, which is how a value
        // set in `vars` reaches a typed expression.
        limits->SetEnvironment(calc.Env());
        sets = std::make_unique<TExpSel>(windows->Sounds(), windows->Errors());
    }
    ~NumDialogTest() override {
        guard.reset();
        sets.reset();
        limits.reset();
        windows.reset();
    }

    // Runs `act` on the dialog when it opens, then cancels it if still open.
    template <typename Dialog>
    void WhenOpen(std::function<void(Dialog&)> act) {
        // The callback runs when the guard sees the modal dialog open. Rejecting one that `act`
        // left open ends its modal loop, so the Show or Open call returns false instead of
        // waiting.
        guard->SetOther([act](QDialog& dialog) {
            auto* typed = qobject_cast<Dialog*>(&dialog);
            // A failed check here returns from the lambda before `act` runs.
            ASSERT_NE(typed, nullptr);
            act(*typed);
            if (dialog.isVisible()) dialog.reject();
        });
    }

    static void Type(TExprEdit& field, const char* text) {
        // Selecting everything first makes the typed text replace the field rather than insert
        // into it.
        field.selectAll();
        QTest::keyClicks(&field, QString::fromLatin1(text));
    }

    CTVars vars;
    // `calc` is built from `vars`, so `vars` must stay declared above it.
    CalcState calc{vars};
    CalcRanges ranges;
    std::unique_ptr<ModalGuard> guard;
    std::unique_ptr<MessageWindows> windows;
    std::unique_ptr<TLimitsBox> limits;
    std::unique_ptr<TExpSel> sets;
};

// ---- Limits box ---------------------------------------------------------------------------

TEST_F(NumDialogTest, TheBoxShowsWhatTheRecordHas) {
    bool checked = false;
    WhenOpen<TLimitsBox>([&](TLimitsBox& box) {
        checked = true;
        EXPECT_EQ(box.windowTitle(), " Derivative of Expression");
        EXPECT_EQ(box.FieldLabel(1)->text(), "Argument");
        EXPECT_TRUE(box.Field(1)->isVisible());
        EXPECT_TRUE(box.Field(2)->isVisible());
        EXPECT_FALSE(box.Field(3)->isVisible());
        // An unconfirmed derivative record shows only its preset step, 0.001, with the third field
        // hidden.
        EXPECT_EQ(box.Field(1)->text(), "");  // unconfirmed: only the preset field
        EXPECT_EQ(box.Field(2)->text(), "0.001");
        EXPECT_TRUE(box.NoteLabel()->isVisible());
        EXPECT_TRUE(box.NoteLabel()->text().startsWith("The step value"));
        EXPECT_FALSE(box.LogXBox()->isVisible());
        EXPECT_FALSE(box.FindButton()->isVisible());
        EXPECT_FALSE(box.RoundButton()->isVisible());
    });
    // The guard rejects the box after the checks, so the call reports false.
    EXPECT_FALSE(limits->ShowLimitsBox(ranges.derivative));
    EXPECT_TRUE(checked);

    checked = false;
    WhenOpen<TLimitsBox>([&](TLimitsBox& box) {
        checked = true;
        EXPECT_FALSE(box.NoteLabel()->isVisible());
        EXPECT_TRUE(box.LogXBox()->isVisible());
        EXPECT_TRUE(box.RoundButton()->isVisible());
        // x min above y min on the left, x max and y max on the right.
        EXPECT_EQ(box.Field(1)->x(), box.Field(3)->x());
        EXPECT_LT(box.Field(1)->x(), box.Field(2)->x());
        EXPECT_LT(box.Field(1)->y(), box.Field(3)->y());
    });
    EXPECT_FALSE(limits->ShowLimitsBox(ranges.funPlot));
    EXPECT_TRUE(checked);
}

TEST_F(NumDialogTest, ErrorsKeepTheBoxOpenUntilTheValuesAreGood) {
    // A is 4, so the final "2*A" evaluates to 8.
    vars.Set(tk::kVarA, 4);
    std::vector<bool> openAfter;
    WhenOpen<TLimitsBox>([&](TLimitsBox& box) {
        // Each failed OK keeps the box open and adds the engine's message to the guard's list,
        // giving three errors and then a Return that closes it: {true, true, true, false}.
        Type(*box.Field(1), "0");
        box.OkButton()->click();  // To and Accuracy are empty
        openAfter.push_back(box.isVisible());
        Type(*box.Field(2), "(A");
        Type(*box.Field(3), "1e-10");
        box.OkButton()->click();  // a syntax error
        openAfter.push_back(box.isVisible());
        // The engine's text, the cursor at the fault.
        EXPECT_EQ(box.Field(2)->text(), "(A");
        // Position 2 is the end of "(A", where the parenthesis is missing.
        EXPECT_EQ(box.Field(2)->cursorPosition(), 2);
        Type(*box.Field(2), "-1");
        // "-1" makes To lie below From, which is 0.
        box.OkButton()->click();  // From above To
        openAfter.push_back(box.isVisible());
        Type(*box.Field(2), "2*A");
        QTest::keyClick(&box, Qt::Key_Return);
        openAfter.push_back(box.isVisible());
    });
    ASSERT_TRUE(limits->ShowLimitsBox(ranges.integral));
    EXPECT_EQ(openAfter, (std::vector<bool>{true, true, true, false}));
    ASSERT_EQ(guard->errors.size(), 3);
    EXPECT_EQ(guard->errors[0], "Missing value on input");
    EXPECT_EQ(guard->errors[1], "Missing parenthesis");
    EXPECT_EQ(guard->errors[2], "Inconsistent or illegal limit values");
    EXPECT_TRUE(ranges.integral.valid);
    // Only a confirmed box writes the record: valid, with To = 8 and Accuracy 1e-10.
    EXPECT_EQ(ranges.integral.Value(2), 8);
    EXPECT_EQ(ranges.integral.Value(3), 1e-10L);
}

TEST_F(NumDialogTest, EscapeLeavesTheRecordAsItWas) {
    // The preset To value of 10 is what field 2 must show, and what must survive Escape.
    ranges.sum.values = {1, 10, 1, 0};
    ranges.sum.valid = true;
    WhenOpen<TLimitsBox>([&](TLimitsBox& box) {
        EXPECT_EQ(box.Field(2)->text(), "10");
        Type(*box.Field(2), "99");
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_FALSE(limits->ShowLimitsBox(ranges.sum));
    EXPECT_EQ(ranges.sum.Value(2), 10);
}

TEST_F(NumDialogTest, RoundAndHelpActOnTheWorkingCopy) {
    QSignalSpy help(limits.get(), &TLimitsBox::helpRequested);
    QString roundedMax;
    WhenOpen<TLimitsBox>([&](TLimitsBox& box) {
        // The fields are x min, x max, y min and y max; rounding turns the 9.7 maximum into "10".
        for (const auto& [field, text] :
             {std::pair{1, "0.13"}, {2, "9.7"}, {3, "-0.9"}, {4, "1.1"}}) {
            Type(*box.Field(field), text);
        }
        box.RoundButton()->click();
        roundedMax = box.Field(2)->text();
        // F1 emits helpRequested with the topic "Graph_Range", and the Escape that follows
        // discards the rounded values, so funPlot stays invalid.
        QTest::keyClick(&box, Qt::Key_F1);
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_FALSE(limits->ShowLimitsBox(ranges.funPlot));
    EXPECT_EQ(roundedMax, "10");
    EXPECT_FALSE(ranges.funPlot.valid);
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.front().front().toString(), "Graph_Range");
}

// ---- Expression-set dialog ------------------------------------------------------------------

TEST_F(NumDialogTest, LineButtonsFollowTheLinesAndTheMode) {
    std::vector<int> shown;
    sets->SetGoToLine([&](int line) { shown.push_back(line); });
    LineSet selected = Lines({2});
    WhenOpen<TExpSel>([&](TExpSel& dialog) {
        EXPECT_EQ(dialog.windowTitle(), " Multiple Function Plot");
        EXPECT_FALSE(dialog.ArgumentButton()->isVisible());
        EXPECT_FALSE(dialog.LineButton(3)->isEnabled());
        EXPECT_TRUE(dialog.LineButton(2)->isChecked());
        EXPECT_TRUE(dialog.LineButton(1)->font().bold());  // the cursor line
        QTest::mouseClick(dialog.LineButton(5), Qt::LeftButton);
        EXPECT_FALSE(dialog.LineButton(5)->isChecked());
        QTest::mouseClick(dialog.LineButton(5), Qt::LeftButton);
        EXPECT_TRUE(dialog.LineButton(5)->isChecked());
        QTest::keyClick(&dialog, Qt::Key_Right);  // 6..23 are empty: on to 24
        QTest::keyClick(&dialog, Qt::Key_Space);
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    ASSERT_TRUE(sets->Open(ExpSelMode::Plot, Lines({1, 2, 5, 24}), 1, selected));
    EXPECT_EQ(selected, Lines({2, 5, 24}));
    EXPECT_EQ(shown, std::vector<int>{5});
}

TEST_F(NumDialogTest, TooManyLinesKeepTheDialogOpenAndCancelHandsNothingBack) {
    // Ten lines start selected and every line is offered; Return reports the error and the dialog
    // stays open.
    LineSet selected = Lines({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    bool stayedOpen = false;
    WhenOpen<TExpSel>([&](TExpSel& dialog) {
        EXPECT_EQ(dialog.windowTitle(), " Non-Linear Equations");
        QTest::keyClick(&dialog, Qt::Key_Return);
        stayedOpen = dialog.isVisible();
        dialog.findChild<QPushButton*>("xReset")->click();
        dialog.findChild<QPushButton*>("xCancel")->click();
    });
    EXPECT_FALSE(sets->Open(ExpSelMode::NonLinear, kAllLines, 1, selected));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(guard->errors, QStringList{"Too many lines selected"});
    // Cancel after Reset hands back nothing, so the caller's set keeps all ten lines and the
    // dialog still reports a selection.
    EXPECT_EQ(selected, Lines({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(sets->NothingSelected());
}

TEST_F(NumDialogTest, DifferentialEquationsAssignArgumentsAndDrawLines) {
    LineSet selected = 0;
    LineSet drawn = 0;
    ArgumentCodes arguments{};
    WhenOpen<TExpSel>([&](TExpSel& dialog) {
        EXPECT_EQ(dialog.windowTitle(), " Ordinary Differential Equations");
        EXPECT_EQ(dialog.ArgumentButton()->text(), "&v?");
        QTest::keyClick(&dialog, Qt::Key_Space);
        QTest::keyClick(&dialog, Qt::Key_Space);  // selected and drawn
        EXPECT_TRUE(dialog.LineButton(3)->font().underline());
        // V opens the argument popup; it is closed and its first action triggered directly, which
        // turns the button text from "&v?" into "&v1".
        QTest::keyClick(&dialog, Qt::Key_V);
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_EQ(menu, dialog.ArgumentMenu());
        menu->close();
        menu->actions().at(0)->trigger();
        EXPECT_EQ(dialog.ArgumentButton()->text(), "&v1");
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    ASSERT_TRUE(sets->Open(Lines({3, 4}), 3, selected, drawn, arguments));
    EXPECT_EQ(selected, Lines({3}));
    EXPECT_EQ(drawn, Lines({3}));
    EXPECT_EQ(arguments[2], tk::kV1);
}

}  // namespace
}  // namespace qc::test

namespace qc::test {
namespace {

// Pictures of the numerical page, the limits box and the expression-set
// dialog, taken only when QC_SCREENSHOT_DIR names a folder for them.
class NumPictures : public WindowTest {
  protected:
    void SetUp() override {
        // Without a folder the pictures are skipped instead of failing.
        folder_ = qEnvironmentVariable("QC_SCREENSHOT_DIR");
        if (folder_.isEmpty()) GTEST_SKIP() << "QC_SCREENSHOT_DIR is not set";
    }
    void Save(QWidget& widget, const char* name) {
        // The pause lets pending layout and painting finish before the widget is grabbed.
        QTest::qWait(600);
        EXPECT_TRUE(widget.grab().save(folder_ + "/" + name + ".png"));
    }
    QString folder_;
};

TEST_F(NumPictures, PageBoxAndDialog) {
    panel->SetLayout(Layout::Advanced);
    panel->OperationsBook()->setCurrentIndex(0);
    Save(*panel, "numpage_window");

    // One handler serves both limits boxes, and the title decides which file name each picture
    // gets.
    guard->SetOther([this](QDialog& dialog) {
        Save(dialog,
             dialog.windowTitle().contains("Derivative") ? "limits_derivative" : "limits_graph");
        dialog.reject();
    });
    panel->LimitsBox().ShowLimitsBox(panel->Work().ranges.derivative);
    panel->LimitsBox().ShowLimitsBox(panel->Work().ranges.funPlot);

    guard->SetOther([this](QDialog& dialog) {
        Save(dialog, "expsel_ode");
        dialog.reject();
    });
    LineSet selected = Lines({2, 5});
    LineSet drawn = Lines({5});
    ArgumentCodes arguments{};
    arguments[1] = tk::kV1;
    panel->ExpSel().Open(Lines({1, 2, 3, 5, 7, 13, 14}), 2, selected, drawn, arguments);
}

}  // namespace
}  // namespace qc::test
