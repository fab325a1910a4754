// The signals that end a desktop session (SIGTERM at logout or shutdown,
// SIGHUP when the terminal goes) turned into a Qt signal on the event loop,
// so that the program saves its work and closes as at exit rather than dying.
//
// The handler only writes the signal's number to a pipe; a socket notifier
// on the pipe's other end reports it when the event loop next runs, so
// nothing unsafe happens inside the handler. A signal that arrives before
// Watch (while the program starts) waits in the pipe.
#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace qc {

class TerminationSignals : public QObject {
    Q_OBJECT
  public:
    // Takes over SIGTERM and SIGHUP for its life; only one may exist.
    explicit TerminationSignals(QObject* parent = nullptr);
    // Reports the signals from now on, those already received first.
    void Watch();
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

  signals:
    // On the event loop, once per signal received.
    void terminationRequested(int signal);

  private:
    void Receive();

    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace qc
