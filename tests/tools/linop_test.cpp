#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mathlib/D_LinAlg.h"
#include "numeric/D_Error.h"
#include "tool_fakes.h"
#include "tools/Qc_LinOpModel.h"

namespace qc {
namespace {

using testing::FakeVariables;
using testing::Letter;

constexpr LinOp kOperators[] = {LinOp::kDet, LinOp::kTrn, LinOp::kInv,   LinOp::kAdd,   LinOp::kSub,
                                LinOp::kMul, LinOp::kDot, LinOp::kCross, LinOp::kDivide};

class LinOpLine : public ::testing::Test {
  protected:
    LinOpLine() : model_(objects_, variables_) {}

    // Plays space-separated events: a b c u v w are the objects, capital
    // letters and "t" variable picks, "det" "trn" "inv" + - * . x / the
    // operators, "<" backspace and "!" Clear.
    void Play(const std::string& events) {
        static const std::map<std::string, LinOp> kOperatorNames{
            {"det", LinOp::kDet}, {"trn", LinOp::kTrn}, {"inv", LinOp::kInv},
            {"+", LinOp::kAdd},   {"-", LinOp::kSub},   {"*", LinOp::kMul},
            {".", LinOp::kDot},   {"x", LinOp::kCross}, {"/", LinOp::kDivide}};
        std::istringstream in(events);
        std::string e;
        while (in >> e) {
            if (const auto op = kOperatorNames.find(e); op != kOperatorNames.end())
                model_.ClickOperator(op->second);
            else if (e == "<")
                model_.Backspace();
            else if (e == "!")
                model_.ClearLine();
            else if (e == "t" || (e[0] >= 'A' && e[0] <= 'Z'))
                model_.ChooseVariable(Letter(e[0]));
            else
                model_.ClickObject(static_cast<int>(std::string("abcuvw").find(e[0])) + 1);
        }
    }

    // The enabled buttons: objects a..w, V for Variables, the nine operators
    // as "dti+-*.x/", "=" and "<" for backspace; "_" marks a disabled one.
    std::string Buttons() const {
        std::string s;
        for (int object = 1; object <= 6; ++object)
            s += model_.ObjectEnabled(object) ? LinObjectLetter(object) : '_';
        s += model_.VariablesEnabled() ? 'V' : '_';
        s += ' ';
        const std::string names = "dti+-*.x/";
        for (int k = 0; k < 9; ++k)
            s += model_.OperatorEnabled(kOperators[k]) ? names[k] : '_';
        s += ' ';
        s += model_.EqualsEnabled() ? '=' : '_';
        s += model_.BackspaceEnabled() ? '<' : '_';
        return s;
    }

    void SetIdentity(LinAlgObjects::MatrixName m) {
        Matrix& a = objects_.GetMatrix(m);
        a.Clear();
        for (int i = 1; i <= a.Size(); ++i)
            a(i, i) = 1;
    }
    Vector& Vec(LinAlgObjects::VectorName v) { return objects_.GetVector(v); }
    Matrix& Mat(LinAlgObjects::MatrixName m) { return objects_.GetMatrix(m); }

