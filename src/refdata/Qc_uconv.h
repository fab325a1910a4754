// Unit conversion: the table of categories and units read from the units
// file, the conversion rule, and what the conversion dialog does with its
// category, "from" and "to" lists, without the widgets. The dialog window
// shows the lists of UnitConverter and hands the user's choices back to it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "numeric/D_Real.h"
#include "refdata/MessageSink.h"

namespace qc {

class IniFile;

// The units file, looked for in the program's folder.
inline constexpr char kUnitsFileName[] = "quanticore-units.ini";

// The units file's path in the given program folder.
std::string UnitsFilePath(const std::string& programFolder);

// One entry of the table: a category (factor 0) or a unit of the category
// entered before it. A reading x of a unit stands for the base value
// (x - offset) * factor.
struct UnitEntry {
    std::string name;
    Real factor = 0.0L;
    Real offset = 0.0L;

    bool IsCategory() const { return factor == 0.0L; }
};

// The "from" and "to" positions in a category's unit list, 1-based; 0, or a
// position beyond the list, selects nothing.
struct UnitChoice {
    int from = 1;
    int to = 2;

    friend bool operator==(const UnitChoice&, const UnitChoice&) = default;
};

// Categories and units in file order, one array for both.
class UnitTable {
  public:
    static constexpr int kMaxCategories = 64;
    static constexpr int kMaxEntries = 1024;

    // Appends a category (factor 0) or a unit; a unit needs a category
    // before it. Raises std::length_error beyond kMaxCategories or
    // kMaxEntries and std::logic_error for a unit without a category.
    void Append(UnitEntry entry);
    // Makes the last unit appended the default "from" or "to" unit of its
    // category.
    void MarkLastAsDefaultFrom();
    void MarkLastAsDefaultTo();

    const std::vector<UnitEntry>& Entries() const { return entries_; }
    int EntryCount() const { return static_cast<int>(entries_.size()); }
    int CategoryCount() const { return static_cast<int>(categories_.size()); }

    // Categories are numbered from 1 in file order.
    std::vector<std::string> CategoryNames() const;
    const std::string& CategoryName(int category) const;
    // The units after the category's entry up to the next category or the end.
    std::span<const UnitEntry> Units(int category) const;
    // The positions the dialog first selects in the category: the marked
    // units, otherwise 1 and 2.
    UnitChoice Defaults(int category) const;

  private:
    struct Category {
        int entry = 0;  // index of the category entry in entries_
        UnitChoice defaults;
    };
    const Category& At(int category) const;
    int LastUnitPosition() const;

    std::vector<UnitEntry> entries_;
    std::vector<Category> categories_;
};

// Reads the units file at path (see ReadUnits). A file that is missing or
// has no section gives "File \"quanticore-units.ini\" not found" and an
// empty table.
UnitTable LoadUnits(const std::string& path, MessageSink& sink);

// Reads the units of a profile file: each section a category, each key a
// unit (a leading "!" or "?" marks the default "from" or "to" unit), each
// value a factor and optionally an offset. A unit whose value is missing or
// does not read as numbers is reported at once and left out, and "Errors
// reading " + fileName follows at the end. Reading stops with a message when
// the table is full. A unit with factor 0 starts a new category.
UnitTable ReadUnits(const IniFile& file, const std::string& fileName, MessageSink& sink);

// The reading x in unit "from" given in unit "to":
// (x - from.offset) * from.factor / to.factor + to.offset.
// Raises "Result out of range" when that is not a number below 1E999.
Real ConvertReading(Real x, const UnitEntry& from, const UnitEntry& to);

// Keys the conversion dialog passes on before handling them itself.
enum class ConvKey { kEnter, kEscape, kF1 };
enum class ConvAction {
    kPass,    // an open drop-down list handles the key
    kOk,      // act as the OK button
    kCancel,  // act as the Cancel button
    kHelp,    // open the help topic kHelpTopic
};

// What the conversion dialog shows and does. The remembered category and
// positions live as long as the converter; Cancel (not calling Accept)
// leaves them as they were.
class UnitConverter {
  public:
    static constexpr char kCaption[] = " Convert Last Result";
    static constexpr char kHelpTopic[] = "Unit_Conversion";

    UnitConverter() = default;
    // Starts on the first category with every category's default positions.
    explicit UnitConverter(UnitTable table);

    const UnitTable& Table() const { return table_; }

    // The dialog opens: the remembered category with its remembered
    // positions.
    void Open();

    // The category list: every category in order.
    std::vector<std::string> CategoryList() const { return table_.CategoryNames(); }
    // The category shown, 1-based; 0 when the table has none.
    int Category() const { return category_; }
    // The user picked another category: the unit lists are refilled and
    // select that category's remembered positions.
    void SelectCategory(int category);

    // The "from" and "to" lists both hold the units of the shown category.
    std::vector<std::string> UnitList() const;
    // Selected positions, 1-based; 0 when the list selects nothing.
    int From() const { return shown_.from; }
    int To() const { return shown_.to; }
    void SelectFrom(int position);
    void SelectTo(int position);

    // OK: remembers the category and both positions, then converts value in
    // place and returns true. Returns false and leaves value as it was when
    // a list selects nothing. A result out of range raises Error and leaves
    // value as it was.
    bool Accept(Real& value);

    // Enter and Escape act as OK and Cancel unless a drop-down list is open.
    static ConvAction Key(ConvKey key, bool listOpen);

    int RememberedCategory() const { return rememberedCategory_; }
    UnitChoice Remembered(int category) const;

  private:
    int Selectable(int position) const;

    UnitTable table_;
    std::vector<UnitChoice> remembered_;  // per category, index category - 1
    int rememberedCategory_ = 0;
    int category_ = 0;
    UnitChoice shown_{0, 0};
};

}  // namespace qc
