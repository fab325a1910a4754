/*
 * Colour needs terminal output, a NO_COLOR that is unset or empty, and a TERM that is set,
 * non-empty and not "dumb".
 */
#include "app/cli_colour.h"

namespace qc {

bool WantsColour(bool outputIsTerminal, const std::optional<std::string>& term,
                 const std::optional<std::string>& noColor) {
    if (!outputIsTerminal || (noColor && !noColor->empty())) return false;
    return term && !term->empty() && *term != "dumb";
}

}  // namespace qc
