/*
 * Keeps an INI-style profile in memory as ordered sections of lines, with comments and
 * unrecognised lines kept as text so ToText writes them back. FromText splits text into a preamble
 * of lines before any header and sections whose lines are key/value entries or verbatim text.
 * Section look-ups fold case, and key look-ups prefer an exact spelling over a case-folded one.
 * The typed Read and Write methods rest on FindValue and Put. Reals are stored as hexadecimal
 * digits of their bytes, and a real equal to the current mode's absent pattern is stored by
 * deleting its key.
 */
#include "ui/w_inifil.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "numeric/D_Error.h"
#include "numeric/D_Format.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

constexpr std::size_t kRealBytes = 10;  // the significant bytes of an x87 extended value
// Two hexadecimal digits per byte: 20 digits per real.
constexpr std::size_t kRealDigits = 2 * kRealBytes;
// A profile file is a few kilobytes; anything far larger is not one, and is
// read only this far.
constexpr std::size_t kMaxFileBytes = 16u << 20;
// Upper case only, matching HexValue, which rejects lower-case digits.
constexpr char kHexDigits[] = "0123456789ABCDEF";
// The UTF-8 byte-order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

using RealBytes = std::array<unsigned char, kRealBytes>;

// Only the first ten bytes are copied, so padding never takes part in comparisons or hexadecimal
// text.
RealBytes BytesOf(Real x) {
    RealBytes bytes{};
    std::memcpy(bytes.data(), &x, kRealBytes);
    return bytes;
}

Real RealOf(const RealBytes& bytes) {
    Real x = 0.0L;  // clears the padding beyond the ten bytes
    std::memcpy(&x, bytes.data(), kRealBytes);
    return x;
}

// The ten-byte pattern IsUndefinedMarker tests for, and the absent pattern WriteReal uses outside
// kZero mode.
constexpr RealBytes kUndefinedBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
constexpr RealBytes kZeroBytes{};

// Case folding of the Windows-1252 letters: ASCII, the accented letters
// C0..DE (except the multiplication sign) and the four pairs among 8A..9F.
char FoldCase(char c) {
    // Examples: 'A' (0x41) becomes 'a'; 0xC9 becomes 0xE9; 0xD7 stays; 0x9F becomes 0xFF.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
    switch (u) {
        case 0x8A:
            return '\x9A';
        case 0x8C:
            return '\x9C';
        case 0x8E:
            return '\x9E';
        case 0x9F:
            return '\xFF';
        default:
            return c;
    }
}

std::string Folded(std::string text) {
    for (char& c : text)
        c = FoldCase(c);
    return text;
}

bool SameFolded(const std::string& a, const std::string& b) {
    // Folding maps one byte to one byte, so texts of different lengths can never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

bool HasOuterBlank(const std::string& text) {
    return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

// A ']' would end the header early and line breaks would split it when read back, so such names
// are refused before any change.
void CheckSectionName(const std::string& name) {
    if (name.empty() || HasLineBreak(name) || HasOuterBlank(name) ||
        name.find(']') != std::string::npos) {
        throw std::invalid_argument("unusable profile section name: " + name);
    }
}

// When read back, '=' would split the key, a leading '[' would start a section and a leading ';'
// would make a comment.
void CheckKeyName(const std::string& key) {
    if (key.empty() || HasLineBreak(key) || HasOuterBlank(key) ||
        key.find('=') != std::string::npos || key.front() == '[' || key.front() == ';') {
        throw std::invalid_argument("unusable profile key: " + key);
    }
}

// A value in the file loses blanks at both ends and one pair of enclosing
// double quotes; writing quotes exactly the values that would otherwise
// change on the way back.
std::string DecodeValue(const std::string& text) {
    // Blanks are trimmed before the quotes are removed: the text  "  x "  gives the value "  x "
    // with its inner blanks kept.
    std::string value = TrimBlanks(text);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// Blanks at either end, or a value already wrapped in quotes, get one more pair of quotes. So " a"
// is written as "\" a\"", and "\"q\"" as "\"\"q\"\"", and DecodeValue strips exactly one pair.
std::string EncodeValue(const std::string& value) {
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (HasOuterBlank(value) || quoted) return '"' + value + '"';
    return value;
}

// Each CR or LF becomes a space, so "a\r\nb" becomes "a  b" and stays a single entry.
std::string WithoutLineBreaks(std::string value) {
    for (char& c : value) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return value;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two upper-case hexadecimal digits give their byte; anything else gives 0.
std::uint8_t PairValue(char high, char low) {
    const int h = HexValue(high);
    const int l = HexValue(low);
    if (h < 0 || l < 0) return 0;
    return static_cast<std::uint8_t>(h * 16 + l);
}

void AppendHex(std::string& text, unsigned char byte) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 15];
}

std::string ArrayKey(const std::string& key, int index, int count) {
    // One element uses the bare key; otherwise the index is padded to three digits: key "M", index
    // 2, count 10 gives "M002".
    if (count == 1) return key;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", index);
    return key + digits;
}

// Accepts an optional sign and then decimal digits, or '$' or "0x" followed by hexadecimal digits;
// the whole text must be consumed. "+-5" fails because from_chars takes no sign for an unsigned
// target.
bool ParseInteger(const std::string& text, int& result) {
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    std::uint64_t magnitude = 0;
    // A magnitude beyond 64 bits gives an error code, so it fails here.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (error != std::errc() || end != s.data() + s.size()) return false;
    if (base == 16) {
        // Hexadecimal is a bit pattern: up to eight digits, FFFFFFFF is -1.
        if (magnitude > 0xFFFFFFFFu) return false;
        auto bits = static_cast<std::uint32_t>(magnitude);
        // A sign on hexadecimal negates the bit pattern: "-$1" gives 0xFFFFFFFF, which is -1.
        if (negative) bits = 0u - bits;
        result = static_cast<int>(bits);
        return true;
    }
    // The negative limit allows -2147483648; "2147483648" without a sign fails.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    if (magnitude > limit) return false;
    // Negated in 64 bits, so 2^31 becomes INT_MIN without overflowing int.
    result = negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude))
                      : static_cast<int>(magnitude);
    return true;
}

