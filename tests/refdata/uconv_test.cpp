/*
 * Tests three things: reading units files into a UnitTable, converting readings with
 * ConvertReading, and the UnitConverter dialog state built on a table. Files are either loaded
 * from the test data folder with LoadUnits or read from text through IniFile::FromText and
 * ReadUnits. Both report problems into a MessageList and keep the units they could read. The tests
 * check the exact messages, the limits of 64 categories and 1024 entries, and the default marks
 * '!' for the from unit and '?' for the to unit. They also check how factor and offset convert a
 * reading, and how the dialog remembers positions for each category.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/D_Error.h"
#include "refdata/Qc_uconv.h"
#include "ui/w_inifil.h"

namespace qc {
namespace {

using Messages = std::vector<std::string>;

const std::string kDataDir = QC_TEST_DATA_DIR;

// Parses the text as an ini file and reads units from it. "units.ini" is the file name used in the
// messages.
UnitTable ReadText(const std::string& text, MessageList& sink) {
    return ReadUnits(IniFile::FromText(text), "units.ini", sink);
}

std::vector<std::string> Names(std::span<const UnitEntry> units) {
    std::vector<std::string> names;
    for (const UnitEntry& unit : units)
        names.push_back(unit.name);
    return names;
}

// ---- Loading ---------------------------------------------------------------

TEST(LoadUnitsTest, FileWithoutSectionIsReportedAsNotFound) {
    // A missing file and a file with no sections give the same single message. It names the units
    // file, not the path that was looked at.
    for (const std::string& path :
         {kDataDir + "/no-such-file.ini", kDataDir + "/units_no_section.ini"}) {
        MessageList sink;
        const UnitTable table = LoadUnits(path, sink);
        EXPECT_EQ(table.EntryCount(), 0) << path;
        EXPECT_EQ(sink.Messages(), Messages{"File \"quanticore-units.ini\" not found"}) << path;
    }
}

TEST(LoadUnitsTest, BadUnitsAreReportedAndLeftOutWhileReadingGoesOn) {
    const std::string path = kDataDir + "/units_errors.ini";
    MessageList sink;
    const UnitTable table = LoadUnits(path, sink);

    // One message per rejected unit in file order, then a closing summary that names the path
    // read.
    EXPECT_EQ(sink.Messages(),
              (Messages{"Missing value in unit file: no value", "Illegal constant",
                        "Illegal constant", "Value too large", "Errors reading " + path}));
    ASSERT_EQ(table.CategoryNames(), (std::vector<std::string>{"Length", "Temperature"}));
    EXPECT_EQ(Names(table.Units(1)), (std::vector<std::string>{"metre", "kilometre", "foot"}));
    // The marks name units by their place in the list as loaded, so the
    // units left out before them do not shift the defaults.
    EXPECT_EQ(table.Defaults(1), (UnitChoice{3, 2}));
    EXPECT_EQ(table.Defaults(2), (UnitChoice{1, 2}));

    const auto temperature = table.Units(2);
    ASSERT_EQ(temperature.size(), 3u);
    // Two words give the factor and then the offset, as for a Celsius-like unit.
    EXPECT_EQ(temperature[1].factor, 1.0L);
    EXPECT_EQ(temperature[1].offset, -273.15L);
    // Three or more words: the first is the factor, the offset stays 0.
    EXPECT_EQ(temperature[2].factor, 2.0L);
    EXPECT_EQ(temperature[2].offset, 0.0L);
}

TEST(ReadUnitsTest, ValueIsLookedUpUnderTheKeyAsWritten) {
    MessageList sink;
    // Keys that differ only in case keep their own values. A leading '!' is stripped from the
    // shown name, but the value is still found under the key as written.
    const UnitTable table = ReadText("[Length]\nmm = 0.001\nMm = 1E6\n!km = 1000\n", sink);
    const auto units = table.Units(1);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].factor, 0.001L);
    EXPECT_EQ(units[1].factor, 1E6L);
    EXPECT_EQ(units[2].name, "km");
    EXPECT_EQ(units[2].factor, 1000.0L);
    EXPECT_TRUE(sink.Messages().empty());
}

// The undefined value is no factor or offset, however the file pads it.
TEST(ReadUnitsTest, UndefinedValueAmongControlCharactersIsRejected) {
    MessageList sink;
    const UnitTable table =
        ReadText(std::string("[Length]\nm = 1\nnul = ?\0\0\noffset = 1 \x01?\n", 39), sink);
    EXPECT_EQ(Names(table.Units(1)), std::vector<std::string>{"m"});
    EXPECT_EQ(sink.Messages(),
              (Messages{"Illegal constant", "Illegal constant", "Errors reading units.ini"}));
}

TEST(ReadUnitsTest, ZeroFactorStartsANewCategory) {
    MessageList sink;
    // A zero factor opens a new category named after the unit, and any further words on its line
    // (here the 5) are ignored. The "?in" mark then counts positions within Sub.
    const UnitTable table = ReadText(
        "[Length]\nm = 1\nSub = 0 5\n?in = 0.0254\nft = 0.3048\n"
        "[Mass]\nkg = 1\nEmpty = 0\n",
        sink);
    EXPECT_EQ(table.CategoryNames(), (std::vector<std::string>{"Length", "Sub", "Mass", "Empty"}));
    EXPECT_EQ(Names(table.Units(1)), std::vector<std::string>{"m"});
    EXPECT_EQ(Names(table.Units(2)), (std::vector<std::string>{"in", "ft"}));
    // A zero-factor entry at the end makes a category with no units.
    EXPECT_EQ(table.Units(4).size(), 0u);
    EXPECT_EQ(table.Entries()[1].offset, 0.0L);  // a category has no offset
    // A mark after the new category's entry belongs to the new category.
    EXPECT_EQ(table.Defaults(1), (UnitChoice{1, 2}));
    EXPECT_EQ(table.Defaults(2), (UnitChoice{1, 1}));
}

// Builds sections C1 to Ccount, each holding one unit, so count sections make 2 × count entries.
std::string ManySections(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "[C" + std::to_string(i) + "]\nu = 1\n";
    return text;
}

TEST(ReadUnitsTest, SixtyFifthCategoryStopsReading) {
    MessageList sink;
    // Reading stops at the 65th section with one message, so C66 adds nothing and reports nothing
    // further.
    const UnitTable table = ReadText(ManySections(65) + "[C66]\nu = 1\n", sink);
    EXPECT_EQ(table.CategoryCount(), UnitTable::kMaxCategories);
    EXPECT_EQ(table.CategoryName(64), "C64");
    EXPECT_EQ(sink.Messages(), Messages{"Too many unit categories in units.ini"});
}

TEST(ReadUnitsTest, ZeroFactorUnitCountsAsACategory) {
    MessageList sink;
    // The 128 entries are the 64 headers plus their 64 units. The zero-factor unit would be a 65th
    // category, so neither it nor "after" is added.
    const UnitTable table = ReadText(ManySections(64) + "[C64]\nnew = 0\nafter = 1\n", sink);
    EXPECT_EQ(table.CategoryCount(), UnitTable::kMaxCategories);
    EXPECT_EQ(table.EntryCount(), 128);
    EXPECT_EQ(sink.Messages(), Messages{"Too many unit categories in units.ini"});
}

TEST(ReadUnitsTest, EntryLimitCountsCategoriesAndUnits) {
    struct Case {
        int unitsInFirst;
        const char* rest;
    };
    // 1 + 1023 units fill the table exactly; then either one more unit in
    // the same section or a further section is one entry too many.
    for (const Case& c : {Case{1024, ""}, Case{1023, "[More]\nu = 1\n"}}) {
        std::string text = "[Big]\n";
        for (int i = 1; i <= c.unitsInFirst; ++i)
            text += "u" + std::to_string(i) + " = " + std::to_string(i) + "\n";
        text += c.rest;
        MessageList sink;
        const UnitTable table = ReadText(text, sink);
        EXPECT_EQ(table.EntryCount(), UnitTable::kMaxEntries);
        EXPECT_EQ(table.CategoryCount(), 1);
        // In both cases the last unit kept is u1023. In the first case u1024 is refused; in the
        // second the [More] header is.
        EXPECT_EQ(table.Entries().back().name, "u1023");
        EXPECT_EQ(sink.Messages(), Messages{"Too many units in units.ini"});
    }
}

// Reading stops at the limit, but the illegal line met before it still triggers the closing
// summary. The order is the error, then the limit, then the summary.
TEST(ReadUnitsTest, ErrorsBeforeTheLimitAreStillSummed) {
    std::string text = "[Big]\nbad = x\n";
    for (int i = 1; i <= 1100; ++i)
        text += "u" + std::to_string(i) + " = 1\n";
    MessageList sink;
    ReadText(text, sink);
    EXPECT_EQ(sink.Messages(), (Messages{"Illegal constant", "Too many units in units.ini",
                                         "Errors reading units.ini"}));
}

// Append throws when a unit comes before any category, and marking the last entry as the from
// default throws when that entry is a category. Asking for units of category 2 when only one
// exists throws out_of_range.
TEST(UnitTableTest, RejectsWhatTheLoaderNeverAppends) {
    UnitTable table;
    EXPECT_THROW(table.Append(UnitEntry{"m", 1.0L, 0.0L}), std::logic_error);
    table.Append(UnitEntry{"Length", 0.0L, 0.0L});
    EXPECT_THROW(table.MarkLastAsDefaultFrom(), std::logic_error);
    EXPECT_THROW(table.Units(2), std::out_of_range);
}

// ---- Conversion ----------------------------------------------------------------

const UnitEntry kKelvin{"K", 1.0L, 0.0L};
const UnitEntry kCelsius{"C", 1.0L, -273.15L};
// ConvertReading takes (x − offset) × factor to the base. For 32 °F that is (32 + 459.67) × 5/9 =
// 273.15 K, the same as 0 °C.
const UnitEntry kFahrenheit{"F", 5.0L / 9.0L, -459.67L};
const UnitEntry kMetre{"m", 1.0L, 0.0L};
const UnitEntry kMile{"mi", 1609.344L, 0.0L};
const UnitEntry kInch{"in", 0.0254L, 0.0L};

TEST(ConvertReadingTest, AffineAndLinearConversions) {
    struct Case {
        Real x;
        const UnitEntry& from;
        const UnitEntry& to;
        Real expected;
    };
    const Case cases[] = {
        {25.0L, kCelsius, kKelvin, 298.15L},     {298.15L, kKelvin, kCelsius, 25.0L},
        {0.0L, kCelsius, kFahrenheit, 32.0L},    {212.0L, kFahrenheit, kCelsius, 100.0L},
        {-40.0L, kCelsius, kFahrenheit, -40.0L}, {0.0L, kKelvin, kFahrenheit, -459.67L},
        {1.0L, kMile, kMetre, 1609.344L},        {1.0L, kMile, kInch, 63360.0L},
        {-3.0L, kInch, kMetre, -0.0762L},
    };
    for (const Case& c : cases) {
        const Real got = ConvertReading(c.x, c.from, c.to);
        // EXPECT_NEAR works on doubles, so both sides are narrowed. The tolerance is relative,
        // with an absolute floor of 1e-15.
        EXPECT_NEAR(static_cast<double>(got), static_cast<double>(c.expected),
                    1e-15 * (1.0 + std::fabs(static_cast<double>(c.expected))))
            << c.x << " " << c.from.name << " -> " << c.to.name;
    }
}

TEST(ConvertReadingTest, RoundTripReturnsTheReading) {
    for (const UnitEntry* unit : {&kCelsius, &kFahrenheit, &kMile, &kInch}) {
        // Each reading goes to kelvin and back. The absolute 1E-15 term lets the zero reading
        // pass.
        for (const Real x : {-1234.5L, -0.001L, 0.0L, 7.0L, 1E300L}) {
            const Real back = ConvertReading(ConvertReading(x, *unit, kKelvin), kKelvin, *unit);
            EXPECT_LE(std::fabs(back - x), 1E-15L * std::fabs(x) + 1E-15L)
                << unit->name << " " << x;
        }
    }
}

TEST(ConvertReadingTest, ResultBeyondTheCalculatorsRangeRaises) {
    // These factors lie far outside the range of double. 1E500 × 1E600 = 1E1100 raises the error,
    // while 1E300 × 1E600 = 1E900 below comes back exactly.
    const UnitEntry huge{"huge", 1E600L, 0.0L};
    const UnitEntry tiny{"tiny", 1E-4900L, 0.0L};
    try {
        ConvertReading(1E500L, huge, kMetre);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Result out of range");
    }
    // Dividing 1E100 by the tiny factor would give 1E5000.
    EXPECT_THROW(ConvertReading(1E100L, kMetre, tiny), Error);  // overflows to infinity
    EXPECT_EQ(ConvertReading(1E300L, huge, kMetre), 1E900L);
}

// ---- The dialog's rules ------------------------------------------------------------

UnitTable DialogTable() {
    MessageList sink;
    // Length marks "in" as from and "cm" as to, giving {3, 2}. Time and Lonely have no marks and
    // keep {1, 2}. Temperature marks only "C" as from, giving {2, 2}.
    return ReadText(
        "[Length]\nm = 1\n?cm = 0.01\n!in = 0.0254\nft = 0.3048\n"
        "[Time]\ns = 1\nmin = 60\nh = 3600\n"
        "[Lonely]\none = 1\n"
        "[Temperature]\nK = 1\n!C = 1 -273.15\n",
        sink);
}

TEST(UnitConverterTest, OpensOnTheFirstCategoryWithItsMarkedUnits) {
    // The converter opens on category 1 with the positions marked in the table.
    const UnitConverter converter(DialogTable());
    EXPECT_EQ(converter.CategoryList(),
              (std::vector<std::string>{"Length", "Time", "Lonely", "Temperature"}));
    EXPECT_EQ(converter.Category(), 1);
    EXPECT_EQ(converter.UnitList(), (std::vector<std::string>{"m", "cm", "in", "ft"}));
    EXPECT_EQ(converter.From(), 3);
    EXPECT_EQ(converter.To(), 2);
}

TEST(UnitConverterTest, CategoryChangeRefillsListsWithRememberedPositions) {
    UnitConverter converter(DialogTable());
    struct Case {
        int category;
        std::vector<std::string> units;
        int from;
        int to;
    };
    const Case cases[] = {
        {2, {"s", "min", "h"}, 1, 2},
        {3, {"one"}, 1, 0},  // position 2 does not exist: nothing selected
        {4, {"K", "C"}, 2, 2},
    };
    for (const Case& c : cases) {
        // Selecting a category refills the unit list and restores the positions last used in it,
        // starting from the table's marks.
        converter.SelectCategory(c.category);
        EXPECT_EQ(converter.Category(), c.category);
        EXPECT_EQ(converter.UnitList(), c.units);
        EXPECT_EQ(converter.From(), c.from) << c.category;
        EXPECT_EQ(converter.To(), c.to) << c.category;
    }
}

TEST(UnitConverterTest, OkConvertsAndRemembersCategoryAndPositions) {
    UnitConverter converter(DialogTable());
    converter.SelectCategory(4);
    converter.SelectFrom(2);
    converter.SelectTo(1);
    Real value = 25.0L;
    // 25 °C converts as (25 + 273.15) × 1 = 298.15 K.
    ASSERT_TRUE(converter.Accept(value));
    EXPECT_NEAR(static_cast<double>(value), 298.15, 1e-13);

    // Looking at another category and cancelling changes nothing.
    converter.SelectCategory(1);
    converter.SelectFrom(4);
    // Open goes back to the category and positions of the last accepted conversion and drops the
    // changes made since.
    converter.Open();
    EXPECT_EQ(converter.Category(), 4);
    EXPECT_EQ(converter.From(), 2);
    EXPECT_EQ(converter.To(), 1);
    EXPECT_EQ(converter.RememberedCategory(), 4);
    // Length was never accepted, so it still remembers the table's marks.
    EXPECT_EQ(converter.Remembered(1), (UnitChoice{3, 2}));

    // Each category keeps its own positions.
    converter.SelectCategory(2);
    converter.SelectFrom(3);
    converter.SelectTo(2);
    value = 1.5L;
    ASSERT_TRUE(converter.Accept(value));
    // 1.5 h is 1.5 × 3600 / 60 = 90 min exactly.
    EXPECT_EQ(value, 90.0L);
    converter.SelectCategory(4);
    // Temperature's positions from the first accept come back.
    EXPECT_EQ(converter.From(), 2);
    EXPECT_EQ(converter.To(), 1);
    converter.Open();
    EXPECT_EQ(converter.Category(), 2);
    EXPECT_EQ(converter.From(), 3);
}

TEST(UnitConverterTest, OkWithoutBothUnitsLeavesTheValue) {
    UnitConverter converter(DialogTable());
    converter.SelectCategory(3);
    Real value = 5.0L;
    // Lonely has one unit, so To is 0 and Accept refuses without touching the value.
    EXPECT_FALSE(converter.Accept(value));
    EXPECT_EQ(value, 5.0L);

    converter.SelectCategory(1);
    converter.SelectTo(9);  // beyond the list selects nothing
    EXPECT_EQ(converter.To(), 0);
    EXPECT_FALSE(converter.Accept(value));
    EXPECT_EQ(value, 5.0L);
}

TEST(UnitConverterTest, FailedConversionLeavesTheValue) {
    MessageList sink;
    // The marks make the 1E600 unit the from unit and the base the to unit, so 1E500 overflows.
    // The test expects Accept to throw and leave the caller's value unchanged.
    UnitConverter converter(ReadText("[Big]\n!unit = 1E600\n?base = 1\n", sink));
    Real value = 1E500L;
    EXPECT_THROW(converter.Accept(value), Error);
    EXPECT_EQ(value, 1E500L);
}

TEST(UnitConverterTest, EmptyTableShowsEmptyLists) {
    // With no categories, the category is 0 and selecting category 1 does not throw. Accept then
    // returns false.
    UnitConverter converter{UnitTable{}};
    EXPECT_EQ(converter.Category(), 0);
    EXPECT_TRUE(converter.CategoryList().empty());
    EXPECT_TRUE(converter.UnitList().empty());
    converter.SelectCategory(1);
    Real value = 1.0L;
    EXPECT_FALSE(converter.Accept(value));
    EXPECT_EQ(value, 1.0L);
}

TEST(UnitConverterTest, KeysActOnTheDialogUnlessAListIsOpen) {
    // Key is static and decides only from the key and whether a drop-down list is open. Enter and
    // Escape go to an open list, and F1 gives help either way.
    EXPECT_EQ(UnitConverter::Key(ConvKey::kEnter, false), ConvAction::kOk);
    EXPECT_EQ(UnitConverter::Key(ConvKey::kEscape, false), ConvAction::kCancel);
    EXPECT_EQ(UnitConverter::Key(ConvKey::kEnter, true), ConvAction::kPass);
    EXPECT_EQ(UnitConverter::Key(ConvKey::kEscape, true), ConvAction::kPass);
    EXPECT_EQ(UnitConverter::Key(ConvKey::kF1, true), ConvAction::kHelp);
}

}  // namespace
}  // namespace qc
