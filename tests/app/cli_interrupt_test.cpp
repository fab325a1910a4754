// The terminal calculator under Ctrl+C and termination signals: an
// interrupted computation is abandoned and the session goes on; a request to
// end saves the status file first.
#include "app/cli_interrupt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "cli_run.h"
#include "numeric/D_Error.h"
#include "ui/w_inifil.h"

namespace qc::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The calculator as a child process fed through a pipe, read line by line.
class RunningCli {
  public:
    explicit RunningCli(const std::string& statusFile) {
        int input[2];
        int output[2];
        if (pipe(input) != 0 || pipe(output) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            dup2(output[1], STDERR_FILENO);
            close(input[1]);
            close(output[0]);
            execl(QC_CLI_PATH, QC_CLI_PATH, "--status", statusFile.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        in_ = input[1];
        out_ = output[0];
    }
    ~RunningCli() {
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    RunningCli(const RunningCli&) = delete;
    RunningCli& operator=(const RunningCli&) = delete;

    void Type(const std::string& lines) const {
        const ssize_t written = write(in_, lines.data(), lines.size());
        static_cast<void>(written);
    }
    void EndInput() {
        close(in_);
        in_ = -1;
    }
    // What it printed up to and including `text`; what it printed so far
    // when that does not come within ten seconds or the output ends.
    std::string ReadUntil(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (printed_.find(text) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd ready{out_, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char buffer[512];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) break;
            printed_.append(buffer, static_cast<std::size_t>(n));
        }
        return printed_;
    }
    void Signal(int signal) const { kill(pid_, signal); }
    // The exit status, or -1 when it does not end within ten seconds.
    int Wait() {
        for (int k = 0; k < 100 && status_ < 0; ++k) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
                break;
            }
            std::this_thread::sleep_for(100ms);
        }
        return status_;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int status_ = -1;
    std::string printed_;
};

class CliInterrupt : public ::testing::Test {
  protected:
    CliInterrupt() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() /
                  (std::string("qc_cli_interrupt_") + info->name() + "_" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(folder_);
    }
    ~CliInterrupt() override { fs::remove_all(folder_); }

    std::string StatusFile() const { return (folder_ / "session.qnc").string(); }
    std::string SavedValue(const std::string& key) const {
        IniFile file(StatusFile());
        return file.ReadString("Calculator", key, "");
    }

    fs::path folder_;
};

// A computation that would run for minutes, started once the line before it
// has answered; the signal comes while it runs.
constexpr const char* kLongIntegral = ":integral 0 1 1e-30 t^2.5\n";

TEST_F(CliInterrupt, CtrlCAbandonsTheComputationAndTheSessionGoesOn) {
    RunningCli cli(StatusFile());
    cli.Type(std::string("A:7\n") + kLongIntegral + "A+1\n");
    cli.EndInput();
    cli.ReadUntil("A = 7\n");
    std::this_thread::sleep_for(300ms);
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.ReadUntil("8\n"), "A = 7\nerror: Interrupted\n8\n");
    EXPECT_EQ(cli.Wait(), 1);  // a line failed
    EXPECT_EQ(SavedValue("A"), "00000000000000E00140");
}

TEST_F(CliInterrupt, TerminationSavesTheSessionAndExitsWithTheSignal) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        fs::remove(StatusFile());
        RunningCli cli(StatusFile());
        cli.Type(std::string("A:7\n") + kLongIntegral + "A+1\n");
        cli.ReadUntil("A = 7\n");
        std::this_thread::sleep_for(300ms);
        cli.Signal(signal);
        EXPECT_EQ(cli.Wait(), 128 + signal);
        EXPECT_EQ(cli.ReadUntil("never"), "A = 7\nerror: Interrupted\n");
        EXPECT_EQ(SavedValue("A"), "00000000000000E00140");
    }
    // At the prompt: the read is broken off and the session saved.
    RunningCli cli(StatusFile());
    cli.Type("B:2\n");
    cli.ReadUntil("B = 2\n");
    std::this_thread::sleep_for(300ms);
    cli.Signal(SIGTERM);
    EXPECT_EQ(cli.Wait(), 128 + SIGTERM);
    EXPECT_EQ(SavedValue("B"), "00000000000000800040");
}

// In the program itself: which signals abandon a computation and which end
// the program.
TEST(CliInterruptHandlers, SecondCtrlCBeforeTheNextLineAsksToEnd) {
    cli::InstallInterruptHandlers();
    EXPECT_NO_THROW(cli::PollInterrupt());
    std::raise(SIGINT);
    EXPECT_THROW(cli::PollInterrupt(), Abort);
    EXPECT_EQ(cli::TerminationSignal(), 0);
    cli::ForgetInterrupt();  // the next line begins
    EXPECT_NO_THROW(cli::PollInterrupt());
    std::raise(SIGINT);
    std::raise(SIGINT);
    EXPECT_EQ(cli::TerminationSignal(), SIGINT);
    EXPECT_THROW(cli::PollInterrupt(), Abort);
    cli::ForgetInterrupt();
    EXPECT_THROW(cli::PollInterrupt(), Abort);  // ending is not forgotten
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, SIG_DFL);
}

}  // namespace
}  // namespace qc::test
