#include "ui/Qc_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

namespace qc {
namespace {

constexpr std::string_view kActivate = "activate\n";
// How long either side waits for the other: a peer that connects and says
// nothing never holds the window up for longer.
constexpr int kWaitMilliseconds = 500;
// Starts racing the running instance's end; any more means something else
// keeps replacing the file.
constexpr int kLockAttempts = 8;

std::optional<sockaddr_un> SocketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

int UnixSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

bool WaitFor(int descriptor, short events) {
    pollfd watched{descriptor, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, kWaitMilliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Reads what a peer sends until it closes, at most a few bytes.
std::string Message(int connection) {
    std::string received;
    char chunk[32];
    while (received.size() < kActivate.size() && WaitFor(connection, POLLIN)) {
        const ssize_t count = ::read(connection, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        received.append(chunk, static_cast<std::size_t>(count));
    }
    return received;
}

}  // namespace

InstanceLock::InstanceLock(const std::string& folder, const std::string& key)
    : lockPath_(folder + "/" + key + ".lock"), socketPath_(folder + "/" + key + ".socket") {
    role_ = TakeLock();
    if (role_ != Role::kFirst) return;
    // Holding the lock, any socket there is a dead instance's.
    ::unlink(socketPath_.c_str());
    const std::optional<sockaddr_un> address = SocketAddress(socketPath_);
    if (!address) return;
    listener_ = UnixSocket();
    if (listener_ < 0) return;
    const auto* generic = reinterpret_cast<const sockaddr*>(&*address);
    if (::bind(listener_, generic, sizeof *address) != 0 || ::listen(listener_, 4) != 0 ||
        ::fcntl(listener_, F_SETFL, O_NONBLOCK) != 0) {
        ::close(listener_);
        listener_ = -1;
    }
}

InstanceLock::Role InstanceLock::TakeLock() {
    // The running instance removes the lock file as it ends. A start that
    // opened the file just before may then lock the removed file: the lock
    // only counts while the name still leads to the locked file.
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const int file = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file < 0) return Role::kUnchecked;
        if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(file);
            return held ? Role::kSecond : Role::kUnchecked;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(file, &locked) == 0 && ::stat(lockPath_.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            lockFile_ = file;
            return Role::kFirst;
        }
        ::close(file);
    }
    return Role::kUnchecked;
}

InstanceLock::~InstanceLock() {
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(socketPath_.c_str());
    }
    if (lockFile_ >= 0) {
        // Removed while still locked, so no start can take the old file for
        // a free one.
        ::unlink(lockPath_.c_str());
        ::close(lockFile_);
    }
}

bool InstanceLock::TakeActivationRequests() const {
    bool asked = false;
    while (listener_ >= 0) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) break;
        asked |= Message(connection).find("activate") != std::string::npos;
        ::close(connection);
    }
    return asked;
}

bool InstanceLock::AskRunningInstance() const {
    const std::optional<sockaddr_un> address = SocketAddress(socketPath_);
    if (!address) return false;
    const int connection = UnixSocket();
    if (connection < 0) return false;
    const auto* generic = reinterpret_cast<const sockaddr*>(&*address);
    const bool sent = ::connect(connection, generic, sizeof *address) == 0 &&
                      ::send(connection, kActivate.data(), kActivate.size(), MSG_NOSIGNAL) ==
                          static_cast<ssize_t>(kActivate.size());
    ::close(connection);
    return sent;
}

}  // namespace qc
