/*
 * Builds a unit-conversion table from an INI file and runs the conversion dialog's rules on it.
 * Each section starts a category, and each key in it is a unit whose value holds a factor and an
 * optional offset. A factor of 0 starts a further category, and a leading '!' or '?' marks the
 * default from or to unit. UnitTable keeps one flat list of entries and records each category by
 * the index of its heading entry; unit positions are 1-based within a category, and 0 means none.
 * UnitConverter remembers a choice for each category and converts on Accept through
 * ConvertReading.
 */
#include "refdata/Qc_uconv.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "numeric/D_Error.h"
#include "numeric/D_Format.h"
#include "numeric/D_String.h"
#include "ui/w_inifil.h"

namespace qc {
namespace {

// The words of a value separated by runs of blanks; only the first three
// matter, so no more are collected.
std::vector<std::string> FirstWords(const std::string& value) {
    constexpr std::size_t kWordsLookedAt = 3;
    std::vector<std::string> words;
    std::size_t i = 0;
    // "  1.8   32 x" yields "1.8", "32" and "x"; scanning ends after the third word.
    while (i < value.size() && words.size() < kWordsLookedAt) {
        while (i < value.size() && IsBlank(value[i]))
            ++i;
        const std::size_t start = i;
        while (i < value.size() && !IsBlank(value[i]))
            ++i;
        if (i > start) words.push_back(value.substr(start, i - start));
    }
    return words;
}

// A number of the file: the calculator's number syntax, below 1E999 in
// magnitude; "?" (the undefined value) is no number here.
Real ReadNumber(const std::string& text) {
    // Parse also reads "?" among control characters as the undefined value.
    const Real value = Parse(text);
    if (IsBadValue(value)) throw Error("Illegal constant");
    return value;
}

// Reads one unit's value as factor and offset; raises the message the user
// sees when it cannot.
UnitEntry ReadUnitValue(const std::string& key, const std::string& name, const std::string& value) {
    const std::vector<std::string> words = FirstWords(value);
    if (words.empty()) throw Error("Missing value in unit file: " + key);
    UnitEntry entry{name, ReadNumber(words[0]), 0.0L};
    // An offset is read only when there are exactly two words; with three or more it stays 0.
    if (words.size() == 2) entry.offset = ReadNumber(words[1]);
    return entry;
}

}  // namespace

std::string UnitsFilePath(const std::string& programFolder) {
    return (std::filesystem::path(programFolder) / kUnitsFileName).string();
}

// ---- Table ---------------------------------------------------------------

void UnitTable::Append(UnitEntry entry) {
    if (EntryCount() >= kMaxEntries) throw std::length_error("unit table full");
    // A category heading records its own entry index and drops any offset; its defaults start at
    // UnitChoice's defaults.
    if (entry.IsCategory()) {
        if (CategoryCount() >= kMaxCategories) throw std::length_error("too many categories");
        entry.offset = 0.0L;
        categories_.push_back(Category{EntryCount(), UnitChoice{}});
    } else if (categories_.empty()) {
        // Keeps the invariant that every unit follows some category heading, which Units and
        // LastUnitPosition depend on.
        throw std::logic_error("a unit needs a category before it");
    }
    entries_.push_back(std::move(entry));
}

int UnitTable::LastUnitPosition() const {
    if (entries_.empty() || entries_.back().IsCategory()) {
        throw std::logic_error("no unit to mark");
    }
    // The 1-based position within the last category: with its heading at entry 4 and the last
    // entry at 6, the result is 2.
    return EntryCount() - 1 - categories_.back().entry;
}

void UnitTable::MarkLastAsDefaultFrom() {
    categories_.back().defaults.from = LastUnitPosition();
}

void UnitTable::MarkLastAsDefaultTo() {
    categories_.back().defaults.to = LastUnitPosition();
}

const UnitTable::Category& UnitTable::At(int category) const {
    if (category < 1 || category > CategoryCount()) {
        throw std::out_of_range("no unit category " + std::to_string(category));
    }
    return categories_[static_cast<std::size_t>(category - 1)];
}

std::vector<std::string> UnitTable::CategoryNames() const {
    std::vector<std::string> names;
    for (const Category& c : categories_)
        names.push_back(entries_[static_cast<std::size_t>(c.entry)].name);
    return names;
}

const std::string& UnitTable::CategoryName(int category) const {
    return entries_[static_cast<std::size_t>(At(category).entry)].name;
}

std::span<const UnitEntry> UnitTable::Units(int category) const {
    const int first = At(category).entry + 1;
    // A category's units run up to the next category's heading, or to the end for the last one.
    // With headings at 0 and 5 and 9 entries, category 1 covers entries 1 to 4 and category 2
    // covers entries 6 to 8.
    const int end = category < CategoryCount()
                        ? categories_[static_cast<std::size_t>(category)].entry
                        : EntryCount();
    return std::span<const UnitEntry>(entries_).subspan(static_cast<std::size_t>(first),
                                                        static_cast<std::size_t>(end - first));
}

UnitChoice UnitTable::Defaults(int category) const {
    return At(category).defaults;
}

// ---- Loading ---------------------------------------------------------------

UnitTable LoadUnits(const std::string& path, MessageSink& sink) {
    const IniFile file(path);
    // An unreadable file and a file with no sections give the same "not found" message and an
    // empty table.
    if (file.Sections().empty()) {
        sink.Show(std::string("File \"") + kUnitsFileName + "\" not found");
        return {};
    }
    return ReadUnits(file, path, sink);
}

namespace {

// Fills a table from the sections of a file, reporting as it goes.
class UnitsReader {
  public:
    UnitsReader(const IniFile& file, const std::string& fileName, MessageSink& sink)
        : file_(file), fileName_(fileName), sink_(sink) {}

