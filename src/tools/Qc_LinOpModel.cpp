/*
 * Keeps the operation line being typed (first operand, operator, second operand, result) and
 * decides what may come next from a table of allowed operand and result kinds. A click is allowed
 * only if the line with that click added still fits at least one table row. ComputeInto reads the
 * operands from the shared objects and scalar variables, applies the operation, rejects a
 * non-finite result from finite inputs, writes the result into the chosen target and marks the
 * line as flashing. Key and Character turn keys into the same click methods and return an action
 * for the window to carry out.
 */
#include "tools/Qc_LinOpModel.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "numeric/D_Error.h"
#include "numeric/D_String.h"
#include "tools/Qc_LinFile.h"

namespace qc {

namespace {

constexpr LinKind E = LinKind::kEmpty;
constexpr LinKind M = LinKind::kMatrix;
constexpr LinKind V = LinKind::kVector;
constexpr LinKind S = LinKind::kScalar;

// Every operation the tool computes: operation, first and second operand
// kinds, result kind.
struct LinForm {
    LinOp op;
    LinKind first;
    LinKind second;
    LinKind result;
};

// Rows with kNone are plain copies such as "a = b". {kMul, V, V, M} is the outer product u * v,
// and {kDivide, M, V, V} solves the system with matrix a and right-hand side u.
constexpr std::array kForms{
    LinForm{LinOp::kNone, M, E, M},  LinForm{LinOp::kNone, V, E, V},
    LinForm{LinOp::kNone, S, E, S},  LinForm{LinOp::kDet, M, E, S},
    LinForm{LinOp::kTrn, M, E, M},   LinForm{LinOp::kInv, M, E, M},
    LinForm{LinOp::kAdd, M, M, M},   LinForm{LinOp::kAdd, V, V, V},
    LinForm{LinOp::kAdd, S, S, S},   LinForm{LinOp::kSub, M, M, M},
    LinForm{LinOp::kSub, V, V, V},   LinForm{LinOp::kSub, S, S, S},
    LinForm{LinOp::kMul, M, M, M},   LinForm{LinOp::kMul, M, V, V},
    LinForm{LinOp::kMul, V, M, V},   LinForm{LinOp::kMul, V, V, M},
    LinForm{LinOp::kMul, M, S, M},   LinForm{LinOp::kMul, S, M, M},
    LinForm{LinOp::kMul, V, S, V},   LinForm{LinOp::kMul, S, V, V},
    LinForm{LinOp::kMul, S, S, S},   LinForm{LinOp::kDot, V, V, S},
    LinForm{LinOp::kCross, V, V, V}, LinForm{LinOp::kDivide, M, V, V},
};

// An empty slot matches any kind, so a half-typed line still matches every row it could grow into.
bool Fits(LinKind slot, LinKind form) {
    return slot == LinKind::kEmpty || slot == form;
}

// Line "a" with no operator and no result fits every row whose first kind is a matrix, including
// det, inv and "a * u". Once the result is set without an operator, only copy rows remain.
bool FitsForm(const LinOperation& line, const LinForm& form) {
    if (line.op != LinOp::kNone) {
        if (form.op != line.op) return false;
    } else if (!line.result.Empty() || !line.second.Empty()) {
        // A line that got its result without an operator is a copy.
        if (form.op != LinOp::kNone) return false;
    }
    return Fits(line.first.kind, form.first) && Fits(line.second.kind, form.second) &&
           Fits(line.result.kind, form.result);
}

// Unary operations and copies need only the first operand.
bool OperandsComplete(const LinOperation& line) {
    if (line.first.Empty()) return false;
    return !IsBinaryLinOp(line.op) || !line.second.Empty();
}

// A value of any kind the operations take or give.
struct LinValue {
    LinKind kind = LinKind::kEmpty;
    Matrix matrix;
    Vector vector;
    Real scalar = 0;
};

LinValue MatrixValue(Matrix m) {
    LinValue value;
    value.kind = M;
    value.matrix = std::move(m);
    return value;
}
LinValue VectorValue(Vector v) {
    LinValue value;
    value.kind = V;
    value.vector = std::move(v);
    return value;
}
LinValue ScalarValue(Real s) {
    LinValue value;
    value.kind = S;
    value.scalar = s;
    return value;
}

// An empty value counts as finite, so the unread second operand of a unary operation does not stop
// the overflow check.
bool AllFinite(const LinValue& value) {
    switch (value.kind) {
        case M:
            for (const Real x : value.matrix.Elements())
                if (!std::isfinite(x)) return false;
            return true;
        case V:
            for (const Real x : value.vector.Elements())
                if (!std::isfinite(x)) return false;
            return true;
        case S:
            return std::isfinite(value.scalar);
        case E:
            return true;
    }
    return true;
}

// The operand kinds are assumed to match a kForms row. Add and Sub choose by the first kind alone
// because both kinds are equal. Mul tests the kind pairs in order and ends with scalar * scalar.
LinValue Apply(LinOp op, const LinValue& x, const LinValue& y) {
    switch (op) {
        case LinOp::kNone:
            return x;
        case LinOp::kDet:
            return ScalarValue(Determinant(x.matrix));
        case LinOp::kTrn:
            return MatrixValue(Transpose(x.matrix));
        case LinOp::kInv:
            return MatrixValue(Inverse(x.matrix));
        case LinOp::kAdd:
            if (x.kind == M) return MatrixValue(x.matrix + y.matrix);
            if (x.kind == V) return VectorValue(x.vector + y.vector);
            return ScalarValue(x.scalar + y.scalar);
        case LinOp::kSub:
            if (x.kind == M) return MatrixValue(x.matrix - y.matrix);
            if (x.kind == V) return VectorValue(x.vector - y.vector);
            return ScalarValue(x.scalar - y.scalar);
        case LinOp::kMul:
            if (x.kind == M && y.kind == M) return MatrixValue(x.matrix * y.matrix);
            if (x.kind == M && y.kind == V) return VectorValue(x.matrix * y.vector);
            if (x.kind == V && y.kind == M) return VectorValue(x.vector * y.matrix);
            if (x.kind == V && y.kind == V) return MatrixValue(Outer(x.vector, y.vector));
            if (x.kind == M && y.kind == S) return MatrixValue(y.scalar * x.matrix);
            if (x.kind == S && y.kind == M) return MatrixValue(x.scalar * y.matrix);
            if (x.kind == V && y.kind == S) return VectorValue(y.scalar * x.vector);
            if (x.kind == S && y.kind == V) return VectorValue(x.scalar * y.vector);
            return ScalarValue(x.scalar * y.scalar);
        case LinOp::kDot:
            return ScalarValue(Dot(x.vector, y.vector));
        case LinOp::kCross:
            return VectorValue(Cross(x.vector, y.vector));
        case LinOp::kDivide:
            return VectorValue(Solve(x.matrix, y.vector));
    }
    // Reached only for a value outside the enum's listed cases.
    throw std::logic_error("unknown linear algebra operation");
}

// Objects 1..3 map to MatrixName 0..2, and VectorOf maps objects 4..6 to VectorName 0..2; object 5
// (v) gives VectorName 1.
LinAlgObjects::MatrixName MatrixOf(int object) {
    return static_cast<LinAlgObjects::MatrixName>(object - 1);
}
LinAlgObjects::VectorName VectorOf(int object) {
    return static_cast<LinAlgObjects::VectorName>(object - 4);
}

}  // namespace

// Any number outside 1..6 gives kEmpty, which callers treat as "not an object".
LinKind LinObjectKind(int object) {
    if (object >= 1 && object <= 3) return M;
    if (object >= 4 && object <= 6) return V;
    return E;
}

char LinObjectLetter(int object) {
    static constexpr const char* kLetters = "abcuvw";
    // Out-of-range numbers show as '?' instead of indexing past the letters.
    return LinObjectKind(object) == E ? '?' : kLetters[object - 1];
}

LinOperand LinOperand::Object(int object) {
    if (LinObjectKind(object) == E) throw std::invalid_argument("linear algebra object 1..6");
    // Object operands carry variable 0, and scalar operands carry object 0.
    return LinOperand{LinObjectKind(object), 0, static_cast<std::uint8_t>(object)};
}

LinOperand LinOperand::Scalar(int variableCode) {
    if (!IsScalarVariable(variableCode)) throw std::invalid_argument("scalar variable code");
    return LinOperand{S, static_cast<std::uint8_t>(variableCode), 0};
}

bool IsUnaryLinOp(LinOp op) {
    return op == LinOp::kDet || op == LinOp::kTrn || op == LinOp::kInv;
}

bool IsBinaryLinOp(LinOp op) {
    // Relies on kAdd..kDivide being one unbroken range of the enum.
    return op >= LinOp::kAdd && op <= LinOp::kDivide;
}

std::string LinOpSign(LinOp op) {
    switch (op) {
        case LinOp::kNone:
            return "";
        case LinOp::kDet:
            return "det";
        case LinOp::kTrn:
            return "trn";
        case LinOp::kInv:
            return "inv";
        case LinOp::kAdd:
            return "+";
        case LinOp::kSub:
            return "-";
        case LinOp::kMul:
            return "*";
        case LinOp::kDot:
            // Dot, cross and divide use the engine's special characters from Chars() rather than
            // ASCII signs.
            return std::string(1, Chars().implicitMultiply);
        case LinOp::kCross:
            return std::string(1, Chars().multiply);
        case LinOp::kDivide:
            return std::string(1, Chars().divide);
    }
    return "";
}

bool LinLineCompletable(const LinOperation& line) {
    for (const LinForm& form : kForms)
        if (FitsForm(line, form)) return true;
    return false;
}

// Fills the first empty slot in line order. "a + b" followed by c puts c in the result; "det a"
// followed by a variable makes that variable the result; "a" followed by b with no operator gives
// the copy "a = b". A line that already has a result starts over.
LinOperation LinLineWithOperand(LinOperation line, const LinOperand& operand) {
    // A finished line makes room for a new one.
    if (!line.result.Empty()) line = LinOperation{};
    if (line.first.Empty())
        line.first = operand;
    else if (IsBinaryLinOp(line.op) && line.second.Empty())
        line.second = operand;
    else
        line.result = operand;
    return line;
}

// Needs an exact row match with complete operands: "a * u" gives a vector, "u * v" a matrix, and
// "a +" gives kEmpty.
LinKind LinResultKind(const LinOperation& line) {
    if (!OperandsComplete(line)) return E;
    for (const LinForm& form : kForms)
        if (form.op == line.op && form.first == line.first.kind && form.second == line.second.kind)
            return form.result;
    return E;
}

// ---- LinOpModel ------------------------------------------------------------------

LinOpModel::LinOpModel(LinAlgObjects& objects, ScalarVariables& variables)
    : objects_(objects), variables_(variables) {}

// Builds "det a", "u + v" or just "a", followed by " = target" once a result is set; a scalar
// shows only the first character of its variable name.
std::string LinOpModel::LineText() const {
    const auto name = [](const LinOperand& operand) -> std::string {
        switch (operand.kind) {
            case M:
            case V:
                return std::string(1, LinObjectLetter(operand.object));
            case S:
                return ScalarVariableName(operand.variable).substr(0, 1);
            case E:
                break;
        }
        return "";
    };
    std::string text;
    if (IsUnaryLinOp(line_.op))
        text = LinOpSign(line_.op) + " " + name(line_.first);
    else if (IsBinaryLinOp(line_.op))
        text = name(line_.first) + " " + LinOpSign(line_.op) + " " + name(line_.second);
    else
        text = name(line_.first);
    if (!line_.result.Empty()) text += " = " + name(line_.result);
    return text;
}

bool LinOpModel::ObjectEnabled(int object) const {
    if (LinObjectKind(object) == E) return false;
    // Tries the line with this object added and asks whether some row still fits.
    return LinLineCompletable(LinLineWithOperand(line_, LinOperand::Object(object)));
}

// T stands in for every variable: which slot an operand lands in depends only on the line, not on
// the operand.
bool LinOpModel::VariablePickIsResult() const {
    const LinOperation next = LinLineWithOperand(line_, LinOperand::Scalar(kVariableT));
    return !next.result.Empty();
}

// As a result slot any variable will do; as an operand, at least one variable must be defined.
bool LinOpModel::VariablesEnabled() const {
    if (!LinLineCompletable(LinLineWithOperand(line_, LinOperand::Scalar(kVariableT))))
        return false;
    if (VariablePickIsResult()) return true;
    for (const int code : LettersAndT())
        if (variables_.IsDefined(code)) return true;
    return false;
}

bool LinOpModel::VariableItemEnabled(int code) const {
    if (!IsScalarVariable(code) || !VariablesEnabled()) return false;
    return VariablePickIsResult() || variables_.IsDefined(code);
}

bool LinOpModel::OperatorEnabled(LinOp op) const {
    // Only one operator per line, and none after the result; after "a +" every operator is
    // disabled.
    if (op == LinOp::kNone || line_.op != LinOp::kNone || !line_.result.Empty()) return false;
    // A binary operator follows its first operand; det, trn and inv may also
    // come first.
    if (IsBinaryLinOp(op) && line_.first.Empty()) return false;
    // Tries the line with this operator set and asks whether some row still fits.
    LinOperation next = line_;
    next.op = op;
    return LinLineCompletable(next);
}

void LinOpModel::Place(const LinOperand& operand) {
    line_ = LinLineWithOperand(line_, operand);
    Changed();
}

void LinOpModel::ClickObject(int object) {
    if (ObjectEnabled(object)) Place(LinOperand::Object(object));
}

void LinOpModel::ChooseVariable(int code) {
    if (VariableItemEnabled(code)) Place(LinOperand::Scalar(code));
}

void LinOpModel::ClickOperator(LinOp op) {
    if (!OperatorEnabled(op)) return;
    line_.op = op;
    Changed();
}

// Removes entries in reverse order of entry. A binary operator goes before the first operand,
// while a unary operator, typed before its operand, goes last: "det a" loses a first, then det.
void LinOpModel::Backspace() {
    if (!line_.result.Empty())
        line_.result = LinOperand{};
    else if (!line_.second.Empty())
        line_.second = LinOperand{};
    else if (IsBinaryLinOp(line_.op))
        line_.op = LinOp::kNone;
    else if (!line_.first.Empty())
        line_.first = LinOperand{};
    else
        line_.op = LinOp::kNone;
    Changed();
}

void LinOpModel::ClearLine() {
    line_ = LinOperation{};
    Changed();
}

LinKind LinOpModel::TargetKind() const {
    return LinResultKind(line_);
}

bool LinOpModel::TargetObjectEnabled(int object) const {
    // With a vector result only objects 4..6 are offered.
    return TargetKind() != E && LinObjectKind(object) == TargetKind();
}

void LinOpModel::ComputeInto(const LinOperand& target) {
    const LinKind kind = TargetKind();
    // A target of the wrong kind, or an incomplete line, is ignored silently.
    if (kind == E || target.kind != kind) return;
    // The target is stored and reported before any value is read, so even a computation that
    // throws leaves "= target" on the line.
    line_.result = target;
    Changed();

    const auto read = [this](const LinOperand& operand) -> LinValue {
        switch (operand.kind) {
            case M:
                return MatrixValue(objects_.GetMatrix(MatrixOf(operand.object)));
            case V:
                return VectorValue(objects_.GetVector(VectorOf(operand.object)));
            case S: {
                const std::string name = ScalarVariableName(operand.variable);
                // Undefined or non-finite variables raise an Error naming the variable instead of
                // computing with them.
                if (!variables_.IsDefined(operand.variable))
                    throw Error(ReplaceFirstPlaceholder("Variable @ not set", name));
                const Real value = variables_.Get(operand.variable);
                if (!std::isfinite(value))
                    throw Error(ReplaceFirstPlaceholder("Illegal value in @", name));
                return ScalarValue(value);
            }
            case E:
                break;
        }
        return LinValue{};
    };
    const LinValue x = read(line_.first);
    // For a unary operation or a copy the second operand is empty and reads as an empty value.
    const LinValue y = read(line_.second);
    const LinValue result = Apply(line_.op, x, y);
    // Finite operands that give an overflow or an invalid operation.
    if (AllFinite(x) && AllFinite(y) && !AllFinite(result))
        throw Error(ReplaceFirstPlaceholder("Arithmetic error in \"@\"", LinOpSign(line_.op)));

    switch (target.kind) {
        case M:
            objects_.GetMatrix(MatrixOf(target.object)) = result.matrix;
            break;
        case V:
            objects_.GetVector(VectorOf(target.object)) = result.vector;
            break;
        case S:
            variables_.Set(target.variable, result.scalar);
            break;
        case E:
            break;
    }
    // Set only after the result has been stored; a thrown error leaves the flag as it was.
    flashing_ = true;
}

std::string LinOpModel::SizeCaption(int n) {
    // '&' marks the mnemonic letter; SizeCaption(3) gives "&Size: 3".
    return "&Size: " + std::to_string(n);
}

void LinOpModel::SetSize(int n) {
    // A size outside the model's limits is ignored and keeps both objects and line.
    if (n < kMinSize || n > kMaxSize) return;
    objects_.SetSize(n);
    ClearLine();
}

void LinOpModel::Load(const std::string& path) {
    // LoadLinAlgFile throws before ClearLine, so a failed load also keeps the line.
    LoadLinAlgFile(path, objects_);
    ClearLine();
}

void LinOpModel::Save(const std::string& path) const {
    SaveLinAlgFile(path, objects_);
}

LinOpAction LinOpModel::Key(LinOpKey key) {
    switch (key) {
        case LinOpKey::kBackspace:
            if (BackspaceEnabled()) Backspace();
            return LinOpAction::kNone;
        case LinOpKey::kEnter:
            // Enter closes the window rather than computing.
            return LinOpAction::kClose;
        case LinOpKey::kEscape:
            // Escape clears a line that has entries; on an empty line it closes the window.
            if (LineEmpty()) return LinOpAction::kClose;
            ClearLine();
            return LinOpAction::kNone;
        case LinOpKey::kF1:
            return LinOpAction::kHelp;
    }
    // Reached only for a key value outside the listed cases.
    return LinOpAction::kPass;
}

LinOpAction LinOpModel::Character(char c) {
    const auto op = [this](LinOp code) {
        ClickOperator(code);
        return LinOpAction::kNone;
    };
    switch (c) {
        case '*':
            return op(LinOp::kMul);
        case '+':
            return op(LinOp::kAdd);
        case '-':
            return op(LinOp::kSub);
        case '.':
            return op(LinOp::kDot);
        case '/':
            return op(LinOp::kDivide);
        case '=':
            // '=' opens the target menu only when the line can be stored somewhere.
            return EqualsEnabled() ? LinOpAction::kOpenTargetMenu : LinOpAction::kNone;
        default:
            break;
    }
    static constexpr std::string_view kLetters = "abcuvw";
    // The letter's position plus one is the object number: 'u' at position 3 clicks object 4.
    if (const auto at = kLetters.find(c); at != std::string_view::npos && c != '\0') {
        ClickObject(static_cast<int>(at) + 1);
        return LinOpAction::kNone;
    }
    // kPass tells the window to hand the key to its base class.
    return LinOpAction::kPass;
}

}  // namespace qc
