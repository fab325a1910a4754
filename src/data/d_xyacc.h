// Reading the data buffer from elsewhere: the points as a PointSource for the
// plot engine and the histogram, and the element functions x# and y# of the
// expression language.
#pragma once

#include "data/d_xybuf.h"
#include "graphics/d_plot.h"
#include "numeric/D_Real.h"

namespace qc {

// The buffer's points, read live; Y only in X-Y mode.
class XYBufPoints final : public PointSource {
  public:
    explicit XYBufPoints(const CT_XYBuf& buffer) : buffer_(buffer) {}
    int Count() const override { return buffer_.Count(); }
    bool HasY() const override { return buffer_.Mode() == BufMode::XY; }
    Real X(int i) const override { return buffer_.GetX(i); }
    Real Y(int i) const override { return buffer_.GetY(i); }

  private:
    const CT_XYBuf& buffer_;
};

// x#(i): X of point i. The index must satisfy 0.5 <= i <= 2147483647 and
// round to 1..Count(); Arg_Error otherwise.
Real BufferElementX(const CT_XYBuf& buffer, Real index);
// y#(i): "Wrong Data Buffer mode" outside X-Y mode, then as x#.
Real BufferElementY(const CT_XYBuf& buffer, Real index);

}  // namespace qc
