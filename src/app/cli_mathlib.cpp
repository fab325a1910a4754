// Directives of the mathematical library: reseeding the random generators,
// and the roots of a polynomial equation listed as the roots tool lists them.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli_session.h"
#include "app/text_codec.h"
#include "engine/Qc_Expr.h"
#include "mathlib/D_Random.h"
#include "numeric/D_String.h"
#include "tools/Qc_RootModel.h"
#include "tools/Qc_ToolLinks.h"

namespace qc {
namespace {

constexpr const char* kRootsUsage = "Usage: :roots C0 C1 [C2 [C3 [C4]]]";

std::vector<std::string> SplitWords(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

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

// Coefficients are typed into the tool's grid one by one and evaluated in a
// line of their own, which an error shows with its fault. The line outlives
// the directive so that the session can show it after a failure.
void PrintRoots(CliSession& session, Expression& scratch, const std::string& arguments) {
    const std::vector<std::string> words = SplitWords(arguments);
    if (words.size() < 2 || words.size() > RootState::kMaxDegree + 1) {
        throw UsageError(kRootsUsage);
    }
    Workspace& work = session.Work();
    const EntryEvaluator evaluate = [&](std::string& text, int& cursor) {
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
    StoreVariables variables(work.vars);
    RootModel roots(evaluate, variables);
    roots.SetDisplayMode(work.resultFormat.mode);
    for (std::size_t row = 0; row < words.size(); ++row) {
        roots.SelectRow(static_cast<int>(row));
        roots.EditCell(Utf8ToEngine(words[row]));
        roots.AcceptCell();
    }
    session.SetCurrentLine(nullptr);
    if (!roots.SolveEnabled()) throw UsageError("No term in t: nothing to solve");
    roots.Solve();
    for (const std::string& line : roots.RootLines())
        session.Print(line);
}

}  // namespace

void AddMathlibDirectives(CliSession& session) {
    session.AddDirective("seed", ":seed [N]",
                         "reseed the random generators with N (without N: print the state)",
                         [&session](const std::string& a) { SetSeed(session, a); });
    auto scratch = std::make_shared<Expression>();
    session.AddDirective(
        "roots", ":roots C0 C1 [C2 [C3 [C4]]]",
        "roots of C0 + C1 t + ... + C4 t^4 = 0 (coefficients are expressions without blanks)",
        [&session, scratch](const std::string& a) { PrintRoots(session, *scratch, a); });
}

}  // namespace qc
