/*
 * Complete picks the text to complete, keeps the sorted, distinct choices that start with it, and
 * inserts the rest of their longest common prefix. EngineNames builds the name choices from three
 * sources: the built-in token table, the user function slots that are in use, and the variables
 * that are defined.
 */
#include "app/cli_complete.h"

#include <algorithm>
#include <cctype>

#include "engine/Qc_token.h"
#include "engine/qc_vars.h"

namespace qc {
namespace {

// Names are made of letters, digits and "#" (x#, a#); a name never starts
// with a digit, so "2fa" completes "fa".
bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '#';
}

// Walks back over name characters, then skips leading digits: "2fa" gives "fa", "x#1" stays whole,
// and text ending in a blank gives an empty word.
std::string_view WordBefore(std::string_view text) {
    std::size_t start = text.size();
    while (start > 0 && IsNameCharacter(text[start - 1]))
        --start;
    while (start < text.size() && std::isdigit(static_cast<unsigned char>(text[start])) != 0)
        ++start;
    return text.substr(start);
}

// A plain prefix match, so an empty word matches every choice; duplicate choices collapse to one
// candidate after the sort.
Completion CompleteFrom(std::string_view word, const std::vector<std::string>& choices,
                        std::string_view afterSingle) {
    Completion completion;
    for (const std::string& choice : choices)
        if (choice.size() >= word.size() && choice.compare(0, word.size(), word) == 0)
            completion.candidates.push_back(choice);
    std::sort(completion.candidates.begin(), completion.candidates.end());
    completion.candidates.erase(
        std::unique(completion.candidates.begin(), completion.candidates.end()),
        completion.candidates.end());
    if (completion.candidates.empty()) return completion;

    // The common prefix shrinks against each candidate: "sin" and "sinh" leave "sin", so the word
    // "si" inserts "n".
    std::string common = completion.candidates.front();
    for (const std::string& candidate : completion.candidates) {
        const auto differ =
            std::mismatch(common.begin(), common.end(), candidate.begin(), candidate.end());
        common.erase(differ.first, common.end());
    }
    completion.insert = common.substr(word.size());
    // Only a single candidate gets afterSingle, so a unique directive name is followed by its
    // blank.
    if (completion.candidates.size() == 1) completion.insert += afterSingle;
    return completion;
}

}  // namespace

Completion Complete(std::string_view beforeCursor, const std::vector<std::string>& directives,
                    const std::vector<std::string>& names) {
    // This holds only while the line starts with ":" and has no blank or tab yet: ":lo" completes
    // directives, while ":load f" completes names.
    const bool inDirectiveName = !beforeCursor.empty() && beforeCursor.front() == ':' &&
                                 beforeCursor.find_first_of(" \t") == std::string_view::npos;
    if (inDirectiveName) return CompleteFrom(beforeCursor.substr(1), directives, " ");
    return CompleteFrom(WordBefore(beforeCursor), names, "");
}

std::vector<std::string> EngineNames(const CalcState& calc) {
    std::vector<std::string> names;
    // Built-in names span token codes kSqr..kIastu. User function codes are skipped here; they
    // come from the slots below, which count only when kind is not 0.
    for (int code = tk::kSqr; code <= tk::kIastu; ++code) {
        if (!IsUserFunctionCode(code) && !TokenEntry(code).name.empty())
            names.push_back(TokenEntry(code).name);
    }
    for (int slot = 1; slot <= kUserFunctionCount; ++slot) {
        const Usr_Fun& function = calc.UserFunction(slot);
        if (function.kind != 0) names.push_back(function.name);
    }
    // Only defined variables between tk::kT and kLastValueCode are offered, shown by their display
    // names.
    for (int code = tk::kT; code <= kLastValueCode; ++code) {
        if (calc.Vars().IsDefined(code)) names.push_back(DisplayName(code));
    }
    return names;
}

}  // namespace qc
