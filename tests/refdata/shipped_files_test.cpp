// The units and constants files that ship with the program.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numeric/D_Format.h"
#include "refdata/Qc_Const.h"
#include "refdata/Qc_uconv.h"

namespace qc {
namespace {

// Goes three folders up from the test data folder and then into share, where the shipped files are
// expected.
const std::string kShareDir = std::string(QC_TEST_DATA_DIR) + "/../../../share";

class ShippedUnitsTest : public ::testing::Test {
  protected:
    // The shipped units file is loaded once for the whole suite. The table and a copy of the
    // messages live on the heap behind static pointers until TearDownTestSuite deletes them, so
    // every test reads the same loaded data.
    static void SetUpTestSuite() {
        MessageList sink;
        table_ = new UnitTable(LoadUnits(UnitsFilePath(kShareDir), sink));
        messages_ = new std::vector<std::string>(sink.Messages());
    }
    static void TearDownTestSuite() {
        delete table_;
        delete messages_;
    }

    // Categories are numbered from 1. A missing name records a non-fatal failure and returns 0,
    // which callers must check before using the number.
    static int CategoryNamed(const std::string& name) {
        for (int k = 1; k <= table_->CategoryCount(); ++k) {
            if (table_->CategoryName(k) == name) return k;
        }
        ADD_FAILURE() << "no category " << name;
        return 0;
    }
    // The unit whose shown name starts with prefix.
    static const UnitEntry& Unit(const std::string& category, const std::string& prefix) {
        // A static empty entry gives the lookup something to return by reference when it fails.
        // The failure is already recorded, so the calling test goes on without crashing.
        static const UnitEntry none{};
        const int k = CategoryNamed(category);
        if (k == 0) return none;
        for (const UnitEntry& unit : table_->Units(k)) {
            // rfind(prefix, 0) == 0 tests whether the name starts with the prefix. The first match
            // in list order wins, so a prefix shared by two units picks the earlier one.
            if (unit.name.rfind(prefix, 0) == 0) return unit;
        }
        ADD_FAILURE() << "no unit " << prefix << " in " << category;
        return none;
    }

