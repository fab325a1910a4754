// Tab completion of the interactive terminal calculator.
#include "app/cli_complete.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Qc_token.h"
#include "engine/qc_vars.h"

namespace qc {
namespace {

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

TEST(CliComplete, CompletesTheWordBeforeTheCursor) {
    const std::vector<std::string> directives = {"def", "deg", "help", "kill"};
    const std::vector<std::string> names = {"sin", "sinh", "sqr", "kub", "x#", "x1", "A", "kub"};
    struct Case {
        const char* before;
        const char* insert;
        const char* candidates;
    };
    const Case cases[] = {
        {"si", "n", "sin sinh"},  {"2*k", "ub", "kub"},  // a name after an operator, listed once
        {"2k", "ub", "kub"},       // a number before the name is not part of it
        {"sin(x", "", "x# x1"},    // nothing in common beyond what was typed
        {":de", "", "def deg"},    // directive names
        {":k", "ill ", "kill"},    // a single directive gets its blank
        {":kill k", "ub", "kub"},  // the arguments complete names
        {"zz", "", ""},
    };
    for (const Case& c : cases) {
        const Completion completion = Complete(c.before, directives, names);
        EXPECT_EQ(completion.insert, c.insert) << c.before;
        EXPECT_EQ(Joined(completion.candidates), c.candidates) << c.before;
    }
}

TEST(CliComplete, EngineNamesFollowTheCalculatorsState) {
    InitTokenTable();
    CTVars vars;
    CalcState calc(vars);
    const auto has = [&calc](const std::string& name) {
        const std::vector<std::string> names = EngineNames(calc);
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_TRUE(has("sin"));
    EXPECT_TRUE(has("x#"));
    EXPECT_TRUE(has("t1"));  // parameters are always there
    EXPECT_FALSE(has("A"));
    EXPECT_FALSE(has("kub"));

    vars.Set(tk::kVarA, 2);
    calc.NameUserFunction(1, "kub", "");
    calc.CurrentLine().LoadText("t^3+1", 5);
    calc.DefineUserFunction(1);
    EXPECT_TRUE(has("A"));
    EXPECT_TRUE(has("kub"));

    calc.KillUserFunction(1);
    EXPECT_FALSE(has("kub"));
}

}  // namespace
}  // namespace qc
