// Engine text helpers: the special 8-bit characters of expression lines
// (Windows-1252) and their far-east ASCII substitutes, plus small text
// operations shared by the subsystems.
#pragma once

#include <string>
#include <vector>

namespace qc {

// The characters that stand for operators, constants and angle units. In
// far-east mode each non-ASCII one is replaced by an ASCII substitute; the
// switch is applied once, before the first line is read.
struct SpecialChars {
    char implicitMultiply;  // 0xB7 or ';'
    char multiply;          // 0xD7 or ']'
    char square;            // 0xB2 or '['
    char cube;              // 0xB3 or '{'
    char pi;                // 0xB6 or '\\'
    char e;                 // 0xE9 or '$'
    char degree;            // 0xB0 or '`'
    char minute;            // always '\''
    char second;            // always '"'
    char plusMinus;         // 0xB1 or '_' (a caption only)
    char divide;            // 0xF7 or '}' (a caption only)
};

const SpecialChars& Chars();
bool FarEastMode();
void SetFarEastMode(bool farEast);

// Lower-case letters of the code page: a..z, 0xE0..0xF6, 0xF8..0xFE.
bool IsLowerLetter(char c);
bool IsAsciiLetter(char c);
bool IsDigit(char c);

// Removes characters 0x00..0x20 from both ends.
std::string TrimControl(const std::string& text);
// Removes spaces from both ends.
std::string TrimSpaces(const std::string& text);
// A space or a tab.
bool IsBlank(char c);
// Removes spaces and tabs from both ends.
std::string TrimBlanks(const std::string& text);
// Messages as one text for a message window, which shows "|" as a line break.
std::string JoinMessages(const std::vector<std::string>& messages);

}  // namespace qc
