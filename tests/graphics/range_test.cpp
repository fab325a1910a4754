/*
 * Exercises the helpers that pick and store plot limits. NiceNumber rounds one value onto a table,
 * RoundLimits and a record's round rounds a pair outward, and ValidateRange and RequireValidRange
 * apply a TRangeInp record's field rules. FindRange samples a function to guess its limits, and
 * SaveRange, LoadRange and the graph forms move records through an IniFile. Record tests build a
 * TRangeInp by hand or with MakeGraphRange, set its values array and flags, then inspect the
 * record. Fields are numbered from 1 in Value and present, while values is indexed from 0, so
 * Value(3) is values[2].
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/d_range.h"
#include "numeric/D_Error.h"
#include "ui/w_inifil.h"

namespace qc {
namespace {

struct NiceCase {
    bool up;
    bool restricted;
    Real x;
    Real expected;
};

TEST(NiceNumber, RoundsMagnitudeToTableValues) {
    // The cases show a table holding at least 1, 2, 5, 6, 8, 10, 12 and 15 per decade: 11 up gives
    // 12, 14 up gives 15, and 9.9 down gives 8.
    const NiceCase cases[] = {
        {true, false, 7.3L, 8},
        {false, false, 7.3L, 6},
        {true, true, 7.3L, 10},
        {false, true, 7.3L, 5},
        {true, false, -0.0042L, -0.005L},
        {false, false, -0.0042L, -0.004L},
        {true, false, 1, 1},
        {false, false, 1, 1},
        {true, false, 1.0000005L, 1},  // within a millionth counts as reached
        {true, false, 14, 15},
        {true, false, 11, 12},
        {false, false, 9.9, 8},
        {true, false, 9.9, 10},
        {true, true, 1.8L, 2},
        {false, true, 0.03L, 0.02L},
        {true, false, 0, 0},
        {true, false, 2.5e-300L, 2.5e-300L},
        {true, false, 7e3000L, 8e3000L},
    };
    for (const NiceCase& c : cases) {
        const Real got = NiceNumber(c.up, c.restricted, c.x);
        // Comparing got/expected with 1 lets one tolerance serve every magnitude from 1e-300 to
        // 1e3000; for expected 0 the divisor becomes 1, so got itself must lie within 1e-15 of 0.
        EXPECT_NEAR(static_cast<double>(got / (c.expected == 0 ? 1 : c.expected)),
                    c.expected == 0 ? 0.0 : 1.0, 1e-15)
            << "up " << c.up << " restricted " << c.restricted << " x " << static_cast<double>(c.x);
    }
}

TEST(NiceNumber, LeavesNonFiniteValuesAlone) {
    // Infinity and NaN come back still infinite or NaN instead of being placed on a table value.
    EXPECT_TRUE(std::isinf(NiceNumber(true, false, INFINITY)));
    EXPECT_TRUE(std::isnan(NiceNumber(true, false, NAN)));
}

// One RoundLimits call: the input pair, the log-axis flag, and the pair expected afterwards.
struct LimitsCase {
    Real low, high;
    bool log;
    Real expectedLow, expectedHigh;
};

// Low moves down and high moves up, so the rounded band holds the input; in the -9..4 case high
// becomes 5 and the span 15 then puts low at 5 - 15 = -10.
TEST(RoundLimits, RoundsOutwardToNiceValues) {
    const LimitsCase cases[] = {
        {7.3L, 9.1L, false, 6, 10},  // narrow band away from zero
        {0, 7.3L, false, 0, 8},
        {-9, 4, false, -10, 5},    // span 14 rounds up to 15
        {-3, 7.3L, false, -4, 8},  // high = 8, span 11 rounds up to 12
        {-7.3L, -1, false, -9, -1},
        {-7.3L, -6.1L, false, -8, -6},    // rounded as the mirror of 6.1..7.3
        {0.03L, 700, true, 0.02L, 1000},  // log mode: restricted table each
        {0.5L, 0.9L, true, 0.5L, 1},      // ratio above 0.099: linear rule
    };
    for (const LimitsCase& c : cases) {
        Real low = c.low;
        Real high = c.high;
        // Both limits are passed by reference and rewritten in place.
        RoundLimits(low, high, c.log);
        EXPECT_NEAR(static_cast<double>(low), static_cast<double>(c.expectedLow), 1e-15)
            << static_cast<double>(c.low) << ".." << static_cast<double>(c.high);
        EXPECT_NEAR(static_cast<double>(high), static_cast<double>(c.expectedHigh), 1e-15)
            << static_cast<double>(c.low) << ".." << static_cast<double>(c.high);
    }
}

// A zero-width pair is left as it is rather than widened.
TEST(RoundLimits, EqualLimitsStayAsTheyAre) {
    Real low = 3;
    Real high = 3;
    RoundLimits(low, high, false);
    EXPECT_EQ(low, 3);
    EXPECT_EQ(high, 3);
}

// Fields 1 and 2 form a From/To pair and field 3 must be positive. Only fields 1 and 2 are in
// neededForFind, so the lighter check done before Find looks at them alone. The empty fourth label
// is not present.
TRangeInp ThreeFieldRecord() {
    TRangeInp r;
    r.labels = {"From", "To", "Accuracy", ""};
    r.present = {1, 2, 3};
    r.positive = {3};
    r.neededForFind = {1, 2};
    return r;
}

// final picks the full check made on accept over the pre-Find check; expected is ValidateRange's
// return value.
struct ValidateCase {
    const char* what;
    std::array<Real, 4> values;
    bool logX, logY, reversed, final;
    bool expected;
};

TEST(ValidateRange, AppliesTheFieldRules) {
    // A zero in field 3 fails only the final check, but a zero low limit on a log x axis fails
    // before Find as well, since fields 1 and 2 are needed for Find. An equal pair fails even with
    // reversal allowed.
    const ValidateCase cases[] = {
        {"plain", {0, 1, 1e-6L, 0}, false, false, false, true, true},
        {"equal pair", {5, 5, 1, 0}, false, false, false, true, false},
        {"reversed pair", {5, 1, 1, 0}, false, false, false, true, false},
        {"reversed pair allowed", {5, 1, 1, 0}, false, false, true, true, true},
        {"equal pair even when reversal allowed", {5, 5, 1, 0}, false, false, true, true, false},
        {"positive field zero", {0, 1, 0, 0}, false, false, false, true, false},
        {"positive field unchecked before Find", {0, 1, 0, 0}, false, false, false, false, true},
        {"log x with zero", {0, 10, 1, 0}, true, false, false, true, false},
        {"log x with zero before Find", {0, 10, 1, 0}, true, false, false, false, false},
        {"log x positive", {0.1L, 10, 1, 0}, true, false, false, true, true},
        {"undefined value", {NAN, 1, 1, 0}, false, false, false, true, false},
    };
    for (const ValidateCase& c : cases) {
        TRangeInp r = ThreeFieldRecord();
        r.values = c.values;
        r.logX = c.logX;
        r.logY = c.logY;
        r.reversedAllowed = c.reversed;
        EXPECT_EQ(ValidateRange(r, c.final), c.expected) << c.what;
        // The record is fresh for each case, so valid ends true only after a final check that
        // passes; a passing pre-Find check leaves it false.
        EXPECT_EQ(r.valid, c.final && c.expected) << c.what;
    }
}

TEST(ValidateRange, SecondPairMustAscendAndRespectLogY) {
    // The graph record holds x in fields 1 and 2 and y in fields 3 and 4; y must rise strictly, so
    // 2..2 and 3..2 fail while -1..2 passes until logY makes the negative low limit illegal.
    TRangeInp r = MakeGraphRange("Function Graph Range");
    r.values = {0, 1, 2, 2};
    EXPECT_FALSE(ValidateRange(r, true));
    r.values = {0, 1, 3, 2};
    EXPECT_FALSE(ValidateRange(r, true));
    r.values = {0, 1, -1, 2};
    EXPECT_TRUE(ValidateRange(r, true));
    r.logY = true;
    EXPECT_FALSE(ValidateRange(r, true));
    // Find checks only the x limits, so bad y limits do not stop it.
    EXPECT_TRUE(ValidateRange(r, false));
}

// The record's check callback is consulted by the final pass only. RequireValidRange turns a
// failed final check into an Error with a fixed message, and on success it sets valid.
TEST(ValidateRange, FinalCheckAsksTheRecordsOwnRule) {
    TRangeInp r = ThreeFieldRecord();
    r.values = {0, 1, 0.5L, 0};
    r.check = [](const TRangeInp& rec) { return rec.Value(3) < 0.1L; };
    EXPECT_FALSE(ValidateRange(r, true));
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(ValidateRange(r, false));  // not asked before Find
    EXPECT_THROW(
        {
            try {
                // Catching here lets the message be checked, and the rethrow keeps EXPECT_THROW
                // seeing an Error.
                RequireValidRange(r, true);
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), "Inconsistent or illegal limit values");
                throw;
            }
        },
        Error);
    // Value returns a reference, so this write changes field 3 to 0.01, which passes the
    // callback's test of below 0.1.
    r.Value(3) = 0.01L;
    EXPECT_NO_THROW(RequireValidRange(r, true));
    EXPECT_TRUE(r.valid);
}

TEST(RoundRange, RoundsPairsWithTheirLogFlags) {
    // round treats each pair with its own log flag: linear x 7.3..9.1 becomes 6..10, and log y
    // 0.03..700 goes to 0.02..1000 on the restricted table.
    TRangeInp r = MakeGraphRange("Function Graph Range");
    r.values = {7.3L, 9.1L, 0.03L, 700};
    r.logY = true;
    r.round(r);
    EXPECT_EQ(r.values[0], 6);
    EXPECT_EQ(r.values[1], 10);
    EXPECT_NEAR(static_cast<double>(r.values[2]), 0.02, 1e-15);
    EXPECT_EQ(r.values[3], 1000);

    // RoundRangeY leaves x untouched at 7.3 and rounds only y, so 0..7.3 becomes 0..8.
    r.values = {7.3L, 9.1L, 0, 7.3L};
    RoundRangeY(r);
    EXPECT_EQ(r.values[0], 7.3L);
    EXPECT_EQ(r.values[3], 8);
}

TEST(RangeKey, CutsAtEqualsSignAndDropsSpaces) {
    // The key is the label up to '=' with every space removed, which gives the ini key names
    // SaveRange writes, such as No.ofBins.
    EXPECT_EQ(RangeKey("x[min] ="), "x[min]");
    EXPECT_EQ(RangeKey("From"), "From");
    EXPECT_EQ(RangeKey("No. of Bins"), "No.ofBins");
    EXPECT_EQ(RangeKey("Initial step"), "Initialstep");
}

// A uniform source that hands out a fixed value.
UniformSource Constant(Real r) {
    // A fixed draw puts every FindRange sample at a known place in its part, so the test can list
    // the points.
    return [r] { return r; };
}

// Both ends are evaluated, then one point in each of 51 equal parts at the draw's fraction of the
// part width, which makes 53 calls; a draw of 0.5 places each point at its part's middle.
TEST(FindRange, SamplesEndsAndOnePointPerPart) {
    std::vector<Real> seen;
    auto f = [&](Real t) {
        seen.push_back(t);
        return t * t;
    };
    const FoundRange r = FindRange(f, false, -1, 2, Constant(0.5L));
    ASSERT_EQ(seen.size(), 53u);
    EXPECT_EQ(seen.front(), -1);
    EXPECT_EQ(seen.back(), 2);
    for (int i = 1; i <= 51; ++i) {
        // The middle of each of 51 equal parts.
        EXPECT_NEAR(static_cast<double>(seen[i]), -1 + 3.0 / 51 * (i - 0.5), 1e-15);
    }
    EXPECT_TRUE(r.found);
    // The middle nearest 0 is in part 17: -1 + 3/51 * 16.5 = -3/102, whose square is the minimum.
    // The end t = 2 gives the maximum 4.
    EXPECT_NEAR(static_cast<double>(r.min), 3.0 / 102 * 3.0 / 102, 1e-15);  // nearest t to 0
    EXPECT_EQ(r.max, 4);
}

// Samples that throw Error and a huge value such as 1e1200 are both left out, so min and max come
// only from t between 0 and 1.5.
TEST(FindRange, SkipsFailingAndHugeSamples) {
    auto f = [](Real t) -> Real {
        if (t < 0) throw Error("Illegal argument");
        if (t > 1.5L) return 1e1200L;
        return t;
    };
    // A seeded generator; the expectations hold whatever points it picks within those bounds.
    const FoundRange r = FindRange(f, false, -1, 2, SampleGenerator(7));
    EXPECT_TRUE(r.found);
    EXPECT_GE(r.min, 0);
    EXPECT_LE(r.max, 1.5L);
}

TEST(FindRange, ReportsNothingWhenNoSampleComputes) {
    auto f = [](Real) -> Real { throw Error("Arithmetic error"); };
    // With no usable sample, found is false and min and max keep their starting 1e1000 and
    // -1e1000, the reverse of any real range.
    const FoundRange r = FindRange(f, false, 0, 1, SampleGenerator());
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.min, 1e1000L);
    EXPECT_EQ(r.max, -1e1000L);
}

TEST(FindRange, LogAxisSamplesEvenlyInTheLogarithm) {
    std::vector<Real> seen;
    auto f = [&](Real t) {
        seen.push_back(t);
        return std::log10(t);
    };
    // On a log axis the parts are equal in log t: each spans a factor of 1e6^(1/51), so with draw
    // 0 sample 1 is 1 and sample 2 is that factor. log10 then runs from 0 to 6.
    const FoundRange r = FindRange(f, true, 1, 1e6L, Constant(0));
    ASSERT_EQ(seen.size(), 53u);
    EXPECT_NEAR(static_cast<double>(seen[1]), 1.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(std::log(seen[2])), std::log(1e6) / 51, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.min), 0, 1e-15);
    EXPECT_NEAR(static_cast<double>(r.max), 6, 1e-15);
}

TEST(FindRange, AbortIsNotSwallowed) {
    // Abort is not dropped like a failing sample's Error but ends FindRange.
    auto f = [](Real) -> Real { throw Abort(); };
    EXPECT_THROW(FindRange(f, false, 0, 1, SampleGenerator()), Abort);
}

TEST(FindFunctionRange, CombinesFunctionsAndRefusesOneThatNeverComputes) {
    // The y fields become the combined min and max of all functions over x 0..1: t gives a low of
    // 0 and 2 + t gives a high of 3.
    TRangeInp r = MakeGraphRange("Function Graph Range");
    r.values = {0, 1, 7, 8};
    std::vector<CurveFunction> fs = {[](Real t) { return t; }, [](Real t) { return 2 + t; }};
    FindFunctionRange(r, fs, SampleGenerator());
    EXPECT_EQ(r.Value(3), 0);
    EXPECT_EQ(r.Value(4), 3);

    r.values = {0, 1, 7, 8};
    // One function with no computable sample makes the whole call throw, and fields 3 and 4 keep
    // their old 7 and 8.
    fs.push_back([](Real) -> Real { throw Error("Arithmetic error"); });
    try {
        FindFunctionRange(r, fs, SampleGenerator());
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Function does not compute");
    }
    EXPECT_EQ(r.Value(3), 7);
    EXPECT_EQ(r.Value(4), 8);
}

TEST(SampleGenerator, StaysInUnitIntervalAndRepeats) {
    // Two generators with the same seed give the same sequence, and each draw lies in [0, 1).
    SampleGenerator a(42);
    SampleGenerator b(42);
    for (int i = 0; i < 1000; ++i) {
        const Real v = a();
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 1);
        EXPECT_EQ(v, b());
    }
}

}  // namespace
}  // namespace qc

namespace qc {
namespace {

// The label with spaces turns into a spaced-out key. Field 4 holds 99 but is not present, so it
// must be neither saved nor loaded.
TRangeInp HistogramLikeRecord() {
    TRangeInp r;
    r.labels = {"From", "To", "No. of Bins", ""};
    r.present = {1, 2, 3};
    r.values = {-1.5L, 0.1L, 12, 99};
    r.valid = true;
    return r;
}

TEST(SaveRange, WritesFlagAndOneKeyPerPresentField) {
    IniFile file;
    TRangeInp r = HistogramLikeRecord();
    // RangeOK comes first, then one RangeKey-named entry for each present field in field order.
    SaveRange(r, file, "Histogram");
    EXPECT_EQ(file.Keys("Histogram"),
              (std::vector<std::string>{"RangeOK", "From", "To", "No.ofBins"}));
    // The To value read next went through double on the way, so it equals 0.1 as a double widened
    // to Real, not the Real literal.
    EXPECT_TRUE(file.ReadBool("Histogram", "RangeOK", false));
    // Written in double precision.
    EXPECT_EQ(file.ReadFloat("Histogram", "To", 0), static_cast<Real>(0.1));

    // With valid false no field values are written, and logAllowed adds LogX and LogY entries.
    r.valid = false;
    r.logAllowed = true;
    IniFile other;
    SaveRange(r, other, "Sum");
    EXPECT_EQ(other.Keys("Sum"), (std::vector<std::string>{"RangeOK", "LogX", "LogY"}));
    EXPECT_FALSE(other.ReadBool("Sum", "RangeOK", true));
}

TEST(LoadRange, ConfirmsOnlyWhenEveryPresentFieldIsThere) {
    IniFile file;
    TRangeInp saved = HistogramLikeRecord();
    saved.logAllowed = true;
    saved.logX = true;
    SaveRange(saved, file, "Histogram");

    // Starting from invalid and zeros shows which fields the load fills.
    TRangeInp loaded = HistogramLikeRecord();
    loaded.valid = false;
    loaded.values = {0, 0, 0, 7};
    LoadRange(loaded, file, "Histogram");
    EXPECT_TRUE(loaded.valid);
    EXPECT_EQ(loaded.values[0], -1.5L);
    EXPECT_EQ(loaded.values[1], static_cast<Real>(0.1));
    EXPECT_EQ(loaded.values[2], 12);
    EXPECT_EQ(loaded.values[3], 7);  // not present, not read
    // logX was saved as true but reads back false, since LoadRange does not read the log flags.
    EXPECT_FALSE(loaded.logX);       // log flags are not read back

    // With one present key gone, valid stays false and no field is changed, not even the two whose
    // keys remain.
    file.DeleteKey("Histogram", "No.ofBins");
    loaded.values = {0, 0, 0, 0};
    LoadRange(loaded, file, "Histogram");
    EXPECT_FALSE(loaded.valid);
    EXPECT_EQ(loaded.values, (std::array<Real, 4>{0, 0, 0, 0}));

    // A stored number the reader cannot take as a Real also leaves the record unconfirmed.
    file.WriteFloat("Histogram", "No.ofBins", 1e999L);  // beyond any stored value
    LoadRange(loaded, file, "Histogram");
    EXPECT_FALSE(loaded.valid);

    IniFile empty;
    // A file without the section leaves valid false too.
    LoadRange(loaded, empty, "Histogram");
    EXPECT_FALSE(loaded.valid);
}

TEST(GraphRange, OlderFormWithFixedKeysAndLogFlags) {
    // The graph form writes fixed keys, OK and X1 through Y2, plus both log flags, and unlike
    // LoadRange its loader restores logX and logY.
    TRangeInp r = MakeGraphRange("Function Graph Range");
    r.values = {1, 1000, -2, 2};
    r.logX = true;
    r.valid = true;
    IniFile file;
    SaveGraphRange(r, file, "Graph");
    EXPECT_EQ(file.Keys("Graph"),
              (std::vector<std::string>{"OK", "X1", "X2", "Y1", "Y2", "LogX", "LogY"}));

    TRangeInp loaded = MakeGraphRange("Function Graph Range");
    LoadGraphRange(loaded, file, "Graph");
    EXPECT_TRUE(loaded.valid);
    EXPECT_EQ(loaded.values, r.values);
    EXPECT_TRUE(loaded.logX);
    EXPECT_FALSE(loaded.logY);
}

}  // namespace
}  // namespace qc