    LinAlgObjects objects_;
    FakeVariables variables_;
    LinOpModel model_;
};

TEST_F(LinOpLine, OnlyButtonsThatContinueToAValidOperationAreEnabled) {
    variables_.Set(Letter('A'), 2);
    const struct {
        const char* events;
        const char* buttons;
    } cases[] = {
        // Empty line: any operand; det, trn, inv may come first.
        {"", "abcuvwV dti______ __"},
        // A matrix: copied to a matrix, or any operation that takes it first.
        {"a", "abc____ dti+-*__/ =<"},
        // A vector: copied to a vector, or an operation on a vector first.
        {"u", "___uvw_ ___+-*.x_ =<"},
        // A scalar: copy, +, - and * only.
        {"A", "______V ___+-*___ =<"},
        {"det", "abc____ _________ _<"},
        // det a gives a scalar: only a variable can take the result.
        {"det a", "______V _________ =<"},
        // u * anything: a matrix, a vector or a scalar may follow.
        {"u *", "abcuvwV _________ _<"},
        // u * v is an outer product: a matrix result.
        {"u * v", "abc____ _________ =<"},
        {"a /", "___uvw_ _________ _<"},
        {"a + ", "abc____ _________ _<"},
        {"u .", "___uvw_ _________ _<"},
        // A complete line: a new operand starts a new line.
        {"a + b c", "abcuvwV _________ =<"},
        {"a + b c <", "abc____ _________ =<"},
    };
    for (const auto& c : cases) {
        model_.ClearLine();
        Play(c.events);
        EXPECT_EQ(Buttons(), c.buttons) << "after \"" << c.events << "\"";
    }
}

TEST_F(LinOpLine, VariablesNeedADefinedVariableOnlyAsAnOperand) {
    EXPECT_EQ(Buttons(), "abcuvw_ dti______ __");
    Play("det a");
    ASSERT_TRUE(model_.VariablesEnabled());
    EXPECT_TRUE(model_.VariablePickIsResult());
    EXPECT_TRUE(model_.VariableItemEnabled(Letter('Q')));

    Play("!");
    variables_.Set(Letter('B'), 1);
    ASSERT_TRUE(model_.VariablesEnabled());
    EXPECT_FALSE(model_.VariablePickIsResult());
    EXPECT_TRUE(model_.VariableItemEnabled(Letter('B')));
    EXPECT_TRUE(model_.VariableItemChecked(Letter('B')));
    EXPECT_FALSE(model_.VariableItemEnabled(Letter('Q')));
    model_.ChooseVariable(Letter('Q'));
    EXPECT_TRUE(model_.LineEmpty());
}

TEST_F(LinOpLine, LineText) {
    variables_.Set(Letter('A'), 1);
    const std::string dot(1, '\xB7'), cross(1, '\xD7'), divide(1, '\xF7');
    const struct {
        const char* events;
        std::string text;
    } cases[] = {
        {"a + b c", "a + b = c"},
        {"det a A", "det a = A"},
        {"a det", "det a"},
        {"a c", "a = c"},
        {"u . v t", "u " + dot + " v = t"},
        {"u x v w", "u " + cross + " v = w"},
        {"a / u w", "a " + divide + " u = w"},
        {"A * u v", "A * u = v"},
        {"a -", "a - "},
        // Backspace: result, second operand, sign, first operand; a unary
        // operator's operand goes before its sign.
        {"a + b c <", "a + b"},
        {"a + b c < <", "a + "},
        {"a + b c < < <", "a"},
        {"a + b c < < < <", ""},
        {"det a A <", "det a"},
        {"det a A < <", "det "},
        {"det a A < < <", ""},
        // An object on a complete line starts a new one.
        {"a + b c u", "u"},
    };
    for (const auto& c : cases) {
        model_.ClearLine();
        Play(c.events);
        EXPECT_EQ(model_.LineText(), c.text) << "after \"" << c.events << "\"";
    }
}

TEST_F(LinOpLine, ComputesIntoTheTarget) {
    SetIdentity(LinAlgObjects::kA);
    Play("det a");
    ASSERT_EQ(model_.TargetKind(), LinKind::kScalar);
    model_.ComputeInto(LinOperand::Scalar(Letter('A')));
    EXPECT_EQ(variables_.Get(Letter('A')), 1);
    EXPECT_EQ(model_.LineText(), "det a = A");
    EXPECT_TRUE(model_.Flashing());

    Vec(LinAlgObjects::kU) = Vector::FromArray(std::vector<Real>{1, 2, 3});
    Vec(LinAlgObjects::kV) = Vector::FromArray(std::vector<Real>{4, 5, 6});
    Play("u * v");
    ASSERT_EQ(model_.TargetKind(), LinKind::kMatrix);
    EXPECT_TRUE(model_.TargetObjectEnabled(3));
    EXPECT_FALSE(model_.TargetObjectEnabled(6));
    model_.ComputeInto(LinOperand::Object(3));
    EXPECT_EQ(Mat(LinAlgObjects::kC), Outer(Vec(LinAlgObjects::kU), Vec(LinAlgObjects::kV)));
    EXPECT_EQ(Mat(LinAlgObjects::kC)(3, 1), 12);

    Play("u . v");
    model_.ComputeInto(LinOperand::Scalar(Letter('B')));
    EXPECT_EQ(variables_.Get(Letter('B')), 32);

    // Scalars from the variables: B * a scales the matrix.
    Play("B * a");
    model_.ComputeInto(LinOperand::Object(2));
    EXPECT_EQ(Mat(LinAlgObjects::kB)(2, 2), 32);
    EXPECT_EQ(Mat(LinAlgObjects::kB)(1, 2), 0);

    Play("A - B");
    model_.ComputeInto(LinOperand::Scalar(kVariableT));
    EXPECT_EQ(variables_.Get(kVariableT), -31);

    // a ÷ u solves a x = u.
    Mat(LinAlgObjects::kA)(1, 1) = 2;
    Play("a / u");
    model_.ComputeInto(LinOperand::Object(6));
    EXPECT_EQ(Vec(LinAlgObjects::kW), Vector::FromArray(std::vector<Real>{0.5L, 2, 3}));
}

TEST_F(LinOpLine, ErrorsLeaveTheTargetUnchanged) {
    const Vector w = Vector::FromArray(std::vector<Real>{7, 8, 9});
    // a has a zero row.
    Mat(LinAlgObjects::kA)(1, 1) = 1;
    Mat(LinAlgObjects::kA)(2, 2) = 1;
    Vec(LinAlgObjects::kU) = Vector::FromArray(std::vector<Real>{1, 1, 1});
    Vec(LinAlgObjects::kW) = w;
    Play("a / u");
    try {
        model_.ComputeInto(LinOperand::Object(6));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Singular matrix");
    }
    EXPECT_EQ(Vec(LinAlgObjects::kW), w);
    EXPECT_EQ(model_.LineText(), "a \xF7 u = w");
    EXPECT_FALSE(model_.Flashing());

    // A scalar operand that lost its value since it was chosen.
    variables_.Set(Letter('A'), 1);
    variables_.Set(Letter('C'), 5);
    Play("A + A");
    variables_.Forget(Letter('A'));
    EXPECT_THROW(
        try { model_.ComputeInto(LinOperand::Scalar(Letter('C'))); } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Variable A not set");
            throw;
        },
        Error);
    EXPECT_EQ(variables_.Get(Letter('C')), 5);

