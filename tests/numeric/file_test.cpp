#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "numeric/D_Error.h"
#include "numeric/D_File.h"
#include "temporary_folder.h"

namespace qc {
namespace {

namespace fs = std::filesystem;
using test::Contents;
using test::Put;
using test::TemporaryFolder;

const std::string kOld = "old contents\r\n";
const std::string kNew(100000, 'n');  // larger than a page, written in pieces

mode_t Permissions(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// ---- Replacing a file -------------------------------------------------------------------
//
// Every kind of target meets every kind of trouble: afterwards the target
// holds the old contents or the new ones in full, keeps its permission bits
// and its link, nothing outside the target changed, and no temporary file is
// left.

struct Target {
    const char* name;
    bool exists;
    mode_t permissions;
    bool linked;  // the path given is a link to the file in another folder
};

const Target kTargets[] = {
    {"a new file", false, 0, false},
    {"a file of 0644", true, 0644, false},
    {"a private file of 0600", true, 0600, false},
    {"a shared file of 0666, wider than the mask", true, 0666, false},
    {"a link to a file elsewhere", true, 0640, true},
};

// The trouble a write meets: a fault at a step, a link planted where the
// temporary file is about to be created, or the limit of a full disk.
struct Trouble {
    const char* name;
    std::function<WriteFault(const fs::path& bait, std::set<std::string>& planted)> make;
    bool succeeds;
    std::size_t fileSizeLimit = 0;  // the disk is full past this many bytes
};

WriteFault FaultAt(WriteStep failing) {
    return [failing](WriteStep step, const std::string&) { return step == failing; };
}

// Plants a link to bait at the temporary name about to be used, `times`
// times (every name when times is 0), and notes the paths planted.
std::function<WriteFault(const fs::path&, std::set<std::string>&)> PlantLinks(int times) {
    return [times](const fs::path& bait, std::set<std::string>& planted) -> WriteFault {
        return [times, bait, &planted](WriteStep step, const std::string& temporary) {
            if (step == WriteStep::kOpen &&
                (times == 0 || static_cast<int>(planted.size()) < times)) {
                fs::create_symlink(bait, temporary);
                planted.insert(temporary);
            }
            return false;
        };
    };
}

std::function<WriteFault(const fs::path&, std::set<std::string>&)> Fault(WriteStep step) {
    return [step](const fs::path&, std::set<std::string>&) { return FaultAt(step); };
}

const Trouble kTroubles[] = {
    {"none", [](const fs::path&, std::set<std::string>&) { return WriteFault{}; }, true},
    {"refused creation", Fault(WriteStep::kOpen), false},
    {"full disk while writing", Fault(WriteStep::kWrite), false},
    {"full disk at the flush", Fault(WriteStep::kFlush), false},
    {"failed close", Fault(WriteStep::kClose), false},
    {"failed rename", Fault(WriteStep::kReplace), false},
    {"a link planted at the temporary name", PlantLinks(1), true},
    {"links planted at every temporary name", PlantLinks(0), false},
    {"the file size limit of a full disk",
     [](const fs::path&, std::set<std::string>&) { return WriteFault{}; }, false, 4096},
};

// Lowers the file size limit for its life; the signal that would end the
// process at the limit is ignored, so the write fails like on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::size_t bytes) : active_(bytes > 0) {
        if (!active_) return;
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        if (!active_) return;
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    bool active_;
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST(WriteFileReplacing, LeavesTheOldOrTheNewFileWholeWhateverHappens) {
    for (const Target& target : kTargets) {
        for (const Trouble& trouble : kTroubles) {
            SCOPED_TRACE(std::string(target.name) + ", " + trouble.name);
            const TemporaryFolder folder;
            fs::create_directory(folder.Path("elsewhere"));
            const fs::path bait = folder.Path("elsewhere/bait");
            Put(bait, "bait");
            const fs::path real = target.linked ? folder.Path("elsewhere/real") : folder.Path("f");
            const fs::path path = folder.Path("f");
            if (target.exists) {
                Put(real, kOld);
                fs::permissions(real, static_cast<fs::perms>(target.permissions));
            }
            if (target.linked) fs::create_symlink("elsewhere/real", path);

            std::set<std::string> planted;
            const WriteFault fault = trouble.make(bait, planted);
            bool failed = false;
            try {
                const FileSizeLimit limit(trouble.fileSizeLimit);
                WriteFileReplacing(path.string(), kNew, fault);
            } catch (const Error& e) {
                failed = true;
                EXPECT_EQ(std::string(e.what()), "Error writing " + path.string());
            }

            EXPECT_EQ(failed, !trouble.succeeds);
            if (trouble.succeeds) {
                EXPECT_EQ(Contents(real), kNew);
            } else if (target.exists) {
                EXPECT_EQ(Contents(real), kOld);
            } else {
                EXPECT_FALSE(fs::exists(real));
            }
            if (target.exists) {
                EXPECT_EQ(Permissions(real), target.permissions);
            }
            EXPECT_EQ(fs::is_symlink(path), target.linked);
            EXPECT_EQ(Contents(bait), "bait");

            // Only the files that were there, the new one and the planted
            // links remain.
            std::set<std::string> here{"elsewhere"};
            std::set<std::string> elsewhere{"bait"};
            if (fs::exists(real)) (target.linked ? elsewhere : here).insert(real.filename());
            if (target.linked) here.insert("f");
            for (const std::string& link : planted) {
                const fs::path planted(link);
                (planted.parent_path() == folder.Path("elsewhere") ? elsewhere : here)
                    .insert(planted.filename());
            }
            EXPECT_EQ(folder.Names(), here) << "a temporary file was left";
            EXPECT_EQ(folder.Names("elsewhere"), elsewhere) << "a temporary file was left";
        }
    }
}

TEST(WriteFileReplacing, NeverReplacesWhatIsNoRegularFile) {
    const TemporaryFolder folder;
    fs::create_directory(folder.Path("folder"));
    ASSERT_EQ(::mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", folder.Path("link to pipe"));
    for (const char* name : {"folder", "pipe", "link to pipe", "missing folder/f"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(WriteFileReplacing(folder.Path(name).string(), kNew), Error);
    }
    EXPECT_TRUE(fs::is_directory(folder.Path("folder")));
    EXPECT_TRUE(fs::is_fifo(folder.Path("pipe")));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"folder", "pipe", "link to pipe"}));
}

TEST(WriteFileReplacing, ALoopOfLinksIsAFailure) {
    const TemporaryFolder folder;
    fs::create_symlink("b", folder.Path("a"));
    fs::create_symlink("a", folder.Path("b"));
    EXPECT_THROW(WriteFileReplacing(folder.Path("a").string(), kNew), Error);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a", "b"}));
}

TEST(StagedFile, SeveralFilesAreWrittenBeforeAnyIsPlaced) {
    const TemporaryFolder folder;
    Put(folder.Path("a"), kOld);
    Put(folder.Path("b"), kOld);
    {
        StagedFile a(folder.Path("a").string(), "new a");
        // The second one fails: the first is dropped with it.
        EXPECT_THROW(StagedFile(folder.Path("b").string(), "new b", FaultAt(WriteStep::kFlush)),
                     Error);
    }
    EXPECT_EQ(Contents(folder.Path("a")), kOld);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a", "b"}));

    StagedFile a(folder.Path("a").string(), "new a");
    StagedFile b(folder.Path("b").string(), "new b");
    EXPECT_TRUE(IsTemporaryNameOf(fs::path(a.Temporary()).filename(), folder.Path("a").string()));
    EXPECT_FALSE(IsTemporaryNameOf(fs::path(a.Temporary()).filename(), folder.Path("b").string()));
    a.Place();
    b.Place();
    EXPECT_EQ(Contents(folder.Path("a")), "new a");
    EXPECT_EQ(Contents(folder.Path("b")), "new b");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a", "b"}));
}

// ---- Reading a text file ---------------------------------------------------------------

TEST(ReadTextFile, ReadsOnlyRegularTextFilesAndNeverWaits) {
    const TemporaryFolder folder;
    Put(folder.Path("text"), "[Calculator]\r\nEx1=t:1\r\n");
    Put(folder.Path("empty"), "");
    Put(folder.Path("binary"), std::string("BM\0\0", 4));
    Put(folder.Path("large"), std::string(2000, 'x'));
    fs::create_directory(folder.Path("folder"));
    ASSERT_EQ(::mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    fs::create_symlink("text", folder.Path("link"));
    struct Case {
        const char* name;
        const char* contents;  // null: "Error reading"
    };
    const Case cases[] = {
        {"text", "[Calculator]\r\nEx1=t:1\r\n"},
        {"link", "[Calculator]\r\nEx1=t:1\r\n"},
        {"empty", ""},
        {"binary", nullptr},
        {"large", nullptr},
        {"folder", nullptr},
        {"pipe", nullptr},
        {"missing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path(c.name).string();
        try {
            EXPECT_EQ(ReadTextFile(path, 1000), c.contents);
        } catch (const Error& e) {
            EXPECT_EQ(c.contents, nullptr);
            EXPECT_EQ(std::string(e.what()), "Error reading " + path);
        }
    }
    EXPECT_THROW(ReadTextFile("/dev/null", 1000), Error);
}

}  // namespace
}  // namespace qc
