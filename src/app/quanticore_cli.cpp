// quanticore-cli: the calculator's engine from a shell or a script.
//
//   quanticore-cli [-e LINE]...    evaluate the given lines
//   quanticore-cli < script        evaluate the lines of standard input
//   --status FILE                  start from a status file (none: start
//                                  empty) and save the state to it at the end
//
// Each input line answers with one output line (an error adds the line with
// a caret under the fault). Ctrl+C abandons the computation that runs and
// goes on with the next line; SIGTERM, SIGHUP or a second Ctrl+C ends the
// program, having saved the status file. Exit status: 0 all lines
// succeeded, 1 some line failed, 2 usage error, 128 + the signal's number
// when a signal ended it.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli_interrupt.h"
#include "app/cli_session.h"
#include "engine/Qc_library.h"
#include "engine/Qc_token.h"
#include "numeric/D_Format.h"
#include "ui/w_inifil.h"

namespace {

constexpr int kAllSucceeded = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

void PrintUsage(std::ostream& out) {
    out << "Usage: quanticore-cli [--status FILE] [-e LINE]...\n"
           "Evaluates calculator lines given with -e, or read from standard input.\n"
           "With --status the state is loaded from FILE first (when it exists) and\n"
           "saved to it at the end.\n"
           "Type :help for the directives.\n";
}

// An empty file, or one with the calculator's sections. Anything else is
// not overwritten at the end.
bool LooksLikeStatusFile(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error) &&
        std::filesystem::file_size(path, error) == 0)
        return true;
    const qc::IniFile file(path);
    return file.SectionExists("Calculator") || file.SectionExists("MainPanel");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> lines;
    bool fromArguments = false;
    std::string statusFile;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-e" && i + 1 < argc) {
            lines.emplace_back(argv[++i]);
            fromArguments = true;
        } else if (argument == "--status" && i + 1 < argc && argv[i + 1][0] != '\0') {
            statusFile = argv[++i];
        } else if (argument == "-h" || argument == "--help") {
            PrintUsage(std::cout);
            return kAllSucceeded;
        } else {
            std::cerr << "quanticore-cli: unexpected argument \"" << argument << "\"\n";
            PrintUsage(std::cerr);
            return kUsageError;
        }
    }

    std::error_code error;
    const bool statusExists = !statusFile.empty() && std::filesystem::exists(statusFile, error);
    if (statusExists && !LooksLikeStatusFile(statusFile)) {
        std::cerr << "quanticore-cli: \"" << statusFile << "\" is not a status file\n";
        return kUsageError;
    }

    qc::RunFpuSelfTest();
    qc::InitTokenTable();
    qc::RegisterLibraryFunctions();
    qc::CliSession session(std::cout);
    qc::cli::InstallInterruptHandlers();
    session.SetPoll(qc::cli::PollInterrupt);

    bool allSucceeded = true;
    const auto handle = [&](const std::string& line) {
        qc::cli::ForgetInterrupt();
        allSucceeded &= session.HandleLine(line);
        std::cout << std::flush;
    };
    // A state that did not load whole is not saved over the file it came from.
    bool saveAtEnd = !statusFile.empty();
    if (statusExists && !session.HandleLine(":load " + statusFile)) {
        allSucceeded = saveAtEnd = false;
        std::cerr << "quanticore-cli: \"" << statusFile << "\" failed to load and is not saved\n";
    }
    const auto finish = [&] {
        const int signal = qc::cli::TerminationSignal();
        if (saveAtEnd) {
            // Saving is not interrupted by the signal that asked for it.
            qc::cli::ForgetInterrupt();
            session.SetPoll({});
            allSucceeded &= session.HandleLine(":save " + statusFile);
        }
        if (signal != 0) return 128 + signal;
        return allSucceeded ? kAllSucceeded : kSomeFailed;
    };

    if (fromArguments) {
        for (const std::string& line : lines) {
            if (qc::cli::TerminationSignal() != 0) break;
            handle(line);
        }
        return finish();
    }

    const bool interactive = isatty(STDIN_FILENO) != 0;
    if (interactive) std::cout << "Quanticore terminal calculator. Type :help for help.\n";
    for (std::string line;;) {
        if (qc::cli::TerminationSignal() != 0) break;
        if (interactive) std::cout << "> " << std::flush;
        if (!std::getline(std::cin, line)) {
            // A signal at the prompt breaks the read: a Ctrl+C drops what
            // was typed, anything else ends the session.
            const bool readInterrupted = std::ferror(stdin) != 0 && std::feof(stdin) == 0;
            if (!readInterrupted || qc::cli::TerminationSignal() != 0) break;
            std::cin.clear();
            std::clearerr(stdin);
            qc::cli::ForgetInterrupt();
            if (interactive) std::cout << "\n";
            continue;
        }
        handle(line);
    }
    if (interactive) std::cout << "\n";
    return finish();
}
