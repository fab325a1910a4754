// Directives of the linear algebra tool: ":lin" sets the size of the
// matrices a, b, c and vectors u, v, w, fills and shows them, reads and
// writes ".qli" files, and computes an operation line written as the tool's
// window shows it ("a + b = c", "det a = A").
//
// An operation line is composed through the window's own model, token by
// token, as clicks on its buttons: a line the window could not compose is
// refused before anything is computed, and a failed computation leaves the
// target as it was.
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli_session.h"
#include "app/cli_words.h"
#include "app/text_codec.h"
#include "engine/Qc_Expr.h"
#include "numeric/D_String.h"
#include "tools/Qc_LinOpModel.h"
#include "ui/Qc_MainModel.h"

namespace qc {
namespace {

constexpr const char* kUsage =
    "Usage: :lin size [N] | set OBJECT VALUES... | show OBJECT | load FILE | save FILE | "
    "OPERATION = TARGET";
constexpr const char* kObjectUsage = "Objects are the matrices a, b, c and the vectors u, v, w";

// Object 1..6 named by its letter.
int ObjectNamed(const std::string& name) {
    static constexpr std::string_view kLetters = "abcuvw";
    if (name.size() == 1) {
        if (const auto at = kLetters.find(name[0]); at != std::string_view::npos)
            return static_cast<int>(at) + kLinFirstObject;
    }
    throw UsageError(kObjectUsage);
}

// One piece of an operation line: an operand, an operator or "=".
struct LinToken {
    std::string text;  // engine text, for messages
    std::optional<LinOperand> operand;
    LinOp op = LinOp::kNone;
    bool equals = false;
};

std::optional<LinOp> OperatorOf(char c) {
    const SpecialChars& chars = Chars();
    if (c == '+') return LinOp::kAdd;
    if (c == '-') return LinOp::kSub;
    if (c == '*') return LinOp::kMul;
    if (c == '.' || c == chars.implicitMultiply) return LinOp::kDot;
    if (c == 'x' || c == chars.multiply) return LinOp::kCross;
    if (c == '/' || c == chars.divide) return LinOp::kDivide;
    return std::nullopt;
}

std::optional<LinOperand> OperandOf(char c) {
    static constexpr std::string_view kLetters = "abcuvw";
    if (const auto at = kLetters.find(c); at != std::string_view::npos)
        return LinOperand::Object(static_cast<int>(at) + kLinFirstObject);
    for (const int code : LettersAndT())
        if (ScalarVariableName(code) == std::string(1, c)) return LinOperand::Scalar(code);
    return std::nullopt;
}

// Blanks between the pieces are optional: "a+b=c" reads as "a + b = c".
std::vector<LinToken> Tokenize(const std::string& line) {
    static constexpr std::pair<std::string_view, LinOp> kWords[] = {
        {"det", LinOp::kDet}, {"trn", LinOp::kTrn}, {"inv", LinOp::kInv}};
    std::vector<LinToken> tokens;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        LinToken token;
        for (const auto& [word, op] : kWords) {
            if (line.compare(i, word.size(), word) == 0) {
                token.text = word;
                token.op = op;
            }
        }
        if (token.text.empty()) {
            token.text = std::string(1, c);
            if (c == '=') {
                token.equals = true;
            } else if (const auto op = OperatorOf(c)) {
                token.op = *op;
            } else {
                token.operand = OperandOf(c);
                if (!token.operand)
                    throw UsageError("Unknown object or operator \"" + token.text + "\"");
            }
        }
        i += token.text.size();
        tokens.push_back(std::move(token));
    }
    return tokens;
}

class LinDirectives {
  public:
    explicit LinDirectives(CliSession& session)
        : session_(session), model_(session.Work().linalg, session.Work().toolVariables) {}

    void Run(const std::string& arguments) {
        const auto [word, rest] = SplitFirstWord(arguments);
        if (word.empty()) throw UsageError(kUsage);
        if (word == "size") return Size(rest);
        if (word == "set") return Set(rest);
        if (word == "show") return Show(rest);
        if (word == "load") return Load(rest);
        if (word == "save") return Save(rest);
        Compute(Utf8ToEngine(arguments));
    }

  private:
    LinAlgObjects& Objects() { return session_.Work().linalg; }

    void Size(const std::string& arguments) {
        if (arguments.empty()) {
            session_.Print(std::to_string(model_.Size()));
            return;
        }
        int n = 0;
        const bool digits =
            arguments.size() <= 2 && arguments.find_first_not_of("0123456789") == std::string::npos;
        if (digits) n = std::stoi(arguments);
        if (!digits || n < LinOpModel::kMinSize || n > LinOpModel::kMaxSize)
            throw UsageError("Size must be a whole number from 2 to 16");
        model_.SetSize(n);
    }

    // Every value is evaluated before any element changes.
    void Set(const std::string& arguments) {
        std::vector<std::string> words = SplitWords(arguments);
        if (words.empty()) throw UsageError("Usage: :lin set OBJECT VALUES...");
        const int object = ObjectNamed(words.front());
        words.erase(words.begin());
        const int n = model_.Size();
        const bool matrix = LinObjectKind(object) == LinKind::kMatrix;
        const std::size_t count = static_cast<std::size_t>(matrix ? n * n : n);
        if (words.size() != count) {
            throw UsageError(std::string(matrix ? "Matrix " : "Vector ") + LinObjectLetter(object) +
                             " takes " + std::to_string(count) +
                             (matrix ? " values, row by row" : " values"));
        }
        std::vector<Real> values;
        for (const std::string& word : words)
            values.push_back(Evaluate(word));
        session_.SetCurrentLine(nullptr);
        const std::span<Real> elements = Elements(object);
        std::copy(values.begin(), values.end(), elements.begin());
    }

