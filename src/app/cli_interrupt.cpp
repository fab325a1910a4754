#include "app/cli_interrupt.h"

#include <signal.h>

#include "numeric/D_Error.h"

namespace qc::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;
volatile std::sig_atomic_t terminationSignal = 0;

extern "C" void OnSignal(int signal) {
    if (terminationSignal != 0) {
        // The request to end was not heard: end now, without saving.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    if (signal == SIGINT && interrupted == 0) {
        interrupted = 1;
        return;
    }
    terminationSignal = signal;
}

}  // namespace

void InstallInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read at the prompt returns
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool InterruptRequested() {
    return interrupted != 0 || terminationSignal != 0;
}

void PollInterrupt() {
    if (InterruptRequested()) throw Abort();
}

void ForgetInterrupt() {
    interrupted = 0;
}

int TerminationSignal() {
    return terminationSignal;
}

}  // namespace qc::cli
