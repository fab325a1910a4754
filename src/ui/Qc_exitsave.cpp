/*
 * Tries the usual save, then keeps asking after each failed save or save elsewhere, until a save
 * succeeds or the user chooses to quit without saving or to stay open.
 */
#include "ui/Qc_exitsave.h"

namespace qc {

bool SaveBeforeClosing(const ClosingSave& closing) {
    if (closing.save()) return true;
    for (;;) {
        switch (closing.ask()) {
            case FailedSaveChoice::kTryAgain:
                if (closing.save()) return true;
                break;
            case FailedSaveChoice::kSaveElsewhere:
                if (closing.saveElsewhere()) return true;
                break;
            case FailedSaveChoice::kQuitWithoutSaving:
                return true;
            case FailedSaveChoice::kStayOpen:
                return false;
        }
    }
}

}  // namespace qc
