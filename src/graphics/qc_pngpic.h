// Graph pictures saved as PNG files, for programs with or without windows.
// The interface is free of Qt: a terminal program draws through a Canvas and
// names the file. Qt runs on its offscreen platform when the program has not
// started it, so no display is needed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "graphics/d_draw.h"

namespace qc {

class QtCanvas;

class PngPicture {
  public:
    // A width x height picture in the black theme's background.
    PngPicture(int width, int height);
    ~PngPicture();
    PngPicture(const PngPicture&) = delete;
    PngPicture& operator=(const PngPicture&) = delete;

    // The picture to draw on, for example with TC_Plot.
    Canvas& Picture();
    int Width() const;
    int Height() const;

    // Writes the picture as PNG into a temporary file beside path and renames
    // it into place, so an earlier file at path stays whole until the new one
    // is complete. False when the picture is empty or the file cannot be
    // written; no partial file is left behind.
    bool Save(const std::string& path) const;

  private:
    std::unique_ptr<QtCanvas> canvas_;
};

// Draws a width x height picture with draw and saves it at path (see
// PngPicture::Save). An exception from draw (an Error of the plot engine)
// passes through and nothing is written.
bool RenderGraphPng(const std::string& path, int width, int height,
                    const std::function<void(Canvas&)>& draw);

}  // namespace qc
