// The built-in functions that the mathematical library computes and that need
// no calculator state: gamma, log-gamma, beta, combinations, the factorial,
// the 44 distribution functions and the random draws. The element access and
// interpolation functions read a workspace's objects and are registered by
// the workspace itself (ui/Qc_Workspace.h).
#pragma once

namespace qc {

// Installs the functions into the engine's table of built-ins (see
// engine/Qc_builtin.h). Called once at program start; calling it again
// installs the same functions again.
void RegisterLibraryFunctions();

}  // namespace qc
