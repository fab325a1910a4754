/*
 * Tests the polynomial root tool, whose coefficient cells c0..c4 take expressions through a fake
 * evaluator, and which stores roots in fake scalar variables. Enter types cells one after another:
 * each SelectRow accepts the cell being left, and a final AcceptCell commits the last one. The
 * entered degree comes from the highest nonzero coefficient, and Solve fills the root state that
 * RootLines formats. The tests also cover shading after solves and edits, Clear, and saving and
 * loading the "Roots" section of an IniFile, including damaged sections.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "numeric/D_Error.h"
#include "tool_fakes.h"
#include "tools/Qc_RootModel.h"
#include "ui/w_inifil.h"

namespace qc {
namespace {

using testing::FakeVariables;
using testing::Letter;

// The expected texts are built from these single-byte strings; kTimes is also what a failed
// entry's '*' becomes.
const std::string kTimes = "\xD7";
const std::string kPlusMinus = "\xB1";

class RootTool : public ::testing::Test {
  protected:
    // variables_ is declared before model_, so it exists when the model's constructor receives it.
    RootTool() : model_(testing::FakeEvaluator(), variables_) {}

    // Types the coefficients c0..c4 ("" leaves a cell alone) and accepts the
    // last one with Enter.
    void Enter(const std::array<const char*, 5>& texts) {
        // A "" entry skips the row entirely, so {"", "", "", "3", ""} sets only c3 and leaves the
        // rest at their current values.
        for (int row = 0; row <= 4; ++row) {
            if (std::string(texts[static_cast<std::size_t>(row)]).empty()) continue;
            model_.SelectRow(row);
            model_.EditCell(texts[static_cast<std::size_t>(row)]);
        }
        model_.AcceptCell();
    }
    std::string ErrorOf(void (RootModel::*command)()) {
        try {
            (model_.*command)();
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }

    FakeVariables variables_;
    RootModel model_;
};

TEST_F(RootTool, EquationLineAndDegree) {
    const struct {
        std::array<const char*, 5> coefficients;
        int degree;
        std::string equation;
    } cases[] = {
        {{"5", "", "", "", ""}, 0, ""},
        {{"1", "2", "", "", ""}, 1, "c1" + kTimes + "t+c0 = 0"},
        // A zero coefficient below the degree stays a term.
        {{"1", "0", "1", "", ""}, 2, "c2" + kTimes + "t^2+c1" + kTimes + "t+c0 = 0"},
        {{"", "", "", "3", ""},
         3,
         "c3" + kTimes + "t^3+c2" + kTimes + "t^2+c1" + kTimes + "t+c0 = 0"},
        {{"0", "", "", "", "-1"},
         4,
         "c4" + kTimes + "t^4+c3" + kTimes + "t^3+c2" + kTimes + "t^2+c1" + kTimes + "t+c0 = 0"},
    };
    for (const auto& c : cases) {
        // Clear runs before each case so coefficients from the previous case do not carry over.
        model_.Clear();
        Enter(c.coefficients);
        EXPECT_EQ(model_.State().degreeEntered, c.degree) << c.equation;
        EXPECT_EQ(model_.EquationText(), c.equation);
        EXPECT_EQ(model_.SolveEnabled(), c.degree >= 1);
    }

    // Setting the leading coefficient to 0 lowers the degree and empties
    // the cells above it.
    model_.SelectRow(4);
    model_.EditCell("0");
    model_.SelectRow(0);
    EXPECT_EQ(model_.State().degreeEntered, 0);
    EXPECT_EQ(model_.EquationText(), "");
    EXPECT_EQ(model_.CellText(4), "");
    EXPECT_EQ(model_.CellText(0), "0");
}

// Real roots print as "tk=" and complex pairs as "Rek="/"Imk=" with 13 decimals. For example,
// 2-3t+t² = (t-1)(t-2) gives 2 then 1, and t³-1 gives 1 then -0.5 ± 0.8660254037844. The root 1e20
// of t-1e20 switches to exponent form.
TEST_F(RootTool, RootListLayouts) {
    const struct {
        std::array<const char*, 5> coefficients;
        int real;
        std::vector<std::string> lines;
    } cases[] = {
        {{"2", "-3", "1", "", ""}, 2, {" t1= 2.0000000000000", " t2= 1.0000000000000"}},
        {{"1", "", "1", "", ""},
         0,
         {"Re1= 0.0000000000000", "Im1=" + kPlusMinus + "1.0000000000000"}},
        {{"-1", "", "", "1", ""},
         1,
         {" t1= 1.0000000000000", "Re1=-0.5000000000000", "Im1=" + kPlusMinus + "0.8660254037844"}},
        {{"1", "", "", "", "1"},
         0,
         {"Re1= 0.7071067811865", "Im1=" + kPlusMinus + "0.7071067811865", "Re2=-0.7071067811865",
          "Im2=" + kPlusMinus + "0.7071067811865"}},
        {{"4", "", "-5", "", "1"},
         4,
         {" t1= 2.0000000000000", " t2=-2.0000000000000", " t3= 1.0000000000000",
          " t4=-1.0000000000000"}},
        {{"-1e20", "1", "", "", ""}, 1, {" t1= 1.000000000E+20"}},
    };
    for (const auto& c : cases) {
        model_.Clear();
        Enter(c.coefficients);
        model_.Solve();
        EXPECT_EQ(model_.State().realRoots, c.real);
        EXPECT_EQ(model_.RootLines(), c.lines);
    }
}

// For 1+t² the roots are ±i, so the popups show Re1 0 and Im1 1 with 16 decimals.
TEST_F(RootTool, PopupsAndStoringARoot) {
    Enter({"1", "", "1", "", ""});
    model_.Solve();
    EXPECT_EQ(model_.CellPopup(2), "c2 :       1.0000000000000000");
    EXPECT_EQ(model_.RootPopup(0), "Re1=       0.0000000000000000");
    EXPECT_EQ(model_.RootPopup(1), "Im1=       1.0000000000000000");

    EXPECT_EQ(RootModel::VariableMenu().size(), 23u);
    EXPECT_FALSE(model_.VariableChecked(Letter('R')));
    // Root index 1 is the Im1 value 1, which goes into R. With only two root values, index 2
    // throws std::out_of_range.
    model_.StoreRoot(1, Letter('R'));
    EXPECT_TRUE(model_.VariableChecked(Letter('R')));
    EXPECT_EQ(variables_.Get(Letter('R')), 1);
    EXPECT_THROW(model_.StoreRoot(2, Letter('R')), std::out_of_range);
}

TEST_F(RootTool, EntriesAreExpressions) {
    Enter({"", "1/3", "", "", ""});
    EXPECT_EQ(model_.State().coeff[1], Real{1} / 3);
    // The coefficient keeps the full 1/3 and shows 14 decimals by default; display mode 2 switches
    // to exponent form with 10 decimals.
    EXPECT_EQ(model_.CellText(1), "0.33333333333333");
    model_.SetDisplayMode(2);
    EXPECT_EQ(model_.CellText(1), "3.3333333333E-01");

    // An incomplete entry holds the cell with the engine's text.
    model_.SelectRow(2);
    model_.EditCell("2*");
    EXPECT_EQ(ErrorOf(&RootModel::AcceptCell), "Incomplete expression");
    EXPECT_EQ(model_.Entry().Text(), "2" + kTimes);
    EXPECT_EQ(model_.Entry().Cursor(), 2);
    // While a cell holds wrong input, Solve, CheckClose and moving to another row all refuse with
    // the same message. The degree stays at 1, since only c1 was accepted.
    EXPECT_EQ(ErrorOf(&RootModel::Solve), "Can't leave: wrong input");
    EXPECT_EQ(ErrorOf(&RootModel::CheckClose), "Can't leave: wrong input");
    EXPECT_THROW(model_.SelectRow(0), Error);
    EXPECT_EQ(model_.CurrentRow(), 2);
    EXPECT_EQ(model_.State().degreeEntered, 1);

    // Escape while editing restores the cell; once more closes the window.
    EXPECT_FALSE(model_.Escape());
    EXPECT_EQ(model_.Entry().Text(), "");
    EXPECT_TRUE(model_.Escape());
    model_.SelectRow(0);
}

// After Solve both shades are green; FlashEnded turns the equation yellow.
TEST_F(RootTool, ShadesFollowSolvesAndEdits) {
    Enter({"2", "-3", "1", "", ""});
    model_.Solve();
    EXPECT_EQ(model_.EquationShade(), RootShade::kGreen);
    EXPECT_EQ(model_.RootsShade(), RootShade::kGreen);
    model_.FlashEnded();
    EXPECT_EQ(model_.EquationShade(), RootShade::kYellow);

    // An edit makes the roots stale until the next solve; they stay listed.
    model_.SelectRow(0);
    // 2.25-3t+t² = (t-1.5)², so the next solve lists the double root 1.5 first.
    model_.EditCell("2.25");
    model_.AcceptCell();
    EXPECT_EQ(model_.RootsShade(), RootShade::kGrey);
    EXPECT_EQ(model_.RootLines().size(), 2u);
    // Leaving with the shown text does not count as an edit.
    model_.SelectRow(1);
    model_.SelectRow(0);
    model_.Solve();
    EXPECT_EQ(model_.RootsShade(), RootShade::kGreen);
    EXPECT_EQ(model_.RootLines()[0], " t1= 1.5000000000000");
}

TEST_F(RootTool, ClearEmptiesEverything) {
    Enter({"1", "", "", "1", ""});
    model_.Solve();
    model_.Clear();
    EXPECT_EQ(model_.State().degreeSolved, 0);
    EXPECT_EQ(model_.State().realRoots, 0);
    EXPECT_EQ(model_.State().coeff, (std::array<Real, 5>{}));
    EXPECT_EQ(model_.EquationText(), "");
    EXPECT_TRUE(model_.RootLines().empty());
    EXPECT_FALSE(model_.SolveEnabled());
}

TEST_F(RootTool, StatusSectionRoundTrip) {
    // For t³-1 only c0 = -1 and c3 = 1 are nonzero, written as Coeff001 and Coeff004 (the key
    // number is the coefficient index plus one), followed by the three root values.
    Enter({"-1", "", "", "1", ""});
    model_.Solve();
    IniFile file;
    model_.Save(file);
    EXPECT_EQ(file.Mode(), AbsentMode::kUndefined);
    // Zeros are not written: c1, c2 and the counts of value 0.
    EXPECT_EQ(file.Keys(RootModel::kSection),
              (std::vector<std::string>{"DegreeEntered", "DegreeSolved", "RealRoots", "Coeff001",
                                        "Coeff004", "Root001", "Root002", "Root003"}));

    FakeVariables otherVariables;
    RootModel loaded(testing::FakeEvaluator(), otherVariables);
    // The file is turned into text and parsed back, so the values go through the same path as a
    // file on disk.
    IniFile reread = IniFile::FromText(file.ToText());
    loaded.Load(reread);
    EXPECT_EQ(loaded.State().coeff, model_.State().coeff);
    EXPECT_EQ(loaded.State().root, model_.State().root);
    EXPECT_EQ(loaded.RootLines(), model_.RootLines());
    EXPECT_EQ(loaded.EquationText(), model_.EquationText());

    // Roots of a higher degree than the coefficients now have survive too.
    model_.SelectRow(3);
    model_.EditCell("0");
    model_.SelectRow(0);
    IniFile lowered;
    model_.Save(lowered);
    loaded.Load(lowered);
    EXPECT_EQ(loaded.State().degreeEntered, 0);
    EXPECT_EQ(loaded.RootLines(), model_.RootLines());
}

// Every case must load to a consistent state: the solved degree is 0 unless the counts fit, the
// row count of RootLines matches the solved degree, and each coefficient is finite.
TEST_F(RootTool, DamagedStatusSectionLoadsConsistently) {
    const struct {
        const char* text;
        int entered;
        int solved;
    } cases[] = {
        // Counts that do not fit: no roots.
        {"DegreeEntered=2\nDegreeSolved=2\nRealRoots=3\nCoeff003=0000000000000080FF3F\n", 2, 0},
        {"DegreeEntered=2\nDegreeSolved=2\nRealRoots=1\nCoeff003=0000000000000080FF3F\n", 2, 0},
        {"DegreeSolved=9\n", 0, 0},
        // The degree comes from the coefficients, not from the key.
        {"DegreeEntered=3\nCoeff001=0000000000000080FF3F\nCoeff002=0000000000000080FF3F\n", 1, 0},
        // A non-finite coefficient reads as 0; a non-finite root is not shown.
        {"DegreeEntered=1\nDegreeSolved=1\nRealRoots=1\nCoeff001=0000000000000080FF7F\n"
         "Coeff002=0000000000000080FF3F\nRoot=0000000000000080FF3F\n",
         1, 1},
        {"DegreeEntered=1\nDegreeSolved=1\nRealRoots=1\nCoeff002=0000000000000080FF3F\n"
         "Root=0000000000000080FF7F\n",
         1, 0},
    };
    for (const auto& c : cases) {
        // Each case is loaded into the same model, so the loading code must replace the old state
        // rather than merge into it.
        IniFile file = IniFile::FromText(std::string("[Roots]\n") + c.text);
        model_.Load(file);
        EXPECT_EQ(model_.State().degreeEntered, c.entered) << c.text;
        EXPECT_EQ(model_.State().degreeSolved, c.solved) << c.text;
        EXPECT_EQ(static_cast<int>(model_.RootLines().size()), c.solved);
        for (const Real x : model_.State().coeff)
            EXPECT_TRUE(std::isfinite(x)) << c.text;
    }
}

}  // namespace
}  // namespace qc