    UnitTable Read() {
        for (const std::string& section : file_.Sections()) {
            if (!ReadSection(section)) break;
        }
        if (leftOut_) sink_.Show("Errors reading " + fileName_);
        return std::move(table_);
    }

  private:
    // False when the table is full and reading stops.
    bool ReadSection(const std::string& section) {
        // Room is checked before every Append, so Append's length_error throws never arise while
        // reading; running out stops all further sections.
        if (!RoomForCategory() || !RoomForEntry()) return false;
        table_.Append(UnitEntry{section, 0.0L, 0.0L});
        for (const std::string& key : file_.Keys(section)) {
            if (!RoomForEntry()) return false;
            std::string name = key;
            // A '!' or '?' mark is stripped and the rest trimmed to form the unit's name; the key
            // itself stays the lookup key for the value.
            const char mark = key.front() == '!' || key.front() == '?' ? key.front() : '\0';
            if (mark != '\0') name = TrimBlanks(key.substr(1));

            UnitEntry entry;
            try {
                // A bad value is reported and the key skipped; reading goes on.
                entry = ReadUnitValue(key, name, file_.ReadString(section, key, ""));
            } catch (const Error& error) {
                sink_.Show(error.what());
                leftOut_ = true;
                continue;
            }
            // A factor of 0 makes the key a category of its own.
            if (entry.IsCategory()) {
                if (!RoomForCategory()) return false;
                table_.Append(std::move(entry));
                continue;
            }
            table_.Append(std::move(entry));
            // A later marked unit in the same category overrides an earlier one.
            if (mark == '!') table_.MarkLastAsDefaultFrom();
            if (mark == '?') table_.MarkLastAsDefaultTo();
        }
        return true;
    }

    bool RoomForCategory() {
        if (table_.CategoryCount() < UnitTable::kMaxCategories) return true;
        sink_.Show("Too many unit categories in " + fileName_);
        return false;
    }

    bool RoomForEntry() {
        if (table_.EntryCount() < UnitTable::kMaxEntries) return true;
        sink_.Show("Too many units in " + fileName_);
        return false;
    }

