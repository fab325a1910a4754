// Tab completion in the interactive terminal calculator: which names fit the
// word before the cursor and what can be inserted for them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qc {

class CalcState;

struct Completion {
    std::string insert;                   // typed after the cursor: the candidates' common rest
    std::vector<std::string> candidates;  // every name that fits, sorted
};

// Completes the word before the cursor: the directive's name when the line
// starts with ":" and the cursor is still in its first word (a single fitting
// directive gets the blank that follows it), otherwise one of names.
Completion Complete(std::string_view beforeCursor, const std::vector<std::string>& directives,
                    const std::vector<std::string>& names);

// The names an expression can use in the calculator's present state: the
// built-in functions of the token table, the defined user functions and the
// defined variables.
std::vector<std::string> EngineNames(const CalcState& calc);

}  // namespace qc
