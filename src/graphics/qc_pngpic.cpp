#include "graphics/qc_pngpic.h"

#include "graphics/qc_canvas_qt.h"
#include "graphics/qc_imagefile_qt.h"
#include "numeric/D_Error.h"
#include "numeric/D_File.h"

namespace qc {

PngPicture::PngPicture(int width, int height)
    : canvas_(std::make_unique<QtCanvas>(width, height)) {}

PngPicture::~PngPicture() = default;

Canvas& PngPicture::Picture() {
    return *canvas_;
}

int PngPicture::Width() const {
    return canvas_->Image().width();
}

int PngPicture::Height() const {
    return canvas_->Image().height();
}

bool PngPicture::Save(const std::string& path) const {
    const std::string bytes = ImageFile(canvas_->Image(), "PNG");
    if (bytes.empty() || path.empty()) return false;
    try {
        WriteFileReplacing(path, bytes);
        return true;
    } catch (const Error&) {
        return false;
    }
}

bool RenderGraphPng(const std::string& path, int width, int height,
                    const std::function<void(Canvas&)>& draw) {
    PngPicture picture(width, height);
    if (draw) draw(picture.Picture());
    return picture.Save(path);
}

}  // namespace qc
