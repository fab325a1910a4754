/*
 * Builds the fixed set of range records the calculator keeps, with each record's labels, title,
 * help topic and per-command settings, and reads and writes them in sections of the status file.
 * CommandRange derives which fields are present from the non-empty labels. The graph and histogram
 * records come from MakeGraphRange and MakeHistogramRange. A loaded record stays confirmed only if
 * LoadCheckedRange re-checks it successfully.
 */
#include "graphics/qc_ranges.h"

#include "graphics/d_histog.h"
#include "ui/w_inifil.h"

namespace qc {
namespace {

// A command record: fields From, To and a third one, or two fields.
TRangeInp CommandRange(std::array<std::string, 4> labels, const std::string& title,
                       const std::string& helpTopic) {
    TRangeInp record;
    record.labels = std::move(labels);
    record.title = title;
    record.helpTopic = helpTopic;
    // Field numbers are 1-based positions in labels: {"From", "To", "Accuracy", ""} gives present
    // {1, 2, 3}, and {"Argument", "Initial step", "", ""} gives {1, 2}.
    for (int field = 1; field <= 4; ++field) {
        if (!record.labels[static_cast<std::size_t>(field - 1)].empty()) record.present.Add(field);
    }
    return record;
}

}  // namespace

CalcRanges::CalcRanges()
    : funPlot(MakeGraphRange("Function Graph Range")),
      scattPlot(MakeGraphRange("Scatter Plot Range")),
      integral(CommandRange({"From", "To", "Accuracy", ""}, "Integral of Expression",
                            "Computing_Integrals")),
      zero(CommandRange({"From", "To", "Accuracy", ""}, "Zero of Expression",
                        "Finding_Function_Zeros")),
      sum(CommandRange({"From", "To", "Step", ""}, "Sum of Expression", "Computing_Sums")),
      histogram(MakeHistogramRange()),
      ode(CommandRange({"From", "To", "Accuracy", ""}, "Ordinary Differential Equations",
                       "Differential_Equations")),
      odeGraph(MakeGraphRange("Ordinary Differential Equations")),
      derivative(CommandRange({"Argument", "Initial step", "", ""}, "Derivative of Expression",
                              "Computing_Derivatives")) {
    // Field 3 is the Accuracy field of integral, zero and ode.
    integral.positive = {3};
    zero.positive = {3};
    ode.positive = {3};
    ode.reversedAllowed = true;         // the solver integrates backwards too
    derivative.reversedAllowed = true;  // a point and a step, not a pair of limits
    derivative.note =
        "The step value usually does NOT affect the accuracy of the result. Do not change it "
        "unless you know what you are doing!";
    // Field 2 is the "Initial step" field, given 0.001 as its preset.
    derivative.presetField = 2;
    derivative.presetValue = 0.001L;
}

void CalcRanges::Invalidate() {
    // scattPlot is left out of this list, so its valid flag survives Invalidate.
    for (TRangeInp* record :
         {&funPlot, &integral, &zero, &sum, &histogram, &ode, &odeGraph, &derivative}) {
        record->valid = false;
    }
}

void SaveRangeSection(const TRangeInp& record, IniFile& file, const std::string& section) {
    // Erasing first leaves only what this SaveRange call writes in the section.
    file.EraseSection(section);
    SaveRange(record, file, section);
}

void LoadCheckedRange(TRangeInp& record, const IniFile& file, const std::string& section) {
    LoadRange(record, file, section);
    if (record.valid) {
        // The rules run on a copy, so the loaded values stay as read whatever ValidateRange does
        // to its argument. Only valid records the outcome.
        TRangeInp check = record;
        record.valid = ValidateRange(check, true);
    }
}

}  // namespace qc
