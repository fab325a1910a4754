/*
 * Character filters and the integer reader for the input box; each filter returns the character to
 * insert, possibly changed, or nothing to drop the key.
 */
#include "ui/Qc_inboxModel.h"

#include <charconv>

#include "ui/Qc_MainModel.h"

namespace qc {

std::optional<char> IntegerInputCharacter(char typed, int position, bool isSigned) {
    if (typed >= '0' && typed <= '9') return typed;
    if (typed == '-' && isSigned && position == 0) return typed;
    return std::nullopt;
}

std::optional<char> NameInputCharacter(char typed, int position) {
    // Capitals are shifted to small letters by their ASCII offset: 'Q' becomes 'q'.
    if (typed >= 'A' && typed <= 'Z') typed = static_cast<char>(typed - 'A' + 'a');
    if (typed >= 'a' && typed <= 'z') return typed;
    if (typed >= '0' && typed <= '9' && position > 0) return typed;
    return std::nullopt;
}

std::optional<char> ExpressionInputCharacter(char typed) {
    const CharDecision decision = DecideCharacter(typed);
    if (decision.kind == CharDecision::Drop) return std::nullopt;
    return decision.character;
}

std::optional<long long> ReadIntegerInput(const std::string& text) {
    if (text.empty()) return std::nullopt;
    long long value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(begin, end, value);
    // A parse error, such as a lone "-" or a value beyond long long, or any characters left after
    // the digits, rejects the text.
    if (failure != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace qc
