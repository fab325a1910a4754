// The desktop program at the end of a desktop session: a termination signal
// makes it save the work as at exit, without asking, and end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ui/w_inifil.h"

extern char** environ;

namespace qc::test {
namespace {

namespace fs = std::filesystem;

// How long the program may take to start or to end before the test gives
// up on it (a hang, not a measure).
constexpr std::chrono::seconds kPatience{30};

// The program copied into a folder of its own, which then holds its
// settings and data, with a private runtime folder.
class DesktopProgram : public ::testing::Test {
  protected:
    DesktopProgram() {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("qc_program_" + std::to_string(random()));
        fs::create_directories(folder_ / "data");
        fs::create_directories(Runtime());
        fs::permissions(Runtime(), fs::perms::owner_all);
    }
    ~DesktopProgram() override {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        fs::remove_all(folder_);
    }

    fs::path Runtime() const { return folder_ / "runtime"; }
    fs::path Status() const { return folder_ / "data" / "quorix.qnc"; }

    void Start() {
        // The program with the reference files it reads beside it.
        const fs::path built(QC_PROGRAM_PATH);
        for (const char* name : {"quanticore", "quanticore-units.ini", "quanticore-const.ini"}) {
            if (fs::exists(folder_ / name)) continue;
            std::error_code error;
            fs::create_hard_link(built.parent_path() / name, folder_ / name, error);
            if (error) fs::copy_file(built.parent_path() / name, folder_ / name);
        }
        const fs::path program = folder_ / "quanticore";
        std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen",
                                             "XDG_RUNTIME_DIR=" + Runtime().string()};
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string text = *variable;
            if (!text.starts_with("QT_QPA_PLATFORM=") && !text.starts_with("XDG_RUNTIME_DIR="))
                environment.push_back(text);
        }
        std::vector<char*> envp;
        for (std::string& text : environment)
            envp.push_back(text.data());
        envp.push_back(nullptr);
        std::string path = program.string();
        char* argv[] = {path.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(posix_spawn(&child_, argv[0], &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // Waits until the program listens for a second start in the runtime
    // folder: its signal handlers are in place by then. (The lock file stays
    // between runs; the socket goes with the program that made it.)
    bool WaitUntilRunning() const {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (fs::exists(Runtime() / "Quanticore.socket")) return true;
            ::usleep(20000);
        }
        return false;
    }

    // The exit status, or -1 when the program did not end.
    int WaitForEnd() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) == child_) {
                child_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(20000);
        }
        return -1;
    }

    fs::path folder_;
    pid_t child_ = -1;
};

TEST_F(DesktopProgram, TerminationSignalsSaveTheWorkAndEndTheProgram) {
    if (std::string(QC_PROGRAM_PATH).empty()) GTEST_SKIP() << "built without the desktop program";
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::ofstream(Status(), std::ios::binary) << "[Calculator]\r\nEx1=A:7\r\n";
        Start();
        ASSERT_TRUE(WaitUntilRunning());
        ::kill(child_, signal);
        EXPECT_EQ(WaitForEnd(), 0);
        // The loaded state is written back, as the program writes it.
        const IniFile status = IniFile::Read(Status().string());
        EXPECT_EQ(status.ReadString("Calculator", "Ex1", ""), "A:7");
        EXPECT_TRUE(status.SectionExists("MainPanel"));
        EXPECT_TRUE(IniFile::Read((folder_ / "quanticore.ini").string())
                        .KeyExists("Diagnostics", "BadFPU"));
    }
}

}  // namespace
}  // namespace qc::test
