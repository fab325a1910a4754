// The program's six sounds, read from "wav" beside the program (or from the
// installed data folder). A missing file is skipped without a word; nothing
// plays while sound is off.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <memory>

namespace qc {

enum class Sound { Error, Done, Ok, Show, Question, Input };

class TSounds : public QObject {
    Q_OBJECT
  public:
    // Looks the files up in the first folder of `folders` that holds any.
    explicit TSounds(const QStringList& folders, QObject* parent = nullptr);
    ~TSounds() override;

    // The folders searched by the program: "wav" beside the executable,
    // then share/quanticore/wav of the installation.
    static QStringList ProgramFolders();

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }
    bool Found(Sound sound) const;
    void Play(Sound sound);

    // Whether the program was built with a sound player; without one it is
    // silent.
    static bool CanPlay();
    // Whether the sound has been handed to the player since the start.
    bool Played(Sound sound) const;

  private:
    struct Player;
    static constexpr std::size_t kCount = 6;
    std::array<QString, kCount> files_;
    std::array<std::unique_ptr<Player>, kCount> players_;
    bool enabled_ = true;
};

}  // namespace qc
