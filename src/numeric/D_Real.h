// The one number type of the calculator: the x87 80-bit extended real.
#pragma once

#include <limits>

namespace qc {

using Real = long double;

static_assert(std::numeric_limits<Real>::digits == 64 &&
                  std::numeric_limits<Real>::max_exponent == 16384,
              "Real must be the x87 80-bit extended format (64-bit significand)");

}  // namespace qc