    // Finite operands whose result overflows.
    variables_.Set(Letter('A'), 1e4000L);
    Play("A * A");
    EXPECT_THROW(model_.ComputeInto(LinOperand::Scalar(Letter('C'))), Error);
    EXPECT_EQ(variables_.Get(Letter('C')), 5);
}

TEST_F(LinOpLine, CrossProductNeedsSizeThree) {
    model_.SetSize(4);
    Vec(LinAlgObjects::kW)(1) = 3;
    Play("u x v");
    try {
        model_.ComputeInto(LinOperand::Object(6));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Size not 3 in cross-product");
    }
    EXPECT_EQ(Vec(LinAlgObjects::kW)(1), 3);

    model_.SetSize(3);
    Vec(LinAlgObjects::kU)(1) = 1;
    Vec(LinAlgObjects::kV)(2) = 1;
    Play("u x v");
    model_.ComputeInto(LinOperand::Object(6));
    EXPECT_EQ(Vec(LinAlgObjects::kW), Vector::FromArray(std::vector<Real>{0, 0, 1}));
}

TEST_F(LinOpLine, SizeChangeClearsObjectsAndLine) {
    Mat(LinAlgObjects::kB)(2, 3) = 4;
    Vec(LinAlgObjects::kV)(1) = 5;
    Play("a + b");
    model_.SetSize(5);
    EXPECT_EQ(model_.Size(), 5);
    EXPECT_EQ(model_.SizeCaption(), "&Size: 5");
    EXPECT_TRUE(model_.LineEmpty());
    EXPECT_EQ(Mat(LinAlgObjects::kB), Matrix(5));
    EXPECT_EQ(Vec(LinAlgObjects::kV), Vector(5));
    model_.SetSize(17);
    EXPECT_EQ(model_.Size(), 5);
}

TEST_F(LinOpLine, KeysActAsButtons) {
    EXPECT_EQ(model_.Character('a'), LinOpAction::kNone);
    EXPECT_EQ(model_.Character('/'), LinOpAction::kNone);
    EXPECT_EQ(model_.Character('='), LinOpAction::kNone);  // the operands are not complete
    EXPECT_EQ(model_.Character('a'), LinOpAction::kNone);  // a matrix cannot follow ÷
    EXPECT_EQ(model_.Character('u'), LinOpAction::kNone);
    EXPECT_EQ(model_.LineText(), "a \xF7 u");
    EXPECT_EQ(model_.Character('='), LinOpAction::kOpenTargetMenu);
    EXPECT_EQ(model_.TargetKind(), LinKind::kVector);
    EXPECT_EQ(model_.Character('q'), LinOpAction::kPass);

    EXPECT_EQ(model_.Key(LinOpKey::kBackspace), LinOpAction::kNone);
    EXPECT_EQ(model_.LineText(), "a \xF7 ");
    // Escape clears a line, and closes the window once it is empty.
    EXPECT_EQ(model_.Key(LinOpKey::kEscape), LinOpAction::kNone);
    EXPECT_TRUE(model_.LineEmpty());
    EXPECT_EQ(model_.Key(LinOpKey::kEscape), LinOpAction::kClose);
    EXPECT_EQ(model_.Key(LinOpKey::kEnter), LinOpAction::kClose);
    EXPECT_EQ(model_.Key(LinOpKey::kF1), LinOpAction::kHelp);
}

TEST_F(LinOpLine, FlashEndsWithTheTimerOrAChange) {
    Play("a");
    model_.ComputeInto(LinOperand::Object(2));
    ASSERT_TRUE(model_.Flashing());
    model_.FlashEnded();
    EXPECT_FALSE(model_.Flashing());
    model_.ComputeInto(LinOperand::Object(3));
    ASSERT_TRUE(model_.Flashing());
    Play("<");
    EXPECT_FALSE(model_.Flashing());
}

TEST_F(LinOpLine, FilesCarryTheObjectsAndALoadStartsANewLine) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "qc_linop_model_files.qli").string();
    model_.SetSize(4);
    Vec(LinAlgObjects::kU)(4) = 9;
    model_.Save(path);

    model_.SetSize(2);
    Play("a + b");
    model_.Load(path);
    EXPECT_TRUE(model_.LineEmpty());
    EXPECT_EQ(model_.Size(), 4);
    EXPECT_EQ(Vec(LinAlgObjects::kU)(4), 9);

    // A failed load changes neither the objects nor the line.
    Play("a + b");
    std::filesystem::remove(path);
    EXPECT_THROW(model_.Load(path), Error);
    EXPECT_EQ(model_.LineText(), "a + b");
    EXPECT_EQ(Vec(LinAlgObjects::kU)(4), 9);
}

}  // namespace
}  // namespace qc
