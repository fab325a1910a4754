// What the tool windows need from the calculator without depending on the
// expression engine: the scalar variables they read and write, the
// evaluation of a typed entry, and the rule by which a grid cell accepts an
// entry typed as an expression.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "numeric/D_Real.h"

namespace qc {

// Variable codes of the temporary variable and the 23 letter variables.
inline constexpr int kVariableT = 146;
inline constexpr int kFirstLetterVariable = 147;
inline constexpr int kLastLetterVariable = 169;

// True for t and the letter variables A..Z (no E, O, T).
bool IsScalarVariable(int code);
// "t", "A", "B", ... for the codes of IsScalarVariable; empty otherwise.
std::string ScalarVariableName(int code);
// The letter variables in menu order: A B C D F G H I J K L M N P Q R S U V W
// X Y Z.
std::vector<int> LetterVariables();
// The letters followed by t, as the calculator's variable menu lists them.
std::vector<int> LettersAndT();

// The calculator's store of scalar variables, addressed by variable code.
class ScalarVariables {
  public:
    virtual ~ScalarVariables() = default;
    virtual bool IsDefined(int code) const = 0;
    virtual Real Get(int code) const = 0;
    // Stores a value and makes the variable defined.
    virtual void Set(int code, Real value) = 0;
};

// Evaluates text typed into a cell as an expression line and returns its
// value. On failure it raises Error (or a subclass) after putting into text
// and cursor the engine's text of the entry and the place of the fault, which
// the cell then shows.
using EntryEvaluator = std::function<Real(std::string& text, int& cursor)>;

// The text shown by a grid cell that is edited as an expression. The cell
// remembers the text it showed when it was entered; leaving it with other
// text evaluates that text, and an entry that fails holds the cell until it
// is corrected or abandoned.
class CellEntry {
  public:
    static constexpr const char* kCantLeave = "Can't leave: wrong input";

    // The cell is entered showing shown: no edit, nothing wrong.
    void Enter(const std::string& shown);
    // The user changed the text.
    void Edit(const std::string& text);
    // Escape: the cell shows shown again and forgets a wrong entry.
    void Restore(const std::string& shown) { Enter(shown); }

    const std::string& Text() const { return text_; }
    // Where the cell's cursor goes: the end of the text, or the fault.
    int Cursor() const { return cursor_; }
    bool Editing() const { return editing_; }
    // The last evaluation failed and the text has not been accepted since.
    bool Wrong() const { return wrong_; }
    // The trimmed text differs from the one shown on entering.
    bool Changed() const;

    // Accepts the entry (Enter): evaluates the text when it changed and
    // gives its value, or nothing when it did not change. A blank entry is 0.
    // An evaluation error marks the cell wrong, keeps the engine's text and
    // fault position, and is raised again.
    std::optional<Real> Accept(const EntryEvaluator& evaluate);
    // Leaving the cell by other means: as Accept, except that a wrong entry
    // that has not been edited since it failed raises "Can't leave: wrong
    // input".
    std::optional<Real> Leave(const EntryEvaluator& evaluate);
    // After a value was accepted the cell shows shown, now the reference.
    void Shows(const std::string& shown) { Enter(shown); }

  private:
    std::string stored_;  // trimmed text shown when the cell was entered
    std::string text_;
    int cursor_ = 0;
    bool editing_ = false;
    bool wrong_ = false;
    bool editedSinceFailure_ = false;
};

}  // namespace qc
