/*
 * Picks the file encoding from the name's suffix, encodes the whole canvas in memory, and only
 * then writes it with WriteFileReplacing. GraphPicture owns a QtCanvas, lends it out as a plain
 * Canvas for drawing, and saves through the same routine, turning an Error into false.
 */
#include "graphics/qc_pngpic.h"

#include <algorithm>
#include <cctype>

#include "graphics/qc_canvas_qt.h"
#include "graphics/qc_imagefile_qt.h"
#include "numeric/D_Error.h"
#include "numeric/D_File.h"

namespace qc {

PictureFormat FormatOfName(const std::string& path) {
    static const std::string kSvg = ".svg";
    // Compares the last four characters of path, each lowercased, with ".svg": "plot.SVG" gives
    // Svg, while "svg" alone (three characters) fails the size test and gives Png.
    const bool svg = path.size() >= kSvg.size() &&
                     std::equal(kSvg.begin(), kSvg.end(), path.end() - 4, [](char a, char b) {
                         return a == std::tolower(static_cast<unsigned char>(b));
                     });
    return svg ? PictureFormat::Svg : PictureFormat::Png;
}

void WritePictureFile(const QtCanvas& picture, const std::string& path) {
    const std::string bytes = FormatOfName(path) == PictureFormat::Svg
                                  ? SvgFile(picture)
                                  : ImageFile(picture.Image(), "PNG");
    // An empty encoding or an empty path throws before any write, so an existing file at path is
    // left untouched.
    if (bytes.empty() || path.empty()) throw Error(WritingFailure(path));
    WriteFileReplacing(path, bytes);
}

GraphPicture::GraphPicture(int width, int height, int scale)
    : canvas_(std::make_unique<QtCanvas>(width, height, scale)) {}

GraphPicture::~GraphPicture() = default;

Canvas& GraphPicture::Picture() {
    return *canvas_;
}

int GraphPicture::Width() const {
    return canvas_->Size().width();
}

int GraphPicture::Height() const {
    return canvas_->Size().height();
}

bool GraphPicture::Save(const std::string& path) const {
    try {
        WritePictureFile(*canvas_, path);
        return true;
    } catch (const Error&) {
        return false;
    }
}

bool RenderGraphPng(const std::string& path, int width, int height,
                    const std::function<void(Canvas&)>& draw) {
    GraphPicture picture(width, height);
    // A null draw skips drawing and saves the bare background canvas.
    if (draw) draw(picture.Picture());
    return picture.Save(path);
}

}  // namespace qc
