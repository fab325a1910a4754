// The expression-set dialog's rules: cursor and keys over the available
// lines, the toggle of each mode, arguments, Reset and Restore, and what OK
// accepts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/Qc_token.h"
#include "numeric/D_Error.h"
#include "ui/QC_ExSelModel.h"

namespace qc::test {
namespace {

// Sets bit n for each line n, so Lines({2, 3}) is 0b1100 = 12; bit 0 is never set, since lines
// start at 1.
LineSet Lines(std::initializer_list<int> lines) {
    LineSet set = 0;
    for (const int line : lines)
        set |= LineSet{1} << line;
    return set;
}

// Maps k to the k-th argument token, so V(1) is tk::kV1 and V(2) is the next code.
constexpr int V(int k) {
    return tk::kV1 + k - 1;
}

// Returns the message of the Error that Confirm throws, or an empty string; Confirm is called on a
// const model.
std::string ConfirmError(const ExpSelModel& model) {
    try {
        model.Confirm();
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

// Only differential equations show arguments; a plot allows 24 lines and the other two modes 9.
TEST(ExpSelModel, ModesNameTheirCaptionHelpAndLimit) {
    struct Case {
        ExpSelMode mode;
        const char* caption;
        const char* topic;
        int max;
        bool arguments;
    };
    const Case cases[] = {
        {ExpSelMode::Plot, " Multiple Function Plot", "Multiple_function_plots", 24, false},
        {ExpSelMode::NonLinear, " Non-Linear Equations", "Nonlinear_equations", 9, false},
        {ExpSelMode::Ode, " Ordinary Differential Equations", "Differential_Equations", 9, true},
    };
    for (const Case& c : cases) {
        const ExpSelModel model(c.mode, kAllLines, 1, 0);
        EXPECT_EQ(model.Caption(), c.caption);
        EXPECT_EQ(model.HelpTopic(), c.topic);
        EXPECT_EQ(model.MaxSelected(), c.max);
        EXPECT_EQ(model.ArgumentsShown(), c.arguments);
    }
}

TEST(ExpSelModel, UnavailableLinesCannotBeChosenOrVisited) {
    // Line 3 is empty; a selection of it kept from an earlier run is dropped.
    ExpSelModel model(ExpSelMode::Plot, Lines({1, 2, 24}), 3, Lines({2, 3}));
    EXPECT_EQ(model.Selected(), Lines({2}));
    EXPECT_EQ(model.CursorLine(), 3);
    model.Toggle();
    EXPECT_FALSE(model.Selected(3));
    EXPECT_FALSE(model.Click(3));

    // Right from 24 wraps to the first available line; Left from 1 to 24.
    EXPECT_TRUE(model.MoveRight());
    EXPECT_EQ(model.CursorLine(), 24);
    EXPECT_TRUE(model.MoveRight());
    EXPECT_EQ(model.CursorLine(), 1);
    EXPECT_TRUE(model.MoveLeft());
    EXPECT_EQ(model.CursorLine(), 24);
}

TEST(ExpSelModel, UpAndDownMoveOneRowWhenThatLineIsAvailable) {
    ExpSelModel model(ExpSelMode::Plot, Lines({2, 14, 5}), 2, 0);
    EXPECT_FALSE(model.MoveUp());
    EXPECT_TRUE(model.MoveDown());
    EXPECT_EQ(model.CursorLine(), 14);
    EXPECT_FALSE(model.MoveDown());
    EXPECT_TRUE(model.MoveUp());
    EXPECT_EQ(model.CursorLine(), 2);
    model.Click(5);
    EXPECT_FALSE(model.MoveDown());  // 17 is empty
    EXPECT_EQ(model.CursorLine(), 5);
}

// A click on another line moves the cursor and returns true; a click on the cursor's line toggles
// it and returns false.
TEST(ExpSelModel, AClickMovesTheCursorFirstAndTogglesSecond) {
    ExpSelModel plot(ExpSelMode::Plot, kAllLines, 1, 0);
    EXPECT_TRUE(plot.Click(4));
    EXPECT_FALSE(plot.Selected(4));
    EXPECT_FALSE(plot.Click(4));
    EXPECT_TRUE(plot.Selected(4));
    plot.Toggle();
    EXPECT_FALSE(plot.Selected(4));

    // Differential equations cycle through selected and drawn.
    ExpSelModel ode(ExpSelMode::Ode, kAllLines, 4, 0);
    // Each Toggle in differential-equation mode goes from none to selected, then to selected and
    // drawn, then back to none.
    const bool steps[][2] = {{true, false}, {true, true}, {false, false}};
    for (const auto& [selected, drawn] : steps) {
        ode.Toggle();
        EXPECT_EQ(ode.Selected(4), selected);
        EXPECT_EQ(ode.Drawn(4), drawn);
    }
}

TEST(ExpSelModel, ArgumentsResetAndRestore) {
    ArgumentCodes arguments{};
    arguments[1] = V(2);
    arguments[6] = 77;  // not an argument code: none
    ExpSelModel model(ExpSelMode::Ode, kAllLines, 2, Lines({2}), Lines({2}), arguments);
    EXPECT_EQ(model.ArgumentCaption(), "&v2");
    EXPECT_EQ(model.Argument(7), 0);
    model.AssignArgument(9);
    EXPECT_EQ(model.ArgumentCaption(), "&v9");

    // Reset clears the selection, the drawn set and the arguments, so the caption shows "&v?".
    // Restore brings back the values given at construction.
    model.Reset();
    EXPECT_EQ(model.Selected(), 0u);
    EXPECT_EQ(model.Drawn(), 0u);
    EXPECT_EQ(model.ArgumentCaption(), "&v?");

    model.Restore();
    EXPECT_EQ(model.Selected(), Lines({2}));
    EXPECT_EQ(model.Drawn(), Lines({2}));
    EXPECT_EQ(model.Argument(2), V(2));
}

TEST(ExpSelModel, OkChecksTheCountAndTheAssignment) {
    struct Case {
        ExpSelMode mode;
        LineSet selected;
        std::initializer_list<std::pair<int, int>> arguments;  // line, k of vk
        const char* error;
    };
    // As these cases show, the selected lines in differential-equation mode must carry distinct
    // codes v1 up to vn, where n is the number of selected lines. So v1 and v3 fail for two lines,
    // as do a repeated v1 and a missing code.
    const Case cases[] = {
        {ExpSelMode::NonLinear, Lines({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), {}, kTooManyLinesMessage},
        {ExpSelMode::Plot, Lines({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), {}, ""},
        {ExpSelMode::NonLinear, Lines({1, 2}), {}, ""},
        {ExpSelMode::Ode, Lines({2, 5}), {{2, 2}, {5, 1}}, ""},
        {ExpSelMode::Ode, Lines({2, 5}), {{2, 1}, {5, 3}}, kWrongAssignmentMessage},
        {ExpSelMode::Ode, Lines({2, 5}), {{2, 1}, {5, 1}}, kWrongAssignmentMessage},
        {ExpSelMode::Ode, Lines({2, 5}), {{2, 1}}, kWrongAssignmentMessage},
        // An argument on a line that is not selected does not count.
        {ExpSelMode::Ode, Lines({2}), {{2, 1}, {5, 7}}, ""},
    };
    for (const Case& c : cases) {
        ArgumentCodes codes{};
        for (const auto& [line, k] : c.arguments)
            codes[static_cast<std::size_t>(line - 1)] = static_cast<std::uint8_t>(V(k));
        const ExpSelModel model(c.mode, kAllLines, 1, c.selected, 0, codes);
        EXPECT_EQ(ConfirmError(model), c.error) << static_cast<int>(c.mode) << " " << c.selected;
    }
}

// Confirm with nothing selected returns NothingSelected without throwing; one line assigned v1 is
// Confirmed.
TEST(ExpSelModel, OkWithNothingSelectedHandsNothingBack) {
    ExpSelModel model(ExpSelMode::Ode, kAllLines, 1, Lines({1}));
    model.Reset();
    EXPECT_EQ(model.Confirm(), ExpSelOutcome::NothingSelected);
    model.Toggle();
    model.AssignArgument(1);
    EXPECT_EQ(model.Confirm(), ExpSelOutcome::Confirmed);
}

}  // namespace
}  // namespace qc::test
