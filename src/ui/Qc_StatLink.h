// The calculator's variable store seen through StatVariables, the interface
// the statistics, the regression, the histogram and the fit write their
// results with, so that those results land in the variables expressions read.
#pragma once

#include <optional>

#include "data/d_statvar.h"
#include "engine/qc_vars.h"
#include "numeric/D_Real.h"

namespace qc {

class StatLink final : public StatVariables {
  public:
    explicit StatLink(CTVars& vars) : vars_(vars) {}

    // A value that is not finite is stored but leaves the variable
    // undefined: the store never holds a defined variable without a number.
    void Set(int code, Real value) override;
    void Kill(int code) override;
    std::optional<Real> Get(int code) const override;

  private:
    CTVars& vars_;
};

}  // namespace qc
