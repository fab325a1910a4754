// Pictures as the bytes of an image file, so that they are written like
// every other file of the program (see WriteFileReplacing).
#pragma once

#include <string>

class QImage;

namespace qc {

class QtCanvas;

// The file of image in format ("BMP", "PNG"); empty when it cannot be
// encoded (an empty image).
std::string ImageFile(const QImage& image, const char* format);

// The picture as an SVG file of its size in its own pixels, curves and
// lines as paths and labels as text; empty for an empty picture.
std::string SvgFile(const QtCanvas& picture);

}  // namespace qc
