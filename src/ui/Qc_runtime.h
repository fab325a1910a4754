// The user's private runtime folder, where the running instance keeps its
// lock and the socket a second start talks to. Nothing of it lies in a
// folder that other users can write into.
#pragma once

#include <optional>
#include <string>

#include "ui/Qc_init.h"

namespace qc {

// $XDG_RUNTIME_DIR when it names (absolutely) a folder of this user that
// nobody else may enter. Without it, as the XDG rules allow, a replacement
// "quanticore-runtime-" + user id in $TMPDIR (default /tmp), created with
// mode 0700 when missing and used only when it is such a folder too.
// Nothing when neither is usable; a link is never taken for the folder.
std::optional<std::string> PrivateRuntimeFolder(
    const EnvironmentLookup& environment = ProcessEnvironment);

}  // namespace qc
