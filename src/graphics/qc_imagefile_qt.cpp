#include "graphics/qc_imagefile_qt.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace qc {

std::string ImageFile(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, format)) return {};
    return bytes.toStdString();
}

}  // namespace qc
