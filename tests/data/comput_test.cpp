/*
 * Checks computation brackets: the nesting depth, the begin and end notices sent to registered
 * observers, the epoch counter, and the return to depth zero after an exception or a forced end.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "data/d_comput.h"

namespace qc {
namespace {

class RecordingObserver final : public ComputationObserver {
  public:
    // Registering here and removing in the destructor limits the notices to the observer's
    // lifetime.
    RecordingObserver() { AddComputationObserver(*this); }
    ~RecordingObserver() override { RemoveComputationObserver(*this); }
    void ComputationBegun(int depth) override { log += "b" + std::to_string(depth) + " "; }
    void ComputationEnded(int depth) override { log += "e" + std::to_string(depth) + " "; }
    std::string log;
};

TEST(ComputationBracket, NestsAndTellsObservers) {
    RecordingObserver observer;
    const auto epoch = ComputationEpoch();
    {
        ComputationBracket outer;
        {
            ComputationBracket inner;
            EXPECT_EQ(ComputationDepth(), 2);
        }
        EXPECT_TRUE(InComputation());
    }
    EXPECT_FALSE(InComputation());
    // Each notice carries the depth after the change, so the ends report 1 and then 0.
    EXPECT_EQ(observer.log, "b1 b2 e1 e0 ");
    // Two begins and two ends are four changes of depth, and the epoch advances by four.
    EXPECT_EQ(ComputationEpoch(), epoch + 4);
}

TEST(ComputationBracket, EndsWhenUnwindingAndWhenForced) {
    RecordingObserver observer;
    try {
        ComputationBracket computation;
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ComputationDepth(), 0);

    BeginComputation();
    BeginComputation();
    BeginComputation();
    // Three levels drop at once, and the log records a single e0.
    EndComputation(true);  // the error window closes the busy state
    EXPECT_EQ(ComputationDepth(), 0);
    // An extra end at depth zero leaves the depth at zero and adds nothing to the log.
    EndComputation();  // a bracket ending after the forced end
    EXPECT_EQ(ComputationDepth(), 0);
    EXPECT_EQ(observer.log, "b1 e0 b1 b2 b3 e0 ");
}

}  // namespace
}  // namespace qc
