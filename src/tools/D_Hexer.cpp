/*
 * HexCal is a fixed-width integer stack calculator. Every pushed, computed or loaded entry passes
 * through ReduceToWidth for the current bit width. kModes, indexed by mode, supplies the radix,
 * the digit grouping and the bits per digit. digitWidth_ caches the digit count and is recomputed
 * whenever the mode or width changes. Operations check their arguments and throw Error before
 * touching the stack. Save and Load keep mode, width, signedness, stack and memories in one ini
 * section, each word as four little-endian bytes.
 */
#include "tools/D_Hexer.h"

#include <algorithm>
#include <vector>

#include "numeric/D_Error.h"
#include "ui/w_inifil.h"

namespace qc {
namespace {

// Indexed by DisplayMode 0..3. bitsPerDigit 0 marks decimal, which has no fixed digit count.
struct ModeTraits {
    int radix;
    int bitsPerDigit;  // 0 for decimal
    int groupSize;
    const char* name;
};

constexpr ModeTraits kModes[] = {
    {2, 1, 8, "Bin&ary"},
    {8, 3, 4, "Oct&al"},
    {10, 0, 3, "Decim&al"},
    {16, 4, 4, "Hex&adecimal"},
};

// Indexed by WidthIndex: 0, 1, 2 give 8, 16, 32 bits.
constexpr int kBitCounts[] = {8, 16, 32};

constexpr const char* kNotEnough = "Not enough arguments on stack";

bool ValidMode(int mode) {
    return mode >= 0 && mode <= 3;
}
bool ValidWidth(int width) {
    return width >= 0 && width <= 2;
}

// Only uppercase letters are digits here. AcceptsKey admits a..f separately in hexadecimal mode.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Spaces every groupSize characters from the right, never right after a
// leading sign.
std::string Grouped(const std::string& text, int groupSize) {
    // Example with "-12345" and group 3: the digits are "12345", size 5, and a space goes before i
    // = 2 where (5 - 2) % 3 == 0, giving "-12 345".
    const bool hasSign = !text.empty() && (text.front() == '+' || text.front() == '-');
    const std::string digits = hasSign ? text.substr(1) : text;
    std::string grouped;
    const auto size = static_cast<int>(digits.size());
    for (int i = 0; i < size; ++i) {
        if (i > 0 && (size - i) % groupSize == 0) grouped += ' ';
        grouped += digits[static_cast<std::size_t>(i)];
    }
    return hasSign ? text.front() + grouped : grouped;
}

}  // namespace

HexCal::HexCal() {
    RecomputeDigitWidth();
}

void HexCal::SetMode(int mode) {
    if (!ValidMode(mode)) return;
    mode_ = mode;
    RecomputeDigitWidth();
}

int HexCal::Bits() const {
    return kBitCounts[width_];
}

void HexCal::SetWidth(int width) {
    if (!ValidWidth(width)) return;
    width_ = width;
    for (Word& entry : stack_)
        entry = ReduceToWidth(entry, Bits());
    RecomputeDigitWidth();
}

int HexCal::Radix() const {
    return kModes[mode_].radix;
}

std::string HexCal::ModeName(int mode) {
    return ValidMode(mode) ? kModes[mode].name : "";
}

bool HexCal::AcceptsKey(char c) const {
    if (c == '\b') return true;
    if (mode_ == kHexadecimal && c >= 'a' && c <= 'f') return true;
    const int digit = DigitValue(c);
    return digit >= 0 && digit < Radix();
}

void HexCal::RecomputeDigitWidth() {
    const int perDigit = kModes[mode_].bitsPerDigit;
    // Ceiling of bits over bits per digit: 32-bit octal gives 31 / 3 + 1 = 11 digits, and 8-bit
    // hex gives 7 / 4 + 1 = 2.
    digitWidth_ = perDigit == 0 ? 0 : (Bits() - 1) / perDigit + 1;
}

// ---- Stack and memories -------------------------------------------------------

Word HexCal::Entry(int k) const {
    // stack_[0] is entry 1, the top.
    return k >= 1 && k <= count_ ? stack_[static_cast<std::size_t>(k - 1)] : 0;
}

void HexCal::Push(Word value) {
    // On a full stack the count stays 8 and shift_right pushes the bottom entry off the end.
    if (count_ < kStackSize) ++count_;
    std::shift_right(stack_.begin(), stack_.end(), 1);
    stack_[0] = ReduceToWidth(value, Bits());
}

void HexCal::Pop() {
    Remove(1);
}

void HexCal::Remove(int k) {
    if (k < 1 || k > count_) return;
    // Entries below k move up one slot. The freed bottom slot is zeroed, so slots at or beyond
    // count_ stay 0.
    std::shift_left(stack_.begin() + (k - 1), stack_.end(), 1);
    stack_.back() = 0;
    --count_;
}

void HexCal::Swap() {
    RequireEntries(2);
    std::swap(stack_[0], stack_[1]);
}

void HexCal::Clear() {
    count_ = 0;
    stack_.fill(0);
    memory_.fill(0);
    memoryValid_.fill(false);
}

void HexCal::Store(int k) {
    // An out-of-range register is ignored before the stack check, so it never raises.
    if (k < 0 || k >= kMemoryCount) return;
    RequireEntries(1);
    memory_[static_cast<std::size_t>(k)] = stack_[0];
    memoryValid_[static_cast<std::size_t>(k)] = true;
}

void HexCal::Recall(int k) {
    if (k < 0 || k >= kMemoryCount) return;
    // Recall pushes the register whatever its valid flag, so an unset register pushes 0.
    Push(memory_[static_cast<std::size_t>(k)]);
}

bool HexCal::MemoryValid(int k) const {
    return k >= 0 && k < kMemoryCount && memoryValid_[static_cast<std::size_t>(k)];
}

Word HexCal::Memory(int k) const {
    return k >= 0 && k < kMemoryCount ? memory_[static_cast<std::size_t>(k)] : 0;
}

void HexCal::RequireEntries(int needed) const {
    if (count_ < needed) throw Error(kNotEnough);
}

// ---- Operations -----------------------------------------------------------------

void HexCal::Oper(int op) {
    // kNot lies inside kAdd..kAnd and is taken out of the binary set. kChangeSign (14) is the only
    // unary code outside that range, and every other code, Noper's included, raises.
    const bool unary = op == kNot || op == kChangeSign;
    const bool binary = op >= kAdd && op <= kAnd && op != kNot;
    if (!unary && !binary) throw Error("Please report a bug in HexCal.Oper()");
    RequireEntries(unary ? 1 : 2);

    const Word x = stack_[0];
    // Reading stack_[1] for a unary operation with one entry is harmless, because the array always
    // has eight slots and unused ones hold 0.
    const Word y = stack_[1];
    Word result = 0;
    switch (op) {
        case kAdd:
            result = y + x;
            break;
        case kSubtract:
            result = y - x;
            break;
        case kMultiply:
            result = y * x;
            break;
        case kDivide:
        case kModulo: {
            if (x == 0) throw Error("Division by zero");
            const WordDivision division =
                signed_ ? DivideSigned(y, x, Bits()) : DivideUnsigned(y, x);
            result = op == kDivide ? division.quotient : division.remainder;
            break;
        }
        case kNot:
            result = ~x;
            break;
        case kOr:
            result = y | x;
            break;
        case kXor:
            result = y ^ x;
            break;
        case kAnd:
            result = y & x;
            break;
        case kChangeSign:
            result = 0u - x;
            break;
        default:
            break;
    }
    // All raising happens above, so a failed operation changes nothing. A binary one pops x, and
    // the result then overwrites y, the new top.
    if (binary) Pop();
    stack_[0] = ReduceToWidth(result, Bits());
}

void HexCal::Noper(int op, int count) {
    // The accepted codes are 10..13, 15 and 16.
    if (op < kShiftRight || op > kBitOff || op == kChangeSign) {
        throw Error("Please report a bug in HexCal.Noper()");
    }
    RequireEntries(1);
    const Word x = stack_[0];
    const int bits = Bits();
    Word result = 0;
    switch (op) {
        case kShiftRight:
            result = ShiftRight(x, count);
            break;
        case kShiftLeft:
            result = ShiftLeft(x, count);
            break;
        case kRotateRight:
            result = RotateRight(x, count, bits);
            break;
        case kRotateLeft:
            result = RotateLeft(x, count, bits);
            break;
        case kBitOn:
            result = x | ShiftLeft(1, count);
            break;
        case kBitOff:
            result = x & ~ShiftLeft(1, count);
            break;
        default:
            break;
    }
    stack_[0] = ReduceToWidth(result, bits);
}

// ---- Texts ------------------------------------------------------------------------

std::string HexCal::EntryText(int k) const {
    if (k < 1 || k > count_) return {};
    const Word value = Entry(k);
    // Non-decimal modes pad to digitWidth_. Decimal has no padding, and in signed mode the value
    // is sign-extended from the current width first.
    if (mode_ != kDecimal) return PowerOfTwoDigits(value, kModes[mode_].bitsPerDigit, digitWidth_);
    return signed_ ? SignedDecimal(SignExtend(value, Bits())) : UnsignedDecimal(value);
}

std::string HexCal::DisplayText(int k) const {
    if (k < 1 || k > count_) return {};
    std::string text = Grouped(EntryText(k), kModes[mode_].groupSize);
    // 35 is the widest case: 32 binary digits in groups of 8 add 3 spaces.
    if (text.size() < kDisplayLength) text.insert(0, kDisplayLength - text.size(), ' ');
    return text;
}

Word HexCal::Parse(const std::string& text) const {
    // Accumulates in Word with no overflow check or width reduction. Empty text or a lone sign
    // gives 0, and "-1F" in hexadecimal gives 0u - 31.
    Word value = 0;
    bool negative = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 0 && (c == '+' || c == '-')) {
            negative = c == '-';
            continue;
        }
        const int digit = DigitValue(c);
        // A digit the mode does not have is refused too: text typed in one
        // mode must not be read silently as a different number in another.
        if (digit < 0 || digit >= Radix()) throw Error("Illegal number format");
        value = value * static_cast<Word>(Radix()) + static_cast<Word>(digit);
    }
    return negative ? 0u - value : value;
}

