// What the desktop program is built with.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli_run.h"

namespace qc::test {
namespace {

std::string Output(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// The build once left the sound player out without a word, although Qt
// Multimedia was there: the program then called no function of it. The
// player is a module beside the program, loaded at the first sound.
TEST(DesktopProgramBuild, PlaysSoundsWhereQtMultimediaIsInstalled) {
    const std::string program = QC_PROGRAM_PATH;
    if (program.empty()) GTEST_SKIP() << "built without the desktop program";
    if (std::system("pkg-config --exists Qt6Multimedia") != 0)
        GTEST_SKIP() << "Qt Multimedia is not installed";
    const std::string module =
        (std::filesystem::path(program).parent_path() / "quanticore-sound.so").string();
    ASSERT_TRUE(std::filesystem::exists(module)) << "no sound module beside the program";
    const std::string used = Output("nm -D --undefined-only " + ShellQuote(module));
    EXPECT_NE(used.find("QSoundEffect"), std::string::npos) << "the module plays no sound";
    const std::string defined = Output("nm -D --defined-only " + ShellQuote(module));
    EXPECT_NE(defined.find("qc_make_sound_player"), std::string::npos);
    // The program itself leaves Qt Multimedia to the module.
    const std::string needed = Output("readelf -d " + ShellQuote(program));
    EXPECT_EQ(needed.find("Multimedia"), std::string::npos);
}

}  // namespace
}  // namespace qc::test
