#include <string>

#include "numeric/D_Error.h"

namespace qc {

// Placeholder until the token table lands.
std::string TokenDisplayName(int code) { return std::to_string(code); }

}  // namespace qc
