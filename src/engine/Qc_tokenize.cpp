// Tokenizing an expression line: reading numbers, angle constants and names
// from the raw text and appending tokens with the canonical spelling and
// spacing.
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/Qc_Expr.h"
#include "numeric/D_Error.h"
#include "numeric/D_Format.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

constexpr Real kDegToRad = 0.017453292519943295769L;
constexpr Real kRadToDeg = 57.295779513082320877L;

bool IsControlOrSpace(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// Which angle unit a character closes: 0 degrees, 1 minutes, 2 seconds, -1 none.
int AngleUnit(char c) {
    const SpecialChars& chars = Chars();
    if (c == chars.degree) return 0;
    if (c == chars.minute) return 1;
    if (c == chars.second) return 2;
    return -1;
}

struct ReadToken {
    int kind = 0;  // 0 nothing, 1 number, 2..4 angle in one unit, 5 deg-min-sec
    Real value = 0;
    std::size_t length = 0;
};

// Degrees, minutes and seconds, each an unsigned integer closed by its unit
// character (each unit at most once, the second character ends the
// constant). Gives the value in degrees and the length read.
std::optional<ReadToken> ReadDegMinSec(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::array<bool, 3> seen{};
    std::array<Real, 3> parts{};
    std::size_t end = 0;
    bool any = false;
    for (;;) {
        const std::size_t start = i;
        Real number = 0;
        while (i < text.size() && IsDigit(text[i]))
            number = number * 10 + (text[i++] - '0');
        if (i == start || i == text.size()) break;
        const int unit = AngleUnit(text[i]);
        if (unit < 0 || seen[static_cast<std::size_t>(unit)]) break;
        seen[static_cast<std::size_t>(unit)] = true;
        parts[static_cast<std::size_t>(unit)] = number;
        end = ++i;
        any = true;
        if (unit == 2) break;
    }
    if (!any) return std::nullopt;
    return ReadToken{5, parts[0] + parts[1] / 60 + parts[2] / 3600, end};
}

// A number or angle constant at the head of the text.
ReadToken ReadNumber(const std::string& text) {
    std::size_t i = 0;
    bool digitSeen = false;
    bool markSeen = false;
    bool pointSeen = false;
    while (i < text.size()) {
        const char c = text[i];
        if (IsDigit(c)) {
            digitSeen = true;
            ++i;
        } else if ((c == 'E' || c == 'e') && digitSeen) {
            if (markSeen) throw Error("Wrong number format");
            markSeen = true;
            ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        } else if (c == '.') {
            if (markSeen || pointSeen) throw Error("Wrong number format");
            pointSeen = true;
            ++i;
        } else {
            break;
        }
    }
    // An exponent mark or sign without digits after it is not part of the number.
    while (i > 0 && !IsDigit(text[i - 1]) && text[i - 1] != '.')
        --i;
    if (i == 0) return {};
    const std::string number = text.substr(0, i);
    if (number == ".") throw Error("Wrong number format");

    int kind = 1;
    if (i < text.size()) {
        if (const int unit = AngleUnit(text[i]); unit >= 0) {
            kind = 2 + unit;
            if (i + 1 < text.size() && IsDigit(text[i + 1])) kind = 5;
        }
    }
    if (kind == 5) {
        const auto dms = ReadDegMinSec(text);
        if (!dms) throw Error("Illegal angular constant");
        return *dms;
    }
    const Real value = TextToReal(number);
    return ReadToken{kind, value, kind == 1 ? i : i + 1};
}

// The longest table name the text begins with (lowest code among equals), or
// a lower-case letter read as the variable of its upper case. Gives the code
// and the length read; code 0 when there is no name.
std::pair<int, std::size_t> ReadName(const std::string& text) {
    int best = 0;
    std::size_t bestLength = 0;
    for (int code = tk::kImplicitMul; code < kTokenCount; ++code) {
        const std::string& name = TokenEntry(code).name;
        if (name.size() > bestLength && text.compare(0, name.size(), name) == 0) {
            best = code;
            bestLength = name.size();
        }
    }
    if (best != 0) return {best, bestLength};
    if (!text.empty() && IsLowerLetter(text[0]) && text[0] >= 'a' && text[0] <= 'z') {
        const std::string upper(1, static_cast<char>(text[0] - 'a' + 'A'));
        for (int code = tk::kVarA; code <= tk::kVarZ; ++code) {
            if (TokenEntry(code).name == upper) return {code, 1};
        }
    }
    return {0, 0};
}

bool InRange(int code, int low, int high) {
    return code >= low && code <= high;
}

// Tokens after which an implicit multiplication is inserted before "(" or a
// function or value.
bool EndsOperand(int code) {
    return code == tk::kNumber || code == tk::kClose ||
           InRange(code, tk::kSquare, tk::kFactorial) || IsValueCode(code);
}

// Tokens after which no space is written.
bool TakesNoSpaceAfter(int code) {
    return code == tk::kNone || InRange(code, tk::kUnaryPlus, tk::kImplicitMul) ||
           InRange(code, tk::kAdd, tk::kComma) || code == tk::kXData || code == tk::kYData ||
           InRange(code, tk::kUVec, tk::kWVec);
}

}  // namespace

