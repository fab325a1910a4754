// Pictures of the pads and variable pages, page by page, taken like the
// layout pictures (see window_pictures_test.cpp):
//
//   QC_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb
//       xvfb-run -a -s "-screen 0 1600x1000x24" build/tests/test_ui_qt
//       --gtest_filter='PadPictures.*'
#include <QDir>
#include <QProcess>
#include <QTabWidget>

#include "ui/Qc_Pads.h"
#include "ui/Qc_VarPages.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

class PadPictures : public WindowTest {
  protected:
    // Without QC_SCREENSHOT_DIR the tests are skipped. Otherwise the folder is created if missing.
    void SetUp() override {
        folder_ = qEnvironmentVariable("QC_SCREENSHOT_DIR");
        if (folder_.isEmpty()) GTEST_SKIP() << "QC_SCREENSHOT_DIR is not set";
        QDir().mkpath(folder_);
    }

    void Take(const QString& name) {
        // The window is moved to a fixed spot so that the 12-pixel border around it stays on
        // screen.
        panel->move(24, 24);
        QTest::qWait(700);  // past the flash
        const qreal ratio = panel->devicePixelRatioF();
        // frameGeometry includes the window frame. It is widened by 12 logical pixels on each side
        // and then scaled to physical pixels, since the root window is grabbed in physical pixels.
        // With ratio 2 and a 400x300 frame at (24, 24), the crop is 848x648+24+24.
        const QRectF logical = panel->frameGeometry().adjusted(-12, -12, 12, 12);
        const QRect frame(QPointF(logical.topLeft() * ratio).toPoint(),
                          QSizeF(logical.size() * ratio).toSize());
        const QString crop = QStringLiteral("%1x%2+%3+%4")
                                 .arg(frame.width())
                                 .arg(frame.height())
                                 .arg(frame.x())
                                 .arg(frame.y());
        const QString file =
            QDir(folder_).filePath(QStringLiteral("pads-") + name + QStringLiteral(".png"));
        // The external import command grabs the root window, crops it to the frame and writes the
        // file. Its exit status must be 0.
        ASSERT_EQ(QProcess::execute(QStringLiteral("import"),
                                    {"-window", "root", "-crop", crop, "+repage", file}),
                  0);
    }

    QString folder_;
};

TEST_F(PadPictures, EveryPage) {
    panel->SetLayout(Layout::Advanced);
    QApplication::setActiveWindow(panel.get());
    CalcState& calc = panel->Work().calc;
    for (const auto& [slot, name, body] :
         {std::tuple{1, "fa", "t^2+1"}, std::tuple{2, "dist", "sqr(t1^2+t2^2)"},
          std::tuple{5, "cel", "(t-32)/1.8"}}) {
        // Each body is loaded into the current line with its full length and then defined as a
        // user function in slots 1, 2 and 5.
        calc.CurrentLine().LoadText(body, static_cast<int>(std::string(body).size()));
        DefineUserFunctionAs(calc, slot, name, "");
    }
    // The line is emptied again so that the pictures show no leftover text.
    calc.CurrentLine().LoadText("", 0);
    CTVars& vars = panel->Work().vars;
    for (int i = 0; i < 12; ++i)
        vars.Set(tk::kVarA + i, (i + 1) * 1.25L);
    vars.Set(tk::kVarZ, 1.0L / 3);
    vars.Set(tk::kVarZ - 1, 6.02214076e23L);
    for (int code = tk::kNn; code <= tk::kNn + 5; ++code)
        vars.Set(code, (code - tk::kNn + 1) * 0.5L);
    vars.Set(tk::kV1, 1.5L);
    vars.Set(tk::kV1 + 1, -2);
    // 2*3 is computed so that the result panel shows a value.
    Type("2*3");
    Key(Qt::Key_Return);
    panel->RefreshAll();

    QTabWidget& functions = *panel->FunctionBook();
    QTabWidget& variables = *panel->VariableBook();
    const char* const functionPages[] = {"stand", "stat", "user", "miscel"};
    const char* const variablePages[] = {"butn", "vars", "pars", "args"};
    // Each picture pairs function page i with variable page i and is named after both, for example
    // "stand-butn".
    for (int page = 0; page < 4; ++page) {
        functions.setCurrentIndex(page);
        variables.setCurrentIndex(page);
        // Arc on, to show a toggle that is down.
        if (page == 0) panel->Pads()->ArcButton()->click();
        Take(QString::fromLatin1(functionPages[page]) + "-" + variablePages[page]);
    }
    functions.setCurrentIndex(1);
    // The statistics page is shown again with its 'a' kind button and the inverse button pressed.
    panel->Pads()->KindButton('a')->click();
    panel->Pads()->InvButton()->click();
    Take(QStringLiteral("stat-central-inv"));
}

}  // namespace
}  // namespace qc::test