// CR, LF and CRLF each end one line: "a\r\n\r\nb" gives "a", "", "b". A final line without a break
// is kept, and a trailing break adds no empty line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A byte-order mark written by a text editor is not part of the first line.
    if (text.starts_with(kByteOrderMark)) start = kByteOrderMark.size();
    std::size_t i = start;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

// ---- Hexadecimal reals -----------------------------------------------------

Real UndefinedMarker() {
    return UndefinedValue();
}

bool IsUndefinedMarker(Real x) {
    // Only the ten significant bytes are compared, so padding cannot hide the marker.
    return BytesOf(x) == kUndefinedBytes;
}

// Bytes are written in memory order, so the digits follow the machine's byte order.
std::string RealToHex(Real x) {
    std::string text;
    text.reserve(kRealDigits);
    for (const unsigned char byte : BytesOf(x))
        AppendHex(text, byte);
    return text;
}

bool HexToReal(const std::string& text, Real& x) {
    // Shorter text fails; digits beyond the 20th are ignored, and a pair that is not hexadecimal
    // becomes 0 without failing.
    if (text.size() < kRealDigits) return false;
    RealBytes bytes{};
    for (std::size_t i = 0; i < kRealBytes; ++i) {
        bytes[i] = PairValue(text[2 * i], text[2 * i + 1]);
    }
    x = RealOf(bytes);
    return true;
}

// ---- Reading and writing the text ------------------------------------------

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    // A file that cannot be sized leaves the profile empty with its path set, so Save creates the
    // file.
    std::error_code error;
    const auto size = std::filesystem::file_size(path_, error);
    if (error) return;  // missing, a folder, or not accessible
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;
    // At most kMaxFileBytes (16 MiB) are read; gcount trims the buffer if the file turned out
    // shorter.
    std::string text(std::min<std::uintmax_t>(size, kMaxFileBytes), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // Only the contents are taken from the parsed copy; path_ is already set.
    IniFile parsed = FromText(text);
    preamble_ = std::move(parsed.preamble_);
    sections_ = std::move(parsed.sections_);
}

IniFile IniFile::Read(const std::string& path) {
    // The path is set after parsing because FromText leaves it empty.
    IniFile file = FromText(ReadTextFile(path, kMaxFileBytes));
    file.SetPath(path);
    return file;
}

IniFile IniFile::FromText(const std::string& text) {
    IniFile file;
    // Sections by folded name and the keys each one already holds, so that
    // a large file loads in time proportional to its size.
    std::unordered_map<std::string, std::size_t> sectionIndex;
    std::vector<std::unordered_set<std::string>> sectionKeys;
    // No section is open until the first header; lines before it go to the preamble.
    constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);
    std::size_t current = kNoSection;
    for (const std::string& raw : SplitLines(text)) {
        const std::string line = TrimBlanks(raw);
        if (line.empty()) continue;
        if (line.front() == '[') {
            // The name is the text after '[' up to the first ']', or to the end of the line;
            // anything after ']' is dropped: "[ Main ] x" gives "Main".
            const std::size_t close = line.find(']');
            const std::string name = TrimBlanks(
                line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // A repeated section continues the first one of that name.
            const auto [found, added] =
                sectionIndex.try_emplace(Folded(name), file.sections_.size());
            if (added) {
                file.sections_.push_back(Section{name, {}});
                sectionKeys.emplace_back();
            }
            current = found->second;
            continue;
        }
        std::vector<Line>& lines =
            current != kNoSection ? file.sections_[current].lines : file.preamble_;
        const std::size_t equals = line.find('=');
        const std::string key = TrimBlanks(line.substr(0, equals));
        // The preamble, comments, and lines whose text before '=' is empty are kept verbatim in
        // value. A line with a key but no '=' becomes an entry with an empty value.
        if (current == kNoSection || line.front() == ';' || key.empty()) {
            lines.push_back(Line{false, {}, line});
            continue;
        }
        // The first of two equal keys is the one in force.
        if (!sectionKeys[current].insert(key).second) continue;
        const std::string value =
            equals == std::string::npos ? std::string() : DecodeValue(line.substr(equals + 1));
        lines.push_back(Line{true, key, value});
    }
    return file;
}

