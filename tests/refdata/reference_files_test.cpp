/*
 * Checks the order in which ReferenceFilePath picks a reference file: a copy beside the program
 * wins, then one in the installed data folder, and when neither exists the path beside the program
 * comes back. Each test gets its own program and data folders, made in the constructor and removed
 * with everything in them by the destructor.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "refdata/ReferenceFiles.h"

namespace qc {
namespace {

namespace fs = std::filesystem;

// A program folder and an installed data folder in a fresh temporary place.
class ReferenceFilesTest : public ::testing::Test {
  protected:
    ReferenceFilesTest() {
        fs::create_directories(program);
        fs::create_directories(installed);
    }
    ~ReferenceFilesTest() override { fs::remove_all(root); }

    static void Touch(const fs::path& path) { std::ofstream(path) << "[x]\n"; }

    // root is declared before program and installed, so it is built first, as they need. Joining
    // the process id and the test name keeps concurrent runs and separate tests out of each
    // other's folders.
    const fs::path root = fs::temp_directory_path() /
                          ("qc-reffiles-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path program = root / "bin";
    fs::path installed = root / "share";
};

TEST_F(ReferenceFilesTest, BesideTheProgramWinsThenTheInstalledFolderThenTheProgramsPath) {
    const std::string name = "quanticore-units.ini";
    const std::string beside = (program / name).string();
    const std::string shared = (installed / name).string();
    // Missing everywhere: the name beside the program, for the message.
    EXPECT_EQ(ReferenceFilePath(name, program.string(), installed.string()), beside);
    Touch(installed / name);
    EXPECT_EQ(ReferenceFilePath(name, program.string(), installed.string()), shared);
    // With the installed folder given as empty, the shared copy is not found and the result falls
    // back to the path beside the program.
    EXPECT_EQ(ReferenceFilePath(name, program.string(), ""), beside);
    Touch(program / name);
    // Once both copies exist, the one beside the program is chosen.
    EXPECT_EQ(ReferenceFilePath(name, program.string(), installed.string()), beside);
}

}  // namespace
}  // namespace qc