// ---- Persistence ------------------------------------------------------------------

namespace {

void AppendWord(std::vector<std::uint8_t>& bytes, Word value) {
    // Always four bytes, low byte first, whatever the current width.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

Word WordAt(const std::vector<std::uint8_t>& bytes, std::size_t index) {
    Word value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = 4 * index + i;
        // Bytes beyond the list read as 0, so a short list yields a partial word instead of
        // failing.
        if (at < bytes.size()) value |= Word{bytes[at]} << (8 * i);
    }
    return value;
}

}  // namespace

void HexCal::Save(IniFile& file) const {
    file.WriteInteger(kSection, "Mode", mode_);
    file.WriteInteger(kSection, "Bits", width_);
    file.WriteBool(kSection, "Signed", signed_);
    std::vector<std::uint8_t> stack;
    // Only the count_ live entries are written, so Load recovers the count from the byte length.
    for (int k = 1; k <= count_; ++k)
        AppendWord(stack, Entry(k));
    file.WriteBytes(kSection, "Stack", stack);
    std::string valid;
    for (const bool v : memoryValid_)
        valid += v ? '1' : '0';
    // One '1' or '0' per register, in register order.
    file.WriteString(kSection, "MemOK", valid);
    std::vector<std::uint8_t> memory;
    for (const Word m : memory_)
        AppendWord(memory, m);
    file.WriteBytes(kSection, "Memory", memory);
}

