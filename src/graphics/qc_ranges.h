// The range records the calculator window keeps for its numerical commands
// and graphs, each saved in a section of its own in the status file.
#pragma once

#include <string>

#include "graphics/d_range.h"

namespace qc {

class IniFile;

struct CalcRanges {
    TRangeInp funPlot;     // "FunPlot": the function plot
    TRangeInp scattPlot;   // "ScattPlot": the scatter plot
    TRangeInp integral;    // "Integral"
    TRangeInp zero;        // "Zero"
    TRangeInp sum;         // "Sum"
    TRangeInp histogram;   // "Histogram"
    TRangeInp ode;         // "ODE": the differential equations command
    TRangeInp odeGraph;    // "ODEGraph": the graph of their solutions
    TRangeInp derivative;  // "Derivative"

    // Every record unconfirmed, with its labels, title and help topic.
    CalcRanges();

    // "Clear all": the records of the commands, the function plot and the
    // differential equations become unconfirmed; the scatter plot keeps its
    // limits.
    void Invalidate();
};

// SaveRange into a section erased first.
void SaveRangeSection(const TRangeInp& record, IniFile& file, const std::string& section);
// LoadRange, then the record stays confirmed only when its values pass the
// record's own rules, so that a damaged file cannot confirm impossible limits.
void LoadCheckedRange(TRangeInp& record, const IniFile& file, const std::string& section);

}  // namespace qc
