/*
 * Checks how PrivateRuntimeFolder picks a per-user runtime folder from an environment it sees only
 * through a lookup function. The fixture makes a randomly named folder under the system temporary
 * folder, passes it as TMPDIR through a map, and removes it with its contents afterwards. The
 * tests show when XDG_RUNTIME_DIR is taken as is, and when the answer becomes
 * quanticore-runtime-<effective uid> under TMPDIR or nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "ui/Qc_runtime.h"

namespace qc {
namespace {

namespace fs = std::filesystem;

// A folder standing for the shared temporary folder, and the environment
// the program would see.
class RuntimeFolders : public ::testing::Test {
  protected:
    RuntimeFolders() {
        std::random_device random;
        // A random suffix keeps two runs started together from sharing one folder.
        shared_ = fs::temp_directory_path() / ("qc_runtime_test_" + std::to_string(random()));
        fs::create_directories(shared_);
        environment_["TMPDIR"] = shared_.string();
    }
    ~RuntimeFolders() override { fs::remove_all(shared_); }

    std::optional<std::string> Find() const {
        // Answers only from environment_, so the real process environment never reaches the code
        // under test; an erased key acts as an unset variable.
        return PrivateRuntimeFolder([this](const std::string& name) -> std::optional<std::string> {
            const auto found = environment_.find(name);
            if (found == environment_.end()) return std::nullopt;
            return found->second;
        });
    }
    // Permissions are set after creation so the mode is exactly the one asked for, whatever the
    // process umask.
    fs::path Folder(const std::string& name, fs::perms permissions) const {
        const fs::path path = shared_ / name;
        fs::create_directories(path);
        fs::permissions(path, permissions);
        return path;
    }
    std::string Replacement() const {
        return (shared_ / ("quanticore-runtime-" + std::to_string(::geteuid()))).string();
    }

    fs::path shared_;
    std::map<std::string, std::string> environment_;
};

TEST_F(RuntimeFolders, OnlyAFolderOfTheUserClosedToOthersIsTakenFromTheEnvironment) {
    const fs::path good = Folder("good", fs::perms::owner_all);
    const fs::path open = Folder("open", fs::perms::owner_all | fs::perms::others_exec);
    fs::create_directory_symlink(good, shared_ / "link");
    struct Case {
        const char* name;
        std::optional<std::string> value;
        std::string found;
    };
    const Case cases[] = {
        {"private folder", good.string(), good.string()},
        {"others may enter", open.string(), Replacement()},
        {"a link to a private folder", (shared_ / "link").string(), Replacement()},
        {"relative", "good", Replacement()},
        {"missing", (shared_ / "missing").string(), Replacement()},
        {"unset", std::nullopt, Replacement()},
    };
    // Cases share one fixture: the first fallback creates the replacement folder and later ones
    // reuse it, and each fallback checks its mode is exactly owner read, write and search.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value) {
            environment_["XDG_RUNTIME_DIR"] = *c.value;
        } else {
            environment_.erase("XDG_RUNTIME_DIR");
        }
        EXPECT_EQ(Find(), c.found);
        if (c.found == Replacement()) {
            EXPECT_EQ(fs::status(Replacement()).permissions() & fs::perms::all,
                      fs::perms::owner_all);
        }
    }
}

TEST_F(RuntimeFolders, AReplacementThatIsNotPrivateIsNotUsed) {
    fs::create_directories(Replacement());
    // Group rights make the existing fallback folder not private, and Find then gives nothing
    // instead of using it.
    fs::permissions(Replacement(), fs::perms::owner_all | fs::perms::group_all);
    EXPECT_EQ(Find(), std::nullopt);

    fs::remove(Replacement());
    const fs::path planted = Folder("planted", fs::perms::owner_all);
    fs::create_directory_symlink(planted, Replacement());
    EXPECT_EQ(Find(), std::nullopt);

    // Another user's folder, where this user may plant one (as root only).
    fs::remove(Replacement());
    fs::create_directories(Replacement());
    fs::permissions(Replacement(), fs::perms::owner_all);
    // Only root can hand the folder to another owner, so elsewhere this last check is skipped.
    if (::geteuid() == 0 && ::chown(Replacement().c_str(), 65534, 65534) == 0) {
        EXPECT_EQ(Find(), std::nullopt);
    }
}

}  // namespace
}  // namespace qc
