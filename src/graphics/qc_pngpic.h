// Graph pictures saved as files, PNG or SVG by the file's name, for
// programs with or without windows. The interface is free of Qt: a terminal
// program draws through a Canvas and names the file. Qt runs on its
// offscreen platform when the program has not started it, so no display is
// needed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "graphics/d_draw.h"

namespace qc {

class QtCanvas;

enum class PictureFormat { Png, Svg };

// SVG for a name ending in ".svg" in any case, PNG for every other.
PictureFormat FormatOfName(const std::string& path);

// Writes the picture at path in the format its name asks for (a PNG file of
// the picture's device pixels), encoded whole first and then written
// through WriteFileReplacing, so that an earlier file stays whole until the
// new one is complete. Raises Error("Error writing ...") on failure,
// leaving no partial file behind.
void WritePictureFile(const QtCanvas& picture, const std::string& path);

class GraphPicture {
  public:
    // A width x height picture in the black theme's background; a PNG file
    // of it has scale times as many pixels each way.
    GraphPicture(int width, int height, int scale = 1);
    ~GraphPicture();
    GraphPicture(const GraphPicture&) = delete;
    GraphPicture& operator=(const GraphPicture&) = delete;

    // The picture to draw on, for example with TC_Plot.
    Canvas& Picture();
    // Its size in its own pixels.
    int Width() const;
    int Height() const;

    // WritePictureFile, false instead of the error.
    bool Save(const std::string& path) const;

  private:
    std::unique_ptr<QtCanvas> canvas_;
};

// Draws a width x height picture with draw and saves it at path (see
// GraphPicture::Save). An exception from draw (an Error of the plot engine)
// passes through and nothing is written.
bool RenderGraphPng(const std::string& path, int width, int height,
                    const std::function<void(Canvas&)>& draw);

}  // namespace qc
