/*
 * Owns the shared message windows and wires them together. Each window receives the ones it needs
 * by reference, so the members are declared and built in dependency order and destroyed in
 * reverse.
 */
#include "ui/qc_msgwins_qt.h"

#include "ui/D_Alert.h"
#include "ui/D_BusBee.h"
#include "ui/Qc_about.h"
#include "ui/Qc_inbox.h"
#include "ui/d_errbox.h"
#include "ui/qc_artwork_qt.h"
#include "ui/qc_sound_qt.h"

namespace qc {

namespace {
constexpr int kAlertPictureSize = 48;
}

MessageWindows::MessageWindows(const QStringList& soundFolders)
    : sounds_(std::make_unique<TSounds>(soundFolders)),
      errors_(std::make_unique<TErrBox>(*sounds_)),
      alerts_(std::make_unique<TAlertBox>(*sounds_)),
      busy_(std::make_unique<TBusyBee>(*alerts_)),
      about_(std::make_unique<TAboutBox>()),
      inbox_(std::make_unique<TInBox>(*sounds_, *errors_)) {
    // An error ends a running computation's busy window first.
    errors_->SetBeforeShow([this] {
        if (busy_->Running()) busy_->EndComputation(true);
    });
    // The question window's picture is made on demand, at 48 pixels.
    alerts_->SetPicture([] { return LogoPixmap(kAlertPictureSize); });
}

MessageWindows::~MessageWindows() = default;

}  // namespace qc