std::string IniFile::ToText() const {
    std::string text;
    // Every line ends in CRLF; verbatim lines are written back exactly as stored.
    const auto writeLines = [&text](const std::vector<Line>& lines) {
        for (const Line& line : lines) {
            text += line.isEntry ? line.key + '=' + EncodeValue(line.value) : line.value;
            text += "\r\n";
        }
    };
    writeLines(preamble_);
    // A blank line separates sections, but none precedes the first header when there is no
    // preamble.
    bool first = preamble_.empty();
    for (const Section& section : sections_) {
        if (!first) text += "\r\n";
        first = false;
        text += '[' + section.name + "]\r\n";
        writeLines(section.lines);
    }
    // A first line that begins with the bytes of a byte-order mark would lose
    // them when read back (and could turn into a section): a mark of its own
    // in front keeps it whole.
    if (text.starts_with(kByteOrderMark)) text.insert(0, kByteOrderMark);
    return text;
}

void IniFile::Save(const WriteFault& fault) const {
    // No write is tried without a path.
    if (path_.empty()) throw Error("Error writing " + path_);
    WriteFileReplacing(path_, ToText(), fault);
}

// ---- Look-up ----------------------------------------------------------------

const IniFile::Section* IniFile::FindSection(const std::string& name) const {
    for (const Section& section : sections_) {
        // The first section whose folded name matches. FromText merges duplicates and Put reuses a
        // folded match, so the list holds at most one per folded name unless it is built another
        // way.
        if (SameFolded(section.name, name)) return &section;
    }
    return nullptr;
}

IniFile::Section* IniFile::FindSection(const std::string& name) {
    // Reuses the const search; the object itself is not const here.
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const IniFile::Line* IniFile::FindKey(const Section& section, const std::string& key) {
    const Line* folded = nullptr;
    for (const Line& line : section.lines) {
        if (!line.isEntry) continue;
        // An exact match anywhere wins over an earlier folded one: with "Key=1" then "key=2", a
        // search for "key" finds the second.
        if (line.key == key) return &line;
        if (folded == nullptr && SameFolded(line.key, key)) folded = &line;
    }
    return folded;
}

const std::string* IniFile::FindValue(const std::string& section, const std::string& key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) return nullptr;
    const Line* line = FindKey(*found, key);
    return line != nullptr ? &line->value : nullptr;
}

void IniFile::Put(const std::string& section, const std::string& key, std::string value) {
    // Names are checked before anything changes, so a bad name leaves the profile as it was.
    CheckSectionName(section);
    CheckKeyName(key);
    Section* target = FindSection(section);
    if (target == nullptr) {
        sections_.push_back(Section{section, {}});
        target = &sections_.back();
    }
    // An existing key keeps its spelling and position and only its value changes; a new key, or a
    // new section, is appended at the end.
    if (const Line* line = FindKey(*target, key)) {
        const_cast<Line*>(line)->value = std::move(value);
        return;
    }
    target->lines.push_back(Line{true, key, std::move(value)});
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> names;
    for (const Section& section : sections_)
        names.push_back(section.name);
    return names;
}

std::vector<std::string> IniFile::Keys(const std::string& section) const {
    std::vector<std::string> keys;
    if (const Section* found = FindSection(section)) {
        for (const Line& line : found->lines) {
            if (line.isEntry) keys.push_back(line.key);
        }
    }
    return keys;
}

bool IniFile::SectionExists(const std::string& section) const {
    return FindSection(section) != nullptr;
}

bool IniFile::KeyExists(const std::string& section, const std::string& key) const {
    return FindValue(section, key) != nullptr;
}

void IniFile::EraseSection(const std::string& section) {
    // Removes every section whose folded name matches.
    std::erase_if(sections_, [&](const Section& s) { return SameFolded(s.name, section); });
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
    Section* found = FindSection(section);
    if (found == nullptr) return;
    const Line* line = FindKey(*found, key);
    if (line == nullptr) return;
    // The pointer from FindKey points into lines, so its offset from data() gives the position of
    // the one entry to erase.
    found->lines.erase(found->lines.begin() + (line - found->lines.data()));
}