void HexCal::Load(const IniFile& file) {
    const int mode = file.ReadInteger(kSection, "Mode", 0);
    const int width = file.ReadInteger(kSection, "Bits", 0);
    // An invalid stored mode or width falls back to 0, which is binary and 8 bits, not the
    // constructor's defaults.
    mode_ = ValidMode(mode) ? mode : 0;
    width_ = ValidWidth(width) ? width : 0;
    signed_ = file.ReadBool(kSection, "Signed", false);
    RecomputeDigitWidth();

    const std::vector<std::uint8_t> stack = file.ReadBytes(kSection, "Stack");
    // Four bytes per entry, capped at kStackSize. Trailing bytes that do not make a full word are
    // ignored.
    count_ = static_cast<int>(std::min<std::size_t>(stack.size() / 4, kStackSize));
    stack_.fill(0);
    for (int i = 0; i < count_; ++i) {
        stack_[static_cast<std::size_t>(i)] =
            ReduceToWidth(WordAt(stack, static_cast<std::size_t>(i)), Bits());
    }

    const std::string valid = file.ReadString(kSection, "MemOK", "");
    const std::vector<std::uint8_t> memory = file.ReadBytes(kSection, "Memory");
    for (std::size_t k = 0; k < kMemoryCount; ++k) {
        // A register is valid only when its character is '1'. A shorter MemOK string leaves the
        // remaining registers invalid.
        memoryValid_[k] = k < valid.size() && valid[k] == '1';
        memory_[k] = WordAt(memory, k);
    }
}

}  // namespace qc
