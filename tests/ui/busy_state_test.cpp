/*
 * Tests BusyState, which counts nested computations and times them from millisecond stamps the
 * caller passes in. The tests also cover the busy display's time and working label, and the texts
 * used for error and question boxes.
 */
#include <gtest/gtest.h>

#include "ui/D_BusBeeModel.h"
#include "ui/d_msgtext.h"

namespace qc {
namespace {

// Only the outermost Begin returns true, and End returns true only when the nesting falls to 0;
// the elapsed time is 4000-1000 = 3000. A forced End clears all three levels at once.
TEST(BusyState, NestedBeginsEndOnlyAtTheOutermostEndAndForceEndsAll) {
    BusyState busy;
    EXPECT_TRUE(busy.Begin(1000));
    EXPECT_FALSE(busy.Begin(1200));
    EXPECT_FALSE(busy.End(false, 1300));
    EXPECT_TRUE(busy.Running());
    EXPECT_TRUE(busy.End(false, 4000));
    EXPECT_FALSE(busy.Running());
    EXPECT_EQ(busy.LastElapsed(), 3000);
    EXPECT_FALSE(busy.End(false, 5000));  // nothing left to end

    busy.Begin(0);
    busy.Begin(0);
    busy.Begin(0);
    EXPECT_TRUE(busy.End(true, 10));
    EXPECT_EQ(busy.Nesting(), 0);
}

// A poll is due once 100 ms have passed since the last due one: 100 is due, 150 is 50 later and
// not due, and 230 is 130 later and due.
TEST(BusyState, PollRunsMessagesEvery100Milliseconds) {
    BusyState busy;
    busy.Begin(0);
    EXPECT_FALSE(busy.PollDue(99));
    EXPECT_TRUE(busy.PollDue(100));
    EXPECT_FALSE(busy.PollDue(150));
    EXPECT_TRUE(busy.PollDue(230));
}

TEST(BusyState, TheQuestionTimeDoesNotCountAndANewComputationClearsTheInterrupt) {
    BusyState busy;
    busy.Begin(0);
    busy.Discount(5000);  // five seconds spent answering No
    // Discounting 5000 ms gives 7000-0-5000 = 2000.
    EXPECT_EQ(busy.Elapsed(7000), 2000);
    busy.RequestInterrupt();
    EXPECT_TRUE(busy.InterruptRequested());
    busy.End(true, 7000);
    // A new Begin clears the interrupt requested during the last computation.
    busy.Begin(8000);
    EXPECT_FALSE(busy.InterruptRequested());
}

// The time rounds to the nearest second, so 1499 ms shows 00:01 and 1500 ms shows 00:02. The
// working label shows only below 1500 ms, and minutes wrap after 59:59, so 61:05 shows 01:05.
TEST(BusyDisplay, TimeTextAndWorkingLabel) {
    struct Case {
        Millis elapsed;
        const char* time;
        bool working;
    };
    for (const Case& c :
         {Case{0, "00:00", true}, Case{1000, "00:01", true}, Case{1499, "00:01", true},
          Case{1500, "00:02", false}, Case{3000, "00:03", false}, Case{61000, "01:01", false},
          Case{(59 * 60 + 59) * 1000, "59:59", false},
          Case{(61 * 60 + 5) * 1000, "01:05", false}}) {
        const BusyDisplay display = BusyDisplayAt(c.elapsed);
        EXPECT_EQ(display.time, c.time) << c.elapsed;
        EXPECT_EQ(display.working, c.working) << c.elapsed;
    }
}

TEST(MessageText, ErrorTextIsCutTo64CharactersAndAccessViolationsArePleas) {
    const std::string hundred(100, 'x');
    // Texts longer than 64 characters are cut to 64; access-violation messages are replaced by a
    // fixed plea.
    EXPECT_EQ(ErrorBoxText(hundred), std::string(64, 'x'));
    EXPECT_EQ(ErrorBoxText("Division by zero"), "Division by zero");
    EXPECT_EQ(ErrorBoxText("Access violation at address 0"),
              "Impossible! Please send in a problem report.");
}

// Lines split at '|' and at bytes 1 to 8, at most eight lines are kept, and "" still gives one
// empty line.
TEST(MessageText, QuestionLinesSplitAtBarsAndControlCharactersUpToEight) {
    EXPECT_EQ(AlertLines("one|two"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(AlertLines("a\x01"
                         "b\x08"
                         "c"),
              (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(AlertLines("1|2|3|4|5|6|7|8|9").size(), 8u);
    EXPECT_EQ(AlertLines("1|2|3|4|5|6|7|8|9").back(), "8");
    EXPECT_EQ(AlertLines(""), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace qc
