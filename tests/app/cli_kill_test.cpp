// The terminal calculator killed at random moments while it saves a large
// status set: whatever the moment, the status file and the points beside it
// belong together once the set is opened again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "ui/Qc_status.h"
#include "ui/w_inifil.h"

extern char** environ;

namespace qc::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 100;
constexpr int kPoints = 20000;

class StatusKills : public ::testing::Test {
  protected:
    StatusKills() {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("qc_status_kills_" + std::to_string(random()));
        fs::create_directories(folder_);
        std::ofstream points(folder_ / "points.x", std::ios::binary);
        for (int i = 1; i <= kPoints; ++i)
            points << i << "\n";
    }
    ~StatusKills() override { fs::remove_all(folder_); }

    std::string Status() const { return (folder_ / "s.qnc").string(); }

    // Starts the calculator on the status file with the given lines.
    pid_t Start(const std::vector<std::string>& lines) const {
        std::vector<std::string> arguments{QC_CLI_PATH, "--status", Status()};
        for (const std::string& line : lines) {
            arguments.push_back("-e");
            arguments.push_back(line);
        }
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = -1;
        posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }

    static int Wait(pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    // Whether an interrupted save left its journal or temporary files.
    bool SaveLeftOver() const {
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().front() == '.') return true;
        }
        return false;
    }

    // Opens the set as a load does, then reads A from the status file and
    // the points file as they are on disk.
    struct OnDisk {
        int a = -1;
        int points = 0;
        std::string lastPoint;
    };
    OnDisk Read() const {
        const FileSet::Hold hold = StatusFiles(Status()).Open();
        OnDisk found;
        found.a = static_cast<int>(IniFile::Read(Status()).ReadReal("Calculator", "A"));
        std::ifstream points(folder_ / "s.x", std::ios::binary);
        for (std::string line; std::getline(points, line); ++found.points)
            found.lastPoint = line.substr(0, line.find('\r'));
        return found;
    }

    fs::path folder_;
};

TEST_F(StatusKills, TheStatusFileAndItsPointsAlwaysMatch) {
    // A holds the number of points added after the first ones, and the last
    // point added is A.
    const std::vector<std::string> next{"A:A+1", ":data add A"};
    ASSERT_EQ(Wait(Start({":data mode x", ":data load " + (folder_ / "points.x").string(), "A:0"})),
              0);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Start(next)), 0);
    const auto run = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - started)
                         .count();

    // Moments from the middle of a run, where the loading is done, to past
    // its usual end.
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long long> moment(run / 2, run * 11 / 10);
    int previous = 1;
    int leftOver = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = Start(next);
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(child, SIGKILL);
        Wait(child);
        leftOver += SaveLeftOver() ? 1 : 0;

        const OnDisk found = Read();
        SCOPED_TRACE("kill " + std::to_string(kill) + ", A = " + std::to_string(found.a));
        ASSERT_TRUE(found.a == previous || found.a == previous + 1) << "was " << previous;
        ASSERT_EQ(found.points, kPoints + found.a);
        ASSERT_EQ(found.lastPoint, std::to_string(found.a));
        previous = found.a;
    }
    const std::vector<fs::path> names(fs::directory_iterator(folder_), fs::directory_iterator{});
    EXPECT_EQ(names.size(), 3u) << "points.x, s.qnc and s.x, nothing left by the kills";
    std::cout << kKills << " kills, " << leftOver << " in the middle of a save, " << previous - 1
              << " saves completed\n";
}

}  // namespace
}  // namespace qc::test
