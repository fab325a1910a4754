// The token table and the tokenizer: canonical text, spacing, implicit
// multiplication, constants and the errors with the cursor they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Qc_token.h"
#include "engine_fixture.h"
#include "numeric/D_String.h"

namespace qc::test {
namespace {

// Checks display names of token codes, some reached only by raw number, the reverse lookup by
// name, and the argument class and priority entries of the table.
TEST(TokenTable, NamesClassesAndLookup) {
    // Both kParamT and kT display as t, so display names are not unique per code.
    EXPECT_EQ(DisplayName(tk::kParamT), "t");
    EXPECT_EQ(DisplayName(tk::kT), "t");
    EXPECT_EQ(DisplayName(tk::kVarA), "A");
    EXPECT_EQ(DisplayName(tk::kVarZ), "Z");
    EXPECT_EQ(DisplayName(tk::kNn), "nn");
    EXPECT_EQ(DisplayName(tk::kCv), "cv");
    EXPECT_EQ(DisplayName(tk::kA9), "a9");
    EXPECT_EQ(DisplayName(tk::kNh), "nh");
    EXPECT_EQ(DisplayName(tk::kV9), "v9");
    EXPECT_EQ(DisplayName(tk::kSpl), "spl");
    EXPECT_EQ(DisplayName(tk::kIastu), "iastu");
    EXPECT_EQ(DisplayName(tk::kMod), "mod");
    EXPECT_EQ(DisplayName(tk::kFbet), "fbet");
    // Raw numeric codes fix the table's layout, so inserting or reordering entries breaks these
    // checks.
    EXPECT_EQ(DisplayName(110), "pgam");
    EXPECT_EQ(DisplayName(120), "qpoi");
    EXPECT_EQ(DisplayName(130), "ippoi");
    EXPECT_EQ(DisplayName(140), "iqstu");

    EXPECT_EQ(CodeOfName("sin"), tk::kSin);
    EXPECT_EQ(CodeOfName("+"), tk::kAdd);  // not the sign
    EXPECT_EQ(CodeOfName("t"), tk::kT);
    // A lowercase variable letter does not resolve here, though the tokenizer turns a typed x into
    // X, so that case folding happens outside CodeOfName.
    EXPECT_EQ(CodeOfName("x"), 0);
    EXPECT_EQ(CodeOfName(""), 0);

    // These classes match the argument counts seen in other tests: bet takes two, ifz three and
    // sqr one.
    EXPECT_EQ(ArgClass(tk::kBet), 2);
    EXPECT_EQ(ArgClass(tk::kHrs), 3);
    EXPECT_EQ(ArgClass(tk::kIfz), 3);
    EXPECT_EQ(ArgClass(tk::kIastu), 2);
    EXPECT_EQ(ArgClass(tk::kSqr), 1);
    // Power binds tighter than division, and division tighter than subtraction, which is how 2+3*4
    // evaluates to 14 rather than 20.
    EXPECT_EQ(TokenEntry(tk::kPow).priority, 3);
    EXPECT_EQ(TokenEntry(tk::kDiv).priority, 2);
    EXPECT_EQ(TokenEntry(tk::kSub).priority, 1);
}

// Token_Error puts the token's display name where the message has @.
TEST(TokenTable, TokenErrorNamesTheToken) {
    EXPECT_STREQ(Token_Error("Variable @ not set", tk::kVarA).what(), "Variable A not set");
    EXPECT_STREQ(Token_Error("Arithmetic error in \"@\"", tk::kDiv).what(),
                 "Arithmetic error in \"/\"");
    EXPECT_STREQ(Token_Error("Illegal value in @", tk::kParamT).what(), "Illegal value in t");
}

// Each mode change is followed by InitTokenTable so the names are rebuilt for that mode, and the
// test ends by switching back because the table outlives this test.
TEST(TokenTable, CharacterNamesFollowFarEastMode) {
    EXPECT_EQ(DisplayName(tk::kMul), "\xD7");
    EXPECT_EQ(DisplayName(tk::kImplicitMul), "\xB7");
    EXPECT_EQ(DisplayName(tk::kSquare), "\xB2");
    EXPECT_EQ(DisplayName(tk::kCube), "\xB3");
    EXPECT_EQ(DisplayName(tk::kPi), "\xB6");
    EXPECT_EQ(DisplayName(tk::kE), "\xE9");
    SetFarEastMode(true);
    InitTokenTable();
    EXPECT_EQ(DisplayName(tk::kMul), "]");
    EXPECT_EQ(DisplayName(tk::kImplicitMul), ";");
    EXPECT_EQ(DisplayName(tk::kSquare), "[");
    EXPECT_EQ(DisplayName(tk::kCube), "{");
    EXPECT_EQ(DisplayName(tk::kPi), "\\");
    EXPECT_EQ(DisplayName(tk::kE), "$");
    SetFarEastMode(false);
    InitTokenTable();
    EXPECT_EQ(DisplayName(tk::kMul), "\xD7");
}

// Tokenizer tests use EngineTest unchanged; its Compile returns an Outcome with ok, text, error
// and cursor.
class Tokenizer : public EngineTest {};

// Each typed line is compiled and its regenerated text compared: spacing is dropped except where
// it keeps tokens apart, numbers are normalised (12345 becomes 1.2345E4, 0.5 becomes .5), and an
// implied product is marked only between adjacent operands that need one.
TEST_F(Tokenizer, CanonicalText) {
    const struct {
        const char* typed;
        const char* canonical;
    } cases[] = {
        {"2*3",
         "2\xD7"
         "3"},
        {"2 x", "2X"},
        {"sinx", "sin X"},
        {"pi", "PI"},
        {"12345", "1.2345E4"},
        {"0.5", ".5"},
        {"-0.5", "-.5"},
        {"1e5", "1E5"},
        {"  2 +\t3 ", "2+3"},
        {"sqrt", "sqr t"},
        {"x1A",
         "x1\xB7"
         "A"},
        {"2sin 1", "2\xB7sin 1"},
        {"2(3)", "2(3)"},
        {"(2)(3)", "(2)(3)"},
        {"A(B)", "A(B)"},
        {"t1t2", "t1\xB7t2"},
        {"nn(2)", "nn\xB7(2)"},
        // An angle constant takes no implied product, so a typed one stays.
        {"2\xB0\xB7t", "2\xB0\xB7t"},
        {"2'\xB7(3)", "2'\xB7(3)"},
        {"2\xE9", "2\xE9"},
        {"2\xB6", "2\xB6"},
        {"max( 1 , 2 )", "max(1,2)"},
        {"x#3+u#2", "x#3+u#2"},
        {"ran 5", "ran 5"},
        {"5!", "5!"},
        {"2\xB2+2\xB3", "2\xB2+2\xB3"},
        {"?", "?"},
        {"2 3", "2 3"},
        {"y1 2", "y1 2"},
        {"sin(X)A", "sin(X)A"},
        {"abs-2", "abs-2"},
        {"ifz(A,B,C)", "ifz(A,B,C)"},
        {"30\xB0", "30\xB0"},
        {"1.5'", "1.5'"},
        {"90\"", "90\""},
        {"12\xB0"
         "30'15\"",
         "12\xB0"
         "30'15\""},
        {"12\xB0"
         "30'",
         "12\xB0"
         "30'"},
        {"0.000001", "1E-6"},
    };
    // Streaming the whole Outcome on failure shows the error and cursor too, not only the text.
    for (const auto& c : cases) {
        const Outcome out = Compile(c.typed);
        EXPECT_EQ(out.text, c.canonical) << c.typed << ": " << out;
    }
}

// The helper compiles a line and reads node 1 of the compiled block, which for these
// single-constant lines holds the constant's stored value.
TEST_F(Tokenizer, NumbersAndAngleConstants) {
    const auto value = [&](const std::string& text, int node = 1) {
        Expression line;
        line.LoadText(text, 0);
        line.Compile();
        return line.Block().NodeAt(node).value;
    };
    EXPECT_EQ(value("1e5"), 100000);
    EXPECT_EQ(value("1E5"), 100000);
    EXPECT_EQ(value("2E+3"), 2000);
    EXPECT_EQ(value(".25"), 0.25L);
    const Real kPi = 0xC.90FDAA22168C235p-2L;
    // By default angle constants are stored in radians: 30 degrees becomes 30·π/180, about 0.5236.
    EXPECT_NEAR(value("30\xB0"), 30 * kPi / 180, 1e-18L);
    EXPECT_NEAR(value("12\xB0"
                      "30'15\""),
                (12 + 30 / 60.0L + 15 / 3600.0L) * kPi / 180, 1e-18L);
    // In degree mode the same text is stored in degrees, with minutes and seconds as fractions: 12
    // + 30/60 + 15/3600 = 12.5041666…
    SetDegreeMode(true);
    EXPECT_EQ(value("30\xB0"), 30);
    EXPECT_NEAR(value("12\xB0"
                      "30'15\""),
                12.504166666666666667L, 1e-17L);
    // A lone minutes or seconds constant converts too: 30 minutes is 0.5 and 36 seconds is 36/3600
    // = 0.01.
    EXPECT_NEAR(value("30'"), 0.5L, 1e-19L);
    EXPECT_NEAR(value("36\""), 0.01L, 1e-19L);
    // Canonical text of angle constants is in degrees whatever the mode.
    EXPECT_EQ(Compile("12\xB0"
                      "30'15\"")
                  .text,
              "12\xB0"
              "30'15\"");
    // Back in radian mode the canonical text is still written in degrees.
    SetDegreeMode(false);
    EXPECT_EQ(Compile("30\xB0").text, "30\xB0");
}

// A failed compile keeps the typed text, with a space added before a bad number that follows an
// operator, and the cursor indexes that returned text: in 2+ 1.2.3 the bad number begins at index
// 3.
TEST_F(Tokenizer, ErrorsKeepTextAndMarkTheFailingToken) {
    // The text is -1 followed by 80 pairs of +1, giving 2 + 160 = 162 tokens; the cursor 160 lands
    // on the + of the last pair, the first token past the accepted 160.
    const std::string longSum = [] {
        std::string s = "-1";
        for (int i = 1; i < 81; ++i)
            s += "+1";  // 162 tokens
        return s;
    }();
    // Only 56 tokens are produced here, so this case hits a limit on text length rather than on
    // tokens; the cursor 319 points at the + just after that 1.
    const std::string longNames = [] {
        std::string s;
        for (int i = 0; i < 53; ++i)
            s += "asinh ";
        return s + "1+1";  // "1" ends at 319 characters
    }();
    const struct {
        std::string typed;
        const char* message;
        std::string text;
        int cursor;
    } cases[] = {
        {"1E5E3", "Wrong number format", "1E5E3", 0},
        {"1.2.3", "Wrong number format", "1.2.3", 0},
        {"2+1.2.3", "Wrong number format", "2+ 1.2.3", 3},
        {"2+1E5.3", "Wrong number format", "2+ 1E5.3", 3},
        {".", "Wrong number format", ".", 0},
        {"2E", "Illegal symbol", "2E", 1},
        {"2 $", "Illegal symbol", "2$", 1},
        {"sin o", "Illegal symbol", "sino", 3},
        {"2+\xE0", "Illegal symbol", "2+\xE0", 2},
        {"12.5\xB0"
         "30'",
         "Illegal angular constant",
         "12.5\xB0"
         "30'",
         0},
        {"A+1E999", "Constant out of range", "A+ 1E999", 3},
        {"1E5000", "Illegal constant", "1E5000", 0},
        {"1+600000\xB0"
         "1'",
         "Wrong angular constant",
         "1+ 600000\xB0"
         "1'",
         3},
        {longSum, "Expression too long", longSum, 160},
        {longNames, "Expression too long", longNames, 319},
    };
    // Message, text and cursor are all compared, so a change to any one of them shows up.
    for (const auto& c : cases) {
        const Outcome out = Compile(c.typed);
        EXPECT_FALSE(out.ok) << c.typed;
        EXPECT_EQ(out.error, c.message) << c.typed;
        EXPECT_EQ(out.text, c.text) << c.typed;
        EXPECT_EQ(out.cursor, c.cursor) << c.typed;
    }
}

// Exactly 160 tokens still compile, so that limit is inclusive, and 52 names (312 characters) plus
// 1+1 fit as well.
TEST_F(Tokenizer, LimitsAcceptWhatFits) {
    std::string s = "-1";
    for (int i = 1; i < 80; ++i)
        s += "+1";  // exactly 160 tokens
    Expression line;
    line.LoadText(s, 0);
    line.Compile();
    EXPECT_EQ(line.TokenCount(), 160);

    std::string names;
    for (int i = 0; i < 52; ++i)
        names += "asinh ";
    EXPECT_TRUE(Compile(names + "1+1").ok);
}

// A failed compile rewrites the text into its spaced form and leaves the line Edited; a second
// attempt fails the same way without adding another space.
TEST_F(Tokenizer, FailedLineReadsAgainUnchanged) {
    Expression line;
    line.LoadText("2+1.2.3", 7);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(line.Compile(), Error);
        EXPECT_EQ(line.Text(), "2+ 1.2.3");
        EXPECT_EQ(line.GetState(), Expression::State::Edited);
    }
}

// Results are captured while the far east mode is on and checked only after it is restored, so a
// failed expectation cannot leave the global mode switched on for later tests; the backtick reads
// as the degree mark, so 12`30' is 12.5.
TEST_F(Tokenizer, FarEastSubstitutes) {
    SetFarEastMode(true);
    InitTokenTable();
    const Outcome product = Compile("2*3");
    const Outcome implicit = Compile("x1A");
    const Outcome square = Compile("2[+\\+$");
    SetDegreeMode(true);
    Expression angle;
    angle.LoadText("12`30'", 0);
    angle.Compile();
    SetFarEastMode(false);
    InitTokenTable();
    EXPECT_EQ(product.text, "2]3");
    EXPECT_EQ(implicit.text, "x1;A");
    EXPECT_TRUE(square.ok) << square;
    EXPECT_EQ(angle.Text(), "12`30'");
    EXPECT_NEAR(angle.Block().NodeAt(1).value, 12.5L, 1e-18L);
}

}  // namespace
}  // namespace qc::test
