// quanticore-cli: the calculator's engine from a shell or a script.
//
//   quanticore-cli [-e LINE]...    evaluate the given lines
//   quanticore-cli < script        evaluate the lines of standard input
//
// Each input line answers with one output line (an error adds the line with
// a caret under the fault). Exit status: 0 all lines succeeded, 1 some line
// failed, 2 usage error.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/cli_session.h"
#include "engine/Qc_library.h"
#include "engine/Qc_token.h"
#include "numeric/D_Format.h"

namespace {

constexpr int kAllSucceeded = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

void PrintUsage(std::ostream& out) {
    out << "Usage: quanticore-cli [-e LINE]...\n"
           "Evaluates calculator lines given with -e, or read from standard input.\n"
           "Type :help for the directives.\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> lines;
    bool fromArguments = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-e" && i + 1 < argc) {
            lines.emplace_back(argv[++i]);
            fromArguments = true;
        } else if (argument == "-h" || argument == "--help") {
            PrintUsage(std::cout);
            return kAllSucceeded;
        } else {
            std::cerr << "quanticore-cli: unexpected argument \"" << argument << "\"\n";
            PrintUsage(std::cerr);
            return kUsageError;
        }
    }

    qc::RunFpuSelfTest();
    qc::InitTokenTable();
    qc::RegisterLibraryFunctions();
    qc::CliSession session(std::cout);

    bool allSucceeded = true;
    if (fromArguments) {
        for (const std::string& line : lines)
            allSucceeded &= session.HandleLine(line);
        return allSucceeded ? kAllSucceeded : kSomeFailed;
    }

    const bool interactive = isatty(STDIN_FILENO) != 0;
    if (interactive) std::cout << "Quanticore terminal calculator. Type :help for help.\n";
    for (std::string line;;) {
        if (interactive) std::cout << "> " << std::flush;
        if (!std::getline(std::cin, line)) break;
        allSucceeded &= session.HandleLine(line);
        std::cout << std::flush;
    }
    if (interactive) std::cout << "\n";
    return allSucceeded ? kAllSucceeded : kSomeFailed;
}
