/*
 * Tests LimitsBoxModel, the model behind the limits input box. It decides which fields and buttons
 * a TRangeInp record shows, turns typed text into numbers, and checks values in Accept, Find and
 * Round. The box edits a working copy: EditField changes field text, the evaluator given at
 * construction turns text into numbers, and the record is written only when Accept succeeds.
 * Evaluate is that evaluator here. MessageOf returns the message of a thrown Error, or an empty
 * string when nothing is thrown.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/qc_input.h"
#include "numeric/D_Error.h"
#include "numeric/D_Format.h"

namespace qc {
namespace {

// Reads plain numbers, and "2*3" style products, like a tiny expression line.
Real Evaluate(const std::string& text) {
    // Only the first '*' splits the text, and each side goes through Parse: "2*3" gives 6, and a
    // side Parse cannot read fails the way Parse fails.
    const auto star = text.find('*');
    if (star != std::string::npos) {
        return Parse(text.substr(0, star)) * Parse(text.substr(star + 1));
    }
    return Parse(text);
}

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// A two-field record: fields 1 and 2 are present, field 2 must be positive, either order of values
// is allowed, and field 2 starts preset to 0.001.
TRangeInp DerivativeRecord() {
    TRangeInp r;
    r.labels = {"Argument", "Initial step", "", ""};
    r.title = "Derivative of Expression";
    r.present = {1, 2};
    r.positive = {2};
    r.reversedAllowed = true;
    r.presetField = 2;
    r.presetValue = 0.001L;
    return r;
}

TEST(LimitsBox, UnconfirmedRecordShowsOnlyItsPreset) {
    TRangeInp record = DerivativeRecord();
    record.values = {5, 7, 0, 0};
    LimitsBoxModel box(record, Evaluate);
    EXPECT_EQ(box.Caption(), " Derivative of Expression");
    // While the record is not valid, the stored values 5 and 7 are not shown; a present field
    // starts empty unless it is the preset field.
    EXPECT_EQ(box.FieldText(1), "");
    EXPECT_EQ(box.FieldText(2), FormatDefault(0.001L));
    EXPECT_FALSE(box.FieldShown(3));
    EXPECT_FALSE(box.FindShown());
    EXPECT_FALSE(box.RoundShown());
    EXPECT_FALSE(box.LogSwitchesShown());

    // Accept refuses an empty present field and leaves valid false.
    EXPECT_EQ(MessageOf([&] { box.Accept(record); }), "Missing value on input");
    EXPECT_FALSE(record.valid);

    // "2*3" is evaluated to 6, field 2 keeps its preset 0.001, and after Accept field 1 shows the
    // formatted 6 instead of the typed text.
    box.EditField(1, "2*3");
    box.Accept(record);
    EXPECT_TRUE(record.valid);
    EXPECT_EQ(record.values[0], 6);
    EXPECT_EQ(record.values[1], 0.001L);
    EXPECT_EQ(box.FieldText(1), FormatDefault(6));
}

TEST(LimitsBox, ConfirmedRecordShowsEveryFieldAndRefusesBadValues) {
    TRangeInp record = MakeGraphRange("Function Graph Range");
    record.values = {0, 1.5L, -2, 2};
    record.valid = true;
    LimitsBoxModel box(record, Evaluate);
    for (int f = 1; f <= 4; ++f)
        EXPECT_EQ(box.FieldText(f), FormatDefault(record.values[f - 1]));
    EXPECT_TRUE(box.LogSwitchesShown());
    EXPECT_TRUE(box.RoundShown());
    // Field 3 is in column 0 and field 4 is in column 1 on row 1.
    EXPECT_EQ(LimitsBoxModel::Column(3), 0);
    EXPECT_EQ(LimitsBoxModel::Column(4), 1);
    EXPECT_EQ(LimitsBoxModel::Row(4), 1);

    // An upper x of 0 equals the lower x of 0, which Accept refuses.
    box.EditField(2, "0");
    EXPECT_EQ(MessageOf([&] { box.Accept(record); }), "Inconsistent or illegal limit values");
    EXPECT_EQ(record.values[1], 1.5L);  // the record is untouched until OK succeeds

    box.EditField(2, "10");
    // With a log x axis, a lower x of 0 is refused even though 0..10 passed before, until it is
    // raised to 0.1.
    box.SetLogX(true);
    EXPECT_EQ(MessageOf([&] { box.Accept(record); }), "Inconsistent or illegal limit values");
    box.EditField(1, "0.1");
    box.Accept(record);
    EXPECT_TRUE(record.logX);
    EXPECT_EQ(record.values[0], Real(0.1L));
    EXPECT_EQ(record.values[1], 10);

    box.EditField(3, "x");  // not a number: the evaluator's error reaches the caller
    EXPECT_NE(MessageOf([&] { box.Accept(record); }), "");
}

TEST(LimitsBox, FindChecksOnlyItsFieldsAndShowsTheResult) {
    TRangeInp record = MakeGraphRange("Function Graph Range");
    // find fills the y limits with the extremes of f(t) = 3t over the x fields, so x 1..2 gives y
    // 3..6.
    record.find = [](TRangeInp& r) {
        CurveFunction f = [](Real t) { return 3 * t; };
        FindFunctionRange(r, std::span<const CurveFunction>(&f, 1), SampleGenerator());
    };
    LimitsBoxModel box(record, Evaluate);
    ASSERT_TRUE(box.FindShown());
    // Find needs the x fields filled; while they are empty it throws the same missing-value error
    // as Accept.
    EXPECT_EQ(MessageOf([&] { box.Find(); }), "Missing value on input");
    box.EditField(1, "1");
    box.EditField(2, "2");
    box.Find();  // y fields are empty, which Find does not mind
    EXPECT_EQ(box.FieldText(3), FormatDefault(3));
    EXPECT_EQ(box.FieldText(4), FormatDefault(6));
    box.Accept(record);
    EXPECT_EQ(record.values, (std::array<Real, 4>{1, 2, 3, 6}));
}

TEST(LimitsBox, FailingFindLeavesTheFieldsAsTheyWere) {
    TRangeInp record = MakeGraphRange("Function Graph Range");
    record.values = {1, 2, 7, 8};
    record.valid = true;
    record.find = [](TRangeInp& r) {
        // Every evaluation throws. Find reports this as "Function does not compute" and leaves the
        // y fields at 7 and 8.
        CurveFunction f = [](Real) -> Real { throw Error("Arithmetic error"); };
        FindFunctionRange(r, std::span<const CurveFunction>(&f, 1), SampleGenerator());
    };
    LimitsBoxModel box(record, Evaluate);
    EXPECT_EQ(MessageOf([&] { box.Find(); }), "Function does not compute");
    EXPECT_EQ(box.FieldText(3), FormatDefault(7));
    EXPECT_EQ(box.FieldText(4), FormatDefault(8));
}

TEST(LimitsBox, RoundNeedsTheFinalCheckFirst) {
    TRangeInp record = MakeGraphRange("Function Graph Range");
    record.values = {7.3L, 9.1L, 0, 7.3L};
    record.valid = true;
    LimitsBoxModel box(record, Evaluate);
    // Round rewrites the fields outward: x 7.3..9.1 becomes 6..10 and the upper y 7.3 becomes 8.
    box.Round();
    EXPECT_EQ(box.FieldText(1), "6");
    EXPECT_EQ(box.FieldText(2), "10");
    EXPECT_EQ(box.FieldText(4), "8");
    box.EditField(4, "-1");
    // Round validates before rounding: an upper y of −1 below the lower y of 0 throws, and the
    // working values keep the 10 from the earlier round.
    EXPECT_EQ(MessageOf([&] { box.Round(); }), "Inconsistent or illegal limit values");
    EXPECT_EQ(box.Working().values[1], 10);
}

TEST(LimitsBox, LockedFieldsNeedNoTextAndIgnoreTyping) {
    TRangeInp record = DerivativeRecord();
    record.presetField = 0;
    // Field 2 is locked: it shows no text, ignores EditField, and Accept keeps its stored 0.5, so
    // only field 1 has to be typed.
    record.locked = {2};
    record.values = {0, 0.5L, 0, 0};
    LimitsBoxModel box(record, Evaluate);
    EXPECT_FALSE(box.FieldEditable(2));
    box.EditField(2, "9");
    EXPECT_EQ(box.FieldText(2), "");
    box.EditField(1, "1");
    box.Accept(record);
    EXPECT_EQ(record.values[1], 0.5L);
}

}  // namespace
}  // namespace qc
