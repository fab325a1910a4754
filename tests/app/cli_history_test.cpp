// The history file of the interactive terminal calculator.
#include "app/cli_history.h"

#include <gtest/gtest.h>

#include "../numeric/temporary_folder.h"
#include "numeric/D_Error.h"

namespace qc::test {
namespace {

class CliHistory : public ::testing::Test {
  protected:
    // Below a folder that does not exist yet.
    std::string File() const { return folder_.Path("quanticore/cli_history").string(); }
    std::string Text() const { return Contents(File()); }

    TemporaryFolder folder_;
};

// A missing file reads as an empty history, and the first append creates the file inside its
// missing folder. In the second append "sin π" repeats the file's last line and ":vars" repeats
// the line before it, so each is stored only once.
TEST_F(CliHistory, SessionsAddTheirLinesToWhatTheFileHasNow) {
    EXPECT_TRUE(ReadHistory(File()).empty());
    AppendHistory(File(), {"A:2", "sin π"});
    AppendHistory(File(), {"sin π", ":vars", ":vars", "A+1"});  // repeats kept once
    EXPECT_EQ(Text(), "A:2\nsin π\n:vars\nA+1\n");
    EXPECT_EQ(ReadHistory(File()), (std::vector<std::string>{"A:2", "sin π", ":vars", "A+1"}));
}

// With kHistoryLimit + 5 lines written, the five oldest, "0" to "4", are dropped, so the kept list
// starts at "5" and ends with the last line written.
TEST_F(CliHistory, KeepsTheLatestLines) {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < kHistoryLimit + 5; ++k)
        lines.push_back(std::to_string(k));
    AppendHistory(File(), lines);
    const std::vector<std::string> kept = ReadHistory(File());
    ASSERT_EQ(kept.size(), kHistoryLimit);
    EXPECT_EQ(kept.front(), "5");
    EXPECT_EQ(kept.back(), lines.back());
}

TEST_F(CliHistory, AFailureLeavesTheFileAsItWas) {
    AppendHistory(File(), {"1+1"});
    // Builds a hook that returns true only at the given step; AppendHistory must then throw Error
    // and leave the earlier contents untouched.
    const auto failAt = [](WriteStep failing) {
        return [failing](WriteStep step, const std::string&) { return step == failing; };
    };
    EXPECT_THROW(AppendHistory(File(), {"2+2"}, failAt(WriteStep::kWrite)), Error);
    EXPECT_THROW(AppendHistory(File(), {"2+2"}, failAt(WriteStep::kReplace)), Error);
    EXPECT_EQ(Text(), "1+1\n");

    // A file that is no history (here binary) is neither read nor replaced.
    Put(File(), std::string("1+1\n\0\x01", 6));
    EXPECT_THROW(ReadHistory(File()), Error);
    EXPECT_THROW(AppendHistory(File(), {"2+2"}), Error);
    EXPECT_EQ(Text().size(), 6u);
}

}  // namespace
}  // namespace qc::test
