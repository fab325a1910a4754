/*
 * Encodes pictures as the bytes of image files in memory: ImageFile through Qt's image writers,
 * SvgFile by replaying a QtCanvas through a QPainter onto an SVG generator. Both write into a
 * QBuffer over a QByteArray and return empty bytes when encoding fails.
 */
#include "graphics/qc_imagefile_qt.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "graphics/qc_canvas_qt.h"

namespace qc {

std::string ImageFile(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, format)) return {};
    return bytes.toStdString();
}

std::string SvgFile(const QtCanvas& picture) {
    if (picture.Size().isEmpty()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // Sized as the picture shows on a screen of 96 pixels per inch.
    generator.setResolution(96);
    generator.setSize(picture.Size());
    // A view box in the picture's own pixels makes Replay's coordinates the SVG units at any
    // ratio.
    generator.setViewBox(QRect(QPoint(0, 0), picture.Size()));
    generator.setTitle(QStringLiteral("Quanticore graph"));
    QPainter painter;
    if (!painter.begin(&generator)) return {};
    picture.Replay(painter);
    if (!painter.end()) return {};
    return bytes.toStdString();
}

}  // namespace qc
