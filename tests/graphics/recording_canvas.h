// A canvas that remembers what was drawn on it, with fixed text metrics:
// every character is 6 pixels wide and text is 10 pixels high.
#pragma once

#include <string>
#include <vector>

#include "graphics/d_draw.h"

namespace qc::test {

struct DrawnLine {
    PixelPoint from;
    PixelPoint to;
    Color color;
};

struct DrawnFill {
    PixelRect area;
    Color color;
};

struct DrawnPixel {
    PixelPoint at;
    Color color;
};

struct DrawnText {
    int x;
    int y;
    std::string text;
    Color color;
};

// The Device hooks and text metrics of Canvas are overridden so that each device call is appended,
// in call order, to a public vector that tests can inspect.
class RecordingCanvas : public Canvas {
  public:
    static constexpr int kCharWidth = 6;
    static constexpr int kTextHeight = 10;

    int TextWidth(const std::string& text) const override {
        // size() counts bytes, so a character made of several bytes adds 6 pixels per byte.
        return kCharWidth * static_cast<int>(text.size());
    }
    int TextHeight(const std::string&) const override { return kTextHeight; }

    // Only the four drawing lists are emptied; clips keeps every clip recorded so far.
    void Forget() {
        lines.clear();
        fills.clear();
        pixels.clear();
        texts.clear();
    }

    std::vector<DrawnLine> lines;
    std::vector<DrawnFill> fills;
    std::vector<DrawnPixel> pixels;
    std::vector<DrawnText> texts;
    std::vector<PixelRect> clips;

  protected:
    // Clip changes are kept apart from drawn items, so a test can check the clip order alone.
    void DeviceClip(const PixelRect& clip) override { clips.push_back(clip); }
    void DeviceFill(const PixelRect& area, Color c) override { fills.push_back({area, c}); }
    void DeviceLine(PixelPoint from, PixelPoint to, Color c) override {
        lines.push_back({from, to, c});
    }
    void DevicePixel(int x, int y, Color c) override { pixels.push_back({{x, y}, c}); }
    void DeviceText(int x, int y, const std::string& text, Color c) override {
        texts.push_back({x, y, text, c});
    }
};

}  // namespace qc::test
