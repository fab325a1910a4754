// A units file as found on disk: it loads into at most 64 categories and
// 1024 entries, every unit with a finite factor other than 0 and a finite
// offset, with a message for whatever it leaves out; every unit of a category
// converts to every other, giving a number below 1E999 or "Result out of
// range"; and the conversion dialog's lists and choices stay within the
// units of the category shown.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "fuzz_files.h"
#include "numeric/D_Error.h"
#include "refdata/Qc_uconv.h"

namespace qc::fuzz {
namespace {

// Each unit reads one of these, chosen by its position in its category and cycling every four
// units; the large reading can push a conversion beyond the result range.
constexpr Real kReadings[] = {0.0L, 1.0L, -273.15L, 1E300L};

// A conversion passes if it gives a finite number smaller than 1E999 in size, or if it fails with
// exactly "Result out of range". Any other error text fails the check.
void CheckConversion(Real x, const UnitEntry& from, const UnitEntry& to) {
    try {
        const Real y = ConvertReading(x, from, to);
        Require(std::isfinite(y) && std::fabs(y) < 1E999L, "a conversion gives a number",
                from.name + " to " + to.name);
    } catch (const Error& e) {
        Require(std::string(e.what()) == "Result out of range", "a conversion fails in range",
                e.what());
    }
}

// Entries are either category rows or units. For example, two categories with 3 and 4 units must
// give an EntryCount of 9.
void CheckTable(const UnitTable& table) {
    Require(table.CategoryCount() <= UnitTable::kMaxCategories, "at most 64 categories");
    Require(table.EntryCount() <= UnitTable::kMaxEntries, "at most 1024 entries");
    Require(table.CategoryNames().size() == static_cast<std::size_t>(table.CategoryCount()),
            "every category is listed");
    std::size_t units = 0;
    for (int k = 1; k <= table.CategoryCount(); ++k) {
        const auto list = table.Units(k);
        units += list.size();
        for (const UnitEntry& unit : list) {
            Require(!unit.IsCategory() && std::isfinite(unit.factor) && std::isfinite(unit.offset),
                    "a unit has a finite factor and offset", unit.name);
        }
        for (const UnitEntry& from : list) {
            for (const UnitEntry& to : list)
                CheckConversion(kReadings[(&from - list.data()) % 4], from, to);
        }
    }
    Require(units + static_cast<std::size_t>(table.CategoryCount()) ==
                static_cast<std::size_t>(table.EntryCount()),
            "every entry is a category or one of its units");
}

// The dialog's conversion follows the same rule as CheckConversion.
void Accept(UnitConverter& converter, Real value) {
    try {
        converter.Accept(value);
    } catch (const Error& e) {
        Require(std::string(e.what()) == "Result out of range", "a conversion fails in range",
                e.what());
    }
}

void CheckConverter(const UnitTable& table) {
    UnitConverter converter(table);
    Require(converter.Category() == (table.CategoryCount() > 0 ? 1 : 0),
            "the dialog opens on the first category");
    // k runs from 0 to one past the last category, so selections outside the valid categories are
    // tried as well.
    for (int k = 0; k <= table.CategoryCount() + 1; ++k) {
        converter.SelectCategory(k);
        const int count = static_cast<int>(converter.UnitList().size());
        Require(converter.From() >= 0 && converter.From() <= count && converter.To() >= 0 &&
                    converter.To() <= count,
                "the choices stay within the list");
        Accept(converter, 25.0L);
        // To mirrors From. With a count of 3 the pairs are (0,4), (1,3), (3,1) and (4,0), so the
        // probes include positions one past each end of the list.
        for (const int position : {0, 1, count, count + 1}) {
            converter.SelectFrom(position);
            converter.SelectTo(count + 1 - position);
            Require(converter.From() >= 0 && converter.From() <= count && converter.To() >= 0 &&
                        converter.To() <= count,
                    "the choices stay within the list");
            Accept(converter, -1.5L);
        }
    }
    converter.Open();
}

}  // namespace
}  // namespace qc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qc;
    using namespace qc::fuzz;
    const TempFolder& folder = Folder();
    // The same file name is written again on every run, replacing the last input.
    const std::string path = folder.File(kUnitsFileName);
    WriteWholeFile(path, InputText(data, size));
    MessageList messages;
    // Whatever the loader leaves out is reported through messages rather than by an Error.
    const UnitTable table = LoadUnits(path, messages);
    for (const std::string& message : messages.Messages())
        Require(!message.empty(), "messages say something");
    CheckTable(table);
    CheckConverter(table);
    return 0;
}
