// Splitting the argument text of the terminal's directives.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qc {

// The words of text, as separated by blanks.
std::vector<std::string> SplitWords(const std::string& text);

// "word rest", split at the first blank; rest is trimmed.
std::pair<std::string, std::string> SplitFirstWord(const std::string& text);

}  // namespace qc
