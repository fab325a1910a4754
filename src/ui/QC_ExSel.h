// The expression lines chosen for the commands that work on several lines:
// the multiple function plot, the system of non-linear equations and the
// system of differential equations (with the lines whose solutions are drawn
// and the argument each line defines). The calculator keeps them between
// runs in the status file.
#pragma once

#include <array>
#include <cstdint>

namespace qc {

class IniFile;

// A set of expression lines: bit n for line n (1..24).
using LineSet = std::uint32_t;
inline constexpr LineSet kAllLines = 0x1FFFFFEu;

inline constexpr const char* kOdeSection = "ODE";
inline constexpr const char* kNonLinearSection = "NonLinear";

struct ExpressionSets {
    LineSet plot = 0;       // multiple function plot
    LineSet nonLinear = 0;  // non-linear equations
    LineSet ode = 0;        // differential equations
    LineSet odeDrawn = 0;   // of those, the lines whose solutions are drawn
    // Per line the argument code (v1..v9: 201..209) whose derivative the line
    // defines; 0 for none.
    std::array<std::uint8_t, 24> odeArguments{};
};

// Only lines 1..24, and at most the lowest maxLines of them.
LineSet ValidLineSet(std::uint32_t bits, int maxLines);

// "Lines", "Graphs" and "Arguments" in section "ODE", which the caller has
// already written (the section is not erased).
void SaveOdeSets(IniFile& file, const ExpressionSets& sets);
// Reads them back: at most nine lines, drawn lines among them, and argument
// codes other than v1..v9 as none.
void LoadOdeSets(const IniFile& file, ExpressionSets& sets);
// "Lines" in section "NonLinear", erased first.
void SaveNonLinearSet(IniFile& file, const ExpressionSets& sets);
void LoadNonLinearSet(const IniFile& file, ExpressionSets& sets);

}  // namespace qc
