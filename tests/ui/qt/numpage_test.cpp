// The "&1 Numerical" page in the calculator window, with the limits box and
// the expression-set dialog answered from the guard: what each command leaves
// in the variables, the result panel and the lines, and the messages of its
// checks.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/qc_input_qt.h"
#include "ui/D_BusBee.h"
#include "ui/QC_ExSel_qt.h"
#include "ui/Qc_NumPage.h"
#include "ui/Qc_VarPages.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

// Maps argument number k, counted from 1, to its token code. V(1) is tk::kV1 and V(3) is
// tk::kV1+2, so the codes must be consecutive.
constexpr int V(int k) {
    return tk::kV1 + k - 1;
}

// Each line number sets its own bit. Lines({2, 4}) is (1<<2)|(1<<4) = 20, and an empty list gives
// 0.
LineSet Lines(std::initializer_list<int> lines) {
    LineSet set = 0;
    for (const int line : lines)
        set |= LineSet{1} << line;
    return set;
}

class NumPageTest : public WindowTest {
  protected:
    NumPageTest() {
        // The advanced layout is used with the first operations page, the numerical one. The
        // window is made active so that key events reach it.
        panel->SetLayout(Layout::Advanced);
        panel->OperationsBook()->setCurrentIndex(0);
        QApplication::setActiveWindow(panel.get());
    }

    Workspace& Work() { return panel->Work(); }
    CTVars& Vars() { return Work().vars; }

    // Line n holds the text; the window then shows line `shown`.
    void SetLines(const std::vector<std::pair<int, std::string>>& lines, int shown = 1) {
        // Lines are written in the given order, and each is synced back to the panel before the
        // next GoToLine leaves it.
        for (const auto& [n, text] : lines) {
            panel->GoToLine(n);
            Line().SetEngineText(text);
            panel->SyncLineIn();
        }
        panel->GoToLine(shown);
    }

    void Click(const char* name) {
        // A failed ASSERT_NE returns only from Click and not from the test, so the test goes on
        // and reports its later checks.
        auto* button = panel->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    // The next limits box gets these texts typed into its fields 1, 2, ...
    // (null: left alone) and OK; `opened` counts the boxes seen.
    void AnswerLimits(std::vector<const char*> texts, bool ok = true) {
        // texts is captured by value, so the caller's vector need not outlive the call. texts[0]
        // goes into field 1.
        guard->SetOther([this, texts, ok](QDialog& dialog) {
            ++limitsOpened;
            auto* box = qobject_cast<TLimitsBox*>(&dialog);
            ASSERT_NE(box, nullptr);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                if (texts[i] == nullptr) continue;
                TExprEdit* field = box->Field(static_cast<int>(i) + 1);
                // selectAll makes the typed text replace the field's preset text. A null entry
                // keeps the preset, as the derivative case below does for its step.
                field->selectAll();
                QTest::keyClicks(field, QString::fromLatin1(texts[i]));
            }
            (ok ? box->OkButton() : box->CancelButton())->click();
        });
    }

    // The next expression-set dialog runs `act`, then OK.
    void AnswerSets(const std::function<void(TExpSel&)>& act = {}) {
        // setsOpened is counted only after the cast has shown the dialog is an expression-set
        // dialog.
        guard->SetOther([this, act](QDialog& dialog) {
            auto* sets = qobject_cast<TExpSel*>(&dialog);
            ASSERT_NE(sets, nullptr);
            ++setsOpened;
            if (act) act(*sets);
            // Return presses the default OK. The second visibility check catches an OK that the
            // dialog refused.
            if (dialog.isVisible()) QTest::keyClick(sets, Qt::Key_Return);
            // A refused OK leaves it open: cancel it.
            if (dialog.isVisible()) dialog.reject();
        });
    }

    int limitsOpened = 0;
    int setsOpened = 0;
};

// ---- The line as f(t) -------------------------------------------------------------------------

