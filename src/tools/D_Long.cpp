/*
 * Implements the word arithmetic declared in the header on 32-bit unsigned values. Width reduction
 * and sign extension underlie the other operations, and shifts mask their counts to 0..31.
 * Rotations are two shifts joined and then reduced, signed division works in 64 bits, and the
 * formatting helpers turn words into digit strings.
 */
#include "tools/D_Long.h"

#include <cstdlib>

namespace qc {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

unsigned CountModulo32(int count) {
    // Masking the unsigned count keeps every shift within 0..31, which C++ defines for a 32-bit
    // operand: -1 becomes 31 and 32 becomes 0.
    return static_cast<unsigned>(count) & 31u;
}

}  // namespace

Word ReduceToWidth(Word value, int bits) {
    return bits >= 32 ? value : value & ((Word{1} << bits) - 1);
}

std::int32_t SignExtend(Word value, int bits) {
    if (bits >= 32) return static_cast<std::int32_t>(value);
    const Word sign = Word{1} << (bits - 1);
    // For 8 bits, 0xFF gives (0xFF ^ 0x80) - 0x80 = 127 - 128 = -1.
    const Word low = ReduceToWidth(value, bits);
    // Flipping the sign bit and subtracting it sign-extends without
    // implementation-defined shifts.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(low ^ sign) -
                                     static_cast<std::int64_t>(sign));
}

Word ShiftRight(Word value, int count) {
    return value >> CountModulo32(count);
}

Word ShiftLeft(Word value, int count) {
    return value << CountModulo32(count);
}

Word RotateRight(Word value, int count, int bits) {
    // Example: RotateRight(0x81, 1, 8) joins 0x81 << 7 = 0x4080 with 0x81 >> 1 = 0x40, and
    // reduction to 8 bits leaves 0xC0.
    return ReduceToWidth(ShiftLeft(value, bits - count) | ShiftRight(value, count), bits);
}

Word RotateLeft(Word value, int count, int bits) {
    return ReduceToWidth(ShiftRight(value, bits - count) | ShiftLeft(value, count), bits);
}

WordDivision DivideUnsigned(Word dividend, Word divisor) {
    return {dividend / divisor, dividend % divisor};
}

WordDivision DivideSigned(Word dividend, Word divisor, int bits) {
    // In 64 bits the one overflowing case, -2^31 / -1, is an ordinary division.
    const std::int64_t y = SignExtend(dividend, bits);
    const std::int64_t x = SignExtend(divisor, bits);
    return {static_cast<Word>(static_cast<std::uint64_t>(y / x)),
            static_cast<Word>(static_cast<std::uint64_t>(y % x))};
}

std::string PowerOfTwoDigits(Word value, int bitsPerDigit, int minDigits) {
    const Word mask = (Word{1} << bitsPerDigit) - 1;
    std::string reversed;
    // The do-while gives zero the single digit "0". Digits are collected lowest first, so 0x1F in
    // hex with minDigits 4 becomes "F1", then "F100", reversed to "001F".
    do {
        reversed += kDigits[value & mask];
        value >>= bitsPerDigit;
    } while (value != 0);
    if (static_cast<int>(reversed.size()) < minDigits) {
        reversed.append(static_cast<std::size_t>(minDigits) - reversed.size(), '0');
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

std::string UnsignedDecimal(Word value) {
    return std::to_string(value);
}

std::string SignedDecimal(std::int32_t value) {
    return value > 0 ? '+' + std::to_string(value) : std::to_string(value);
}

}  // namespace qc
