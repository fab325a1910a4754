// The calculator state in profile files: section "Calculator" of a status
// file (current line, angle mode, result variable, the lines, the defined
// variables and the user functions), and the user-function files that hold
// only the function keys of that section.
#pragma once

#include <string>
#include <vector>

#include "engine/qc_vars.h"
#include "ui/w_inifil.h"

namespace qc {

inline constexpr const char* kCalculatorSection = "Calculator";

// Erases the section and writes the whole calculator state into it, reals
// in the file's current absent-value mode (undefined variables are absent).
void SaveCalculator(IniFile& file, const CalcState& calc);

// Resets the calculator, then reads the section back. A missing key keeps
// the reset value; a current line outside the line count gives line 1, a
// result variable other than t or a letter gives none; a line whose key does
// not load (no ":", an output variable that is not t or a letter, a text too
// long for a line) stays empty; a variable whose value is absent or not
// finite stays undefined; a user function whose name is refused or whose
// body does not compile (or would close a ring of calls) stays undefined,
// and its message is among those returned. Functions may call functions of
// later slots. Never raises Error.
std::vector<std::string> LoadCalculator(const IniFile& file, CalcState& calc);

// The function keys alone ("F1".."F12" and their "D" descriptions), as in a
// user-function file: saving erases the section first; loading replaces all
// twelve functions (one without key becomes undefined) and leaves lines and
// variables alone. Loading never raises Error; it gives the messages of the
// functions that did not load.
void SaveUserFunctions(IniFile& file, const CalcState& calc);
std::vector<std::string> LoadUserFunctions(const IniFile& file, CalcState& calc);

}  // namespace qc
