// The graph settings kept with the calculator state: the five drawing options
// of the plot engine and its curve colour counter. The options dialog edits
// them, every new graph takes them, and a status file saves them.
#pragma once

#include "graphics/d_plot.h"

namespace qc {

// The options a status file without graph keys gives: grid, axes and fine
// detail on, black background, graphs beside the calculator.
inline constexpr PlotOptions kDefaultGraphOptions{
    .drawGrid = true,
    .drawAxes = true,
    .fineDetail = true,
    .whiteBackground = false,
    .graphsInWindow = false,
};

struct GraphSettings {
    PlotOptions options = kDefaultGraphOptions;
    // Palette entry 0..7 of the last curve, point set or histogram drawn.
    int colorCounter = 0;
};

}  // namespace qc
