/*
 * Keeps the polynomial roots tool's state and turns grid edits into it. Text typed into a
 * coefficient cell goes through a CellEntry with the stored evaluator. Store writes an evaluated
 * value into the current row, and CoefficientsChanged then recomputes the degree and marks the
 * shown roots as stale. Solve copies the root finder's result into the state and starts the green
 * flash. RootLines, the pop-ups and StoreRoot read those roots back by line. Save and Load move
 * the same state to and from the status file's "Roots" section.
 */
#include "tools/Qc_RootModel.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <utility>

#include "mathlib/D_Roots.h"
#include "numeric/D_Format.h"
#include "numeric/D_String.h"

namespace qc {

namespace {

// Grid cells: 17 characters, 16 digits. Root lines: 16 characters, fixed,
// padded so that a non-negative value keeps a blank in its sign place.
// Pop-ups: 24 characters, padded.
constexpr int kCellWidth = 17;
constexpr int kRootWidth = 16;
constexpr int kPopupWidth = 24;
constexpr int kDigits = 16;
// Root labels are four characters: " t1=", "Re1=", "Im1=".
constexpr std::size_t kLabelLength = 4;

}  // namespace

RootModel::RootModel(EntryEvaluator evaluate, ScalarVariables& variables)
    : evaluate_(std::move(evaluate)), variables_(variables) {
    // Loads row 0's text into the entry so the editor starts out showing the cell's value.
    EnterCurrent();
}

void RootModel::SetDisplayMode(int mode) {
    displayMode_ = mode;
    // The entry is only reloaded when nothing is being typed, so a change of format does not throw
    // away input.
    if (!entry_.Editing()) EnterCurrent();
}

// ---- Grid ---------------------------------------------------------------------------

std::string RootModel::RowLabel(int row) {
    return "c" + std::to_string(row);
}

// kExponential always gives exponential notation. kDefault switches to it only for magnitudes
// above 1e6 or below 1e-6; for example 2e-7 becomes exponential, while 0 and every other mode stay
// fixed.
bool RootModel::Exponential(Real x) const {
    if (displayMode_ == kExponential) return true;
    if (displayMode_ != kDefault || x == 0) return false;
    const Real magnitude = std::fabs(x);
    return magnitude > 1e6L || magnitude < 1e-6L;
}

std::string RootModel::CellText(int row) const {
    // Rows above the degree show empty, so for a quadratic c3 and c4 are blank, while c0 always
    // shows.
    if (row < 0 || row > RootState::kMaxDegree || row > state_.degreeEntered) return {};
    const Real x = state_.coeff[static_cast<std::size_t>(row)];
    return FixedOrExponential(kCellWidth, kDigits, Exponential(x), displayMode_ == kDefault, false,
                              x);
}

void RootModel::Store(const std::optional<Real>& value) {
    // An empty optional leaves the coefficient alone, but the entry is reloaded from the cell in
    // either case.
    if (value) {
        state_.coeff[static_cast<std::size_t>(row_)] = *value;
        CoefficientsChanged();
    }
    EnterCurrent();
}

void RootModel::CoefficientsChanged() {
    state_.degreeEntered = 0;
    // The scan stops at index 1, so a constant alone gives degree 0; for example c = {3, 0, 2, 0,
    // 0} gives degreeEntered 2.
    for (int i = RootState::kMaxDegree; i >= 1; --i) {
        if (state_.coeff[static_cast<std::size_t>(i)] != 0) {
            state_.degreeEntered = i;
            break;
        }
    }
    stale_ = true;
    flashing_ = false;
}

void RootModel::SelectRow(int row) {
    if (row < 0 || row > RootState::kMaxDegree) return;
    // Leave may raise. In that case row_ keeps its value and the cursor stays in the wrong cell.
    Store(entry_.Leave(evaluate_));
    row_ = row;
    EnterCurrent();
}

void RootModel::AcceptCell() {
    Store(entry_.Accept(evaluate_));
}

bool RootModel::Escape() {
    if (!entry_.Editing()) return true;
    EnterCurrent();
    return false;
}

void RootModel::CheckClose() {
    Store(entry_.Leave(evaluate_));
}

// ---- Equation and solving -----------------------------------------------------------------

std::string RootModel::EquationText() const {
    if (state_.degreeEntered < 1) return {};
    std::string text;
    // Terms run from the highest degree down; at degree 2 this yields "c2", multiply, "t^2",
    // "+c1", multiply, "t", "+c0", then " = 0".
    for (int i = state_.degreeEntered; i >= 0; --i) {
        if (!text.empty()) text += '+';
        text += RowLabel(i);
        if (i >= 1) text += std::string(1, Chars().multiply) + "t";
        if (i >= 2) text += "^" + std::to_string(i);
    }
    return text + " = 0";
}

void RootModel::Solve() {
    // Leaving first makes a typed but unaccepted value count. If SolvePolynomial raises, none of
    // the assignments below run, so the old roots stay.
    Store(entry_.Leave(evaluate_));
    if (!SolveEnabled()) return;
    const PolynomialRoots roots = SolvePolynomial(state_.degreeEntered, state_.coeff);
    state_.realRoots = roots.realCount;
    state_.degreeSolved = state_.degreeEntered;
    state_.root = roots.root;
    stale_ = false;
    flashing_ = true;
}

void RootModel::Clear() {
    state_ = RootState{};
    stale_ = false;
    flashing_ = false;
    EnterCurrent();
}

// ---- Roots list ------------------------------------------------------------------------------

std::string RootModel::Label(int line) const {
    if (line < state_.realRoots) return " t" + std::to_string(line + 1) + "=";
    const int place = line - state_.realRoots;
    return (place % 2 == 0 ? "Re" : "Im") + std::to_string(place / 2 + 1) + "=";
}

std::vector<std::string> RootModel::RootLines() const {
    std::vector<std::string> lines;
    for (int line = 0; line < state_.degreeSolved; ++line) {
        std::string text = Label(line) + FixedOrExponential(kRootWidth, kDigits, false, false, true,
                                                            RootValue(line));
        // Only an "Im" label starts with 'I'. A blank sign place becomes "±", and a minus sign
        // gets "±" inserted before it.
        if (text[0] == 'I') {
            // The imaginary part stands for a pair: its sign place shows "±".
            if (text[kLabelLength] == ' ')
                text[kLabelLength] = Chars().plusMinus;
            else
                text.insert(kLabelLength, 1, Chars().plusMinus);
        }
        lines.push_back(std::move(text));
    }
    return lines;
}

Real RootModel::RootValue(int line) const {
    // Lines beyond the last solve raise instead of reading unused slots of the root array.
    if (line < 0 || line >= state_.degreeSolved) throw std::out_of_range("root line");
    return state_.root[static_cast<std::size_t>(line)];
}

// ---- Pop-ups and variables ----------------------------------------------------------------------

std::string RootModel::CellPopup(int row) const {
    // Unlike CellText, a bad row raises here instead of giving empty text.
    if (row < 0 || row > RootState::kMaxDegree) throw std::out_of_range("coefficient row");
    const Real x = state_.coeff[static_cast<std::size_t>(row)];
    return RowLabel(row) + " : " +
           FixedOrExponential(kPopupWidth, kDigits, Exponential(x), false, true, x);
}

std::string RootModel::RootPopup(int line) const {
    // RootValue runs first, so a bad line raises before RootLines is indexed. The "±" at index 4
    // is then blanked, so the popup shows the label, a blank and the full value.
    const Real x = RootValue(line);
    std::string label = RootLines()[static_cast<std::size_t>(line)].substr(0, kLabelLength + 1);
    label[kLabelLength] = ' ';
    return label + FixedOrExponential(kPopupWidth, kDigits, Exponential(x), false, true, x);
}

void RootModel::StoreRoot(int line, int variableCode) {
    // The code is checked before the value is read; a bad line then raises from RootValue.
    if (!IsScalarVariable(variableCode)) throw std::invalid_argument("scalar variable code");
    variables_.Set(variableCode, RootValue(line));
}

// ---- Status file
// -----------------------------------------------------------------------------------

int RootModel::RootArrayLength() const {
    // The roots of a solve of higher degree than the coefficients now have
    // must survive a save, so the array is as long as either degree.
    return std::max(state_.degreeEntered, state_.degreeSolved);
}

void RootModel::Save(IniFile& file) const {
    // The scope puts the file in zero mode for this method only.
    AbsentModeScope zeroMode(file, AbsentMode::kZero);
    const auto writeCount = [&file](const char* key, int value) {
        // Deleting a zero count keeps a stale non-zero value from an earlier save from being read
        // back.
        if (value != 0)
            file.WriteInteger(kSection, key, value);
        else
            file.DeleteKey(kSection, key);
    };
    writeCount("DegreeEntered", state_.degreeEntered);
    writeCount("DegreeSolved", state_.degreeSolved);
    writeCount("RealRoots", state_.realRoots);
    file.WriteRealArray(kSection, "Coeff",
                        std::span<const Real>(state_.coeff.data(),
                                              static_cast<std::size_t>(state_.degreeEntered + 1)));
    file.WriteRealArray(
        kSection, "Root",
        std::span<const Real>(state_.root.data(), static_cast<std::size_t>(RootArrayLength())));
}

void RootModel::Load(IniFile& file) {
    // The degree read from the file only sizes the coefficient array. An out-of-range value reads
    // all five coefficients instead of none.
    AbsentModeScope zeroMode(file, AbsentMode::kZero);
    const auto inRange = [](int value, int low, int high) { return value >= low && value <= high; };
    RootState state;
    int entered = file.ReadInteger(kSection, "DegreeEntered", 0);
    if (!inRange(entered, 0, RootState::kMaxDegree)) entered = RootState::kMaxDegree;
    const int solved = file.ReadIntegerIn(kSection, "DegreeSolved", 0, 0, RootState::kMaxDegree);
    int real = file.ReadInteger(kSection, "RealRoots", 0);

    const std::vector<Real> coeff = file.ReadRealArray(kSection, "Coeff", entered + 1);
    for (std::size_t i = 0; i < coeff.size(); ++i)
        state.coeff[i] = std::isfinite(coeff[i]) ? coeff[i] : Real{0};

    const std::vector<Real> root = file.ReadRealArray(kSection, "Root", std::max(entered, solved));
    // Complex roots come in pairs, so the non-real places must be even; solved 3 with real 2
    // leaves 1 and discards the roots.
    bool rootsUsable = inRange(real, 0, solved) && (solved - real) % 2 == 0;
    for (int i = 0; i < solved && rootsUsable; ++i)
        rootsUsable = std::isfinite(root[static_cast<std::size_t>(i)]);
    if (rootsUsable) {
        state.degreeSolved = solved;
        state.realRoots = real;
        std::copy(root.begin(), root.begin() + solved, state.root.begin());
    }

    state_ = state;
    // Takes the degree from the coefficients themselves. It also sets stale_, which the next line
    // clears because the loaded roots belong to the saved equation.
    CoefficientsChanged();
    stale_ = false;
    row_ = 0;
    EnterCurrent();
}

}  // namespace qc
