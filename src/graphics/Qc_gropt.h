// The graph the calculator keeps between runs: the range the picture was
// drawn with, the next curve colour and the five drawing options, saved in
// section "Graph" of the status file.
#pragma once

#include <cstdint>

#include "graphics/d_plot.h"
#include "graphics/d_range.h"

namespace qc {

class IniFile;

inline constexpr const char* kGraphSection = "Graph";

// The options as they are when a status file does not give them.
inline constexpr PlotOptions kStatusPlotOptions{true, true, true, false, false};

struct GraphState {
    // The plot engine's range; valid while a graph is on the picture.
    TRangeInp range = MakeGraphRange("Function Graph Range");
    int color = 0;  // the plot's colour counter 0..7
    PlotOptions options = kStatusPlotOptions;
};

// Erases the section and writes "OK" with the limits, "LogX", "LogY",
// "Color", "Lines" (plotLines: bit n for expression line n), "Grid", "Axes",
// "HiAcc", "Inverse" and "Window".
void SaveGraph(IniFile& file, const GraphState& graph, std::uint32_t plotLines);
// Reads them back, each option with its default when missing; a colour
// outside 0..7 gives 0 and a graph range that cannot be drawn is not valid.
void LoadGraph(const IniFile& file, GraphState& graph, std::uint32_t& plotLines);

}  // namespace qc
