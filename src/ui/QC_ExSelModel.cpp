/*
 * Holds the dialog state as bit sets plus a 24-entry argument array. Each key or click calls one
 * method that changes the cursor or the sets, and Confirm checks the result before the caller
 * reads Selected, Drawn and Arguments. The constructor cleans its inputs and keeps copies for
 * Restore.
 */
#include "ui/QC_ExSelModel.h"

#include <bit>

#include "engine/Qc_token.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

constexpr int kArgumentCount = 9;

bool IsArgument(int code) {
    return code >= tk::kV1 && code <= tk::kV9;
}

}  // namespace

// The inputs are cleaned before the saved copies are taken, so Restore returns to the cleaned
// state. Selections outside available are dropped, drawn lines outside the selection are dropped,
// drawn is cleared outside the differential mode, and a cursor outside 1..24 becomes 0.
ExpSelModel::ExpSelModel(ExpSelMode mode, LineSet available, int cursorLine, LineSet selected,
                         LineSet drawn, const ArgumentCodes& arguments)
    : mode_(mode),
      available_(available & kAllLines),
      cursor_(cursorLine >= 1 && cursorLine <= kLines ? cursorLine : 0),
      selected_(selected & available_),
      drawn_(mode == ExpSelMode::Ode ? drawn & selected_ : 0),
      arguments_(arguments) {
    for (std::uint8_t& code : arguments_) {
        if (!IsArgument(code)) code = 0;
    }
    savedSelected_ = selected_;
    savedDrawn_ = drawn_;
    savedArguments_ = arguments_;
}

std::string ExpSelModel::Caption() const {
    switch (mode_) {
        case ExpSelMode::Plot:
            return " Multiple Function Plot";
        case ExpSelMode::NonLinear:
            return " Non-Linear Equations";
        case ExpSelMode::Ode:
            // Ode breaks out of the switch, so any mode value not matched also gets the
            // differential-equation caption.
            break;
    }
    return " Ordinary Differential Equations";
}

std::string ExpSelModel::HelpTopic() const {
    switch (mode_) {
        case ExpSelMode::Plot:
            return "Multiple_function_plots";
        case ExpSelMode::NonLinear:
            return "Nonlinear_equations";
        case ExpSelMode::Ode:
            break;
    }
    return "Differential_Equations";
}

int ExpSelModel::MaxSelected() const {
    return mode_ == ExpSelMode::Plot ? kLines : kArgumentCount;
}

int ExpSelModel::Argument(int line) const {
    if (line < 1 || line > kLines) return 0;
    return arguments_[static_cast<std::size_t>(line - 1)];
}

bool ExpSelModel::Click(int line) {
    if (!Available(line)) return false;
    if (line != cursor_) {
        cursor_ = line;
        return true;
    }
    Toggle();
    return false;
}

void ExpSelModel::Toggle() {
    // With no cursor line (0) nothing toggles. In the differential mode a selected, undrawn line
    // becomes drawn, and a drawn one is cleared of both; other modes never set drawn, so they just
    // flip the selection.
    if (!Available(cursor_)) return;
    const LineSet bit = Bit(cursor_);
    if (!Selected(cursor_)) {
        selected_ |= bit;
    } else if (mode_ == ExpSelMode::Ode && !Drawn(cursor_)) {
        drawn_ |= bit;
    } else {
        selected_ &= ~bit;
        drawn_ &= ~bit;
    }
}

bool ExpSelModel::MoveTo(int line) {
    if (!Available(line) || line == cursor_) return false;
    cursor_ = line;
    return true;
}

bool ExpSelModel::MoveLeft() {
    int line = cursor_;
    for (int step = 0; step < kLines; ++step) {
        // Wraps from 1, or from the empty cursor 0, to 24. If only the cursor line is available,
        // the loop comes back to it and MoveTo reports no move.
        line = line <= 1 ? kLines : line - 1;
        if (Available(line)) return MoveTo(line);
    }
    return false;
}

bool ExpSelModel::MoveRight() {
    int line = cursor_;
    for (int step = 0; step < kLines; ++step) {
        line = line >= kLines ? 1 : line + 1;
        if (Available(line)) return MoveTo(line);
    }
    return false;
}

bool ExpSelModel::MoveUp() {
    return MoveTo(cursor_ - kRowLength);
}

bool ExpSelModel::MoveDown() {
    return cursor_ >= 1 && MoveTo(cursor_ + kRowLength);
}

std::string ExpSelModel::ArgumentCaption() const {
    const int code = Argument(cursor_);
    if (code == 0) return "&v?";
    return "&v" + std::to_string(code - tk::kV1 + 1);
}

void ExpSelModel::AssignArgument(int k) {
    if (cursor_ < 1 || k < 1 || k > kArgumentCount) return;
    arguments_[static_cast<std::size_t>(cursor_ - 1)] = static_cast<std::uint8_t>(tk::kV1 + k - 1);
}

void ExpSelModel::Reset() {
    selected_ = 0;
    drawn_ = 0;
    arguments_.fill(0);
}

void ExpSelModel::Restore() {
    selected_ = savedSelected_;
    drawn_ = savedDrawn_;
    arguments_ = savedArguments_;
}

ExpSelOutcome ExpSelModel::Confirm() const {
    const int count = std::popcount(selected_);
    if (count > MaxSelected()) throw Error(kTooManyLinesMessage);
    if (mode_ == ExpSelMode::Ode) {
        // The selected lines must define v1..vN, one each.
        unsigned used = 0;
        // Each selected line sets bit k of used, so with N lines only permutations of v1..vN pass.
        // For three lines, v1, v3, v2 pass; v1, v2, v4 fail because 4 > 3; v1, v1, v2 fail on the
        // repeat.
        for (int line = 1; line <= kLines; ++line) {
            if (!Selected(line)) continue;
            const int code = Argument(line);
            const int k = code - tk::kV1 + 1;
            if (code == 0 || k > count || (used >> k & 1u) != 0) {
                throw Error(kWrongAssignmentMessage);
            }
            used |= 1u << k;
        }
    }
    return count == 0 ? ExpSelOutcome::NothingSelected : ExpSelOutcome::Confirmed;
}

}  // namespace qc
