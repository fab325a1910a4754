/*
 * Supplies the special characters of expression lines from one of two fixed sets, chosen by a
 * process-wide far-east flag, along with small trimming and classification helpers. Chars returns
 * the set selected at the moment of the call, so the flag must be set before text that depends on
 * it is built or read.
 */
#include "numeric/D_String.h"

namespace qc {
namespace {

constexpr SpecialChars kStandard{
    '\xB7', '\xD7', '\xB2', '\xB3', '\xB6', '\xE9', '\xB0', '\'', '"', '\xB1', '\xF7'};
constexpr SpecialChars kFarEast{';', ']', '[', '{', '\\', '$', '`', '\'', '"', '_', '}'};

bool farEast = false;

// The unsigned cast keeps bytes 0x80 and above (negative as plain char) from being taken as
// control characters.
bool IsControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

const SpecialChars& Chars() { return farEast ? kFarEast : kStandard; }
bool FarEastMode() { return farEast; }
void SetFarEastMode(bool on) { farEast = on; }

bool IsLowerLetter(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Covers the accented lower-case range of the code page, skipping 0xF7 (the divide sign in the
    // standard set).
    return (u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xF6) || (u >= 0xF8 && u <= 0xFE);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string TrimControl(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsControlOrSpace(text[begin])) ++begin;
    while (end > begin && IsControlOrSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string TrimSpaces(const std::string& text) {
    const auto begin = text.find_first_not_of(' ');
    // Text made only of spaces gives an empty string; find_last_not_of then always finds a
    // character.
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimBlanks(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string JoinMessages(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& message : messages) {
        // A bar goes between messages, never before the first or after the last.
        if (!text.empty()) text += '|';
        text += message;
    }
    return text;
}

}  // namespace qc