    // The live elements of object 1..6, a matrix's row by row.
    std::span<Real> Elements(int object) {
        if (LinObjectKind(object) == LinKind::kMatrix)
            return Objects()
                .GetMatrix(static_cast<LinAlgObjects::MatrixName>(object - 1))
                .Elements();
        return Objects().GetVector(static_cast<LinAlgObjects::VectorName>(object - 4)).Elements();
    }

    // A value in a scratch line of its own, which an error shows with its
    // fault.
    Real Evaluate(const std::string& utf8Text) {
        const std::string text = Utf8ToEngine(utf8Text);
        scratch_.LoadText(text, static_cast<int>(text.size()));
        session_.SetCurrentLine(&scratch_);
        return scratch_.EvaluateLine(0, session_.Work().calc.Env());
    }

    // All rows are formatted before the first is printed.
    void Show(const std::string& arguments) {
        const int object = ObjectNamed(arguments);
        const std::size_t n = static_cast<std::size_t>(model_.Size());
        const Workspace& work = session_.Work();
        const std::span<Real> elements = Elements(object);
        std::vector<std::string> rows;
        for (std::size_t first = 0; first < elements.size(); first += n) {
            std::string row;
            for (const Real x : elements.subspan(first, n)) {
                if (!row.empty()) row += ' ';
                row += TrimSpaces(ResultValueText(x, work.resultFormat, work.calc.DegreeMode()));
            }
            rows.push_back(std::move(row));
        }
        for (const std::string& line : rows)
            session_.Print(line);
    }

    void Load(const std::string& path) {
        if (path.empty()) throw UsageError("Usage: :lin load FILE");
        model_.Load(path);
    }

    void Save(const std::string& path) {
        if (path.empty()) throw UsageError("Usage: :lin save FILE");
        model_.Save(path);
    }

    // Plays the line as the window's buttons and computes it into the target
    // after "=".
    void Compute(const std::string& line) {
        const std::vector<LinToken> tokens = Tokenize(line);
        model_.ClearLine();
        std::size_t k = 0;
        for (; k < tokens.size() && !tokens[k].equals; ++k)
            Place(tokens[k]);
        if (k == tokens.size())
            throw UsageError("An operation line ends with \"= TARGET\": " + line);
        if (!model_.EqualsEnabled()) Refuse(tokens[k]);
        if (k + 2 != tokens.size() || !tokens[k + 1].operand)
            throw UsageError("\"=\" is followed by one matrix, vector or variable: " + line);
        const LinToken& target = tokens[k + 1];
        const LinOperand& operand = *target.operand;
        const bool fits = operand.kind == LinKind::kScalar
                              ? model_.TargetVariableEnabled(operand.variable)
                              : model_.TargetObjectEnabled(operand.object);
        if (!fits)
            throw UsageError("\"" + target.text + "\" cannot take the result of \"" +
                             model_.LineText() + "\"");
        model_.ComputeInto(operand);
    }

    // One token before "=" as a click; the result only comes after "=".
    void Place(const LinToken& token) {
        if (!token.operand) {
            if (!model_.OperatorEnabled(token.op)) Refuse(token);
            model_.ClickOperator(token.op);
            return;
        }
        const LinOperand& operand = *token.operand;
        if (!LinLineWithOperand(model_.Operation(), operand).result.Empty()) Refuse(token);
        if (operand.kind != LinKind::kScalar) {
            if (!model_.ObjectEnabled(operand.object)) Refuse(token);
            model_.ClickObject(operand.object);
            return;
        }
        if (!LinLineCompletable(LinLineWithOperand(model_.Operation(), operand))) Refuse(token);
        // The window offers only variables that hold a value as operands;
        // the engine's message says why this one cannot be chosen.
        if (!session_.Work().toolVariables.IsDefined(operand.variable))
            throw Error(ReplaceFirstPlaceholder("Variable @ not set", token.text));
        model_.ChooseVariable(operand.variable);
    }

    [[noreturn]] void Refuse(const LinToken& token) const {
        if (model_.LineEmpty())
            throw UsageError("\"" + token.text + "\" cannot start an operation line");
        throw UsageError("\"" + token.text + "\" cannot follow \"" + TrimSpaces(model_.LineText()) +
                         "\"");
    }

    CliSession& session_;
    LinOpModel model_;
    Expression scratch_;
};

}  // namespace

void AddLinAlgDirectives(CliSession& session) {
    // The forms of :lin, in the help list's columns.
    static constexpr std::pair<const char*, const char*> kForms[] = {
        {":lin size [N]", "size N = 2..16 of the six objects, all cleared (no N: print it)"},
        {":lin set OBJECT V...", "fill a matrix (N*N values, row by row) or a vector (N values)"},
        {":lin show OBJECT", "print a matrix or vector in the result format"},
        {":lin load FILE", "read the objects from a .qli file"},
        {":lin save FILE", "write the objects to a .qli file"},
        {":lin OPERATION = TARGET", "compute as the Linear Algebra window does: a + b = c,"},
        {"", "det a = A, inv a = b, trn a = c, a / u = w, u . v = t, u x v = w, A * u = v"},
    };
    constexpr std::size_t kColumn = 22;
    std::string description =
        "linear algebra on the matrices a, b, c and the vectors u, v, w\n"
        "                      (values are expressions without blanks):";
    for (const auto& [usage, text] : kForms) {
        std::string line = usage;
        line += line.size() < kColumn ? std::string(kColumn - line.size(), ' ')
                                      : "\n" + std::string(kColumn, ' ');
        description += "\n" + line + text;
    }
    auto directives = std::make_shared<LinDirectives>(session);
    session.AddDirective("lin", ":lin ...", description,
                         [directives](const std::string& a) { directives->Run(a); });
}

}  // namespace qc