TEST_F(NumPageTest, LineCommandsPutTheirValueInTAndSelectTheirButton) {
    struct Case {
        const char* button;
        const char* line;
        std::vector<const char*> limits;
        Real value;
        Real tolerance;
        int tag;
    };
    // Worked values: the integral of t^2 from 0 to 1 is 1/3. The derivative of t^3 at 2 is 3*2^2 =
    // 12. The sum of t from 1 to 10 in steps of 2 is 1+3+5+7+9 = 25, exact, so the tolerance is 0.
    // The zero of t^2-2 in [0, 2] is sqrt 2. The tag is the button's number on the page.
    const std::vector<Case> cases = {
        {"xIntegral", "t^2", {"0", "1", "1e-15"}, 1.0L / 3, 1e-17L, 1},
        {"xDerivative", "t^3", {"2"}, 12, 1e-12L, 2},  // the preset step stays
        {"xSum", "t", {"1", "10", "2"}, 25, 0, 3},
        {"xZero", "t^2-2", {"0", "2", "1e-15"}, std::numbers::sqrt2_v<Real>, 1e-14L, 4},
    };
    for (const Case& c : cases) {
        SetLines({{1, c.line}});
        // A fresh answer is set for each case, so each limits box gets that case's texts.
        AnswerLimits(c.limits);
        Click(c.button);
        EXPECT_EQ(guard->errors, QStringList{}) << c.button;
        EXPECT_NEAR(Vars().Get(tk::kT), c.value, c.tolerance) << c.button;
        EXPECT_EQ(Work().calc.ResultVariable(), tk::kT);
        EXPECT_EQ(panel->Model().SelectedButton(), c.tag);
        EXPECT_TRUE(panel->NumPage()->Button(c.tag)->font().underline());
        EXPECT_FALSE(windows->Busy().Running());
        EXPECT_TRUE(panel->isEnabled());
    }
    // After the loop the last command, tag 4, is selected, so button 1 has lost its underline.
    EXPECT_FALSE(panel->NumPage()->Button(1)->font().underline());
    // The integral ranges stay valid from the first case through the later commands.
    EXPECT_TRUE(Work().ranges.integral.valid);
    EXPECT_EQ(LineText(), "t^2-2");
}

TEST_F(NumPageTest, ALineWithoutTOrWithT1IsRefusedBeforeTheLimitsAreAsked) {
    const std::pair<const char*, const char*> cases[] = {
        {"2+3", "t has to be used here"},
        {"t1+t", "t1..t4 cannot be used here"},
    };
    // Each line is refused by its own message.
    for (const auto& [text, message] : cases) {
        SetLines({{1, text}});
        guard->errors.clear();
        // Limits are answered but must never be asked for, as limitsOpened staying 0 shows.
        AnswerLimits({"0", "1", "1e-10"});
        Click("xIntegral");
        EXPECT_EQ(guard->errors, QStringList{QString::fromLatin1(message)});
        EXPECT_EQ(limitsOpened, 0);
        // T stays undefined because the command stopped before computing.
        EXPECT_FALSE(Vars().IsDefined(tk::kT));
    }
}

TEST_F(NumPageTest, CancelInTheLimitsBoxChangesNothing) {
    Vars().Set(tk::kT, 5);
    SetLines({{1, "t^2"}});
    // The fields are filled, but Cancel is pressed instead of OK.
    AnswerLimits({"0", "1", "1e-10"}, false);
    Click("xIntegral");
    EXPECT_EQ(limitsOpened, 1);
    EXPECT_EQ(Vars().Get(tk::kT), 5);
    EXPECT_FALSE(Work().ranges.integral.valid);
    // The typed upper limit 1 is not kept, and the stored value stays 0.
    EXPECT_EQ(Work().ranges.integral.Value(2), 0);
    EXPECT_EQ(guard->errors, QStringList{});
}

TEST_F(NumPageTest, AFailingCommandShowsItsErrorAndStoresNothing) {
    Vars().Set(tk::kT, 5);
    SetLines({{1, "t^2+1"}});
    // F(-1) = F(1) = 2, so F(x1)*F(x2) = 4 > 0 and the zero search refuses the interval.
    AnswerLimits({"-1", "1", "1e-10"});
    Click("xZero");
    // The error window holds its text as rich text.
    EXPECT_EQ(guard->errors, QStringList{"Cannot solve if F(x1)*F(x2) &gt; 0"});
    // T still holds its old value 5.
    EXPECT_EQ(Vars().Get(tk::kT), 5);
    EXPECT_FALSE(windows->Busy().Running());
    EXPECT_TRUE(panel->isEnabled());
}

