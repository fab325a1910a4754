/*
 * Tests InstanceLock, which decides for a folder and a key whether a start is the first instance,
 * a second one that passes an activation request to the first over a Unix socket, or an unchecked
 * one when the folder cannot be used. Each test gets a fresh temporary folder with a random name,
 * so the lock and the socket named after the key land where the fixture can check them and then
 * remove them.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "ui/Qc_instance.h"

namespace qc {
namespace {

namespace fs = std::filesystem;
using Role = InstanceLock::Role;

class Instances : public ::testing::Test {
  protected:
    // The random suffix keeps repeated or parallel runs from sharing a folder. The folder is
    // created up front because a missing folder makes every lock unchecked.
    Instances() {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("qc_instance_test_" + std::to_string(random()));
        fs::create_directories(folder_);
    }
    // remove_all also deletes whatever a forked child left behind, such as its stale socket.
    ~Instances() override { fs::remove_all(folder_); }

    std::string Folder() const { return folder_.string(); }

    fs::path folder_;
};

TEST_F(Instances, ASecondStartAsksTheRunningOneAndTheNextStartAfterItRuns) {
    {
        const InstanceLock first(Folder(), "Quanticore");
        ASSERT_EQ(first.GetRole(), Role::kFirst);
        // No second instance has asked yet, so there is no request to take.
        EXPECT_FALSE(first.TakeActivationRequests());

        const InstanceLock second(Folder(), "Quanticore");
        EXPECT_EQ(second.GetRole(), Role::kSecond);
        EXPECT_TRUE(second.AskRunningInstance());
        EXPECT_TRUE(first.TakeActivationRequests());
        // A request is used up once it is taken, so the second call finds none.
        EXPECT_FALSE(first.TakeActivationRequests());

        // Another key is another program.
        EXPECT_EQ(InstanceLock(Folder(), "Other").GetRole(), Role::kFirst);
    }
    // Ended, an instance leaves nothing behind.
    EXPECT_TRUE(fs::is_empty(folder_));
    // Only after every lock of the block above is destroyed can a new start become first again.
    const InstanceLock next(Folder(), "Quanticore");
    EXPECT_EQ(next.GetRole(), Role::kFirst);
}

TEST_F(Instances, AnInstanceThatDiedLeavesNothingThatBlocksTheNextStart) {
    // The child takes the lock and leaves through _exit, so no destructor runs and the socket file
    // stays behind, as after a crash.
    const pid_t child = fork();
    if (child == 0) {
        // Ends without any clean-up: the lock file and the socket stay.
        const InstanceLock dying(Folder(), "Quanticore");
        _exit(dying.GetRole() == Role::kFirst ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::exists(folder_ / "Quanticore.socket"));

    // Despite the leftover socket, the parent becomes first, and its new socket carries a request
    // end to end.
    const InstanceLock first(Folder(), "Quanticore");
    ASSERT_EQ(first.GetRole(), Role::kFirst);
    const InstanceLock second(Folder(), "Quanticore");
    EXPECT_TRUE(second.AskRunningInstance());
    EXPECT_TRUE(first.TakeActivationRequests());
}

TEST_F(Instances, APeerThatSaysNothingIsNoRequestAndHoldsNothingUp) {
    const InstanceLock first(Folder(), "Quanticore");
    ASSERT_GE(first.ListeningSocket(), 0);
    // A raw client connects but sends nothing. TakeActivationRequests must neither count it as a
    // request nor wait on it.
    const int silent = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder_ / "Quanticore.socket").string();
    // At most sizeof sun_path - 1 bytes are copied, and the zero-initialised address keeps the
    // path terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(connect(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_FALSE(first.TakeActivationRequests());
    close(silent);
}

TEST_F(Instances, WithoutAUsableFolderEveryStartRunsUnchecked) {
    // A folder that does not exist gives kUnchecked, with no socket and no way to reach another
    // instance.
    const InstanceLock nowhere(Folder() + "/missing", "Quanticore");
    EXPECT_EQ(nowhere.GetRole(), Role::kUnchecked);
    EXPECT_LT(nowhere.ListeningSocket(), 0);
    EXPECT_FALSE(nowhere.AskRunningInstance());
}

}  // namespace
}  // namespace qc
