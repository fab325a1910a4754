/*
 * Tests RenderGraphPng, which draws through a callback into a picture of the given size and writes
 * it as a PNG. A saved file must read back equal to the same drawing on a QtCanvas, and an earlier
 * file at the same path must be replaced. Failed calls (missing folder, zero width, empty path, or
 * an engine Error thrown while drawing) must leave the folder empty. Each test gets a fresh
 * QTemporaryDir from the fixture.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <string>

#include "graphics/d_plot.h"
#include "graphics/qc_canvas_qt.h"
#include "graphics/qc_pngpic.h"

namespace qc {
namespace {

void DrawGraph(Canvas& canvas) {
    TC_Plot plot;
    TRangeInp range = MakeGraphRange("Function Graph Range");
    range.values = {0, 10, -1, 1};
    plot.Setup(range, {0, 0, 199, 149});
    plot.DrawFrame(canvas);
    plot.DrawFunction(
        canvas, [](Real t) { return std::sin(t); }, nullptr);
}

class PngFiles : public ::testing::Test {
  protected:
    // The name may include a subfolder that does not exist, which the failure test relies on.
    std::string PathOf(const char* name) const {
        return QDir(folder.path()).filePath(QString::fromLatin1(name)).toStdString();
    }
    // Files alone are listed, so a leftover temporary file would show up here.
    QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files); }

    QTemporaryDir folder;
};

TEST_F(PngFiles, SavedPictureReadsBackPixelForPixel) {
    ASSERT_TRUE(folder.isValid());
    // Nothing here starts Qt: the picture brings up its offscreen application.
    const std::string path = PathOf("graph.png");
    QtCanvas drawn(200, 150);
    DrawGraph(drawn);
    ASSERT_TRUE(RenderGraphPng(path, 200, 150, DrawGraph));
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));

    QImage read(QString::fromStdString(path), "PNG");
    ASSERT_FALSE(read.isNull());
    // The PNG is read into RGB32 form before it is compared pixel for pixel with the canvas image.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), drawn.Image());
    // The temporary file was renamed into place.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("graph.png")});
}

TEST_F(PngFiles, OverwritesAnEarlierPicture) {
    const std::string path = PathOf("graph.png");
    // A null draw callback still gives a 30 x 20 picture; the second call must replace it, leaving
    // one file of the new size.
    ASSERT_TRUE(RenderGraphPng(path, 30, 20, nullptr));
    ASSERT_TRUE(RenderGraphPng(path, 200, 150, DrawGraph));
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(200, 150));
    EXPECT_EQ(Files().size(), 1);
}

TEST_F(PngFiles, FailuresLeaveNoFileBehind) {
    EXPECT_FALSE(RenderGraphPng(PathOf("missing/graph.png"), 200, 150, DrawGraph));
    EXPECT_FALSE(RenderGraphPng(PathOf("empty.png"), 0, 150, DrawGraph));
    EXPECT_FALSE(RenderGraphPng("", 20, 20, nullptr));
    // An engine error while drawing passes through before anything is
    // written.
    const auto failing = [](Canvas& canvas) {
        TC_Plot plot;
        TRangeInp range = MakeGraphRange("Function Graph Range");
        // An x range only 1e-7 wide makes drawing throw Error, which must reach the caller before
        // anything is written.
        range.values = {1, 1.0000001L, 0, 1};
        plot.Setup(range, {0, 0, 99, 99});
        plot.DrawFrame(canvas);
    };
    EXPECT_THROW(RenderGraphPng(PathOf("narrow.png"), 100, 100, failing), Error);
    EXPECT_TRUE(Files().isEmpty());
}

}  // namespace
}  // namespace qc
