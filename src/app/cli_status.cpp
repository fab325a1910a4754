// Directives of the saved state: status files as the desktop calculator
// writes them, with its data points and its graph picture beside them.
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/cli_session.h"
#include "app/text_codec.h"
#include "ui/Qc_status.h"

namespace qc {

void AddStatusDirectives(CliSession& session) {
    // The terminal has no picture of its own: the one beside a loaded status
    // file goes along to the next saved one.
    auto picture = std::make_shared<CarriedPicture>();
    session.AddDirective("save", ":save FILE",
                         "save lines, variables, functions, data and tool states to a status file",
                         [&session, picture](const std::string& path) {
                             if (path.empty()) throw UsageError("Usage: :save FILE");
                             SaveStatus(session.Work(), path, picture.get());
                         });
    session.AddDirective("load", ":load FILE", "replace everything by a status file's state",
                         [&session, picture](const std::string& path) {
                             if (path.empty()) throw UsageError("Usage: :load FILE");
                             std::error_code error;
                             if (!std::filesystem::exists(path, error))
                                 throw Error(kFileDoesNotExist);
                             const std::vector<std::string> problems =
                                 LoadStatus(session.Work(), path, picture.get(),
                                            session.ComputationPoll());
                             // The rest has loaded; the line fails with the
                             // functions that did not.
                             if (problems.empty()) return;
                             for (std::size_t k = 0; k + 1 < problems.size(); ++k)
                                 session.Out() << "error: " << EngineToUtf8(problems[k]) << "\n";
                             throw Error(problems.back());
                         });
}

}  // namespace qc
