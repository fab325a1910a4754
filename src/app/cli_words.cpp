/*
 * Splits directive argument text: SplitWords breaks it at runs of whitespace, and SplitFirstWord
 * separates the first word at a blank or tab and trims the rest.
 */
#include "app/cli_words.h"

#include <sstream>

#include "numeric/D_String.h"

namespace qc {

std::vector<std::string> SplitWords(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    // operator>> skips leading whitespace, so "  a  b " gives {"a", "b"} and empty text gives no
    // words.
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

std::pair<std::string, std::string> SplitFirstWord(const std::string& text) {
    const auto end = text.find_first_of(" \t");
    if (end == std::string::npos) return {text, ""};
    return {text.substr(0, end), TrimControl(text.substr(end))};
}

}  // namespace qc
