// The window tests own their application object, so that it goes before the
// toolkit's own globals at exit (input devices made by simulated clicks
// belong to it and need those globals to unregister). As in the program, the
// window faces are mapped to the installed families before any window exists,
// so every test (and every picture) sees the fonts the program shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>

#include "ui/qc_fonts_qt.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    qc::InstallProgramFonts(QFontDatabase::families());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
