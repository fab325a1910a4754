// One running calculator per user. The running instance holds an flock on
// KEY.lock in the user's private runtime folder and listens on the Unix
// socket KEY.socket there; a second start finds the lock held, connects to
// the socket to ask the running one to come to the front, and ends. The
// kernel drops the lock of a process that dies, so a crash leaves nothing
// that blocks the next start.
#pragma once

#include <string>

namespace qc {

class InstanceLock {
  public:
    enum class Role {
        kFirst,      // this process is the running instance
        kSecond,     // another process is; this one should end
        kUnchecked,  // the lock could not be made: run without the check
    };

    InstanceLock(const std::string& folder, const std::string& key);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Role GetRole() const { return role_; }

    // The first instance's listening socket (non-blocking), or -1.
    int ListeningSocket() const { return listener_; }
    // The first instance: takes the connections waiting on the socket and
    // tells whether one of them asked for the window.
    bool TakeActivationRequests() const;

    // A second start: asks the running instance to come to the front; false
    // when it cannot be reached.
    bool AskRunningInstance() const;

  private:
    Role TakeLock();

    std::string lockPath_;
    std::string socketPath_;
    int lockFile_ = -1;
    int listener_ = -1;
    Role role_ = Role::kUnchecked;
};

}  // namespace qc
