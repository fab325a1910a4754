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
#include <QTableView>
#include <cmath>

#include "ui/Qc_StatPage.h"
#include "tools/Qc_Hexer_qt.h"
#include "tools/Qc_Root_qt.h"
#include "ui/Qc_ToolWins.h"
#include "ui/Qc_about.h"
#include "ui/Qc_dated_qt.h"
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
    // The line shown is the one whose result is shown.
    Type("sqr(2)");
    Key(Qt::Key_Return);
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

TEST_F(WindowPictures, DataEditor) {
    // A few hundred points of a damped wave, some of them bad.
    CT_XYBuf& data = panel->Work().data;
    panel->SetLayout(Layout::Advanced);
    for (const auto& [mode, name] :
         {std::pair{BufMode::X, "data-editor-x"}, std::pair{BufMode::XY, "data-editor-xy"}}) {
        data.SetMode(mode, true);
        for (int i = 1; i <= 300; ++i) {
            const Real t = i / 10.0L;
            const Real y = i % 37 == 0 ? UndefinedValue() : 25 * std::exp(-t / 8) * std::sin(t);
            data.Append(mode == BufMode::X ? y : t, y);
        }
        data.Resize(data.Count());
        panel->StatPage()->Button(kTagDataEdit)->click();
        TDataEdit& editor = *panel->DataEdit();
        panel->move(720, 420);  // out of the picture
        editor.Grid()->setCurrentIndex(editor.Grid()->model()->index(3, 0));
        QTest::qWait(50);
        Take(editor, QString::fromLatin1(name));
        editor.hide();
    }
}

// Both tool windows with and without their frame: roots of
// t^3 - 2t^2 - 5t + 6 = 0 just solved, and 0x1234 rotated in hexadecimal.
TEST_F(WindowPictures, ToolWindows) {
    TRootPanel& roots = panel->Tools().Roots();
    THexPan& hexer = panel->Tools().Hexer();
    panel->Tools().ShowRoots();
    for (const auto& [row, text] :
         {std::pair{0, "6"}, std::pair{1, "-5"}, std::pair{2, "-2"}, std::pair{3, "1"}}) {
        roots.GoToRow(row);
        roots.CellEditor()->selectAll();
        QTest::keyClicks(roots.CellEditor(), QString::fromLatin1(text));
        QTest::keyClick(roots.CellEditor(), Qt::Key_Return);
    }
    roots.SolveCommand();
    panel->Tools().ShowHexer();
    QTest::keyClicks(hexer.Line(), QStringLiteral("1234"));
    QTest::keyClick(hexer.Line(), Qt::Key_Return);
    QTest::keyClicks(hexer.Line(), QStringLiteral("ff00"));
    QTest::keyClick(hexer.Line(), Qt::Key_Return);
    QTest::keyClicks(hexer.Line(), QStringLiteral("7"));
    panel->hide();
    for (const bool framed : {true, false}) {
        const QString frame = framed ? QStringLiteral("") : QStringLiteral("-frameless");
        Settings([framed](WindowSettings& settings) { settings.full = framed; });
        panel->hide();
        hexer.hide();
        roots.show();
        QApplication::setActiveWindow(&roots);
        roots.CellEditor()->setFocus();
        Take(roots, QStringLiteral("roots") + frame);
        roots.hide();
        hexer.show();
        QApplication::setActiveWindow(&hexer);
        hexer.Line()->setFocus();
        Take(hexer, QStringLiteral("hexer") + frame);
    }
}

}  // namespace
}  // namespace qc::test
