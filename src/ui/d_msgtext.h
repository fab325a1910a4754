// The text rules of the message windows: what the error window shows of a
// message and how a question is cut into lines.
#pragma once

#include <string>
#include <vector>

namespace qc {

inline constexpr std::size_t kErrorTextLength = 64;
inline constexpr std::size_t kAlertMaxLines = 8;

// The error window's text: a message naming the platform's access violation
// becomes a plea for a report; any other is cut to its first 64 characters.
std::string ErrorBoxText(const std::string& message);

// The lines of a question: the message split at "|" and at the characters
// 1 to 8, at most eight lines.
std::vector<std::string> AlertLines(const std::string& message);

// The question window's answers.
enum AlertAnswer : int { kAlertYes = 6, kAlertNo = 7, kAlertCancel = 2 };
inline constexpr int kAlertOk = kAlertYes;

}  // namespace qc
