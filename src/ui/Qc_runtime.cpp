#include "ui/Qc_runtime.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace qc {
namespace {

namespace fs = std::filesystem;

// A folder itself (not a link to one) of this user, closed to everyone else.
bool IsPrivateFolder(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

std::optional<fs::path> AbsoluteFrom(const EnvironmentLookup& environment, const char* variable) {
    const std::optional<std::string> value = environment(variable);
    if (!value || value->empty() || !fs::path(*value).is_absolute()) return std::nullopt;
    return fs::path(*value);
}

}  // namespace

std::optional<std::string> PrivateRuntimeFolder(const EnvironmentLookup& environment) {
    if (const auto runtime = AbsoluteFrom(environment, "XDG_RUNTIME_DIR");
        runtime && IsPrivateFolder(*runtime))
        return runtime->string();
    const fs::path temporary = AbsoluteFrom(environment, "TMPDIR").value_or("/tmp");
    const fs::path replacement = temporary / ("quanticore-runtime-" + std::to_string(::geteuid()));
    // Made here, or found: someone else's, or one that others may enter, is
    // not used.
    ::mkdir(replacement.c_str(), 0700);
    if (!IsPrivateFolder(replacement)) return std::nullopt;
    return replacement.string();
}

}  // namespace qc
