/*
 * Turns variable codes into names and menu lists, and keeps the state of a grid cell edited as an
 * expression. Enter records the trimmed text shown as the reference, Edit marks the cell as being
 * edited, Accept evaluates the text only when it differs from that reference, and Leave adds one
 * rule: a failed entry that has not been edited since cannot be left.
 */
#include "tools/Qc_ToolLinks.h"

#include "numeric/D_Error.h"
#include "numeric/D_String.h"

namespace qc {

namespace {
// Letters in code order, indexed by code minus kFirstLetterVariable: 147 gives A, and 151 gives F
// because E is skipped.
constexpr const char* kLetters = "ABCDFGHIJKLMNPQRSUVWXYZ";
}  // namespace

bool IsScalarVariable(int code) {
    return code >= kVariableT && code <= kLastLetterVariable;
}

std::string ScalarVariableName(int code) {
    // The t code, 146, lies below kFirstLetterVariable and would index before the string, so it is
    // handled first.
    if (code == kVariableT) return "t";
    if (!IsScalarVariable(code)) return {};
    return std::string(1, kLetters[code - kFirstLetterVariable]);
}

std::vector<int> LetterVariables() {
    std::vector<int> codes;
    for (int code = kFirstLetterVariable; code <= kLastLetterVariable; ++code)
        codes.push_back(code);
    return codes;
}

std::vector<int> LettersAndT() {
    std::vector<int> codes = LetterVariables();
    codes.push_back(kVariableT);
    return codes;
}

// ---- CellEntry --------------------------------------------------------------

void CellEntry::Enter(const std::string& shown) {
    // The reference is trimmed, so Changed ignores spaces added at either end.
    stored_ = TrimSpaces(shown);
    text_ = shown;
    cursor_ = static_cast<int>(text_.size());
    editing_ = false;
    wrong_ = false;
    editedSinceFailure_ = false;
}

void CellEntry::Edit(const std::string& text) {
    text_ = text;
    cursor_ = static_cast<int>(text_.size());
    editing_ = true;
    editedSinceFailure_ = true;
}

bool CellEntry::Changed() const {
    return TrimSpaces(text_) != stored_;
}

std::optional<Real> CellEntry::Accept(const EntryEvaluator& evaluate) {
    if (!Changed()) {
        // Back to the text shown on entering: nothing to take over.
        wrong_ = false;
        editing_ = false;
        return std::nullopt;
    }
    std::string text = TrimSpaces(text_);
    // An emptied cell holds nothing, which for a number is 0.
    if (text.empty()) {
        wrong_ = false;
        editing_ = false;
        return Real{0};
    }
    // The cursor starts at the end of the text; the evaluator may move it to the fault.
    int cursor = static_cast<int>(text.size());
    try {
        const Real value = evaluate(text, cursor);
        wrong_ = false;
        editing_ = false;
        return value;
    } catch (const Error&) {
        text_ = text;
        // Keeps the evaluator's cursor within the text: 12 on a 9-character text becomes 9, and -3
        // becomes 0.
        cursor_ = cursor < 0                               ? 0
                  : cursor > static_cast<int>(text.size()) ? static_cast<int>(text.size())
                                                           : cursor;
        wrong_ = true;
        editing_ = true;
        // Cleared so that Leave refuses until Edit sets it again; the bare throw keeps the error's
        // own type.
        editedSinceFailure_ = false;
        throw;
    }
}

std::optional<Real> CellEntry::Leave(const EntryEvaluator& evaluate) {
    // A second attempt to leave without typing raises this error; after an Edit, Leave evaluates
    // the text again.
    if (wrong_ && !editedSinceFailure_) throw Error(kCantLeave);
    return Accept(evaluate);
}

}  // namespace qc
