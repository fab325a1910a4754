// What the expression-set dialog does with the 24 line buttons, without the
// window: the cursor line, selecting (and, for differential equations,
// drawing) lines, the argument each line defines, Reset and Restore, and the
// checks of OK.
//
//   ExpSelModel model(ExpSelMode::Ode, available, currentLine, sets.ode,
//                     sets.odeDrawn, sets.odeArguments);
//   model.Click(5);            // line 5 becomes the cursor line
//   model.Click(5);            // ... and is selected
//   model.AssignArgument(1);   // it defines dv1/dt
//   if (model.Confirm() == ExpSelOutcome::Confirmed) { sets.ode = model.Selected(); ... }
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/QC_ExSel.h"

namespace qc {

enum class ExpSelMode { Plot = 1, NonLinear = 2, Ode = 3 };

inline constexpr const char* kTooManyLinesMessage = "Too many lines selected";
inline constexpr const char* kWrongAssignmentMessage = "Wrong assignment of v1..v9 to expressions";
inline constexpr const char* kNoExpressionsMessage = "No expressions selected";

// How OK ends: with lines chosen, or with none (the dialog then closes
// without handing anything back, and the caller may say so).
enum class ExpSelOutcome { Confirmed, NothingSelected };

using ArgumentCodes = std::array<std::uint8_t, 24>;

class ExpSelModel {
  public:
    static constexpr int kLines = 24;
    static constexpr int kRowLength = 12;

    // Lines outside `available` are disabled; selections of them are dropped.
    // The cursor starts on the window's current line (0 for none).
    ExpSelModel(ExpSelMode mode, LineSet available, int cursorLine, LineSet selected,
                LineSet drawn = 0, const ArgumentCodes& arguments = {});

    ExpSelMode Mode() const { return mode_; }
    // " Multiple Function Plot", " Non-Linear Equations",
    // " Ordinary Differential Equations".
    std::string Caption() const;
    // "Multiple_function_plots", "Nonlinear_equations", "Differential_Equations".
    std::string HelpTopic() const;
    // 24 for plots, 9 for the systems.
    int MaxSelected() const;
    // Only differential equations assign arguments and draw lines.
    bool ArgumentsShown() const { return mode_ == ExpSelMode::Ode; }

    bool Available(int line) const { return Has(available_, line); }
    bool Selected(int line) const { return Has(selected_, line); }
    bool Drawn(int line) const { return Has(drawn_, line); }
    // The argument code (201..209) line defines, 0 for none.
    int Argument(int line) const;
    int CursorLine() const { return cursor_; }

    // A click on a line's button: a line other than the cursor line becomes
    // the cursor line (returns true: the window shows that line); the cursor
    // line itself is toggled (returns false). Unavailable lines do nothing.
    bool Click(int line);
    // Space: toggles the cursor line. Plot and non-linear: selected or not;
    // differential equations: not selected, selected, selected and drawn.
    void Toggle();
    // Left and Right: the previous or next available line, wrapping between
    // 1 and 24. Up and Down: 12 lines back or on, when that line is
    // available. Each returns whether the cursor moved.
    bool MoveLeft();
    bool MoveRight();
    bool MoveUp();
    bool MoveDown();

    // The argument button's caption for the cursor line: "&v1" .. "&v9", or
    // "&v?" when it has none.
    std::string ArgumentCaption() const;
    // Assigns vk (1..9) to the cursor line.
    void AssignArgument(int k);

    // "&Reset": nothing selected or drawn, no argument assigned.
    void Reset();
    // "Re&store": the sets and arguments as they were at opening.
    void Restore();

    // "&OK": raises kTooManyLinesMessage when more than MaxSelected lines are
    // chosen, and for differential equations kWrongAssignmentMessage unless
    // the selected lines define exactly v1..vN (N the number selected), each
    // one argument. The dialog stays open on an error.
    ExpSelOutcome Confirm() const;

    LineSet Selected() const { return selected_; }
    LineSet Drawn() const { return drawn_ & selected_; }
    const ArgumentCodes& Arguments() const { return arguments_; }

  private:
    static bool Has(LineSet set, int line) {
        return line >= 1 && line <= kLines && (set >> line & 1u) != 0;
    }
    static LineSet Bit(int line) { return LineSet{1} << line; }
    bool MoveTo(int line);

    ExpSelMode mode_;
    LineSet available_;
    int cursor_;
    LineSet selected_;
    LineSet drawn_;
    ArgumentCodes arguments_;
    LineSet savedSelected_;
    LineSet savedDrawn_;
    ArgumentCodes savedArguments_;
};

}  // namespace qc