// ---- Typed values -------------------------------------------------------------

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
    const std::string* value = FindValue(section, key);
    return value != nullptr ? *value : fallback;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    // A line break would split the entry when read back, so each one becomes a space.
    Put(section, key, WithoutLineBreaks(value));
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
    const std::string* value = FindValue(section, key);
    int result = fallback;
    // A missing key or any text ParseInteger rejects gives the fallback.
    if (value == nullptr || !ParseInteger(*value, result)) return fallback;
    return result;
}

int IniFile::ReadIntegerIn(const std::string& section, const std::string& key, int fallback,
                           int low, int high) const {
    const int value = ReadInteger(section, key, fallback);
    // A value outside low..high gives the fallback: 12 with a range of 0..9 gives the fallback,
    // not 9.
    return value >= low && value <= high ? value : fallback;
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    Put(section, key, std::to_string(value));
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
    // Any nonzero integer is true; text that is not an integer, such as "yes", gives the fallback.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    Put(section, key, value ? "1" : "0");
}

Real IniFile::ReadFloat(const std::string& section, const std::string& key, Real fallback) const {
    const std::string* value = FindValue(section, key);
    if (value == nullptr) return fallback;
    std::string_view s = *value;
    // from_chars accepts no '+', so one is removed first; trailing text such as "1.5x" gives the
    // fallback.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return fallback;
    Real result = fallback;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), result);
    if (error != std::errc() || end != s.data() + s.size()) return fallback;
    return result;
}

void IniFile::WriteFloat(const std::string& section, const std::string& key, Real value) {
    char text[64];
    // The shortest text that reads back as the same value; if it does not fit in 64 characters, an
    // empty value is stored, which ReadFloat turns into the fallback.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    Put(section, key, error == std::errc() ? std::string(text, end) : std::string());
}

Real IniFile::ReadReal(const std::string& section, const std::string& key) const {
    Real x = 0.0L;
    const std::string* value = FindValue(section, key);
    if (value != nullptr && HexToReal(*value, x)) return x;
    // A missing key or a value HexToReal rejects gives the mode's absent value.
    return mode_ == AbsentMode::kZero ? 0.0L : UndefinedMarker();
}

void IniFile::WriteReal(const std::string& section, const std::string& key, Real value) {
    const RealBytes& absent = mode_ == AbsentMode::kZero ? kZeroBytes : kUndefinedBytes;
    // ReadReal returns the absent pattern for a missing key, so deleting the key stores the value
    // exactly.
    if (BytesOf(value) == absent) {
        // Removing an older value keeps the file saying what was written.
        CheckSectionName(section);
        CheckKeyName(key);
        DeleteKey(section, key);
        return;
    }
    Put(section, key, RealToHex(value));
}

std::vector<Real> IniFile::ReadRealArray(const std::string& section, const std::string& key,
                                         int count) const {
    std::vector<Real> values;
    // Keys run from index 1; the same count must be given as when writing, since a count of 1 uses
    // the bare key. A count of 0 gives an empty vector.
    for (int i = 1; i <= count; ++i)
        values.push_back(ReadReal(section, ArrayKey(key, i, count)));
    return values;
}

void IniFile::WriteRealArray(const std::string& section, const std::string& key,
                             std::span<const Real> values) {
    // The count comes from the span size, so a single value goes under the bare key, and values
    // equal to the absent pattern delete their keys.
    const int count = static_cast<int>(values.size());
    for (int i = 1; i <= count; ++i) {
        WriteReal(section, ArrayKey(key, i, count), values[static_cast<std::size_t>(i - 1)]);
    }
}

std::vector<std::uint8_t> IniFile::ReadBytes(const std::string& section,
                                             const std::string& key) const {
    std::vector<std::uint8_t> bytes;
    const std::string* value = FindValue(section, key);
    if (value == nullptr) return bytes;
    // Digits are read two at a time; an odd last digit is ignored and a pair that is not
    // hexadecimal gives 0: "0A1" gives {0x0A}.
    for (std::size_t i = 0; i + 1 < value->size(); i += 2) {
        bytes.push_back(PairValue((*value)[i], (*value)[i + 1]));
    }
    return bytes;
}

void IniFile::WriteBytes(const std::string& section, const std::string& key,
                         std::span<const std::uint8_t> bytes) {
    // Two upper-case digits per byte; an empty span stores an empty value, which ReadBytes turns
    // into no bytes.
    std::string text;
    text.reserve(2 * bytes.size());
    for (const std::uint8_t byte : bytes)
        AppendHex(text, byte);
    Put(section, key, std::move(text));
}

}  // namespace qc
