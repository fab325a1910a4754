// The sound module: players on Qt Multimedia's sound effects.
#include <QSoundEffect>
#include <QUrl>

#include "ui/qc_soundplayer_qt.h"

namespace {

class EffectPlayer : public qc::SoundPlayer {
  public:
    explicit EffectPlayer(const QString& file) { effect_.setSource(QUrl::fromLocalFile(file)); }
    void Play() override { effect_.play(); }
    bool Loading() const override { return effect_.status() == QSoundEffect::Loading; }

  private:
    QSoundEffect effect_;
};

}  // namespace

// Across the module's C boundary the player travels as a plain pointer; the
// program takes it into a unique_ptr at once.
extern "C" Q_DECL_EXPORT qc::SoundPlayer* qc_make_sound_player(const QString& file) {
    return new EffectPlayer(file);
}
