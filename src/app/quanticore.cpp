// quanticore: the desktop calculator.
//
// Start-up: the floating-point self-test and the token table come first;
// then the instance check (a second start brings the running window to the
// front and ends), the shared windows, the splash, the main window, and the
// event loop. The splash closes half a second after the main window exists.
#include <QApplication>
#include <exception>
#include <optional>

#include "engine/Qc_token.h"
#include "numeric/D_Format.h"
#include "ui/Qc_Main.h"
#include "ui/Qc_about.h"
#include "ui/d_errbox.h"
#include "ui/d_hidwin.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"

namespace {

// Shows every failure that reaches the event loop in the error window.
class TApplication : public QApplication {
  public:
    using QApplication::QApplication;

    void SetErrorWindow(qc::TErrBox* errors) { errors_ = errors; }

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& failure) {
            if (errors_ != nullptr) errors_->Display(failure);
        }
        return false;
    }

  private:
    qc::TErrBox* errors_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    qc::RunFpuSelfTest();
    qc::InitTokenTable();

    TApplication application(argc, argv);
    TApplication::setApplicationName(QString::fromLatin1(qc::kApplicationTitle));
    TApplication::setApplicationVersion(QString::fromLatin1(qc::kApplicationVersion));
    TApplication::setDesktopFileName(QStringLiteral("quanticore"));

    qc::THidWin hidden(QString::fromLatin1(qc::kApplicationTitle));
    if (!hidden.IsFirstInstance()) return 0;

    qc::InstallFontSubstitutes();
    qc::MessageWindows windows(qc::TSounds::ProgramFolders());
    application.SetErrorWindow(&windows.Errors());
    windows.About().ShowSplash(std::nullopt);

    qc::TCalPanel panel(windows);
    hidden.SetMainWindow(&panel);
    QObject::connect(
        &panel, &qc::TCalPanel::settingsChanged, &hidden,
        [&hidden](const qc::Settings& settings) { hidden.SetUseTray(settings.useTray); });
    panel.show();
    windows.About().Delay();

    const int status = TApplication::exec();
    application.SetErrorWindow(nullptr);
    return status;
}
