// A long computation started by a window: the busy window runs (the active
// window is disabled, the poll may interrupt) and the data layer's
// computation bracket is open (the spline cache is kept), from construction
// to destruction, also when an error unwinds.
#pragma once

#include "data/d_comput.h"
#include "ui/D_BusBee.h"

namespace qc {

class WindowComputation {
  public:
    // nearLine: the control the busy window covers, or null to centre it.
    explicit WindowComputation(TBusyBee& busy, QWidget* nearLine = nullptr) : busy_(busy) {
        busy_.BeginComputation(nearLine);
        BeginComputation();
    }
    ~WindowComputation() {
        EndComputation();
        // Nothing when an interruption or the error window has ended it.
        busy_.EndComputation(false);
    }
    WindowComputation(const WindowComputation&) = delete;
    WindowComputation& operator=(const WindowComputation&) = delete;

  private:
    TBusyBee& busy_;
};

}  // namespace qc
