// Whether the interactive terminal calculator colours its error lines, and
// the terminal codes it uses for that.
#pragma once

#include <optional>
#include <string>

namespace qc {

// Select Graphic Rendition codes understood by every colour terminal.
inline constexpr const char* kErrorColour = "\x1b[31m";  // red text
inline constexpr const char* kPlainColour = "\x1b[0m";

// Colour is used only on a terminal that is not "dumb" and while NO_COLOR
// (no-color.org) is unset or empty.
bool WantsColour(bool outputIsTerminal, const std::optional<std::string>& term,
                 const std::optional<std::string>& noColor);

}  // namespace qc
