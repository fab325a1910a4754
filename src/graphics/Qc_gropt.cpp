/*
 * Writes and reads the graph state in the "Graph" section of a profile file. SaveGraph erases the
 * section, then writes the range, colour, plot-line bits and five options. LoadGraph reads each
 * back with its own default and re-checks that a range marked valid can be drawn.
 */
#include "graphics/Qc_gropt.h"

#include "ui/w_inifil.h"

namespace qc {

void SaveGraph(IniFile& file, const GraphState& graph, std::uint32_t plotLines) {
    file.EraseSection(kGraphSection);
    SaveGraphRange(graph.range, file, kGraphSection);
    file.WriteInteger(kGraphSection, "Color", graph.color);
    // The bit mask goes in as a signed integer and LoadGraph casts it back to unsigned, so all 32
    // line bits survive the round trip.
    file.WriteInteger(kGraphSection, "Lines", static_cast<int>(plotLines));
    file.WriteBool(kGraphSection, "Grid", graph.options.drawGrid);
    file.WriteBool(kGraphSection, "Axes", graph.options.drawAxes);
    file.WriteBool(kGraphSection, "HiAcc", graph.options.fineDetail);
    file.WriteBool(kGraphSection, "Inverse", graph.options.whiteBackground);
    file.WriteBool(kGraphSection, "Window", graph.options.graphsInWindow);
}

void LoadGraph(const IniFile& file, GraphState& graph, std::uint32_t& plotLines) {
    PlotOptions& options = graph.options;
    options.graphsInWindow = file.ReadBool(kGraphSection, "Window", false);
    LoadGraphRange(graph.range, file, kGraphSection);
    if (graph.range.valid) {
        // The check runs on a copy, so the loaded limits stay as read; only ValidateRange's
        // verdict replaces the valid flag.
        TRangeInp check = graph.range;
        graph.range.valid = ValidateRange(check, true);
    }
    options.drawGrid = file.ReadBool(kGraphSection, "Grid", true);
    options.drawAxes = file.ReadBool(kGraphSection, "Axes", true);
    options.fineDetail = file.ReadBool(kGraphSection, "HiAcc", true);
    options.whiteBackground = file.ReadBool(kGraphSection, "Inverse", false);
    graph.color = file.ReadIntegerIn(kGraphSection, "Color", 0, 0, 7);
    plotLines = static_cast<std::uint32_t>(file.ReadInteger(kGraphSection, "Lines", 0));
}

}  // namespace qc