void Expression::Tokenize() {
    if (state_ != State::Edited) return;
    // Text left canonical by an earlier failed attempt is read again.
    raw_ = canonical_ + raw_;
    canonical_.clear();
    block_.Reset();
    raw_ = TrimControl(raw_);
    if (Chars().multiply != '*') {
        for (char& c : raw_) {
            if (c == '*') c = Chars().multiply;
        }
    }
    try {
        while (!raw_.empty()) {
            std::size_t lead = 0;
            while (lead < raw_.size() && IsControlOrSpace(raw_[lead]))
                ++lead;
            raw_.erase(0, lead);
            if (raw_.empty()) break;
            const ReadToken number = ReadNumber(raw_);
            if (number.kind != 0) {
                AppendConstant(number.kind, number.value);
                raw_.erase(0, number.length);
                continue;
            }
            const auto [code, length] = ReadName(raw_);
            if (code == 0) throw Error("Illegal symbol");
            AppendToken(code);
            raw_.erase(0, length);
        }
    } catch (const Error&) {
        // Keep the unread rest from running into the canonical prefix.
        if (!raw_.empty() && (IsDigit(raw_[0]) || raw_[0] == '.') && !canonical_.empty() &&
            canonical_.back() != ' ') {
            canonical_ += ' ';
        }
        cursor_ = static_cast<std::uint16_t>(canonical_.size());
        throw;
    }
    state_ = State::Tokenized;
    cursor_ = static_cast<std::uint16_t>(canonical_.size());
}

void Expression::AppendToken(int code) {
    int& count = block_.count_;
    if (count >= kMaxTokens) throw Error("Expression too long");
    int prev = NodeRef(count).code;
    if (EndsOperand(prev) && (code == tk::kOpen || code >= tk::kSqr)) {
        if (count >= kMaxTokens - 1) throw Error("Expression too long");
        AppendToken(tk::kImplicitMul);
        prev = tk::kImplicitMul;
    }
    const std::string& name = TokenEntry(code).name;
    const bool joinsNumber = code == tk::kOpen || InRange(code, tk::kPi, tk::kVarZ);
    if (prev == tk::kImplicitMul && !KeepsImplicitMultiply(NodeRef(count - 1).code) &&
        joinsNumber) {
        canonical_.pop_back();
    } else if (!TakesNoSpaceAfter(prev) && !InRange(code, tk::kImplicitMul, tk::kFactorial)) {
        canonical_ += ' ';
    }
    if (canonical_.size() + name.size() >= kMaxLineLength) throw Error("Expression too long");
    ++count;
    Node& node = NodeRef(count);
    node = Node{};
    node.code = static_cast<std::uint8_t>(code);
    node.priority = TokenEntry(code).priority;
    node.textPos = static_cast<std::uint16_t>(canonical_.size());
    canonical_ += name;
}

std::string ConstantText(int kind, Real value) {
    if (kind == tk::kNumber) return Compact(0, value);
    const Real inDegrees = DegreeMode() ? value : value * kRadToDeg;
    const SpecialChars& chars = Chars();
    switch (kind) {
        case tk::kDegConst:
            return Compact(0, inDegrees) + chars.degree;
        case tk::kMinConst:
            return Compact(0, 60 * inDegrees) + chars.minute;
        case tk::kSecConst:
            return Compact(0, 3600 * inDegrees) + chars.second;
        default:
            break;
    }
    const auto dms = DegMinSecText(inDegrees, false);
    if (!dms) throw Error("Wrong angular constant");
    return *dms;
}

void Expression::AppendConstant(int kind, Real value) {
    const bool degrees = DegreeMode();
    if (kind >= tk::kDegConst) {
        if (!degrees) value *= kDegToRad;
        if (kind == tk::kMinConst) value /= 60;
        if (kind == tk::kSecConst) value /= 3600;
    }
    if (!(std::fabs(value) < 1E999L)) throw Error("Constant out of range");
    AppendToken(kind);
    NodeRef(block_.count_).value = value;

    const std::string text = ConstantText(kind, value);
    if (canonical_.size() + text.size() >= kMaxLineLength) throw Error("Expression too long");
    canonical_ += text;
}

}  // namespace qc
