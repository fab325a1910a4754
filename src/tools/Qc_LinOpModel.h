// The operation line of the linear algebra window, without the widgets: the
// operation being composed from object, operator, backspace and "=" events,
// which buttons may continue it, its text ("a + b = c", "det a = A"), and the
// computation into the target with the linear algebra library and the
// calculator's scalar variables. Also the common size of the six objects.
//
// The window forwards clicks and keys here and then shows LineText(), the
// enabled states and Flashing().
#pragma once

#include <cstdint>
#include <string>

#include "mathlib/D_LinAlg.h"
#include "tools/Qc_ToolLinks.h"

namespace qc {

// What an operand slot holds.
enum class LinKind : std::uint8_t { kEmpty = 0, kMatrix = 1, kVector = 2, kScalar = 3 };

// Objects by number: matrices a, b, c are 1..3, vectors u, v, w are 4..6.
inline constexpr int kLinFirstObject = 1;
inline constexpr int kLinLastObject = 6;
LinKind LinObjectKind(int object);
// "a", "b", "c", "u", "v", "w".
char LinObjectLetter(int object);

// One operand slot: its kind, the variable code of a scalar and the number of
// a matrix or vector.
struct LinOperand {
    LinKind kind = LinKind::kEmpty;
    std::uint8_t variable = 0;
    std::uint8_t object = 0;

    static LinOperand Object(int object);
    static LinOperand Scalar(int variableCode);
    bool Empty() const { return kind == LinKind::kEmpty; }
    friend bool operator==(const LinOperand&, const LinOperand&) = default;
};

// Operation codes; kNone copies the first operand.
enum class LinOp : std::uint8_t {
    kNone = 0,
    kDet = 1,
    kTrn = 2,
    kInv = 3,
    kAdd = 4,
    kSub = 5,
    kMul = 6,
    kDot = 7,
    kCross = 8,
    kDivide = 9,
};
inline constexpr int kLinOpCount = 10;

// "det", "trn", "inv" come before their operand; the others are binary.
bool IsUnaryLinOp(LinOp op);
bool IsBinaryLinOp(LinOp op);
// The sign shown on the line ("" for kNone).
std::string LinOpSign(LinOp op);

struct LinOperation {
    LinOperand first;
    LinOperand second;
    LinOperand result;
    LinOp op = LinOp::kNone;
    friend bool operator==(const LinOperation&, const LinOperation&) = default;
};

// What the window does after a key.
enum class LinOpAction {
    kPass,            // not the model's key
    kNone,            // handled
    kClose,           // close the window
    kOpenTargetMenu,  // "=": show the target menu of TargetKind()
    kHelp,            // open the help topic
};

enum class LinOpKey { kBackspace, kEnter, kEscape, kF1 };

class LinOpModel {
  public:
    static constexpr const char* kTitle = "Linear Algebra";
    static constexpr const char* kHelpTopic = "Linear_Algebra";
    static constexpr int kMinSize = 2;
    static constexpr int kMaxSize = 16;

    LinOpModel(LinAlgObjects& objects, ScalarVariables& variables);

    const LinOperation& Operation() const { return line_; }
    std::string LineText() const;

    // ---- Which buttons can continue the line --------------------------------
    bool ObjectEnabled(int object) const;
    // The "Variables" button: a scalar fits the next place and, as an operand,
    // some variable holds a value.
    bool VariablesEnabled() const;
    bool OperatorEnabled(LinOp op) const;
    bool BackspaceEnabled() const { return !LineEmpty(); }
    bool ClearEnabled() const { return !LineEmpty(); }
    // The operands are complete, so the result kind is known.
    bool EqualsEnabled() const { return TargetKind() != LinKind::kEmpty; }

    // ---- Composing ------------------------------------------------------------
    // Events of disabled buttons are ignored.
    void ClickObject(int object);
    // The variable menu opened by "Variables": whether the pick becomes the
    // result (any variable may be chosen) or an operand (only variables
    // holding a value).
    bool VariablePickIsResult() const;
    bool VariableItemEnabled(int code) const;
    bool VariableItemChecked(int code) const { return variables_.IsDefined(code); }
    void ChooseVariable(int code);
    void ClickOperator(LinOp op);
    void Backspace();
    void ClearLine();
    bool LineEmpty() const { return line_ == LinOperation{}; }

    // ---- Computing ----------------------------------------------------------
    // The kind of the result the operands give; kEmpty while they are
    // incomplete or do not fit an operation.
    LinKind TargetKind() const;
    // The target menu after "=": objects 1..6 and the variable menu.
    bool TargetObjectEnabled(int object) const;
    // As a scalar target any variable may be chosen.
    bool TargetVariableEnabled(int code) const {
        return TargetKind() == LinKind::kScalar && IsScalarVariable(code);
    }
    // Stores target as the result and computes. Raises Error ("Singular
    // matrix", "Size not 3 in cross-product", ...) and leaves the target as
    // it was.
    void ComputeInto(const LinOperand& target);
    // Green after a successful computation until the window's timer ends it
    // or the line changes.
    bool Flashing() const { return flashing_; }
    void FlashEnded() { flashing_ = false; }

    // ---- Size -------------------------------------------------------------------
    int Size() const { return objects_.Size(); }
    // "&Size: " and N, or n.
    std::string SizeCaption() const { return SizeCaption(Size()); }
    static std::string SizeCaption(int n);
    // Clears all six objects to zeros at size n (2..16) and clears the line.
    void SetSize(int n);
    // "Clear all": zeros at the default size and an empty line.
    void Reset() { SetSize(LinAlgObjects::kDefaultSize); }

    // ---- Files --------------------------------------------------------------------
    // Loads a ".qli" file and clears the line; a failure raises its Error
    // and keeps the objects.
    void Load(const std::string& path);
    // Saves the objects to a ".qli" file; raises Error when it cannot.
    void Save(const std::string& path) const;

    // ---- Keys -----------------------------------------------------------------------
    LinOpAction Key(LinOpKey key);
    // "*", "+", "-", "." (dot product), "/" (linear system), "=" and the
    // letters a, b, c, u, v, w act as their buttons.
    LinOpAction Character(char c);

  private:
    void Place(const LinOperand& operand);
    void Changed() { flashing_ = false; }

    LinAlgObjects& objects_;
    ScalarVariables& variables_;
    LinOperation line_;
    bool flashing_ = false;
};

// Whether an operation line can still be completed to one the tool computes.
bool LinLineCompletable(const LinOperation& line);
// The line after an operand is placed by an object click or a variable pick.
LinOperation LinLineWithOperand(LinOperation line, const LinOperand& operand);
// The result kind of complete operands, kEmpty otherwise.
LinKind LinResultKind(const LinOperation& line);

}  // namespace qc
