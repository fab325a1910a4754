/*
 * Implements the busy bookkeeping without windows: a nesting counter whose outermost Begin and
 * last End mark the timed span, a throttle for event polling, and the formatting of elapsed
 * milliseconds for display.
 */
#include "ui/D_BusBeeModel.h"

namespace qc {

bool BusyState::Begin(Millis now) {
    ++nesting_;
    if (nesting_ > 1) return false;
    start_ = now;
    lastPoll_ = now;
    interrupt_ = false;
    return true;
}

bool BusyState::End(bool force, Millis now) {
    if (nesting_ == 0) return false;
    nesting_ = force ? 0 : nesting_ - 1;
    if (nesting_ > 0) return false;
    lastElapsed_ = Elapsed(now);
    return true;
}

bool BusyState::PollDue(Millis now) {
    if (now - lastPoll_ < kBusyPollInterval) return false;
    lastPoll_ = now;
    return true;
}

BusyDisplay BusyDisplayAt(Millis elapsed) {
    // Rounds to the nearest second: 3725400 ms gives 3725 s, shown as 02:05 (62 minutes mod 60);
    // 1499 ms gives 00:01 with Working shown.
    const Millis seconds = elapsed < 0 ? 0 : (elapsed + 500) / 1000;
    const Millis minutes = (seconds / 60) % 60;
    const Millis secs = seconds % 60;
    std::string time;
    time += static_cast<char>('0' + minutes / 10);
    time += static_cast<char>('0' + minutes % 10);
    time += ':';
    time += static_cast<char>('0' + secs / 10);
    time += static_cast<char>('0' + secs % 10);
    return {time, seconds < 2};
}

}  // namespace qc
