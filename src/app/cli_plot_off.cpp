// The picture directives in a build without Qt: pictures cannot be drawn, so
// the directives are left out and :help does not list them.
#include "app/cli_session.h"

namespace qc {

void AddPlotDirectives(CliSession&) {}

}  // namespace qc
