// The busy state of long computations, without windows: nesting of begun
// computations, the elapsed time shown by the busy window, the 100 ms poll
// and the interrupt request. Times are milliseconds of a monotonic clock
// supplied by the caller.
#pragma once

#include <cstdint>
#include <string>

namespace qc {

using Millis = std::int64_t;

inline constexpr Millis kBusyPollInterval = 100;

class BusyState {
  public:
    // Counts a computation; the outermost one takes the start time and
    // clears the interrupt request. Returns true for the outermost.
    bool Begin(Millis now);
    // Ends one computation, or all of them when forced. Returns true when
    // the last one ended; its duration becomes the last elapsed time.
    bool End(bool force, Millis now);

    bool Running() const { return nesting_ > 0; }
    int Nesting() const { return nesting_; }

    // True when window messages should run now: 100 ms or more since the
    // last time it answered true (or since the begin).
    bool PollDue(Millis now);

    void RequestInterrupt() { interrupt_ = true; }
    bool InterruptRequested() const { return interrupt_; }

    // Time spent outside the computation's account (the interruption
    // question) moves the start forward.
    void Discount(Millis duration) { start_ += duration; }

    Millis Elapsed(Millis now) const { return now - start_; }
    Millis LastElapsed() const { return lastElapsed_; }

  private:
    int nesting_ = 0;
    Millis start_ = 0;
    Millis lastPoll_ = 0;
    Millis lastElapsed_ = 0;
    bool interrupt_ = false;
};

// What the busy window shows for an elapsed time: "MM:SS" of the time
// rounded to whole seconds (minutes counted modulo 60), and "Working..."
// only during the first second shown.
struct BusyDisplay {
    std::string time;
    bool working;
};
BusyDisplay BusyDisplayAt(Millis elapsed);

}  // namespace qc