TEST_F(NumPageTest, AltKeysSelectAndClickThePageButtons) {
    SetLines({{1, "t"}});
    // Two presses move the selection to button 2, the derivative.
    Key(Qt::Key_Right, Qt::AltModifier);
    Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(panel->Model().SelectedButton(), 2);
    EXPECT_TRUE(panel->NumPage()->Button(2)->font().underline());
    AnswerLimits({"3"});
    // Alt+Return clicks the selected button. The derivative of t at 3 is 1.
    Key(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(limitsOpened, 1);
    EXPECT_NEAR(Vars().Get(tk::kT), 1, 1e-15L);

    // Another command page deselects it.
    panel->OperationsBook()->setCurrentIndex(1);
    // Switching to another operations page resets the selection to 0, meaning none.
    EXPECT_EQ(panel->Model().SelectedButton(), 0);
    EXPECT_FALSE(panel->NumPage()->Button(2)->font().underline());
}

// ---- Extremum -----------------------------------------------------------------------------

TEST_F(NumPageTest, ExtremumMovesTheArgumentsAndMakesThemValid) {
    // v3 is given a value but the line does not use it. The checks below expect it to be undefined
    // afterwards.
    Vars().Set(V(1), 0);
    Vars().Set(V(2), 0);
    Vars().Set(V(3), 9);
    // The maximum of 1-(v1-1)^2-(v2+2)^2 lies at v1 = 1 and v2 = -2, where the value is 1. That
    // value goes into T.
    SetLines({{1, "1-(v1-1)^2-(v2+2)^2"}});
    Click("xExtremum");
    // The Extremum button opens the minimum/maximum menu instead of running at once.
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, panel->NumPage()->MinMaxMenu());
    Choose(*menu, "Ma&ximum");
    EXPECT_EQ(guard->errors, QStringList{});
    EXPECT_NEAR(Vars().Get(V(1)), 1, 1e-7L);
    EXPECT_NEAR(Vars().Get(V(2)), -2, 1e-7L);
    EXPECT_FALSE(Vars().IsDefined(V(3)));
    EXPECT_NEAR(Vars().Get(tk::kT), 1, 1e-14L);
    EXPECT_TRUE(Work().mainPanel.argOK);
    // The argument list shows valid arguments in magenta.
    EXPECT_EQ(panel->VarPages()->List(VarGroup::Arguments)->palette().color(QPalette::Text),
              QColor(255, 0, 255));
    EXPECT_EQ(panel->Model().SelectedButton(), 5);
}

TEST_F(NumPageTest, KeepPartialAnsweredNoRestoresArgumentsAndT) {
    // v1 = -1 makes ln v1 not computable at the start, so the run fails before any step.
    Vars().Set(V(1), -1);
    Vars().Set(V(2), 0);
    Vars().Set(V(3), 4);
    Vars().Set(tk::kT, 8);
    Work().mainPanel.argOK = false;
    SetLines({{1, "ln v1+v2"}});
    // The guard answers No to the keep-partial-results question.
    guard->SetAnswer(QStringLiteral("No"));
    Click("xExtremum");
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Choose(*menu, "Mi&nimum");
    EXPECT_EQ(guard->errors, QStringList{"Starting value not computable"});
    EXPECT_EQ(guard->questions, QStringList{"Do you want to keep the partial results?"});
    // With No, v1, v3 and T get back their values from before the run, and argOK stays false.
    EXPECT_EQ(Vars().Get(V(1)), -1);
    EXPECT_EQ(Vars().Get(V(3)), 4);
    EXPECT_EQ(Vars().Get(tk::kT), 8);
    EXPECT_FALSE(Work().mainPanel.argOK);
    EXPECT_FALSE(windows->Busy().Running());
}

// ---- Systems ------------------------------------------------------------------------------

TEST_F(NumPageTest, NonLinearSolvesTheChosenLinesAndReturnsToTheLineShown) {
    Vars().Set(V(1), 0);
    Vars().Set(V(2), 0);
    Vars().Set(V(5), 1);
    SetLines({{2, "v1+v2-3"}, {4, "v1-v2-1"}, {6, "v1*3"}}, 6);
    Work().sets.nonLinear = Lines({2, 4});
    AnswerSets();
    Click("xNonLin");
    EXPECT_EQ(setsOpened, 1);
    EXPECT_EQ(guard->errors, QStringList{});
    EXPECT_NEAR(Vars().Get(V(1)), 2, 1e-15L);
    EXPECT_NEAR(Vars().Get(V(2)), 1, 1e-15L);
    // v5 had a value but is not used by the chosen lines, and it ends up undefined.
    EXPECT_FALSE(Vars().IsDefined(V(5)));
    EXPECT_TRUE(Work().mainPanel.argOK);
    EXPECT_EQ(panel->Model().CurrentLine(), 6);
}

