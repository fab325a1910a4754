/*
 * Reads text straight from the stream buffer one byte at a time, numbering each line and stopping
 * at an LF, a binary control byte or a line that outgrows the limit. TableTokens then rewrites a
 * line in place and hands back views into it.
 */
#include "data/d_xyfile.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>

#include "numeric/D_Error.h"

namespace qc {
namespace {

// Control bytes that appear in plain text: tab, vertical tab, form feed,
// carriage return and the old end-of-file mark. Any other byte below 0x20
// (NUL above all) means the file holds binary data.
bool IsTextControl(unsigned char c) {
    return c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlankOrControl(char c) {
    // The cast to unsigned char keeps UTF-8 bytes of 0x80 and above out of the blanks, while the
    // space and every control byte count as blank.
    return static_cast<unsigned char>(c) <= 0x20;
}

}  // namespace

TextLineReader::TextLineReader(std::istream& in, std::size_t maxLineLength)
    : in_(in), maxLineLength_(maxLineLength) {}

bool TextLineReader::Next(std::string& line) {
    line.clear();
    std::streambuf* buf = in_.rdbuf();
    if (buf == nullptr) return false;
    using Traits = std::char_traits<char>;
    auto c = buf->sbumpc();
    // An end of input before any byte gives no line, so "a\n" yields one line and not a trailing
    // empty one.
    if (Traits::eq_int_type(c, Traits::eof())) return false;
    // Counted before the bytes are read, so both errors name the line being read.
    ++lineNumber_;
    for (; !Traits::eq_int_type(c, Traits::eof()); c = buf->sbumpc()) {
        const auto byte = static_cast<unsigned char>(Traits::to_char_type(c));
        if (byte == '\n') break;
        if (byte < 0x20 && !IsTextControl(byte)) {
            throw Error("Not a text file: binary data in line " + std::to_string(lineNumber_));
        }
        // Checked before the push, so a line of exactly maxLineLength bytes, a kept CR included,
        // is accepted.
        if (line.size() >= maxLineLength_) {
            throw Error("Line " + std::to_string(lineNumber_) + " is too long for a text table");
        }
        line.push_back(static_cast<char>(byte));
        if (lineNumber_ == 1 && line == kByteOrderMark) line.clear();
    }
    return true;
}

std::vector<std::string_view> TableTokens(std::string& line) {
    std::vector<std::string_view> tokens;
    // Checked before trimming, so " :x" is an ordinary line.
    if (!line.empty() && line.front() == ':') return tokens;
    for (char& c : line) {
        if (c == ';' || c == ',') c = ' ';
    }
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && IsBlankOrControl(line[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(line[end - 1]))
        --end;
    // The tokens point into line and stay valid only while line is alive and unchanged.
    const std::string_view text(line.data() + begin, end - begin);
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Example: " 1,2;\t3\r" becomes "1 2 \t3" after the replacement and trim, giving the
        // tokens "1", "2" and "\t3".
        const std::size_t start = text.find_first_not_of(' ', pos);
        if (start == std::string_view::npos) break;
        std::size_t stop = text.find(' ', start);
        if (stop == std::string_view::npos) stop = text.size();
        tokens.push_back(text.substr(start, stop - start));
        pos = stop;
    }
    return tokens;
}

}  // namespace qc
