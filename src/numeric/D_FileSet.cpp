#include "numeric/D_FileSet.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <list>
#include <map>
#include <sstream>
#include <utility>

#include "numeric/D_Error.h"

namespace qc {
namespace {

namespace fs = std::filesystem;

// A save of a whole set takes well under this; a holder that keeps the lock
// longer is taken for stuck.
constexpr std::chrono::seconds kLockWait{10};
constexpr useconds_t kLockRetry = 10000;
// A journal names four files; anything larger is no journal of ours.
constexpr std::size_t kMaxJournalBytes = 1 << 16;
// Stands for a removal in place of a temporary file's name.
constexpr const char* kRemoval = "-";

// The folders this process holds locked, with how many holds each has.
struct HeldFolder {
    std::uint64_t device;
    std::uint64_t inode;
    int fd;
    int holds;
};

std::list<HeldFolder>& HeldFolders() {
    static std::list<HeldFolder> held;
    return held;
}

HeldFolder* FindHeld(std::uint64_t device, std::uint64_t inode) {
    for (HeldFolder& folder : HeldFolders()) {
        if (folder.device == device && folder.inode == inode) return &folder;
    }
    return nullptr;
}

std::string FolderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// A regular file of this process's user: a temporary file this program made.
bool IsOwnFile(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == ::geteuid();
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

// ---- The lock -------------------------------------------------------------------------

FileSet::Hold::~Hold() {
    if (!held_) return;
    HeldFolder* folder = FindHeld(device_, inode_);
    if (folder == nullptr || --folder->holds > 0) return;
    ::close(folder->fd);  // releases the lock
    HeldFolders().remove_if(
        [this](const HeldFolder& f) { return f.device == device_ && f.inode == inode_; });
}

FileSet::Hold::Hold(Hold&& other) noexcept
    : device_(other.device_), inode_(other.inode_), held_(std::exchange(other.held_, false)) {}

FileSet::Hold FileSet::Lock(const std::string& failure) const {
    const int fd = ::open(FolderOf(main_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened (one that may be written but not
    // listed) is used without a lock; writing into a missing one fails later.
    if (fd < 0) return Hold();
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return Hold();
    }
    const auto device = static_cast<std::uint64_t>(status.st_dev);
    const auto inode = static_cast<std::uint64_t>(status.st_ino);
    if (HeldFolder* held = FindHeld(device, inode)) {
        ::close(fd);
        ++held->holds;
        return Hold(device, inode);
    }
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A file system without locks is used without them.
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::close(fd);
            throw Error(failure);
        }
        ::usleep(kLockRetry);
    }
    HeldFolders().push_back({device, inode, fd, 1});
    return Hold(device, inode);
}

// ---- The set ----------------------------------------------------------------------------

FileSet::FileSet(std::string main, std::vector<std::string> others) : main_(std::move(main)) {
    names_.push_back(fs::path(main_).filename().string());
    for (const std::string& other : others)
        names_.push_back(fs::path(other).filename().string());
}

std::string FileSet::JournalPath() const {
    return (fs::path(main_).parent_path() / ("." + names_.front() + ".journal")).string();
}

bool FileSet::IsMember(const std::string& name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

std::string FileSet::PathOf(const std::string& name) const {
    return (fs::path(main_).parent_path() / name).string();
}

FileSet::Hold FileSet::Open() const {
    Hold hold = Lock("Error reading " + main_);
    CompleteJournal();
    RemoveUnfinished();
    return hold;
}

void FileSet::Replace(const std::vector<Change>& changes, const WriteFault& fault) const {
    const Hold hold = Lock(WritingFailure(main_));
    CompleteJournal();
    RemoveUnfinished();

    // The main file is written first, so that a folder that takes no files
    // is reported under its name, and placed last.
    std::vector<const Change*> ordered;
    for (const Change& change : changes) {
        const std::string name = fs::path(change.path).filename().string();
        if (!IsMember(name) || name.find_first_of("\r\n") != std::string::npos)
            throw Error(WritingFailure(change.path));
        // A folder in a member's place could never be removed.
        if (!change.contents && IsFolder(change.path)) throw Error(WritingFailure(change.path));
        ordered.insert(name == names_.front() ? ordered.begin() : ordered.end(), &change);
    }

    std::vector<StagedFile> staged;
    std::vector<std::pair<std::string, std::string>> steps;  // name, temporary file or removal
    for (const Change* change : ordered) {
        const std::string name = fs::path(change->path).filename().string();
        if (change->contents) {
            staged.emplace_back(PathOf(name), *change->contents, fault);
            steps.emplace_back(name, fs::path(staged.back().Temporary()).filename().string());
        } else {
            steps.emplace_back(name, kRemoval);
        }
    }
    if (!steps.empty() && steps.front().first == names_.front())
        std::rotate(steps.begin(), steps.begin() + 1, steps.end());
    std::string journal;
    for (const auto& [name, step] : steps)
        journal += name + '\n' + step + '\n';
    // A link planted where the journal goes is replaced, never followed.
    try {
        StagedFile(JournalPath(), journal, fault, AtLink::kReplace).Place();
    } catch (const Error&) {
        throw Error(WritingFailure(main_));
    }
    // From here on the journal stands for the new set.
    for (StagedFile& file : staged)
        file.Release();
    CompleteJournal(fault);
}

void FileSet::CompleteJournal(const WriteFault& fault) const {
    const std::string journalPath = JournalPath();
    // Only a journal this user wrote is followed.
    if (!IsOwnFile(journalPath)) return;
    std::string text;
    try {
        text = ReadTextFile(journalPath, kMaxJournalBytes);
    } catch (const Error&) {
        throw Error(WritingFailure(main_));
    }
    std::istringstream lines(text);
    std::string name;
    std::string temporary;
    std::map<std::string, std::string> renamedIn;  // a file placed, by folder
    while (std::getline(lines, name) && std::getline(lines, temporary)) {
        // Only the set's own members are touched, only with temporary files
        // this program made for them.
        if (!IsMember(name)) continue;
        const std::string path = PathOf(name);
        if (temporary == kRemoval) {
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw Error(WritingFailure(path));
            continue;
        }
        const std::string real = RealFile(path);
        if (temporary.find('/') != std::string::npos || !IsTemporaryNameOf(temporary, real))
            continue;
        const fs::path staged = fs::path(real).parent_path() / temporary;
        // Gone: it was placed before the interruption.
        if (!IsOwnFile(staged)) continue;
        if ((fault && fault(WriteStep::kReplace, staged.string())) ||
            ::rename(staged.c_str(), real.c_str()) != 0)
            throw Error(WritingFailure(path));
        renamedIn.emplace(fs::path(real).parent_path().string(), real);
    }
    // The journal goes only once the set it names is there for good.
    for (const auto& [folder, file] : renamedIn)
        SyncFolderOf(file);
    ::unlink(journalPath.c_str());
}

void FileSet::RemoveUnfinished() const {
    std::vector<std::string> reals;
    for (const std::string& name : names_) {
        try {
            reals.push_back(RealFile(PathOf(name)));
        } catch (const Error&) {
            // A loop of links: nothing of it was written.
        }
    }
    reals.push_back(JournalPath());
    for (const std::string& real : reals) {
        const fs::path folder = fs::path(real).parent_path();
        std::error_code error;
        for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
             !error && entry != end; entry.increment(error)) {
            const fs::path found = entry->path();
            if (IsTemporaryNameOf(found.filename().string(), real) && IsOwnFile(found))
                ::unlink(found.c_str());
        }
    }
}

}  // namespace qc
