// The rules of the user-function dialog: what the name edit lets through and
// what OK makes of the two edits.
#pragma once

#include <string>

namespace qc {

inline constexpr int kUserNameMaxLength = 5;
inline constexpr int kUserDescriptionMaxLength = 64;
inline constexpr const char* kUserBoxCaption = "User-Defined Function";
inline constexpr const char* kUserBoxHelpTopic = "User functions";
inline constexpr const char* kMissingFunctionName = "Missing function name";

// The name edit takes digits and the small letters a..z only (backspace is
// the edit's own and always passes).
bool UserNameCharacter(char typed);

struct UserFunctionText {
    std::string name;
    std::string description;
};

// OK: both texts trimmed of blanks. Raises Error "Missing function name"
// when nothing is left of the name. The name's further rules (length,
// uniqueness) are the caller's.
UserFunctionText ConfirmUserFunction(const std::string& name, const std::string& description);

}  // namespace qc
