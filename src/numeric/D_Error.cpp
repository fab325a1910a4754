/*
 * Fills in the first "@" of a message with a token's display name, so that a token error is raised
 * with its final text.
 */
#include "numeric/D_Error.h"

namespace qc {

std::string ReplaceFirstPlaceholder(std::string text, const std::string& replacement) {
    if (const auto at = text.find('@'); at != std::string::npos) {
        text.replace(at, 1, replacement);
    }
    return text;
}

// Error receives the already filled message, so what() shows the name while Code() still returns
// the numeric code.
Token_Error::Token_Error(const std::string& message, int code)
    : Error(ReplaceFirstPlaceholder(message, TokenDisplayName(code))), code_(code) {}

}  // namespace qc
