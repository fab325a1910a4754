// quanticore-cli: the calculator's engine from a shell or a script.
//
//   quanticore-cli [-e LINE]...    evaluate the given lines
//   quanticore-cli < script        evaluate the lines of standard input
//   quanticore-cli                 on a terminal: an interactive session with
//                                  line editing, history and completion
//   --status FILE                  start from a status file (none: start
//                                  empty) and save the state to it at the end
//   --default-status               the same with the desktop calculator's
//                                  default status file
//
// Each input line answers with one output line (an error adds the line with
// a caret under the fault). Ctrl+C abandons the computation that runs (at
// the prompt, the line being typed) and goes on with the next line; SIGTERM,
// SIGHUP or a second Ctrl+C ends the program, having saved the status file.
// Exit status: 0 all lines succeeded, 1 some line failed, 2 usage error,
// 128 + the signal's number when a signal ended it.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli_colour.h"
#include "app/cli_complete.h"
#include "app/cli_history.h"
#include "app/cli_interrupt.h"
#include "app/cli_line_reader.h"
#include "app/cli_session.h"
#include "engine/Qc_library.h"
#include "engine/Qc_token.h"
#include "numeric/D_Format.h"
#include "numeric/D_String.h"
#include "ui/Qc_init.h"
#include "ui/w_inifil.h"

namespace {

constexpr int kAllSucceeded = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;
// In the user's data folder.
constexpr const char* kHistoryFileName = "cli_history";

void PrintUsage(std::ostream& out) {
    out << "Usage: quanticore-cli [--status FILE | --default-status] [-e LINE]...\n"
           "Evaluates calculator lines given with -e, or read from standard input;\n"
           "on a terminal it prompts for them, with line editing, history and Tab\n"
           "completion.\n"
           "With --status the state is loaded from FILE first (when it exists) and\n"
           "saved to it at the end; --default-status does so with the desktop\n"
           "calculator's default status file.\n"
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

// The desktop calculator's default status file (the program lies beside
// this one), its folder created when missing; empty when it cannot be found.
std::string DefaultStatusFile() {
    const std::string executable = qc::ExecutablePath();
    if (executable.empty()) return {};
    const qc::Folders folders = qc::LocateFolders(executable);
    std::error_code error;
    std::filesystem::create_directories(folders.data, error);
    return folders.defaultStatus;
}

// The terminal's characters are decoded by the line editor through LC_CTYPE;
// the calculator talks UTF-8 at the terminal whatever the locale says.
void UseUtf8Characters() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The session on a terminal. The lines typed are added to the history file
// at the end; a history that cannot be read or written costs the history,
// never the session. False when the line editor cannot start.
bool RunInteractive(qc::CliSession& session,
                    const std::function<void(const std::string&)>& handle) {
    UseUtf8Characters();
    session.SetColouredErrors(
        qc::WantsColour(true, qc::ProcessEnvironment("TERM"), qc::ProcessEnvironment("NO_COLOR")));
    qc::LineReaderSetup setup;
    setup.prompt = "> ";
    const auto dataFolder = qc::UserDataFolder();
    std::string historyFile;
    if (dataFolder) {
        historyFile = (std::filesystem::path(*dataFolder) / kHistoryFileName).string();
        try {
            setup.history = qc::ReadHistory(historyFile);
        } catch (const qc::Error& e) {
            std::cerr << "quanticore-cli: " << e.what() << "; the history is not kept\n";
            historyFile.clear();
        }
    }
    setup.complete = [&session](std::string_view beforeCursor) {
        return qc::Complete(beforeCursor, session.DirectiveNames(),
                            qc::EngineNames(session.Work().calc));
    };
    setup.abandon = qc::cli::InterruptRequested;
    setup.historyLimit = static_cast<int>(qc::kHistoryLimit);
    const auto reader = qc::MakeTerminalLineReader(std::move(setup));
    if (!reader) return false;

    std::vector<std::string> typed;
    while (qc::cli::TerminationSignal() == 0) {
        qc::cli::ForgetInterrupt();
        const qc::ReadLine read = reader->Read();
        if (read.kind == qc::ReadLine::Kind::kEnd) break;
        if (read.kind == qc::ReadLine::Kind::kAbandoned) {
            // The next prompt goes below the dropped line (the end has its own).
            if (qc::cli::TerminationSignal() == 0) std::cout << "\n";
            continue;
        }
        if (!qc::TrimControl(read.text).empty() && (typed.empty() || typed.back() != read.text)) {
            reader->Remember(read.text);
            typed.push_back(read.text);
        }
        handle(read.text);
    }
    std::cout << "\n" << std::flush;
    if (historyFile.empty() || typed.empty()) return true;
    try {
        qc::AppendHistory(historyFile, typed);
    } catch (const qc::Error& e) {
        std::cerr << "quanticore-cli: " << e.what() << "; the history of this session is lost\n";
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> lines;
    bool fromArguments = false;
    std::string statusFile;
    bool defaultStatus = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-e" && i + 1 < argc) {
            lines.emplace_back(argv[++i]);
            fromArguments = true;
        } else if (argument == "--status" && i + 1 < argc && argv[i + 1][0] != '\0') {
            statusFile = argv[++i];
        } else if (argument == "--default-status") {
            defaultStatus = true;
        } else if (argument == "-h" || argument == "--help") {
            PrintUsage(std::cout);
            return kAllSucceeded;
        } else {
            std::cerr << "quanticore-cli: unexpected argument \"" << argument << "\"\n";
            PrintUsage(std::cerr);
            return kUsageError;
        }
    }

    if (defaultStatus) {
        if (!statusFile.empty()) {
            std::cerr << "quanticore-cli: --status and --default-status exclude each other\n";
            return kUsageError;
        }
        statusFile = DefaultStatusFile();
        if (statusFile.empty()) {
            std::cerr << "quanticore-cli: the default status file cannot be located\n";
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
    if (interactive && saveAtEnd)
        std::cout << "Status file (saved at the end): " << statusFile << "\n";
    if (interactive && isatty(STDOUT_FILENO) != 0) {
        if (RunInteractive(session, handle)) return finish();
        std::cerr << "quanticore-cli: line editing is not available\n";
    }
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
