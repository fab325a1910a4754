// Runs the built terminal calculator and captures what it prints.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qc::test {

struct CliResult {
    std::string output;
    int status = -1;
};

inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Runs quanticore-cli with -e for each line, or with `input` on standard
// input when lines is empty.
inline CliResult RunCli(const std::vector<std::string>& lines, const std::string& input = "",
                        const std::string& extraArguments = "") {
    std::string command = QC_CLI_PATH;
    for (const std::string& line : lines)
        command += " -e " + ShellQuote(line);
    command += " " + extraArguments;
    if (lines.empty()) command = "printf '%s' " + ShellQuote(input) + " | " + command;
    command += " 2>&1";
    CliResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace qc::test
