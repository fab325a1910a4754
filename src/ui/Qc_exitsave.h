// Saving the work when the program closes. A save that fails does not close
// the program: the user is told and chooses to try again, to save elsewhere,
// to quit without saving, or to go back to the program.
#pragma once

#include <functional>

namespace qc {

enum class FailedSaveChoice { kTryAgain, kSaveElsewhere, kQuitWithoutSaving, kStayOpen };

inline constexpr const char* kFailedSaveQuestion =
    "Your work could not be saved.|Quanticore stays open until it is saved|or you decide to "
    "quit without saving.";

struct ClosingSave {
    std::function<bool()> save;             // the usual save; false after a failure (reported)
    std::function<FailedSaveChoice()> ask;  // after a failure
    std::function<bool()> saveElsewhere;    // false when cancelled or failed
};

// True when the program may close: the work is saved, or the user chose to
// quit without saving.
bool SaveBeforeClosing(const ClosingSave& closing);

}  // namespace qc
