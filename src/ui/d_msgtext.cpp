/*
 * Applies the message windows' text rules to engine messages.
 */
#include "ui/d_msgtext.h"

namespace qc {

std::string ErrorBoxText(const std::string& message) {
    if (message.find("Access violation") != std::string::npos) {
        return "Impossible! Please send in a problem report.";
    }
    return message.substr(0, kErrorTextLength);
}

std::vector<std::string> AlertLines(const std::string& message) {
    std::vector<std::string> lines(1);
    for (const char c : message) {
        if (c == '|' || (c >= 1 && c <= 8)) {
            // At eight lines any further separator stops the split and the rest is dropped; "a||"
            // gives "a", "", "".
            if (lines.size() == kAlertMaxLines) break;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

}  // namespace qc
