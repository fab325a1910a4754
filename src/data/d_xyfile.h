// Text files of the data buffer: bounded line reading that refuses binary
// data, the splitting of a table line into tokens, and whole-file writing
// through a temporary file.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qc {

// Reads a text file line by line. Lines end in LF; a CR before it stays in
// the line (callers trim control characters). A NUL or other control byte
// that plain text never holds raises "Not a text file: binary data in line
// N"; a line above the length limit raises "Line N is too long for a text
// table". A UTF-8 byte order mark at the very start is skipped.
class TextLineReader {
  public:
    static constexpr std::size_t kMaxLineLength = 65536;

    explicit TextLineReader(std::istream& in, std::size_t maxLineLength = kMaxLineLength);

    // The next line without its LF; false at the end of the input.
    bool Next(std::string& line);
    // 1-based number of the line last returned.
    long LineNumber() const { return lineNumber_; }

  private:
    std::istream& in_;
    std::size_t maxLineLength_;
    long lineNumber_ = 0;
};

// Splits a line of a table into its number tokens: returns nothing for a
// comment line (first character ":") or a line left empty; otherwise ";" and
// "," count as spaces, blanks and control characters are trimmed from both
// ends and tokens are runs of characters other than the space (a tab does not
// separate). The views point into line, which is modified in place.
std::vector<std::string_view> TableTokens(std::string& line);

}  // namespace qc
