// The key filters and the reading of the input box's integer and name inputs.
#pragma once

#include <optional>
#include <string>

namespace qc {

// What a typed character becomes at `position` (the start of the text the
// key replaces): nothing (dropped) or the character to insert. Backspace is
// the edit's own and always passes.
// Integer input: digits; "-" only as the first character when signed.
std::optional<char> IntegerInputCharacter(char typed, int position, bool isSigned);
// Name input: small letters always, digits after the first character;
// capitals are taken as small letters.
std::optional<char> NameInputCharacter(char typed, int position);
// The expression line's filter without its commands: "*" becomes the
// multiplication sign, characters outside the line's set are dropped.
std::optional<char> ExpressionInputCharacter(char typed);

// An integer typed into the input box: optional "-", then digits, within
// the range of long long.
std::optional<long long> ReadIntegerInput(const std::string& text);

}  // namespace qc
