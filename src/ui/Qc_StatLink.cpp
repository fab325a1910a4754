#include "ui/Qc_StatLink.h"

#include <cmath>

namespace qc {

void StatLink::Set(int code, Real value) {
    if (std::isfinite(value)) {
        vars_.Set(code, value);
    } else {
        Kill(code);
    }
}

void StatLink::Kill(int code) {
    vars_.Kill(code);
}

std::optional<Real> StatLink::Get(int code) const {
    if (!vars_.IsDefined(code)) return std::nullopt;
    return vars_.Get(code);
}

}  // namespace qc