TEST_F(NumPageTest, NoExpressionsSelected) {
    SetLines({{1, "v1"}});
    Work().sets.nonLinear = Lines({1});
    for (const char* button : {"xNonLin", "xOde"}) {
        guard->errors.clear();
        AnswerSets([](TExpSel& sets) {
            // xReset empties the selection, so OK is refused and AnswerSets rejects the dialog.
            QTest::mouseClick(sets.findChild<QPushButton*>("xReset"), Qt::LeftButton);
        });
        Click(button);
        EXPECT_EQ(guard->errors, QStringList{"No expressions selected"}) << button;
    }
    // A refused dialog does not write its selection back to the workspace.
    EXPECT_EQ(Work().sets.nonLinear, Lines({1}));  // nothing handed back
}

TEST_F(NumPageTest, OdeChecksShowTheirMessageInTheFaultyLine) {
    struct Case {
        std::vector<std::pair<int, std::string>> lines;  // all selected, line k defines vk
        std::vector<int> defined;                        // arguments with a value
        const char* message;
        int currentAfter;
    };
    const std::vector<Case> cases = {
        {{{1, "v2"}}, {1, 2}, "Too many of v1..v9 used", 1},
        {{{1, "1"}, {2, "1"}}, {1}, "All used v1..v9 must be initialized", 2},
        {{{1, "v1"}, {2, "(v2"}}, {1, 2}, nullptr, 2},  // a syntax error stays in line 2
    };
    for (const Case& c : cases) {
        // Each case starts from cleared arguments and empty ODE sets, so no earlier case leaks
        // into the next.
        Work().numeric.ClearArguments();
        for (const int k : c.defined)
            Vars().Set(V(k), 1);
        Work().sets.ode = 0;
        Work().sets.odeArguments = {};
        for (const auto& [n, text] : c.lines) {
            Work().sets.ode |= Lines({n});
            // Slot n-1 holds the argument token for line n.
            Work().sets.odeArguments[static_cast<std::size_t>(n - 1)] =
                static_cast<std::uint8_t>(V(n));
        }
        SetLines(c.lines, 5);
        guard->errors.clear();
        limitsOpened = 0;
        AnswerSets();
        Click("xOde");
        ASSERT_EQ(guard->errors.size(), 1);
        if (c.message != nullptr) {
            EXPECT_EQ(guard->errors.front(), c.message);
        }
        EXPECT_EQ(panel->Model().CurrentLine(), c.currentAfter);
        // Every check fails before the limits box would open.
        EXPECT_EQ(limitsOpened, 0);
        EXPECT_FALSE(Work().mainPanel.argOK);
    }
}

TEST_F(NumPageTest, OdeWrongAssignmentKeepsTheDialogOpen) {
    SetLines({{1, "v1"}, {2, "v2"}});
    Work().sets.ode = Lines({1, 2});
    Work().sets.odeArguments = {};
    Work().sets.odeArguments[0] = static_cast<std::uint8_t>(V(1));
    Work().sets.odeArguments[1] = static_cast<std::uint8_t>(V(3));
    bool stayedOpen = false;
    AnswerSets([&](TExpSel& sets) {
        // Return is pressed inside the action, so the dialog's refusal can be seen before it is
        // rejected. AnswerSets then finds the dialog hidden and does nothing more.
        QTest::keyClick(&sets, Qt::Key_Return);
        stayedOpen = sets.isVisible();
        sets.reject();
    });
    Click("xOde");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(guard->errors, QStringList{"Wrong assignment of v1..v9 to expressions"});
}