    static UnitTable* table_;
    static std::vector<std::string>* messages_;
};

UnitTable* ShippedUnitsTest::table_ = nullptr;
std::vector<std::string>* ShippedUnitsTest::messages_ = nullptr;

TEST_F(ShippedUnitsTest, LoadsWithoutMessagesWithinTheLimits) {
    // The streamed front() is evaluated only when the expectation fails, that is, only when at
    // least one message exists.
    EXPECT_TRUE(messages_->empty()) << messages_->front();
    EXPECT_GT(table_->CategoryCount(), 30);
    EXPECT_LE(table_->CategoryCount(), UnitTable::kMaxCategories);
    EXPECT_LE(table_->EntryCount(), UnitTable::kMaxEntries);
}

TEST_F(ShippedUnitsTest, EveryCategoryHasABaseAndUsableDefaults) {
    for (int k = 1; k <= table_->CategoryCount(); ++k) {
        const auto units = table_->Units(k);
        const std::string name = table_->CategoryName(k);
        EXPECT_GE(units.size(), 2u) << name;
        int bases = 0;
        // A base unit has a factor of exactly 1 and no offset. The bool adds 1 for each such unit.
        for (const UnitEntry& unit : units)
            bases += unit.factor == 1.0L && unit.offset == 0.0L;
        EXPECT_GE(bases, 1) << name;
        const UnitChoice defaults = table_->Defaults(k);
        // The default positions are compared with the list size, so they count from 1. From and to
        // must name two different units.
        EXPECT_NE(defaults.from, defaults.to) << name;
        EXPECT_LE(defaults.from, static_cast<int>(units.size())) << name;
        EXPECT_LE(defaults.to, static_cast<int>(units.size())) << name;
    }
}

// A unit with an offset works on x - offset, so its round trip is exact to
// the larger of the two.
TEST_F(ShippedUnitsTest, EveryUnitConvertsToItsBaseAndBack) {
    for (int k = 1; k <= table_->CategoryCount(); ++k) {
        const auto units = table_->Units(k);
        const UnitEntry base{"base", 1.0L, 0.0L};
        for (const UnitEntry& unit : units) {
            for (const Real x : {1.0L, -37.5L, 123456.789L, 1E-9L}) {
                const Real back = ConvertReading(ConvertReading(x, unit, base), base, unit);
                // For a unit with offset -273.15 at x = 1, this allows 1E-15 × (1 + 273.15), about
                // 2.7E-13.
                EXPECT_LE(std::fabs(back - x), 1E-15L * (std::fabs(x) + std::fabs(unit.offset)))
                    << table_->CategoryName(k) << " / " << unit.name << " at " << x;
            }
        }
    }
}

TEST_F(ShippedUnitsTest, WellKnownValues) {
    struct Case {
        const char* category;
        const char* from;
        Real x;
        const char* to;
        Real expected;
    };
    const Case cases[] = {
        {"Length", "mile", 1.0L, "metre", 1609.344L},
        {"Length", "inch", 1.0L, "centimetre", 2.54L},
        {"Length", "nautical mile", 1.0L, "metre", 1852.0L},
        {"Temperature", "degree Celsius", 0.0L, "kelvin", 273.15L},
        {"Temperature", "degree Celsius", 0.0L, "degree Fahrenheit", 32.0L},
        {"Temperature", "degree Fahrenheit", 212.0L, "degree Celsius", 100.0L},
        {"Temperature", "degree Celsius", -40.0L, "degree Fahrenheit", -40.0L},
        {"Temperature", "kelvin", 0.0L, "degree Rankine", 0.0L},
        {"Mass", "pound", 1.0L, "kilogram", 0.45359237L},
        {"Mass", "pound", 1.0L, "ounce", 16.0L},
        {"Energy", "kilocalorie, international", 1.0L, "kilojoule", 4.1868L},
        {"Energy", "calorie, thermochemical", 1.0L, "joule", 4.184L},
        {"Energy", "kilowatt-hour", 1.0L, "megajoule", 3.6L},
        {"Pressure", "standard atmosphere", 1.0L, "pascal", 101325.0L},
        {"Pressure", "standard atmosphere", 1.0L, "torr", 760.0L},
        {"Acceleration", "standard gravity", 1.0L, "metre per second squared", 9.80665L},
        {"Velocity", "kilometre per hour", 36.0L, "metre per second", 10.0L},
        {"Volume", "US gallon", 1.0L, "cubic inch", 231.0L},
        {"Area", "acre", 640.0L, "square mile", 1.0L},
        {"Time", "day", 1.0L, "second", 86400.0L},
        {"Angle", "turn", 1.0L, "degree", 360.0L},
        {"Data size", "kibibyte", 1.0L, "bit", 8192.0L},
        {"Fuel economy", "mile per US gallon", 1.0L, "kilometre per US gallon", 1.609344L},
        {"Power", "horsepower, mechanical", 1.0L, "foot-pound-force per second", 550.0L},
    };
    for (const Case& c : cases) {
        // A failed lookup passes the empty entry on. Its failure has already been recorded, so the
        // result here is not meaningful.
        const Real got = ConvertReading(c.x, Unit(c.category, c.from), Unit(c.category, c.to));
        // The added 1 makes the tolerance absolute near zero, as in kelvin to degree Rankine at 0,
        // and relative for large expected values.
        EXPECT_LE(std::fabs(got - c.expected), 1E-15L * (1.0L + std::fabs(c.expected)))
            << c.category << ": " << c.x << " " << c.from << " -> " << c.to << " gave "
            << FormatDefault(got);
    }
}

TEST(ShippedConstantsTest, EveryConstantReadsAndDefiningConstantsAreExact) {
    MessageList sink;
    // The constants file is loaded the same way as the units file and must load without any
    // message.
    const ConstantTable table = LoadConstants(ConstantsFilePath(kShareDir), sink);
    EXPECT_TRUE(sink.Messages().empty()) << sink.Messages().front();
    // ASSERT stops this test at once if too few constants were read, so the checks below never run
    // on a nearly empty table.
    ASSERT_GT(table.Entries().size(), 50u);
    EXPECT_LE(table.Entries().size(), static_cast<std::size_t>(ConstantTable::kMaxConstants));
    for (const PhysicalConstant& constant : table.Entries()) {
        EXPECT_TRUE(std::isfinite(constant.value) && constant.value != 0.0L) << constant.name;
        // Every constant name must carry its unit in square brackets.
        EXPECT_NE(constant.name.find('['), std::string::npos) << constant.name << " has no unit";
    }

    // Returns the value of the first constant whose name starts with prefix. Some prefixes run
    // into the unit bracket, so the match depends on the unit as well as the name.
    const auto value = [&](const std::string& prefix) -> Real {
        for (const PhysicalConstant& constant : table.Entries()) {
            if (constant.name.rfind(prefix, 0) == 0) return constant.value;
        }
        ADD_FAILURE() << "no constant " << prefix;
        return 0.0L;
    };
    EXPECT_EQ(value("Speed of light in vacuum"), 299792458.0L);
    // The expected values are parsed from decimal text with TextToReal and must equal the loaded
    // values exactly, with no tolerance. The speed of light is an integer, so it is written as a
    // literal.
    EXPECT_EQ(value("Planck constant h [J"), TextToReal("6.62607015E-34"));
    EXPECT_EQ(value("Elementary charge"), TextToReal("1.602176634E-19"));
    EXPECT_EQ(value("Boltzmann constant k [J/K]"), TextToReal("1.380649E-23"));
    EXPECT_EQ(value("Avogadro constant"), TextToReal("6.02214076E23"));
    // Derived exact constants agree with their definitions.
    const Real h = value("Planck constant h [J"), e = value("Elementary charge");
    const Real k = value("Boltzmann constant k [J/K]"), na = value("Avogadro constant");
    // A relative tolerance of 4E-19, far tighter than the 1E-15 used for unit conversions, because
    // these are products and quotients of exact defining values.
    const auto close = [](Real a, Real b) { return std::fabs(a - b) <= 4E-19L * std::fabs(b); };
    EXPECT_TRUE(close(value("Molar gas constant"), na * k));
    EXPECT_TRUE(close(value("Faraday constant"), na * e));
    EXPECT_TRUE(close(value("von Klitzing constant"), h / (e * e)));
    // Pi is written as a literal, so hbar is checked against h divided by 2π to full precision.
    EXPECT_TRUE(close(value("Reduced Planck constant hbar [J"), h / (2 * 3.14159265358979323846L)));
}

}  // namespace
}  // namespace qc
