// Physical constants read from the constants file: one section
// "Constants", each key the menu caption of a constant (name, symbol and
// unit as the user wrote them), each value its number.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "numeric/D_Real.h"
#include "refdata/MessageSink.h"

namespace qc {

class IniFile;

// The constants file, looked for in the program's folder, and its section.
inline constexpr char kConstantsFileName[] = "quanticore-const.ini";
inline constexpr char kConstantsSection[] = "Constants";

// The constants file's path in the given program folder.
std::string ConstantsFilePath(const std::string& programFolder);

struct PhysicalConstant {
    std::string name;  // the menu caption: the key exactly as written
    Real value = 0.0L;
};

class ConstantTable {
  public:
    static constexpr int kMaxConstants = 128;

    ConstantTable() = default;
    explicit ConstantTable(std::vector<PhysicalConstant> entries);

    const std::vector<PhysicalConstant>& Entries() const { return entries_; }
    // The menu items in order.
    std::vector<std::string> MenuCaptions() const;
    // The value behind menu item i (0-based); nothing when there is no such
    // item.
    std::optional<Real> PickConstant(int menuPosition) const;

  private:
    std::vector<PhysicalConstant> entries_;
};

// Reads the constants file at path (see ReadConstants). A missing file or
// section gives no constants and no message.
ConstantTable LoadConstants(const std::string& path, MessageSink& sink);

// Reads the keys of section "Constants" in order. An empty value counts as
// 0. A value that is not a number is reported at once and its constant left
// out; "Error reading " + fileName follows at the end. The 129th key stops
// reading with "Too many constants in " + fileName.
ConstantTable ReadConstants(const IniFile& file, const std::string& fileName, MessageSink& sink);

}  // namespace qc
