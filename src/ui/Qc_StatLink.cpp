#include "ui/Qc_StatLink.h"

#include <cmath>

namespace qc {

void StatLink::Set(int code, Real value) {
    // The value is stored either way: evaluations read it from the store
    // without asking whether it is defined.
    vars_.Set(code, value);
    if (!std::isfinite(value)) Kill(code);
}

void StatLink::Kill(int code) {
    vars_.Kill(code);
}

std::optional<Real> StatLink::Get(int code) const {
    if (!vars_.IsDefined(code)) return std::nullopt;
    return vars_.Get(code);
}

}  // namespace qc
