#include "ui/Qc_Workspace.h"

namespace qc {

Workspace::Workspace()
    : roots([this](std::string& text, int& cursor) { return EvaluateEntry(text, cursor); },
            toolVariables) {}
Workspace::~Workspace() = default;

std::string Workspace::ResultText() const {
    return ResultPanelText(vars, calc.ResultVariable(), resultFormat, calc.DegreeMode());
}

Real Workspace::EvaluateEntry(std::string& text, int& cursor) {
    Expression line;
    line.LoadText(text, static_cast<int>(text.size()));
    try {
        return line.EvaluateLine(0, calc.Env());
    } catch (const Error&) {
        text = line.Text();
        cursor = line.Cursor();
        throw;
    }
}

}  // namespace qc
