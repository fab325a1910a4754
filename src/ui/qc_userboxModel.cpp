/*
 * Holds the user-function dialog's rules: which typed characters a name accepts, and trimming and
 * checking both texts on confirmation.
 */
#include "ui/qc_userboxModel.h"

#include "numeric/D_Error.h"
#include "numeric/D_String.h"

namespace qc {

bool UserNameCharacter(char typed) {
    return (typed >= 'a' && typed <= 'z') || (typed >= '0' && typed <= '9');
}

UserFunctionText ConfirmUserFunction(const std::string& name, const std::string& description) {
    UserFunctionText text{TrimSpaces(name), TrimSpaces(description)};
    if (text.name.empty()) throw Error(kMissingFunctionName);
    return text;
}

}  // namespace qc
