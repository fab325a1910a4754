/*
 * Reads the history file into its non-empty lines and rewrites it with a session's lines added.
 * AppendHistory rereads the file just before writing, so lines that other sessions saved stay,
 * then keeps only the newest kHistoryLimit lines and replaces the whole file.
 */
#include "app/cli_history.h"

#include <filesystem>
#include <sstream>

namespace qc {
namespace {

// Far above kHistoryLimit lines of any length typed by hand.
constexpr std::size_t kMaxHistoryBytes = 4 << 20;

}  // namespace

std::vector<std::string> ReadHistory(const std::string& path) {
    std::error_code error;
    // Only a file known to be absent counts as empty; if the existence check itself fails, the
    // read goes on and reports the fault.
    if (!std::filesystem::exists(path, error) && !error) return {};
    std::istringstream text(ReadTextFile(path, kMaxHistoryBytes));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

void AppendHistory(const std::string& path, const std::vector<std::string>& sessionLines,
                   const WriteFault& fault) {
    std::vector<std::string> lines = ReadHistory(path);
    for (const std::string& line : sessionLines) {
        // A line recalled and entered again is kept once.
        if (lines.empty() || lines.back() != line) lines.push_back(line);
    }
    const std::size_t first = lines.size() > kHistoryLimit ? lines.size() - kHistoryLimit : 0;
    std::string text;
    for (std::size_t k = first; k < lines.size(); ++k)
        text += lines[k] + "\n";
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    WriteFileReplacing(path, text, fault);
}

}  // namespace qc
