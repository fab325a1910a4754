// The computation bracket: BeginComputation and EndComputation enclose every
// command that computes for a while. Brackets nest; the process-wide depth
// counts the open ones. Windows that react to it (the busy window, the data
// editor) register an observer; caches that may only live inside one
// computation compare the epoch, which moves at every begin and end.
#pragma once

#include <cstdint>

namespace qc {

class ComputationObserver {
  public:
    virtual ~ComputationObserver() = default;
    // After the depth went up; depth 1 is the outermost computation.
    virtual void ComputationBegun(int /*depth*/) {}
    // After the depth went down; depth 0 means nothing runs any more.
    virtual void ComputationEnded(int /*depth*/) {}
};

void BeginComputation();
// Ends one computation, or every open one when forced (an error window
// closing the busy state). Without an open computation only the epoch moves.
void EndComputation(bool force = false);

int ComputationDepth();
inline bool InComputation() {
    return ComputationDepth() > 0;
}
// Changes at every begin and end.
std::uint64_t ComputationEpoch();

// Observers are told in the order they were added; an observer added twice
// is told once. Remove an observer before it is destroyed.
void AddComputationObserver(ComputationObserver& observer);
void RemoveComputationObserver(ComputationObserver& observer);

// Begins on construction and ends on destruction, also when unwinding.
class ComputationBracket {
  public:
    ComputationBracket() { BeginComputation(); }
    ~ComputationBracket();
    ComputationBracket(const ComputationBracket&) = delete;
    ComputationBracket& operator=(const ComputationBracket&) = delete;
};

}  // namespace qc
