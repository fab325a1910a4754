#include "graphics/qc_pngpic.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include "graphics/qc_canvas_qt.h"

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
    if (canvas_->Image().isNull() || path.empty()) return false;
    // QSaveFile writes a temporary file in the target's folder and renames it
    // over the target on commit; a failed or cancelled write removes it.
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!canvas_->Image().save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool RenderGraphPng(const std::string& path, int width, int height,
                    const std::function<void(Canvas&)>& draw) {
    PngPicture picture(width, height);
    if (draw) draw(picture.Picture());
    return picture.Save(path);
}

}  // namespace qc