class OdeRun : public NumPageTest {
  protected:
    OdeRun() {
        // dv1/dt = v1 on line 3, drawn; dv2/dt = 1 on line 7.
        SetLines({{3, "v1"}, {7, "1"}}, 10);
        Vars().Set(V(1), 1);
        Vars().Set(V(2), 0);
        Work().sets.ode = Lines({3, 7});
        Work().sets.odeDrawn = Lines({3});
        Work().sets.odeArguments = {};
        Work().sets.odeArguments[2] = static_cast<std::uint8_t>(V(1));
        Work().sets.odeArguments[6] = static_cast<std::uint8_t>(V(2));
        // One action answers both dialogs: the expression-set dialog with Return, and the limits
        // box with its fields.
        guard->SetOther([this](QDialog& dialog) {
            if (auto* exSel = qobject_cast<TExpSel*>(&dialog)) {
                ++setsOpened;
                QTest::keyClick(exSel, Qt::Key_Return);
                return;
            }
            auto* box = qobject_cast<TLimitsBox*>(&dialog);
            ASSERT_NE(box, nullptr);
            ++limitsOpened;
            // Fields 1 and 2, set to 0 and 1, are the run's start and end. The plotter test sees
            // them as run.from and run.to.
            for (const auto& [field, text] : {std::pair{1, "0"}, {2, "1"}, {3, "1e-12"}}) {
                box->Field(field)->selectAll();
                QTest::keyClicks(box->Field(field), QString::fromLatin1(text));
            }
            box->OkButton()->click();
        });
    }

    void ExpectSolved() {
        EXPECT_EQ(guard->errors, QStringList{});
        EXPECT_NEAR(Vars().Get(V(1)), std::numbers::e_v<Real>, 1e-10L);
        EXPECT_NEAR(Vars().Get(V(2)), 1, 1e-15L);
        // T holds the end of the interval, 1.
        EXPECT_EQ(Vars().Get(tk::kT), 1);
        EXPECT_TRUE(Work().mainPanel.argOK);
        EXPECT_EQ(panel->Model().CurrentLine(), 10);
    }
};

TEST_F(OdeRun, WithoutAPlotterTheSystemIsOnlyIntegrated) {
    // The window's graph page draws the solutions; without it nothing does.
    panel->NumPage()->SetOdePlotter({});
    Click("xOde");
    EXPECT_EQ(limitsOpened, 1);
    ExpectSolved();
}

TEST_F(OdeRun, APlotterReceivesTheDrawnComponentsAndRunsTheIntegration) {
    std::vector<int> components;
    std::vector<Real> drawnValues;
    panel->NumPage()->SetOdePlotter([&](const OdePlotRun& run) {
        EXPECT_EQ(run.from, 0);
        EXPECT_EQ(run.to, 1);
        components = run.components;
        // The callback gets the state vector. Only the drawn component's value is kept, and the
        // last one should be e.
        run.integrate([&](std::span<const Real> v, Real) {
            drawnValues.push_back(v[static_cast<std::size_t>(run.components[0])]);
        });
    });
    Click("xOde");
    ExpectSolved();
    EXPECT_EQ(components, std::vector<int>{0});
    ASSERT_FALSE(drawnValues.empty());
    EXPECT_NEAR(drawnValues.back(), std::numbers::e_v<Real>, 1e-10L);
}

TEST_F(OdeRun, AFailedDrawingKeepsTheSolution) {
    panel->NumPage()->SetOdePlotter([](const OdePlotRun& run) {
        // The system is integrated with an empty callback, and then the drawing fails.
        run.integrate({});
        throw Error("Data buffer too small");
    });
    Click("xOde");
    EXPECT_EQ(guard->errors, QStringList{"Data buffer too small"});
    // The computed v1 and T are kept despite the error.
    EXPECT_NEAR(Vars().Get(V(1)), std::numbers::e_v<Real>, 1e-10L);
    EXPECT_EQ(Vars().Get(tk::kT), 1);
}

TEST_F(OdeRun, AFailedIntegrationGivesBackTheStartingValues) {
    SetLines({{3, "sqr(0.5-t)"}}, 10);
    Click("xOde");
    ASSERT_EQ(guard->errors.size(), 1);
    EXPECT_TRUE(guard->errors.front().startsWith("Arithmetic error in"))
        << guard->errors.front().toStdString();
    // v1 and v2 are back at their starting values 1 and 0, T is undefined, and argOK is false.
    EXPECT_EQ(Vars().Get(V(1)), 1);
    EXPECT_EQ(Vars().Get(V(2)), 0);
    EXPECT_FALSE(Vars().IsDefined(tk::kT));
    EXPECT_FALSE(Work().mainPanel.argOK);
    EXPECT_EQ(panel->Model().CurrentLine(), 10);
}

}  // namespace
}  // namespace qc::test
