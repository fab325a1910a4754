// The program's six sounds, read from "wav" beside the program (or from the
// installed data folder). A missing file is skipped without a word; nothing
// plays while sound is off. They play through the sound module, loaded at
// the first sound; without it the program is silent.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <memory>

#include "ui/qc_soundplayer_qt.h"

namespace qc {

enum class Sound { Error, Done, Ok, Show, Question, Input };

class TSounds : public QObject {
    Q_OBJECT
  public:
    // Looks the files up in the first folder of `folders` that holds any,
    // and the sound module in the first of `moduleFolders` that holds it.
    explicit TSounds(const QStringList& folders,
                     const QStringList& moduleFolders = ProgramModuleFolders(),
                     QObject* parent = nullptr);
    ~TSounds() override;

    // The folders searched by the program: "wav" beside the executable,
    // then share/quanticore/wav of the installation.
    static QStringList ProgramFolders();
    // The folders of the sound module: beside the program, then the
    // installation's library folder (relative to the program, then as
    // configured).
    static QStringList ProgramModuleFolders();

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }
    bool Found(Sound sound) const;
    void Play(Sound sound);

    // Whether the program was built with the sound module and finds it;
    // without it the program is silent.
    bool CanPlay();
    // Whether the sound has been handed to the player since the start.
    bool Played(Sound sound) const;

  private:
    MakeSoundPlayer PlayerMaker();

    static constexpr std::size_t kCount = 6;
    std::array<QString, kCount> files_;
    std::array<std::unique_ptr<SoundPlayer>, kCount> players_;
    QStringList moduleFolders_;
    // Looked up at the first sound; nothing when the module is not there.
    MakeSoundPlayer makePlayer_ = nullptr;
    bool moduleSought_ = false;
    bool enabled_ = true;
};

}  // namespace qc
