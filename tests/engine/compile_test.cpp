// Text insertion, the syntax check with its messages and cursor, and the
// precedence that the tree building gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_fixture.h"

namespace qc::test {
namespace {

class Compiler : public EngineTest {};

TEST_F(Compiler, InsertTextSpacing) {
    const struct {
        const char* text;
        int cursor;
        const char* inserted;
        const char* result;
        int newCursor;
    } cases[] = {
        {"sin", 3, "2", "sin 2", 5},  // lower-case letter before a digit
        {"sin", 3, "X", "sin X", 5},  // ... or a letter
        {"sin", 3, "(", "sin(", 4},   // ... but not before other characters
        {"2", 1, "3", "23", 2},       // one digit joins the number
        {"2", 1, "sin", "2 sin", 5},  // longer text after a digit is set apart
        {"sin", 0, "2", "2 sin", 2},  // a digit before a letter at the cursor
        {"AB", 1, "x", "Ax B", 3},    // a lower-case letter before a letter
        {"A9", 1, "x", "Ax 9", 3},    // ... or a digit
        {"A+B", 1, "2", "A2+B", 2},  {"", 0, "cos", "cos", 3},
    };
    // After an insertion the cursor sits after the inserted text plus any blank that was added.
    // For example, "2" after "sin" gives "sin 2" with the cursor at 5. The state is always Edited.
    for (const auto& c : cases) {
        Expression line;
        line.LoadText(c.text, c.cursor);
        line.InsertText(c.inserted);
        EXPECT_EQ(line.Text(), c.result) << c.text << " + " << c.inserted;
        EXPECT_EQ(line.Cursor(), c.newCursor) << c.text << " + " << c.inserted;
        EXPECT_EQ(line.GetState(), Expression::State::Edited);
    }
}

TEST_F(Compiler, InsertTextRefusesTooLongLines) {
    Expression line;
    // 318 characters plus "23" would make 320, so the insertion is refused and the text and cursor
    // stay unchanged. One character more gives 319, the longest line accepted.
    const std::string text(318, '1');
    line.LoadText(text, 5);
    EXPECT_THROW(line.InsertText("23"), Error);
    EXPECT_EQ(line.Text(), text);
    EXPECT_EQ(line.Cursor(), 5);
    line.InsertText("2");
    EXPECT_EQ(line.Text().size(), 319u);
}

TEST_F(Compiler, SyntaxErrorsPlaceTheCursorOnTheToken) {
    const struct {
        const char* typed;
        const char* message;
        int cursor;
    } cases[] = {
        {"", "Empty expression line", 0},
        {"sin(X)^2", "Illegal sequence", 6},
        {"sin(X)\xB2", "Illegal sequence", 6},
        {"-(2)^2", "Illegal sequence", 4},
        {"sin(X)A", "Illegal sequence", 6},
        {"max(1,2,3)", "Too many arguments", 7},
        {"(2,3)", "Too many arguments", 2},
        {"A,B", "Too many arguments", 1},
        {"max(1)", "Not enough arguments", 5},
        {"hrs(1,2)", "Not enough arguments", 7},
        {"2+", "Incomplete expression", 2},
        {"sin", "Incomplete expression", 3},
        {"ifz(1,2,", "Incomplete expression", 8},
        {"(2", "Missing parenthesis", 2},
        {"((2)", "Missing parenthesis", 4},
        {"2)", "Unexpected parenthesis", 1},
        {"2*-3", "Illegal sequence", 2},
        {"2^-1", "Illegal sequence", 2},
        {"^2", "Illegal sequence", 0},
        {"2 3", "Illegal sequence", 2},
        {"30\xB0"
         "2",
         "Illegal sequence", 4},
        {"30\xB0 A", "Illegal sequence", 4},
        {"max 1", "Illegal sequence", 4},
        {"2\xB7"
         "3",
         "Illegal sequence", 2},
        {"()", "Illegal sequence", 1},
        {"sin -1", "Illegal sequence", 3},
        {"--2", "Illegal sequence", 1},
        {"\xB2", "Illegal sequence", 0},
    };
    // Compile loads the text with the cursor at the end, and a syntax error moves the cursor to
    // the start of the offending token. In "max(1,2,3)", 7 is the second comma. "sin(X)^2" fails
    // while "(sin(X))^2" is accepted in AcceptedForms.
    for (const auto& c : cases) {
        const Outcome out = Compile(c.typed);
        EXPECT_EQ(out.error, c.message) << c.typed << ": " << out;
        EXPECT_EQ(out.cursor, c.cursor) << c.typed << ": " << out;
    }
}

TEST_F(Compiler, SyntaxErrorCarriesTheTokenPosition) {
    Expression line;
    line.LoadText("(2", 0);
    try {
        line.Compile();
        FAIL();
    } catch (const Syntax_Error& e) {
        EXPECT_EQ(e.Position(), 3);  // token count + 1
    }
    // A failed check leaves the line Tokenized, not Checked, so a later Compile tokenizes and
    // checks it again.
    EXPECT_EQ(line.GetState(), Expression::State::Tokenized);
}

TEST_F(Compiler, AcceptedForms) {
    for (const char* text :
         {"(sin(X))^2", "(A+B)^2", "(A+B)(C)", "sin 30", "u#3", "-2", "+2", "2\xB2\xB3!",
          "max(1,min(2,3))", "ifz(0,1,2)", "sin(X)+1", "-(2)", "30\xB0+1",
          "12\xB0"
          "30'\xD7"
          "2"}) {
        // Compile runs a second time only to print the outcome when the first one fails.
        EXPECT_TRUE(Compile(text).ok) << text << ": " << Compile(text);
    }
}

TEST_F(Compiler, Precedence) {
    vars_.Set(Code("A"), 3);
    const struct {
        const char* text;
        Real value;
    } cases[] = {
        {"2+3*4", 14},  {"(2+3)*4", 20},     {"2^3^2", 512},   {"-2^2", -4},   {"8-3-2", 3},
        {"-2+3", 1},    {"2A^2", 18},        {"12/3/2", 2},    {"2*3^2", 18},  {"2^3\xB2", 512},
        {"-A\xB2", -9}, {"A\xB2\xB3", 729},  {"3-(2)", 1},     {"2(3+4)", 14}, {"(1+2)(3+4)", 21},
        {"(2+1)^2", 9}, {"ifp(1,2,3)+1", 3}, {"2^(-1)", 0.5L}, {"1-(2-3)", 2}, {"6/2A", 1},
    };
    // With A = 3, the results pin down precedence. "2^3^2" = 512 groups the power from the right.
    // "8-3-2" = 3 groups subtraction from the left. "-2^2" = -4 puts the sign below the power.
    // "2A^2" = 18 applies the power before the implicit product. "6/2A" = 1 makes the implicit
    // product bind tighter than "/".
    for (const auto& c : cases) {
        const Outcome out = Run(c.text);
        EXPECT_TRUE(out.ok) << c.text << ": " << out;
        EXPECT_EQ(out.value, c.value) << c.text;
    }
    // A function takes the priority-3 chain on its right.
    EXPECT_EQ(Run("sin 2 + 3").value, std::sin(2.0L) + 3);
    EXPECT_EQ(Run("sin 2^2").value, std::sin(4.0L));
    // The operator in this line ends the function's argument, giving sin(2)×3. The implicit
    // product in "sin 2A" stays inside the argument, giving sin 6 with A = 3.
    EXPECT_EQ(Run("sin 2\xD7"
                  "3")
                  .value,
              std::sin(2.0L) * 3);
    EXPECT_EQ(Run("sin 2A").value, std::sin(6.0L));
}

TEST_F(Compiler, StatesAndRecompilation) {
    Expression line;
    EXPECT_EQ(line.GetState(), Expression::State::Tokenized);
    line.LoadText("1+2", 0);
    EXPECT_EQ(line.GetState(), Expression::State::Edited);
    line.Tokenize();
    EXPECT_EQ(line.GetState(), Expression::State::Tokenized);
    line.CheckSyntax();
    EXPECT_EQ(line.GetState(), Expression::State::Checked);
    line.BuildTree();
    EXPECT_EQ(line.GetState(), Expression::State::Built);
    line.Merge();
    // Merge returns the line to Edited with its text unchanged.
    EXPECT_EQ(line.GetState(), Expression::State::Edited);
    EXPECT_EQ(line.Text(), "1+2");
    EXPECT_EQ(line.RawText(), "1+2");
    // Clear yields an empty line whose state and output variable tk::kT match those of a new
    // Expression.
    line.Clear();
    EXPECT_EQ(line.Text(), "");
    EXPECT_EQ(line.OutputVariable(), tk::kT);
    EXPECT_EQ(line.GetState(), Expression::State::Tokenized);
}

TEST_F(Compiler, TreeLinksAndUsedSet) {
    Expression line;
    // The literal is split so that the hex escape does not take in the C, which is a hex digit.
    line.LoadText(
        "A+B\xD7"
        "C",
        0);
    line.Compile();
    const CompiledBlock& b = line.Block();
    // The five tokens occupy nodes 1..5, and the end node sits at Count() + 1 = 6. Its child is
    // the "+", whose children are A at 1 and the operator at 4. The used set holds exactly A, B
    // and C.
    ASSERT_EQ(b.Count(), 5);
    const Node& end = b.NodeAt(6);
    EXPECT_EQ(end.code, tk::kEnd);
    EXPECT_EQ(end.child[0], 2);  // the "+"
    EXPECT_EQ(b.NodeAt(2).child[0], 1);
    EXPECT_EQ(b.NodeAt(2).child[1], 4);  // the "x"
    EXPECT_EQ(b.NodeAt(4).parent, 2);
    EXPECT_TRUE(b.UsedSet().test(static_cast<std::size_t>(Code("A"))));
    EXPECT_TRUE(b.UsedSet().test(static_cast<std::size_t>(Code("C"))));
    EXPECT_EQ(b.UsedSet().count(), 3u);

    line.LoadText(
        "(1+2)\xD7"
        "3",
        0);
    line.Compile();
    EXPECT_EQ(line.Block().NodeAt(3).priority, 6);  // "+" inside one parenthesis
}

}  // namespace
}  // namespace qc::test
