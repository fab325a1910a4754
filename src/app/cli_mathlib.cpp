// Directives of the mathematical library: reseeding the random generators,
// the roots of a polynomial equation listed as the roots tool lists them, and
// one of those roots stored in a letter variable as the tool's variable menu
// does.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli_session.h"
#include "app/cli_words.h"
#include "app/text_codec.h"
#include "engine/Qc_Expr.h"
#include "mathlib/D_Random.h"
#include "numeric/D_String.h"
#include "tools/Qc_RootModel.h"
#include "tools/Qc_ToolLinks.h"

namespace qc {
namespace {

constexpr const char* kRootsUsage = "Usage: :roots C0 C1 [C2 [C3 [C4]]]";
constexpr const char* kStoreRootUsage =
    "Usage: :storeroot LINE VARIABLE (a line of the last :roots, a letter A..Z but E, O, T)";

// A whole number that fits 32 bits, signed or unsigned, as the reseed rule
// takes it.
std::optional<std::int64_t> ParseSeed(const std::string& text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::size_t first = negative ? 1 : 0;
    if (text.size() == first || text.size() - first > 10) return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return value;
}

void SetSeed(CliSession& session, const std::string& arguments) {
    if (arguments.empty()) {
        session.Print(std::to_string(RandomState()));
        return;
    }
    const auto seed = ParseSeed(arguments);
    if (!seed) throw UsageError("Seed must be a whole number from -2147483648 to 4294967295");
    Reseed(*seed);
}

// The calculator's variables as the tools address them.
class StoreVariables final : public ScalarVariables {
  public:
    explicit StoreVariables(CTVars& vars) : vars_(vars) {}
    bool IsDefined(int code) const override { return vars_.IsDefined(code); }
    Real Get(int code) const override { return vars_.Get(code); }
    void Set(int code, Real value) override { vars_.Set(code, value); }

  private:
    CTVars& vars_;
};

// The roots tool as the directives use it: a scratch line that outlives the
// directive, so that the session can show it after a failure, and the roots
// last listed, which :storeroot reads.
struct RootsTool {
    Expression scratch;
    std::unique_ptr<StoreVariables> variables;
    std::unique_ptr<RootModel> last;
};

// Coefficients are typed into the tool's grid one by one and evaluated in a
// line of their own, which an error shows with its fault.
void PrintRoots(CliSession& session, RootsTool& tool, const std::string& arguments) {
    const std::vector<std::string> words = SplitWords(arguments);
    if (words.size() < 2 || words.size() > RootState::kMaxDegree + 1) {
        throw UsageError(kRootsUsage);
    }
    Workspace& work = session.Work();
    Expression& scratch = tool.scratch;
    const EntryEvaluator evaluate = [&session, &work, &scratch](std::string& text, int& cursor) {
        scratch.LoadText(text, static_cast<int>(text.size()));
        session.SetCurrentLine(&scratch);
        try {
            return scratch.EvaluateLine(0, work.calc.Env());
        } catch (const Error&) {
            text = scratch.Text();
            cursor = scratch.Cursor();
            throw;
        }
    };
    auto variables = std::make_unique<StoreVariables>(work.vars);
    auto roots = std::make_unique<RootModel>(evaluate, *variables);
    roots->SetDisplayMode(work.resultFormat.mode);
    for (std::size_t row = 0; row < words.size(); ++row) {
        roots->SelectRow(static_cast<int>(row));
        roots->EditCell(Utf8ToEngine(words[row]));
        roots->AcceptCell();
    }
    session.SetCurrentLine(nullptr);
    if (!roots->SolveEnabled()) throw UsageError("No term in t: nothing to solve");
    roots->Solve();
    for (const std::string& line : roots->RootLines())
        session.Print(line);
    tool.variables = std::move(variables);
    tool.last = std::move(roots);
}

// ":storeroot 2 B": the value behind the second line of the last :roots
// (a real root, a real part or an imaginary part) goes into B.
void StoreRoot(RootsTool& tool, const std::string& arguments) {
    const std::vector<std::string> words = SplitWords(arguments);
    if (words.size() != 2) throw UsageError(kStoreRootUsage);
    if (!tool.last) throw UsageError("No roots listed yet (:roots first)");
    const std::vector<std::string> lines = tool.last->RootLines();
    const std::string& lineText = words[0];
    const bool oneDigit = lineText.size() == 1 && IsDigit(lineText[0]);
    const int line = oneDigit ? lineText[0] - '0' : 0;
    if (line < 1 || line > static_cast<int>(lines.size())) throw UsageError(kStoreRootUsage);
    for (const int code : RootModel::VariableMenu()) {
        if (ScalarVariableName(code) == words[1]) {
            tool.last->StoreRoot(line - 1, code);
            return;
        }
    }
    throw UsageError(kStoreRootUsage);
}

}  // namespace

void AddMathlibDirectives(CliSession& session) {
    session.AddDirective("seed", ":seed [N]",
                         "reseed the random generators with N (without N: print the state)",
                         [&session](const std::string& a) { SetSeed(session, a); });
    auto roots = std::make_shared<RootsTool>();
    session.AddDirective(
        "roots", ":roots C0 C1 [C2 [C3 [C4]]]",
        "roots of C0 + C1 t + ... + C4 t^4 = 0 (coefficients are expressions without blanks)",
        [&session, roots](const std::string& a) { PrintRoots(session, *roots, a); });
    session.AddDirective("storeroot", ":storeroot LINE VARIABLE",
                         "store the value of a line of the last :roots in a letter variable",
                         [roots](const std::string& a) { StoreRoot(*roots, a); });
}

}  // namespace qc
