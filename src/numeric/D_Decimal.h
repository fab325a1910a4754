// Exact conversions between extended reals and decimal digit strings: the
// digit generation behind every number format, and the text-to-real reader.
// Rounding is to nearest, an exact tie rounding away from zero (as on paper).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "numeric/D_Real.h"

namespace qc {

// |x| ~ d1.d2d3...dn x 10^exponent.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// |x| rounded to `significant` (at least 1) significant digits; the digit
// string has exactly that length. Zero gives zeros with exponent 0. x must be
// finite.
DecimalDigits RoundToSignificant(Real x, int significant);

// The digits of the whole number |x| * 10^decimals rounded to nearest,
// without leading zeros ("0" for zero). x must be finite, decimals >= 0.
std::string RoundToDecimals(Real x, int decimals);

// floor(log10 |x|), exact, for finite non-zero x.
int FloorLog10(Real x);

// Reads [sign] digits [. digits] [E|e [sign] digits] (at least one mantissa
// digit, no spaces) as the nearest extended real. Nothing when the text is not
// of that form or its magnitude is beyond the extended range; a magnitude
// below the range gives the nearest subnormal or zero.
std::optional<Real> ReadDecimal(std::string_view text);

}  // namespace qc
