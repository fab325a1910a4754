#include "ui/qc_sound_qt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "refdata/ReferenceFiles.h"

namespace qc {
namespace {

// How long the end waits at most for sounds being read, and in what steps.
constexpr int kLoadingWait = 2000;
constexpr int kLoadingStep = 10;

constexpr std::array<const char*, 6> kFileNames = {"qsnd_err.wav", "qsnd_don.wav", "qsnd_ok.wav",
                                                   "qsnd_sho.wav", "qsnd_que.wav", "qsnd_inp.wav"};

}  // namespace

// A player is made at its sound's first playing, so that the sound system
// starts only when it is needed and not while the window opens.
TSounds::TSounds(const QStringList& folders, const QStringList& moduleFolders, QObject* parent)
    : QObject(parent), moduleFolders_(moduleFolders) {
    for (const QString& folder : folders) {
        bool any = false;
        for (std::size_t i = 0; i < kCount; ++i) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(kFileNames[i]));
            if (QFileInfo(path).isFile()) {
                files_[i] = path;
                any = true;
            }
        }
        if (any) break;
    }
}

TSounds::~TSounds() {
    // A sound still being read when the program ends keeps Qt's sample
    // cache from ending (it waits for its reader, which waits for it), so
    // the reading is let finish first.
    const QDeadlineTimer deadline(kLoadingWait);
    for (const std::unique_ptr<SoundPlayer>& player : players_) {
        while (player && player->Loading() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, kLoadingStep);
    }
}

QStringList TSounds::ProgramFolders() {
    const QDir program(QCoreApplication::applicationDirPath());
    QStringList folders{program.filePath(QStringLiteral("wav"))};
    for (const std::string& installed : InstalledDataFolders(program.path().toStdString()))
        folders << QDir(QString::fromStdString(installed)).filePath(QStringLiteral("wav"));
    return folders;
}

QStringList TSounds::ProgramModuleFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir(program).filePath(QStringLiteral(QC_MODULE_RELATIVE)),
            QStringLiteral(QC_MODULE_DIR)};
}

MakeSoundPlayer TSounds::PlayerMaker() {
#ifdef QC_HAVE_MULTIMEDIA
    if (!moduleSought_) {
        moduleSought_ = true;
        for (const QString& folder : moduleFolders_) {
            // Never unloaded: the players made stay valid to the end.
            QLibrary module(QDir(folder).filePath(QString::fromLatin1(kSoundModuleFile)));
            makePlayer_ = reinterpret_cast<MakeSoundPlayer>(module.resolve(kMakeSoundPlayerName));
            if (makePlayer_ != nullptr) break;
        }
    }
#endif
    return makePlayer_;
}

bool TSounds::Found(Sound sound) const {
    return !files_[static_cast<std::size_t>(sound)].isEmpty();
}

bool TSounds::CanPlay() {
    return PlayerMaker() != nullptr;
}

bool TSounds::Played(Sound sound) const {
    return players_[static_cast<std::size_t>(sound)] != nullptr;
}

void TSounds::Play(Sound sound) {
    const auto i = static_cast<std::size_t>(sound);
    if (!enabled_ || files_[i].isEmpty()) return;
    if (!players_[i]) {
        const MakeSoundPlayer make = PlayerMaker();
        if (make == nullptr) return;
        players_[i].reset(make(files_[i]));
    }
    players_[i]->Play();
}

}  // namespace qc
