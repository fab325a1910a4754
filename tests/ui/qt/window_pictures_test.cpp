// Pictures of the calculator window in its three layouts, taken from the
// screen of a virtual display. Runs only when QC_SCREENSHOT_DIR names the
// folder for them, on a real display platform (xvfb-run with
// QT_QPA_PLATFORM=xcb), with ImageMagick's import:
//
//   QC_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb
//       xvfb-run -a -s "-screen 0 1600x1000x24" build/tests/test_ui_qt
//       --gtest_filter='WindowPictures.*'
//
// (one command line; QT_SCALE_FACTOR=2 takes them at 200%).
#include <QDir>
#include <QProcess>

#include "ui/Qc_about.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

class WindowPictures : public WindowTest {
  protected:
    void SetUp() override {
        folder_ = qEnvironmentVariable("QC_SCREENSHOT_DIR");
        if (folder_.isEmpty()) GTEST_SKIP() << "QC_SCREENSHOT_DIR is not set";
        QDir().mkpath(folder_);
    }

    void Take(QWidget& window, const QString& name) {
        window.move(24, 24);
        QTest::qWait(700);  // past the flash
        ASSERT_TRUE(SaveScreenArea(window.frameGeometry(), window, folder_, name));
    }

    QString folder_;
};

TEST_F(WindowPictures, ThreeLayouts) {
    Type("sin(30)^2+cos(30)^2");
    Key(Qt::Key_Return);
    Type("2*3");
    panel->EvaluateLine(tk::kVarA + 19);
    Key(Qt::Key_Down);
    Type("1/3+");
    Key(Qt::Key_P, Qt::ControlModifier);
    Type("-");
    Key(Qt::Key_E, Qt::ControlModifier);
    Key(Qt::Key_2, Qt::ControlModifier);
    Type("/4");
    Key(Qt::Key_Return);
    Type("sqr(2)");
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
    const QString suffix = scale == "1" ? QString() : QStringLiteral("-x") + scale;
    for (const auto& [layout, name] :
         {std::pair{Layout::Advanced, "advanced"}, std::pair{Layout::Basic, "basic"},
          std::pair{Layout::Minimal, "minimal"}}) {
        panel->SetLayout(layout);
        QApplication::setActiveWindow(panel.get());
        Line().setFocus();
        Take(*panel, QString::fromLatin1(name) + suffix);
    }
    panel->hide();
    windows->About().ShowSplash(QPoint(24, 24));
    Take(windows->About(), QStringLiteral("about") + suffix);
}

}  // namespace
}  // namespace qc::test
