#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "numeric/D_Error.h"
#include "numeric/D_FileSet.h"
#include "temporary_folder.h"

namespace qc {
namespace {

namespace fs = std::filesystem;
using test::Contents;
using test::Put;
using test::TemporaryFolder;

// A status file with its points and picture; the old set has an ".x" file
// and a picture, the new one an ".xy" file and none.
class FileSets : public ::testing::Test {
  protected:
    FileSets() { PutOldSet(); }

    void PutOldSet() const {
        Put(Path("s.qnc"), "old status");
        Put(Path("s.x"), "old points");
        Put(Path("s.bmp"), "old picture");
        std::filesystem::remove(Path("s.xy"));
    }

    std::string Path(const std::string& name) const { return folder.Path(name).string(); }
    FileSet Set() const {
        return FileSet(Path("s.qnc"), {Path("s.xy"), Path("s.x"), Path("s.bmp")});
    }
    std::vector<FileSet::Change> NewSet() const {
        return {{Path("s.xy"), "new points"},
                {Path("s.x"), std::nullopt},
                {Path("s.bmp"), std::nullopt},
                {Path("s.qnc"), "new status"}};
    }

    // The set on disk: every file with its contents.
    std::map<std::string, std::string> OnDisk() const {
        std::map<std::string, std::string> files;
        for (const std::string& name : folder.Names())
            files[name] = Contents(folder.Path(name));
        return files;
    }
    static std::map<std::string, std::string> OldFiles() {
        return {{"s.qnc", "old status"}, {"s.x", "old points"}, {"s.bmp", "old picture"}};
    }
    static std::map<std::string, std::string> NewFiles() {
        return {{"s.qnc", "new status"}, {"s.xy", "new points"}};
    }

    TemporaryFolder folder;
};

TEST_F(FileSets, ReplacingWritesEveryMemberAndRemovesTheOnesWithoutContents) {
    Set().Replace(NewSet());
    EXPECT_EQ(OnDisk(), NewFiles()) << "no journal and no temporary file stay";
}

// Which file a hook is called for: the member whose temporary file it is,
// or "journal".
std::string FileOf(const std::string& temporary, const TemporaryFolder& folder) {
    const std::string name = fs::path(temporary).filename().string();
    for (const char* member : {"s.qnc", "s.xy"}) {
        if (IsTemporaryNameOf(name, folder.Path(member).string())) return member;
    }
    return "journal";
}

struct Interruption {
    const char* file;  // "s.qnc", "s.xy" or "journal"
    WriteStep step;
    bool newSet;  // the set found afterwards

    std::string Name() const {
        return std::string(file) + " step " + std::to_string(static_cast<int>(step));
    }
};

// Every step of every file of a save, in the order a save takes them: the
// new set exists once the journal is in place.
std::vector<Interruption> EveryStep() {
    std::vector<Interruption> steps;
    for (const char* file : {"s.xy", "s.qnc", "journal"}) {
        for (const WriteStep step :
             {WriteStep::kOpen, WriteStep::kWrite, WriteStep::kFlush, WriteStep::kClose})
            steps.push_back({file, step, false});
    }
    steps.push_back({"journal", WriteStep::kReplace, false});
    steps.push_back({"s.xy", WriteStep::kReplace, true});
    steps.push_back({"s.qnc", WriteStep::kReplace, true});
    return steps;
}

TEST_F(FileSets, AFailureAtAnyStepLeavesOneWholeSet) {
    for (const Interruption& failure : EveryStep()) {
        SCOPED_TRACE(failure.Name());
        PutOldSet();
        const WriteFault fault = [&](WriteStep step, const std::string& temporary) {
            return step == failure.step && FileOf(temporary, folder) == failure.file;
        };
        EXPECT_THROW(Set().Replace(NewSet(), fault), Error);
        // A failed rename after the journal leaves it for the next opening.
        if (!failure.newSet) {
            EXPECT_EQ(OnDisk(), OldFiles());
        }
        Set().Open();
        EXPECT_EQ(OnDisk(), failure.newSet ? NewFiles() : OldFiles());
    }
}

TEST_F(FileSets, ASaveKilledAtAnyStepIsCompletedOrForgottenByTheNextOpening) {
    for (const Interruption& kill : EveryStep()) {
        SCOPED_TRACE(kill.Name());
        PutOldSet();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Ends the process on the spot, as a kill would, leaving
            // whatever it had written.
            const WriteFault fault = [&](WriteStep step, const std::string& temporary) {
                if (step == kill.step && FileOf(temporary, folder) == kill.file) _exit(0);
                return false;
            };
            try {
                Set().Replace(NewSet(), fault);
            } catch (...) {
            }
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the step was not reached";
        const FileSet::Hold hold = Set().Open();
        EXPECT_EQ(OnDisk(), kill.newSet ? NewFiles() : OldFiles());
    }
}

TEST_F(FileSets, HoldsNestWithinAProcess) {
    const FileSet::Hold outer = Set().Open();
    const FileSet::Hold inner = Set().Open();
    Set().Replace(NewSet());
    EXPECT_EQ(OnDisk(), NewFiles());
}

TEST_F(FileSets, ALinkPlantedAsTheJournalIsNeverFollowed) {
    Put(Path("bait"), "bait");
    fs::create_symlink(Path("bait"), Set().JournalPath());
    Set().Open();
    Set().Replace(NewSet());
    std::map<std::string, std::string> expected = NewFiles();
    expected["bait"] = "bait";
    EXPECT_EQ(OnDisk(), expected);
}

TEST_F(FileSets, NamesOutsideTheSetAreRefused) {
    EXPECT_THROW(Set().Replace({{Path("other"), "x"}}), Error);
    EXPECT_EQ(OnDisk(), OldFiles());
}

// Two processes save the same set over and over, each its own pair of
// files, while this one reads the set: every read finds a pair.
TEST_F(FileSets, ProcessesSavingTheSameSetTakeTurns) {
    constexpr int kSaves = 25;
    std::vector<pid_t> writers;
    for (const char* writer : {"A", "B"}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never returns into the test.
            try {
                for (int i = 0; i < kSaves; ++i) {
                    const std::string tag = writer + std::to_string(i);
                    Set().Replace({{Path("s.xy"), tag + " points"},
                                   {Path("s.x"), std::nullopt},
                                   {Path("s.qnc"), tag}});
                }
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        writers.push_back(child);
    }
    for (int read = 0; read < 2 * kSaves; ++read) {
        const FileSet::Hold hold = Set().Open();
        const std::string status = Contents(folder.Path("s.qnc"));
        if (status == "old status") continue;
        EXPECT_EQ(Contents(folder.Path("s.xy")), status + " points");
    }
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string last = Contents(folder.Path("s.qnc"));
    EXPECT_EQ(Contents(folder.Path("s.xy")), last + " points");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"s.qnc", "s.xy", "s.bmp"}));
}

}  // namespace
}  // namespace qc
