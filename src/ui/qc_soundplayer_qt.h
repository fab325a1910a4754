// The player of one sound file. It lives in a module of its own
// ("quanticore-sound", beside the program or in its library folder) that the
// program loads at the first sound: Qt Multimedia and the sound system's
// libraries then cost nothing at start-up.
#pragma once

#include <QString>

namespace qc {

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    virtual void Play() = 0;
    // The file is still being read.
    virtual bool Loading() const = 0;
};

// The module's one entry point: a new player of the WAV file, owned by the
// caller. Looked up by this name.
using MakeSoundPlayer = SoundPlayer* (*)(const QString& file);
inline constexpr char kMakeSoundPlayerName[] = "qc_make_sound_player";
// The module's file name, without folder.
inline constexpr char kSoundModuleFile[] = "quanticore-sound.so";

}  // namespace qc
