// Ctrl+C and termination signals in the terminal calculator.
//
// A Ctrl+C abandons the computation that runs (its poll raises the silent
// Abort, as the busy window's interruption does) and the session goes on
// with the next line. SIGTERM, SIGHUP or a second Ctrl+C before the next
// line asks the program to end: the running computation is abandoned too,
// and the program saves its status file and exits. Should a computation not
// reach its poll, a further signal ends the program at once.
#pragma once

#include <csignal>

namespace qc::cli {

// Installs the handlers. Reads waiting for input are not restarted, so that
// a signal at the prompt is seen at once.
void InstallInterruptHandlers();

// The poll of long computations: raises Abort after a signal.
void PollInterrupt();

// Whether a Ctrl+C or a request to end came since the line began.
bool InterruptRequested();

// A new line begins: a Ctrl+C that came before it is forgotten.
void ForgetInterrupt();

// The signal that asked the program to end, or 0.
int TerminationSignal();

}  // namespace qc::cli
