// Rules of the calculator window that do not depend on widgets: the text of
// the result panel and the output-variable caption.
#pragma once

#include <string>

#include "numeric/D_Format.h"

namespace qc {

class CTVars;

// The result format the window starts with: Default, 18 digits, width 26.
inline constexpr DisplayFormat kDefaultResultFormat{kDefault, 26, 18};

// The result panel: empty when resultVariable is 0; otherwise the value
// formatted (angle formats take radians, so a value in degrees is converted
// first in degree mode), preceded by "NAME =" and a blank unless it is t or
// the text starts with "-". Raises the format's "Value too large".
std::string ResultPanelText(const CTVars& vars, int resultVariable, const DisplayFormat& format,
                            bool degreeMode);

// "=" followed by the output variable's name, as the window's xoSet shows it.
std::string OutputVariableCaption(int outputVariable);

}  // namespace qc
