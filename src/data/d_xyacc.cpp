/*
 * Evaluates x# and y#: ElementIndex turns the real index into a point number, then the buffer's
 * getters read it.
 */
#include "data/d_xyacc.h"

#include "mathlib/D_LinAlg.h"

namespace qc {

Real BufferElementX(const CT_XYBuf& buffer, Real index) {
    return buffer.GetX(ElementIndex(index, buffer.Count()));
}

Real BufferElementY(const CT_XYBuf& buffer, Real index) {
    // Checked first, so a wrong mode is reported before any index error.
    buffer.CheckMode(BufMode::XY);
    return buffer.GetY(ElementIndex(index, buffer.Count()));
}

}  // namespace qc
