/*
 * Replaces every blank of the topic with an underscore and appends the HTML extension.
 */
#include "ui/Qc_help.h"

#include <algorithm>

namespace qc {

std::string HelpPageName(std::string_view topic) {
    std::string page(topic);
    std::replace(page.begin(), page.end(), ' ', '_');
    return page + ".html";
}

}  // namespace qc
