/*
 * Turns SIGTERM and SIGHUP into a Qt signal through a self-pipe. The handler writes the signal
 * number to one end of a socket pair. A notifier on the other end, enabled by Watch, reads every
 * waiting byte on the event loop and emits terminationRequested. The pipe ends and the previous
 * handlers live in file-scope variables shared with the handler, so only one object may exist. The
 * destructor puts the old handlers back before closing both ends.
 */
#include "ui/qc_signals_qt.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>

namespace qc {
namespace {

constexpr std::array<int, 2> kSignals = {SIGTERM, SIGHUP};

// The pipe's ends: the handler writes, the notifier reads. -1 while no
// watcher exists.
int writeEnd = -1;
int readEnd = -1;

std::array<struct sigaction, kSignals.size()> previous{};

extern "C" void OnTerminationSignal(int signal) {
    // errno is saved and restored, so the interrupted code never sees the error of this write.
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds a request; losing this one changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    int ends[2];
    // When the pair cannot be made, no handler is installed and Watch does nothing.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) return;
    writeEnd = ends[0];
    readEnd = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    notifier_->setEnabled(false);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::Receive);

    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls that the signal interrupts resume.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    notifier_.reset();
    ::close(writeEnd);
    ::close(readEnd);
    writeEnd = readEnd = -1;
}

void TerminationSignals::Watch() {
    if (notifier_) notifier_->setEnabled(true);
}

void TerminationSignals::Receive() {
    unsigned char number = 0;
    // Because the end is non-blocking, the loop stops once the pipe is empty, so every signal
    // queued before Watch is emitted in turn.
    while (::read(readEnd, &number, 1) == 1)
        emit terminationRequested(number);
}

}  // namespace qc
