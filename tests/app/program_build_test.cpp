// What the desktop program is built with.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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
// Multimedia was there: the program then calls no function of it.
TEST(DesktopProgramBuild, PlaysSoundsWhereQtMultimediaIsInstalled) {
    const std::string program = QC_PROGRAM_PATH;
    if (program.empty()) GTEST_SKIP() << "built without the desktop program";
    if (std::system("pkg-config --exists Qt6Multimedia") != 0)
        GTEST_SKIP() << "Qt Multimedia is not installed";
    const std::string used = Output("nm -D --undefined-only " + ShellQuote(program));
    ASSERT_FALSE(used.empty()) << "nm could not read " << program;
    EXPECT_NE(used.find("QSoundEffect"), std::string::npos) << "the program plays no sound";
}

}  // namespace
}  // namespace qc::test
