// The terminal calculator as a person at a terminal uses it: through a
// pseudo-terminal, with line editing, history, completion and coloured
// errors. HOME and the data folder point into a folder of the test's own, so
// no real history is read or written.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../numeric/temporary_folder.h"
#include "app/cli_colour.h"

extern char** environ;

namespace qc::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 20s;  // only a stuck program takes this long
constexpr const char* kPrompt = "> ";

// quanticore-cli on the far side of a pseudo-terminal of 80 × 24.
class TerminalCli {
  public:
    explicit TerminalCli(const std::map<std::string, std::string>& settings,
                         std::string program = QC_CLI_PATH, std::vector<std::string> options = {}) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            if (settings.count(text.substr(0, text.find('='))) == 0) environment.push_back(text);
        }
        for (const auto& [name, value] : settings)
            if (!value.empty()) environment.push_back(name + "=" + value);
        std::vector<char*> pointers;
        for (std::string& text : environment)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        options.insert(options.begin(), program);
        std::vector<char*> arguments;
        for (std::string& text : options)
            arguments.push_back(text.data());
        arguments.push_back(nullptr);

        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        pid_ = forkpty(&terminal_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            execve(program.c_str(), arguments.data(), pointers.data());
            _exit(127);
        }
    }
    ~TerminalCli() {
        if (terminal_ >= 0) close(terminal_);
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    TerminalCli(const TerminalCli&) = delete;
    TerminalCli& operator=(const TerminalCli&) = delete;

    void Type(const std::string& keys) const {
        const ssize_t written = write(terminal_, keys.data(), keys.size());
        static_cast<void>(written);
    }
    // Waits for text to appear after what earlier calls found; false when it
    // does not.
    bool Expect(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            if (const auto found = shown_.find(text, seen_); found != std::string::npos) {
                seen_ = found + text.size();
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd ready{terminal_, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char buffer[512];
            const ssize_t n = read(terminal_, buffer, sizeof buffer);
            if (n <= 0) return false;  // the program has ended
            shown_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // Waits for the prompt and then for the line editor to take the
    // terminal over: it shows the prompt a moment before it turns off the
    // terminal's own line editing, and keys typed in that moment would reach
    // it already edited by the terminal.
    bool AtPrompt() {
        if (!Expect(kPrompt)) return false;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (termios settings{}; tcgetattr(terminal_, &settings) == 0;) {
            if ((settings.c_lflag & ICANON) == 0) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    const std::string& Shown() const { return shown_; }
    // The exit status; -1 when it does not end in time.
    int Wait() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (status_ < 0 && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
                break;
            }
            Expect("\x01never");  // drains the output meanwhile
        }
        return status_;
    }

  private:
    pid_t pid_ = -1;
    int terminal_ = -1;
    int status_ = -1;
    std::string shown_;
    std::size_t seen_ = 0;
};

class CliTerminal : public ::testing::Test {
  protected:
    // An empty value unsets the variable.
    std::map<std::string, std::string> Settings(const std::string& noColor) const {
        return {{"HOME", home_.Path("").string()},
                {"XDG_DATA_HOME", home_.Path("data").string()},
                {"XDG_CONFIG_HOME", home_.Path("config").string()},
                {"TERM", "xterm"},
                {"NO_COLOR", noColor},
                {"EDITRC", ""}};
    }
    std::string History() const { return Contents(home_.Path("data/quanticore/cli_history")); }

    TemporaryFolder home_;
};

constexpr const char* kUp = "\x1b[A";
constexpr const char* kCtrlC = "\x03";
constexpr const char* kCtrlD = "\x04";

TEST_F(CliTerminal, RecallsCompletesColoursErrorsAndInterrupts) {
    {
        TerminalCli cli(Settings(""));
        ASSERT_TRUE(cli.AtPrompt()) << cli.Shown();
        cli.Type(":def kub t^3+1\r");
        ASSERT_TRUE(cli.AtPrompt()) << cli.Shown();
        cli.Type("ku\t");  // the user function's name completes
        EXPECT_TRUE(cli.Expect("kub")) << cli.Shown();
        cli.Type("(2)\r");
        EXPECT_TRUE(cli.Expect("9\r\n")) << cli.Shown();
        ASSERT_TRUE(cli.AtPrompt()) << cli.Shown();
        cli.Type(kUp);  // recalls the line before
        EXPECT_TRUE(cli.Expect("kub(2)")) << cli.Shown();
        cli.Type("\r");
        EXPECT_TRUE(cli.Expect("9\r\n")) << cli.Shown();
        ASSERT_TRUE(cli.AtPrompt()) << cli.Shown();
        cli.Type("2+3 $\r");
        EXPECT_TRUE(cli.Expect(std::string(kErrorColour) + "error: Illegal symbol" + kPlainColour +
                               "\r\n  2+3$\r\n     " + kErrorColour + "^" + kPlainColour + "\r\n"))
            << cli.Shown();
        ASSERT_TRUE(cli.AtPrompt()) << cli.Shown();
        cli.Type(kCtrlD);
        EXPECT_EQ(cli.Wait(), 1);  // a line failed
    }
    // The lines typed once, for the next session.
    EXPECT_EQ(History(), ":def kub t^3+1\nkub(2)\n2+3 $\n");

    TerminalCli cli(Settings("1"));
    ASSERT_TRUE(cli.AtPrompt()) << cli.Shown();
    cli.Type(kUp);  // the last session's last line
    EXPECT_TRUE(cli.Expect("2+3 $")) << cli.Shown();
    cli.Type("\r");
    EXPECT_TRUE(cli.Expect("error: Illegal symbol\r\n  2+3$\r\n     ^\r\n")) << cli.Shown();
    ASSERT_TRUE(cli.AtPrompt()) << cli.Shown();
    cli.Type("123");
    ASSERT_TRUE(cli.Expect("123")) << cli.Shown();
    cli.Type(kCtrlC);  // at the prompt: drops what was typed
    ASSERT_TRUE(cli.AtPrompt()) << cli.Shown();
    cli.Type("7*6\r");
    EXPECT_TRUE(cli.Expect("42\r\n")) << cli.Shown();
    ASSERT_TRUE(cli.AtPrompt()) << cli.Shown();
    // A computation that would run for minutes; Ctrl+C comes once it runs.
    cli.Type(":integral 0 1 1e-30 t^2.5\r");
    ASSERT_TRUE(cli.Expect("t^2.5\r\n")) << cli.Shown();
    std::this_thread::sleep_for(300ms);
    cli.Type(kCtrlC);
    EXPECT_TRUE(cli.Expect("error: Interrupted\r\n")) << cli.Shown();
    ASSERT_TRUE(cli.AtPrompt()) << cli.Shown();
    cli.Type(kCtrlD);
    EXPECT_EQ(cli.Wait(), 1);
    EXPECT_EQ(cli.Shown().find(kErrorColour), std::string::npos);
}

TEST_F(CliTerminal, DefaultStatusFileOnlyWhenAskedFor) {
    // A copy of the program in a folder it may write: its data folder is
    // beside it, as for the desktop calculator there.
    const std::string program = home_.Path("quanticore-cli").string();
    std::filesystem::copy_file(QC_CLI_PATH, program);
    const std::string status = home_.Path("data/quorix.qnc").string();
    for (const bool asked : {false, true}) {
        TerminalCli cli(
            Settings(""), program,
            asked ? std::vector<std::string>{"--default-status"} : std::vector<std::string>{});
        if (asked) EXPECT_TRUE(cli.Expect(status)) << cli.Shown();  // named at the start
        ASSERT_TRUE(cli.AtPrompt()) << cli.Shown();
        cli.Type("A:5\r");
        ASSERT_TRUE(cli.AtPrompt()) << cli.Shown();
        cli.Type(kCtrlD);
        EXPECT_EQ(cli.Wait(), 0);
        EXPECT_EQ(std::filesystem::exists(status), asked);
    }
    EXPECT_NE(Contents(status).find("A=00000000000000A00140"), std::string::npos);
}

TEST(CliColour, OnlyOnATerminalThatShowsColourAndWhenNotRefused) {
    struct Case {
        bool terminal;
        std::optional<std::string> term;
        std::optional<std::string> noColor;
        bool colour;
    };
    const Case cases[] = {
        {true, "xterm", std::nullopt, true},
        {true, "xterm", "", true},
        {true, "xterm", "1", false},
        {true, "dumb", std::nullopt, false},
        {true, std::nullopt, std::nullopt, false},
        {false, "xterm", std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WantsColour(c.terminal, c.term, c.noColor), c.colour)
            << c.terminal << " " << c.term.value_or("(unset)") << " "
            << c.noColor.value_or("(unset)");
    }
}

}  // namespace
}  // namespace qc::test
