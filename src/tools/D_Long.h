// Arithmetic on processor words of 8, 16 or 32 bits held in 32-bit unsigned
// integers: every operation wraps in 32 bits, as the hardware does, and the
// caller reduces the result to its word width.
#pragma once

#include <cstdint>
#include <string>

namespace qc {

using Word = std::uint32_t;

// Keeps the low bits of value (bits is 8, 16 or 32).
Word ReduceToWidth(Word value, int bits);
// value read as a two's complement number of the given width.
std::int32_t SignExtend(Word value, int bits);

// Shift counts are taken modulo 32.
Word ShiftRight(Word value, int count);  // zeros shifted in
Word ShiftLeft(Word value, int count);
// Rotations within a word of the given width, built from two shifts.
Word RotateRight(Word value, int count, int bits);
Word RotateLeft(Word value, int count, int bits);

struct WordDivision {
    Word quotient;
    Word remainder;
};
// divisor must not be 0.
WordDivision DivideUnsigned(Word dividend, Word divisor);
// Both read as signed numbers of the width; the quotient is truncated toward
// zero and the remainder has the sign of the dividend. The one quotient that
// does not fit, the most negative number divided by -1, wraps to itself.
WordDivision DivideSigned(Word dividend, Word divisor, int bits);

// Digits of value in a power-of-two radix, most significant first, at least
// one digit, padded on the left with "0" to minDigits.
std::string PowerOfTwoDigits(Word value, int bitsPerDigit, int minDigits);
// Decimal digits of value; a signed value gets "+" or "-" in front (0 has no sign).
std::string UnsignedDecimal(Word value);
std::string SignedDecimal(std::int32_t value);

}  // namespace qc
