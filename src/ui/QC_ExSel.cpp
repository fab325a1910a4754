/*
 * Saves and loads the differential-equation and non-linear line sets in the status file, and
 * cleans what it reads. Line sets are cut to valid lines, drawn lines are kept only among the
 * chosen ones, and argument bytes outside the v1..v9 range are cleared.
 */
#include "ui/QC_ExSel.h"

#include <vector>

#include "ui/Qc_NumCmd.h"
#include "ui/w_inifil.h"

namespace qc {
namespace {

constexpr int kFirstArgument = 201;  // v1
constexpr int kLastArgument = 209;   // v9

}  // namespace

LineSet ValidLineSet(std::uint32_t bits, int maxLines) {
    LineSet kept = 0;
    int count = 0;
    for (int line = 1; line <= 24 && count < maxLines; ++line) {
        const LineSet bit = LineSet{1} << line;
        if ((bits & bit) != 0) {
            kept |= bit;
            ++count;
        }
    }
    return kept;
}

void SaveOdeSets(IniFile& file, const ExpressionSets& sets) {
    file.WriteInteger(kOdeSection, "Lines", static_cast<int>(sets.ode));
    file.WriteInteger(kOdeSection, "Graphs", static_cast<int>(sets.odeDrawn));
    file.WriteBytes(kOdeSection, "Arguments", sets.odeArguments);
}

void LoadOdeSets(const IniFile& file, ExpressionSets& sets) {
    const auto lines = static_cast<std::uint32_t>(file.ReadInteger(kOdeSection, "Lines", 0));
    const auto drawn = static_cast<std::uint32_t>(file.ReadInteger(kOdeSection, "Graphs", 0));
    sets.ode = ValidLineSet(lines, kMaxSystemLines);
    sets.odeDrawn = drawn & sets.ode;
    const std::vector<std::uint8_t> arguments = file.ReadBytes(kOdeSection, "Arguments");
    for (std::size_t i = 0; i < sets.odeArguments.size(); ++i) {
        // A stored byte string shorter than 24 leaves the missing lines without an argument.
        const int code = i < arguments.size() ? arguments[i] : 0;
        sets.odeArguments[i] =
            static_cast<std::uint8_t>(code >= kFirstArgument && code <= kLastArgument ? code : 0);
    }
}

void SaveNonLinearSet(IniFile& file, const ExpressionSets& sets) {
    file.EraseSection(kNonLinearSection);
    file.WriteInteger(kNonLinearSection, "Lines", static_cast<int>(sets.nonLinear));
}

void LoadNonLinearSet(const IniFile& file, ExpressionSets& sets) {
    const auto lines = static_cast<std::uint32_t>(file.ReadInteger(kNonLinearSection, "Lines", 0));
    sets.nonLinear = ValidLineSet(lines, kMaxSystemLines);
}

}  // namespace qc
