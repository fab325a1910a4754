#include "ui/qc_sound_qt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#ifdef QC_HAVE_MULTIMEDIA
#include <QSoundEffect>
#endif

#include "refdata/ReferenceFiles.h"

namespace qc {
namespace {

// How long the end waits at most for sounds being read, and in what steps.
constexpr int kLoadingWait = 2000;
constexpr int kLoadingStep = 10;

constexpr std::array<const char*, 6> kFileNames = {"qsnd_err.wav", "qsnd_don.wav", "qsnd_ok.wav",
                                                   "qsnd_sho.wav", "qsnd_que.wav", "qsnd_inp.wav"};

}  // namespace

// The player is made at the first playing, so that the sound system starts
// only when it is needed and not while the window opens.
struct TSounds::Player {
#ifdef QC_HAVE_MULTIMEDIA
    QSoundEffect effect;
#endif
};

TSounds::TSounds(const QStringList& folders, QObject* parent) : QObject(parent) {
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
#ifdef QC_HAVE_MULTIMEDIA
    // A sound still being read when the program ends keeps Qt's sample
    // cache from ending (it waits for its reader, which waits for it), so
    // the reading is let finish first.
    const QDeadlineTimer deadline(kLoadingWait);
    for (const std::unique_ptr<Player>& player : players_) {
        while (player && player->effect.status() == QSoundEffect::Loading && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, kLoadingStep);
    }
#endif
}

QStringList TSounds::ProgramFolders() {
    const QDir program(QCoreApplication::applicationDirPath());
    QStringList folders{program.filePath(QStringLiteral("wav"))};
    for (const std::string& installed : InstalledDataFolders(program.path().toStdString()))
        folders << QDir(QString::fromStdString(installed)).filePath(QStringLiteral("wav"));
    return folders;
}

bool TSounds::Found(Sound sound) const {
    return !files_[static_cast<std::size_t>(sound)].isEmpty();
}

bool TSounds::CanPlay() {
#ifdef QC_HAVE_MULTIMEDIA
    return true;
#else
    return false;
#endif
}

bool TSounds::Played(Sound sound) const {
    return players_[static_cast<std::size_t>(sound)] != nullptr;
}

void TSounds::Play(Sound sound) {
    const auto i = static_cast<std::size_t>(sound);
    if (!enabled_ || files_[i].isEmpty()) return;
#ifdef QC_HAVE_MULTIMEDIA
    if (!players_[i]) {
        players_[i] = std::make_unique<Player>();
        players_[i]->effect.setSource(QUrl::fromLocalFile(files_[i]));
    }
    players_[i]->effect.play();
#endif
}

}  // namespace qc
