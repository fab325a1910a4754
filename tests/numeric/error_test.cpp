/*
 * Checks that ReplaceFirstPlaceholder substitutes only the first @, that Arg_Error keeps its
 * unfilled placeholder and is caught as Error, and that Syntax_Error keeps its message and
 * position.
 */
#include <gtest/gtest.h>

#include "numeric/D_Error.h"

namespace qc {
namespace {

TEST(ReplaceFirstPlaceholder, ReplacesOnlyTheFirst) {
    EXPECT_EQ(ReplaceFirstPlaceholder("Variable @ not set", "A"), "Variable A not set");
    EXPECT_EQ(ReplaceFirstPlaceholder("@ and @", "x"), "x and @");
    EXPECT_EQ(ReplaceFirstPlaceholder("no placeholder", "x"), "no placeholder");
    // An empty replacement deletes the @.
    EXPECT_EQ(ReplaceFirstPlaceholder("@", ""), "");
}

TEST(ErrorFamily, ArgErrorKeepsPlaceholderAndIsAnError) {
    try {
        throw Arg_Error();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Illegal argument in \"@\"");
    }
}

TEST(ErrorFamily, SyntaxErrorCarriesPosition) {
    const Syntax_Error e("Missing parenthesis", 3);
    EXPECT_EQ(e.Position(), 3);
    EXPECT_STREQ(e.what(), "Missing parenthesis");
}

}  // namespace
}  // namespace qc