    const IniFile& file_;
    const std::string& fileName_;
    MessageSink& sink_;
    UnitTable table_;
    bool leftOut_ = false;
};

}  // namespace

UnitTable ReadUnits(const IniFile& file, const std::string& fileName, MessageSink& sink) {
    return UnitsReader(file, fileName, sink).Read();
}

// ---- Conversion --------------------------------------------------------------

Real ConvertReading(Real x, const UnitEntry& from, const UnitEntry& to) {
    // The value goes to the common base through the from unit, then out through the to unit. For a
    // from unit with factor 5/9 and offset 32, and a to unit with factor 1 and offset 0, 212 gives
    // 180 * 5/9 = 100.
    const Real result = (x - from.offset) * from.factor / to.factor + to.offset;
    // Non-finite results and those at or beyond 1E999 raise, so only values that Parse could
    // accept come back.
    if (!std::isfinite(result) || std::fabs(result) >= 1E999L) throw Error("Result out of range");
    return result;
}

// ---- The dialog's rules ---------------------------------------------------------

UnitConverter::UnitConverter(UnitTable table) : table_(std::move(table)) {
    // Each category starts with the file's default choice as its remembered one; category 1 is
    // opened first when there is any.
    for (int k = 1; k <= table_.CategoryCount(); ++k)
        remembered_.push_back(table_.Defaults(k));
    rememberedCategory_ = table_.CategoryCount() > 0 ? 1 : 0;
    Open();
}

void UnitConverter::Open() {
    category_ = 0;
    shown_ = UnitChoice{0, 0};
    if (rememberedCategory_ > 0) SelectCategory(rememberedCategory_);
}

void UnitConverter::SelectCategory(int category) {
    if (category < 1 || category > table_.CategoryCount()) return;
    category_ = category;
    const UnitChoice remembered = Remembered(category);
    // Remembered positions are checked against the current list, and out-of-range ones show as
    // unselected (0).
    shown_ = UnitChoice{Selectable(remembered.from), Selectable(remembered.to)};
}

std::vector<std::string> UnitConverter::UnitList() const {
    std::vector<std::string> names;
    if (category_ == 0) return names;
    for (const UnitEntry& unit : table_.Units(category_))
        names.push_back(unit.name);
    return names;
}

int UnitConverter::Selectable(int position) const {
    if (category_ == 0) return 0;
    const auto count = static_cast<int>(table_.Units(category_).size());
    // Any position outside 1 to the unit count means no selection.
    return position >= 1 && position <= count ? position : 0;
}

void UnitConverter::SelectFrom(int position) {
    shown_.from = Selectable(position);
}

void UnitConverter::SelectTo(int position) {
    shown_.to = Selectable(position);
}

UnitChoice UnitConverter::Remembered(int category) const {
    if (category < 1 || category > static_cast<int>(remembered_.size())) return UnitChoice{0, 0};
    return remembered_[static_cast<std::size_t>(category - 1)];
}

bool UnitConverter::Accept(Real& value) {
    if (category_ == 0) return false;
    // The category and choice are remembered even when one side is unselected, so the dialog
    // reopens as the user left it.
    rememberedCategory_ = category_;
    remembered_[static_cast<std::size_t>(category_ - 1)] = shown_;
    // Without both units chosen, the value is left unchanged and false is returned.
    if (shown_.from == 0 || shown_.to == 0) return false;
    const std::span<const UnitEntry> units = table_.Units(category_);
    // ConvertReading may raise Error; the choice has already been remembered by then, and value
    // keeps its old contents.
    value = ConvertReading(value, units[static_cast<std::size_t>(shown_.from - 1)],
                           units[static_cast<std::size_t>(shown_.to - 1)]);
    return true;
}

ConvAction UnitConverter::Key(ConvKey key, bool listOpen) {
    switch (key) {
        case ConvKey::kEnter:
            // While a drop-down list is open, Enter and Escape go to the list instead of closing
            // the dialog.
            return listOpen ? ConvAction::kPass : ConvAction::kOk;
        case ConvKey::kEscape:
            return listOpen ? ConvAction::kPass : ConvAction::kCancel;
        case ConvKey::kF1:
            return ConvAction::kHelp;
    }
    return ConvAction::kPass;
}

}  // namespace qc
