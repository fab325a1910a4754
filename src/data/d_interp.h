// Interpolation between the points of the data buffer: lin (straight
// segments) and spl (natural cubic spline), both through the points sorted by
// X, which sorts the buffer in place.
//
// The spline's second derivatives are cached: inside a computation bracket
// (d_comput.h) the table built by the first call serves every later call;
// outside one it is dropped after each call. Any change of the buffer's
// points, count or mode drops it as well.
#pragma once

#include <cstdint>
#include <vector>

#include "data/d_xybuf.h"
#include "numeric/D_Real.h"

namespace qc {

inline constexpr const char* kTooFewPointsMessage = "Too few points in Data Buffer";
inline constexpr const char* kWrongInterpolationModeMessage = "Wrong data buffer mode";

// lin(x): "Wrong data buffer mode" outside X-Y mode, "Too few points in Data
// Buffer" below two points. Outside the data the first or last segment is
// extended.
//
// Floating-point faults are not raised here: two points of equal X at the
// segment used, or a bad point in it, give a result that is not finite,
// which the evaluator reports as the arithmetic error of the function.
Real LinearInterpolate(CT_XYBuf& buffer, Real x);

// spl(x) for one buffer, with the cache. The same errors as lin; equal X
// values or a bad point anywhere make every result not finite.
class TC_Spline final : private XYBufListener {
  public:
    explicit TC_Spline(CT_XYBuf& buffer);
    ~TC_Spline() override;
    TC_Spline(const TC_Spline&) = delete;
    TC_Spline& operator=(const TC_Spline&) = delete;

    Real SplineInterpolate(Real x);

    // True while a table is held that the next call may use.
    bool Cached() const;
    void Discard() { cached_ = false; }

  private:
    void ModeSet(const CT_XYBuf&) override { Discard(); }
    void CountSet(const CT_XYBuf&) override { Discard(); }
    void PointsChanged(const CT_XYBuf&) override { Discard(); }

    void Build();

    CT_XYBuf& buffer_;
    std::vector<Real> secondDerivatives_;  // index i - 1 for point i
    std::vector<Real> work_;
    bool cached_ = false;
    std::uint64_t epoch_ = 0;  // the computation epoch the table belongs to
};

}  // namespace qc
