// Pictures of the conversion, user-function and preferences dialogs opened
// from the calculator window, taken from the screen of a virtual display.
// Runs only when QC_SCREENSHOT_DIR names the folder for them, as the window
// pictures do:
//
//   QC_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb
//       xvfb-run -a -s "-screen 0 1600x1000x24" build/tests/test_ui_qt
//       --gtest_filter='DialogPictures.*'
#include <QComboBox>
#include <QDir>
#include <QProcess>

#include "refdata/Qc_uconv_qt.h"
#include "ui/Qc_Settp.h"
#include "ui/qc_lineedit_qt.h"
#include "ui/qc_userbox.h"
#include "window_fixture.h"

namespace qc::test {
namespace {

class DialogPictures : public WindowTest {
  protected:
    void SetUp() override {
        folder_ = qEnvironmentVariable("QC_SCREENSHOT_DIR");
        if (folder_.isEmpty()) GTEST_SKIP() << "QC_SCREENSHOT_DIR is not set";
        QDir().mkpath(folder_);
    }

    // The window and the dialog over it, as the user sees them.
    void Take(QWidget& dialog, const QString& name) {
        QApplication::setActiveWindow(&dialog);
        QTest::qWait(700);  // past the flash
        const QRect area = panel->frameGeometry().united(dialog.frameGeometry());
        EXPECT_TRUE(SaveScreenArea(area, dialog, folder_, name));
    }

    QString folder_;
};

TEST_F(DialogPictures, ConversionUserFunctionAndPreferences) {
    panel->move(24, 24);
    Type("25");
    Key(Qt::Key_Return);
    guard->SetOther([this](QDialog& dialog) {
        auto* conv = qobject_cast<TConvPanel*>(&dialog);
        ASSERT_NE(conv, nullptr);
        conv->CategoryList()->setCurrentIndex(conv->CategoryList()->findText("Temperature"));
        Take(dialog, "convert");
        QTest::keyClick(conv, Qt::Key_Return);
    });
    panel->ConvertButton()->click();
    QTest::qWait(700);

    guard->SetOther([this](QDialog& dialog) {
        auto* box = qobject_cast<TUserBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        box->DescriptionEdit()->setFocus();
        Take(dialog, "userbox");
        dialog.reject();
    });
    std::string name = "hyp";
    std::string description = "Hypotenuse of a right triangle";
    panel->UserBox().Open(name, description);

    guard->SetOther([this](QDialog& dialog) {
        Take(dialog, "preferences");
        dialog.reject();
    });
    panel->OpenPreferences();

    guard->SetOther({});
    panel->ConstantsMenu()->popup(panel->ConvertButton()->mapToGlobal(QPoint(0, 0)));
    QTest::qWait(300);
    Take(*panel->ConstantsMenu(), "constants");
    panel->ConstantsMenu()->close();
}

}  // namespace
}  // namespace qc::test
