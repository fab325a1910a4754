#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/Qc_exitsave.h"

namespace qc {
namespace {

// Saves that succeed or fail in turn, and the user's answers in turn.
struct Closing {
    std::vector<bool> saves;  // the usual save, attempt by attempt
    std::vector<FailedSaveChoice> answers;
    std::vector<bool> elsewhere;  // saves elsewhere, attempt by attempt
    bool closes;
    int savesTried;
    int questions;
};

TEST(SaveBeforeClosing, ClosesOnlyOnceSavedOrWhenTheUserGivesUpTheWork) {
    using enum FailedSaveChoice;
    const Closing cases[] = {
        {{true}, {}, {}, true, 1, 0},
        {{false}, {kStayOpen}, {}, false, 1, 1},
        {{false}, {kQuitWithoutSaving}, {}, true, 1, 1},
        {{false, false, true}, {kTryAgain, kTryAgain}, {}, true, 3, 2},
        {{false, false}, {kTryAgain, kStayOpen}, {}, false, 2, 2},
        {{false}, {kSaveElsewhere}, {true}, true, 1, 1},
        // A dialog cancelled or a failed save elsewhere asks again.
        {{false}, {kSaveElsewhere, kSaveElsewhere, kStayOpen}, {false, false}, false, 1, 3},
        {{false, true}, {kSaveElsewhere, kTryAgain}, {false}, true, 2, 2},
    };
    for (const Closing& c : cases) {
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        std::size_t saves = 0, questions = 0, elsewhere = 0;
        ClosingSave closing;
        closing.save = [&] { return c.saves.at(saves++); };
        closing.ask = [&] { return c.answers.at(questions++); };
        closing.saveElsewhere = [&] { return c.elsewhere.at(elsewhere++); };
        EXPECT_EQ(SaveBeforeClosing(closing), c.closes);
        EXPECT_EQ(saves, static_cast<std::size_t>(c.savesTried));
        EXPECT_EQ(questions, static_cast<std::size_t>(c.questions));
        EXPECT_EQ(elsewhere, c.elsewhere.size());
    }
}

}  // namespace
}  // namespace qc
