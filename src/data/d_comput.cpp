#include "data/d_comput.h"

#include <algorithm>
#include <vector>

namespace qc {
namespace {

struct ComputationState {
    int depth = 0;
    std::uint64_t epoch = 0;
    std::vector<ComputationObserver*> observers;
};

ComputationState& State() {
    static ComputationState state;
    return state;
}

}  // namespace

void BeginComputation() {
    ComputationState& state = State();
    ++state.depth;
    ++state.epoch;
    // By index: an observer may remove itself while being told.
    for (std::size_t i = 0; i < state.observers.size(); ++i)
        state.observers[i]->ComputationBegun(state.depth);
}

void EndComputation(bool force) {
    ComputationState& state = State();
    ++state.epoch;
    if (state.depth == 0) return;
    state.depth = force ? 0 : state.depth - 1;
    for (std::size_t i = 0; i < state.observers.size(); ++i)
        state.observers[i]->ComputationEnded(state.depth);
}

int ComputationDepth() {
    return State().depth;
}

std::uint64_t ComputationEpoch() {
    return State().epoch;
}

void AddComputationObserver(ComputationObserver& observer) {
    auto& observers = State().observers;
    if (std::find(observers.begin(), observers.end(), &observer) == observers.end()) {
        observers.push_back(&observer);
    }
}

void RemoveComputationObserver(ComputationObserver& observer) {
    std::erase(State().observers, &observer);
}

ComputationBracket::~ComputationBracket() {
    // An observer failing while the computation ends must not escape a
    // destructor; the depth has been lowered before observers are told.
    try {
        EndComputation();
    } catch (...) {
    }
}

}  // namespace qc
