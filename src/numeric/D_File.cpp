#include "numeric/D_File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <random>
#include <utility>

#include "numeric/D_Error.h"

namespace qc {
namespace {

namespace fs = std::filesystem;

// Links deeper than this are taken for a loop, as the system does.
constexpr int kMaxLinks = 40;
// Tries at a fresh temporary name before giving up.
constexpr int kMaxNameTries = 100;
constexpr std::size_t kRandomLetters = 6;
// The target's name is shortened in the temporary name so that the whole
// stays within the system's limit of 255 bytes.
constexpr std::size_t kMaxNameInTemporary = 200;
constexpr const char* kTemporaryEnd = ".tmp";

// A descriptor closed when it goes out of scope (unless closed on purpose,
// which is checked).
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Linux releases the descriptor even when close reports an error, so it
    // is never closed twice.
    bool Close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

std::string NameStem(const std::string& realFile) {
    return "." + fs::path(realFile).filename().string().substr(0, kMaxNameInTemporary) + ".";
}

std::string RandomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string letters;
    for (std::size_t i = 0; i < kRandomLetters; ++i)
        letters += kLetters[pick(random)];
    return letters;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Where the real file lies and how a new version is made: the permission
// bits it has now, or none when it does not exist yet.
struct Destination {
    bool exists = false;
    mode_t permissions = 0;
};

Destination Examine(const std::string& realFile, const std::string& target, AtLink atLink) {
    struct stat status {};
    const int found = atLink == AtLink::kFollow ? ::stat(realFile.c_str(), &status)
                                                : ::lstat(realFile.c_str(), &status);
    if (found != 0) {
        if (errno == ENOENT) return {};
        throw Error(WritingFailure(target));
    }
    // A link to be replaced goes like a missing file.
    if (S_ISLNK(status.st_mode)) return {};
    // A folder or a device in its place is never replaced by a file.
    if (!S_ISREG(status.st_mode)) throw Error(WritingFailure(target));
    return {true, status.st_mode & 0777};
}

}  // namespace

std::string WritingFailure(const std::string& path) {
    return "Error writing " + path;
}

std::string RealFile(const std::string& path) {
    fs::path current(path);
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) return current.string();
        const fs::path link = fs::read_symlink(current, error);
        if (error) throw Error(WritingFailure(path));
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    throw Error(WritingFailure(path));
}

bool IsTemporaryNameOf(const std::string& name, const std::string& realFile) {
    const std::string stem = NameStem(realFile);
    const std::size_t end = std::char_traits<char>::length(kTemporaryEnd);
    if (name.size() != stem.size() + kRandomLetters + end) return false;
    if (!name.starts_with(stem) || !name.ends_with(kTemporaryEnd)) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()),
                       name.end() - static_cast<std::ptrdiff_t>(end),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

StagedFile::StagedFile(std::string target, const std::string& content, WriteFault fault,
                       AtLink atLink)
    : target_(std::move(target)), fault_(std::move(fault)) {
    const auto fails = [this](WriteStep step) { return fault_ && fault_(step, temporary_); };
    const auto giveUp = [this] {
        if (!temporary_.empty()) ::unlink(temporary_.c_str());
        throw Error(WritingFailure(target_));
    };
    if (target_.empty()) throw Error(WritingFailure(target_));
    real_ = atLink == AtLink::kFollow ? RealFile(target_) : target_;
    const Destination destination = Examine(real_, target_, atLink);
    const fs::path folder = fs::path(real_).parent_path();

    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < kMaxNameTries; ++attempt) {
        temporary_ = (folder / (NameStem(real_) + RandomLetters() + kTemporaryEnd)).string();
        if (fails(WriteStep::kOpen)) {
            temporary_.clear();
            giveUp();
        }
        // Exclusive and without following links: a name that exists, a link
        // planted there included, is never opened; another name is tried.
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    destination.exists ? destination.permissions : 0666);
        if (fd < 0 && errno != EEXIST) {
            temporary_.clear();
            giveUp();
        }
    }
    if (fd < 0) {
        temporary_.clear();
        giveUp();
    }
    Descriptor file(fd);
    // Creation applied the process's mask; the replaced file's bits are kept
    // as they were.
    if (destination.exists && ::fchmod(fd, destination.permissions) != 0) giveUp();

    if (fails(WriteStep::kWrite)) {
        // Half the data, as far as a full disk would let it go.
        WriteAll(fd, content.data(), content.size() / 2);
        giveUp();
    }
    if (!WriteAll(fd, content.data(), content.size())) giveUp();
    if (fails(WriteStep::kFlush) || ::fsync(fd) != 0) giveUp();
    if (fails(WriteStep::kClose)) giveUp();
    if (!file.Close()) giveUp();
}

StagedFile::~StagedFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)),
      real_(std::move(other.real_)),
      temporary_(std::exchange(other.temporary_, {})),
      fault_(std::move(other.fault_)) {}

void StagedFile::Place() {
    if (temporary_.empty()) throw Error(WritingFailure(target_));
    if ((fault_ && fault_(WriteStep::kReplace, temporary_)) ||
        ::rename(temporary_.c_str(), real_.c_str()) != 0) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        throw Error(WritingFailure(target_));
    }
    temporary_.clear();
    SyncFolderOf(real_);
}

void WriteFileReplacing(const std::string& path, const std::string& content,
                        const WriteFault& fault) {
    StagedFile(path, content, fault).Place();
}

void SyncFolderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    const Descriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.Valid()) ::fsync(descriptor.Get());
}

std::string ReadTextFile(const std::string& path, std::size_t maxBytes) {
    const auto failure = [&path] { return Error("Error reading " + path); };
    // Opening a pipe for reading would wait for a writer; without delay it
    // opens at once and is then refused as no regular file.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.Valid()) throw failure();
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) throw failure();
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) throw failure();
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw failure();
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > maxBytes) throw failure();
    }
    if (text.find('\0') != std::string::npos) throw failure();
    return text;
}

}  // namespace qc
