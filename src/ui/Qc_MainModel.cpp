#include "ui/Qc_MainModel.h"

#include "engine/Qc_token.h"
#include "engine/qc_vars.h"

namespace qc {
namespace {

constexpr Real kRadiansPerDegree = 0.017453292519943295769L;

bool IsAngleFormat(int mode) {
    return mode >= kDegMinSec && mode <= kSeconds;
}

}  // namespace

std::string ResultPanelText(const CTVars& vars, int resultVariable, const DisplayFormat& format,
                            bool degreeMode) {
    if (resultVariable == 0) return {};
    Real x = vars.Get(resultVariable);
    if (IsAngleFormat(format.mode) && degreeMode) x *= kRadiansPerDegree;
    std::string text = Format(format, x);
    if (resultVariable == tk::kT) return text;
    if (text.empty() || text.front() != '-') text.insert(0, " ");
    return DisplayName(resultVariable) + " =" + text;
}

std::string OutputVariableCaption(int outputVariable) {
    return "=" + DisplayName(outputVariable);
}

}  // namespace qc
