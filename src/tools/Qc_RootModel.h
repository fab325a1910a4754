// The polynomial roots window without the widgets: the coefficients c0..c4
// typed as expressions into a grid, the equation line built from them, the
// degree, Solve through the closed-form root finder, the list of roots with
// its labels and pop-up texts, storing a root into a letter variable, Clear,
// and the tool's keys in the status file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "numeric/D_Real.h"
#include "tools/Qc_ToolLinks.h"
#include "ui/w_inifil.h"

namespace qc {

// The tool's state, kept for the whole run and saved with the status.
struct RootState {
    static constexpr int kMaxDegree = 4;
    // Highest index of a non-zero coefficient; 0 without a term of degree 1+.
    int degreeEntered = 0;
    // Degree at the last successful solve; 0 means no roots shown.
    int degreeSolved = 0;
    // Real roots among them, first in root.
    int realRoots = 0;
    std::array<Real, kMaxDegree + 1> coeff{};
    // Real roots, then the real and the imaginary part of each complex pair.
    std::array<Real, kMaxDegree> root{};
};

// How the window colours the equation line and the roots list.
enum class RootShade {
    kYellow,  // the equation line at rest
    kGreen,   // just solved; the roots match the equation
    kGrey,    // the coefficients changed since the roots were found
};

class RootModel {
  public:
    static constexpr const char* kTitle = "Polynomial Roots";
    static constexpr const char* kHelpTopic = "Polynomial_Equations";
    static constexpr const char* kSection = "Roots";
    // Milliseconds the equation line stays green after a solve.
    static constexpr int kFlashMilliseconds = 1000;

    RootModel(EntryEvaluator evaluate, ScalarVariables& variables);

    const RootState& State() const { return state_; }

    // The calculator's display mode (the format menu's 0..10); it chooses
    // the notation of the grid and the pop-ups.
    void SetDisplayMode(int mode);

    // ---- Coefficient grid (rows 0..4 for c0..c4) ---------------------------------
    // "c0" .. "c4".
    static std::string RowLabel(int row);
    // The coefficient in the calculator's notation; empty above the degree.
    std::string CellText(int row) const;
    int CurrentRow() const { return row_; }
    const CellEntry& Entry() const { return entry_; }
    // Moves to another row after leaving the current one. An entry that does
    // not evaluate raises its error (or "Can't leave: wrong input") and keeps
    // the cursor in its cell.
    void SelectRow(int row);
    void EditCell(const std::string& text) { entry_.Edit(text); }
    // Enter in the grid: accepts the current cell.
    void AcceptCell();
    // Escape: true when the window should close (nothing was being edited);
    // otherwise the cell shows its previous value again.
    bool Escape();
    // Closing is refused (with the cell's error) while the cell holds input
    // that does not evaluate.
    void CheckClose();

    // ---- Equation and solving -----------------------------------------------------
    // "c2×t^2+c1×t+c0 = 0"; empty without a term of degree 1 or more.
    std::string EquationText() const;
    bool SolveEnabled() const { return state_.degreeEntered >= 1; }
    // Accepts the current cell, then finds the roots. Errors of the root
    // finder ("Illegal coefficients", "Problems in quartic roots") are raised
    // and leave the previous roots.
    void Solve();
    // All coefficients and roots 0; the equation and the list become empty.
    void Clear();

    RootShade EquationShade() const { return flashing_ ? RootShade::kGreen : RootShade::kYellow; }
    RootShade RootsShade() const { return stale_ ? RootShade::kGrey : RootShade::kGreen; }
    // The window's one-shot timer after a solve has run out.
    void FlashEnded() { flashing_ = false; }

    // ---- Roots list ------------------------------------------------------------------
    // One line per root place: " t1=" ... for real roots, then "Re1=", "Im1=",
    // ... with "±" in the sign place of every imaginary part.
    std::vector<std::string> RootLines() const;
    // The value behind a line (0-based): a real root, a real part or an
    // imaginary part.
    Real RootValue(int line) const;

    // ---- Pop-ups and the variable menu ------------------------------------------------
    // "c2 : " and the value, for a right click on a grid row.
    std::string CellPopup(int row) const;
    // The line's label and the value in full, for a right click on a root.
    std::string RootPopup(int line) const;
    // The letter variables offered for storing a root (A B C D F ... Z).
    static std::vector<int> VariableMenu() { return LetterVariables(); }
    bool VariableChecked(int code) const { return variables_.IsDefined(code); }
    // Stores the value of a root line in a variable.
    void StoreRoot(int line, int variableCode);

    // ---- Status file --------------------------------------------------------------------
    // Writes "DegreeEntered", "DegreeSolved", "RealRoots", "Coeff" and "Root"
    // into section "Roots" in zero mode (zero is not written); the window
    // writes its position before. The file's mode is restored afterwards.
    void Save(IniFile& file) const;
    // Reads them back in zero mode; a damaged section gives a consistent
    // state (counts in range, the degree taken from the coefficients, no
    // roots unless they fit the counts).
    void Load(IniFile& file);

  private:
    void CoefficientsChanged();
    void Store(const std::optional<Real>& value);
    void EnterCurrent() { entry_.Enter(CellText(row_)); }
    bool Exponential(Real x) const;
    std::string Label(int line) const;
    int RootArrayLength() const;

    EntryEvaluator evaluate_;
    ScalarVariables& variables_;
    RootState state_;
    int displayMode_ = 0;
    int row_ = 0;
    CellEntry entry_;
    bool flashing_ = false;
    bool stale_ = false;
};

}  // namespace qc
