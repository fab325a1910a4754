// Pictures as the bytes of an image file, so that they are written like
// every other file of the program (see WriteFileReplacing).
#pragma once

#include <string>

class QImage;

namespace qc {

// The file of image in format ("BMP", "PNG"); empty when it cannot be
// encoded (an empty image).
std::string ImageFile(const QImage& image, const char* format);

}  // namespace qc
