// The calculator variables that statistics, regression, histograms and fits
// write, addressed by their token codes, and the small store interface they
// are written through. The calculator's variable store implements it; the
// table below serves tools and tests that run without one.
#pragma once

#include <map>
#include <optional>

#include "numeric/D_Real.h"

namespace qc {

// Token codes of the variables written here.
inline constexpr int kVarNN = 170;  // number of points
inline constexpr int kVarMX = 171;  // mean of X
inline constexpr int kVarSX = 172;  // standard deviation of X
inline constexpr int kVarVX = 173;  // variance of X
inline constexpr int kVarX1 = 174;  // smallest X
inline constexpr int kVarX2 = 175;  // largest X
inline constexpr int kVarMY = 176;  // mean of Y
inline constexpr int kVarSY = 177;  // standard deviation of Y
inline constexpr int kVarVY = 178;  // variance of Y
inline constexpr int kVarY1 = 179;  // smallest Y
inline constexpr int kVarY2 = 180;  // largest Y
inline constexpr int kVarCV = 181;  // covariance of X and Y
inline constexpr int kVarA0 = 182;  // regression coefficients a0..a9: kVarA0 + k
inline constexpr int kVarH1 = 192;  // lower histogram limit
inline constexpr int kVarH2 = 193;  // upper histogram limit
inline constexpr int kVarDH = 194;  // bin width
inline constexpr int kVarNH = 195;  // number of bins
inline constexpr int kVarV1 = 201;  // fit parameters v1..v9: kVarV1 + k - 1

// The statistical variables cleared together: nn .. nh.
inline constexpr int kFirstStatVar = kVarNN;
inline constexpr int kLastStatVar = kVarNH;
inline constexpr int kFitParameters = 9;

class StatVariables {
  public:
    virtual ~StatVariables() = default;
    // Stores the value and marks the variable defined.
    virtual void Set(int code, Real value) = 0;
    // Marks the variable undefined.
    virtual void Kill(int code) = 0;
    // The value, or nothing while the variable is undefined.
    virtual std::optional<Real> Get(int code) const = 0;
};

// A stand-alone store: defined variables and their values by code.
class StatVariableTable final : public StatVariables {
  public:
    void Set(int code, Real value) override { values_[code] = value; }
    void Kill(int code) override { values_.erase(code); }
    std::optional<Real> Get(int code) const override {
        const auto found = values_.find(code);
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }

  private:
    std::map<int, Real> values_;
};

}  // namespace qc
