#include "ui/Qc_Workspace.h"

namespace qc {

Workspace::Workspace() = default;
Workspace::~Workspace() = default;

std::string Workspace::ResultText() const {
    return ResultPanelText(vars, calc.ResultVariable(), resultFormat, calc.DegreeMode());
}

}  // namespace qc
