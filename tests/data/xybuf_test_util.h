// Helpers shared by the data buffer tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "data/d_xybuf.h"

namespace qc::test {

inline std::string ShowValue(Real v) {
    if (IsBadValue(v)) return "?";
    char text[64];
    std::snprintf(text, sizeof text, "%.17Lg", v);
    return text;
}

// The points as text: "1 2, 3 ?" in X-Y mode, "1, 3" in X mode.
inline std::string Show(const CT_XYBuf& buffer) {
    std::string text;
    for (int i = 1; i <= buffer.Count(); ++i) {
        if (i > 1) text += ", ";
        text += ShowValue(buffer.GetX(i));
        if (buffer.Mode() == BufMode::XY) text += " " + ShowValue(buffer.GetY(i));
    }
    return text;
}

// Empties the buffer, sets the mode and appends the points.
inline void Load(CT_XYBuf& buffer, BufMode mode, const std::vector<XYPoint>& points) {
    buffer.SetMode(mode, true);
    for (const XYPoint& p : points)
        buffer.Append(p.x, p.y);
}

inline void LoadX(CT_XYBuf& buffer, const std::vector<Real>& xs) {
    buffer.SetMode(BufMode::X, true);
    for (Real x : xs)
        buffer.Append(x, 0);
}

}  // namespace qc::test
