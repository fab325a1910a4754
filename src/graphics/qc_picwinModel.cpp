/*
 * Computes the graph window's first size, rounds a clicked point's coordinates to the resolution
 * of one pixel, and keeps the flags behind the calculator window's graph page. PicWinModel holds
 * shown_, undoAvailable_ and undoState_, and reads whether a graph is on the picture from the plot
 * engine's valid flag. The button methods derive captions, hints and enabled states from these
 * flags. The toggles refuse a change the page cannot make and return true only when the window
 * must act.
 */
#include "graphics/qc_picwinModel.h"

#include <cmath>
#include <numbers>

#include "numeric/D_Format.h"

namespace qc {

WindowSize GraphWindowSize(int screenWidth, int screenHeight) {
    // For a 1920 x 1080 screen: 640 + (5760 - 1920) / 4 = 1600 and 480 + (3240 - 1440) / 4 = 930;
    // integer division truncates toward zero.
    return {640 + (3 * screenWidth - 1920) / 4, 480 + (3 * screenHeight - 1440) / 4};
}

Real RoundToResolution(Real v, Real r) {
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(v)) return v;
    // With r = 0.037 the exponent is -2, so v = 1.23456 becomes round(123.456) / 100 = 1.23; with
    // r = 250 it is 2, so v = 1234 becomes round(12.34) * 100 = 1200.
    const int exponent = DecimalExponent(r);
    // Dividing by a whole power of ten keeps the result the nearest real to
    // the decimal value (0.01 itself is not exact in binary).
    const Real rounded =
        exponent < 0 ? std::round(v * std::pow(10.0L, -exponent)) / std::pow(10.0L, -exponent)
                     : std::round(v / std::pow(10.0L, exponent)) * std::pow(10.0L, exponent);
    return rounded + 0.0L;  // no "-0"
}

bool PicWinModel::ToggleShown() {
    // Hiding is always allowed; showing a hidden graph needs one on the picture.
    if (!shown_ && !GraphOnPicture()) return false;
    shown_ = !shown_;
    return true;
}

void PicWinModel::UndoSaved() {
    undoAvailable_ = true;
    // A fresh copy starts at "Undo", so the first click brings back the saved picture.
    undoState_ = 0;
}

void PicWinModel::UndoDropped() {
    undoAvailable_ = false;
    undoState_ = 0;
}

bool PicWinModel::ToggleUndo() {
    if (!shown_ || !undoAvailable_) return false;
    // Flips between 0 and 1; the window swaps the picture and the copy each time, so two clicks
    // restore the first state.
    undoState_ = 1 - undoState_;
    return true;
}

void PicWinModel::PictureCleared() {
    plot_.SetValid(false);
    UndoDropped();
}

bool PicWinModel::ApplyOptions(const PlotOptions& options) {
    // Only a change of graphsInWindow affects the picture now; all options are stored either way.
    const bool moved = options.graphsInWindow != plot_.Options().graphsInWindow;
    plot_.Options() = options;
    if (!moved) return false;
    shown_ = false;
    PictureCleared();
    return true;
}

GraphButton PicWinModel::DrawButton() const {
    return shown_ ? GraphButton{"Add", "Add graph of f(t)"}
                  : GraphButton{"Draw", "Draw graph of f(t)"};
}

GraphButton PicWinModel::MultiButton() const {
    return {"Multi", shown_ ? "Add multiple function graphs" : "Draw multiple function graphs"};
}

GraphButton PicWinModel::ShowButton() const {
    return shown_ ? GraphButton{"Hide", "Hide graph"}
                  : GraphButton{"Show", "Show graph", GraphOnPicture()};
}

GraphButton PicWinModel::UndoButton() const {
    return {undoState_ == 0 ? "Undo" : "Redo", "", shown_ && undoAvailable_};
}

std::optional<GraphPopup> PicWinModel::GraphClick(int px, int py) const {
    if (!GraphOnPicture()) return std::nullopt;
    const ValueHit hit = plot_.PixelToValue(px, py);
    if (!hit.inside) return std::nullopt;
    // On a log axis one pixel spans ln 10 · (decades per pixel) · value.
    auto resolution = [](Real perPixel, bool log, Real value) {
        return log ? std::numbers::ln10_v<Real> * perPixel * std::fabs(value) : perPixel;
    };
    GraphPopup popup;
    popup.x = RoundToResolution(hit.x, resolution(plot_.XPerPixel(), plot_.Range().logX, hit.x));
    popup.y = RoundToResolution(hit.y, resolution(plot_.YPerPixel(), plot_.Range().logY, hit.y));
    popup.storeX = "Store &X = " + FormatDefault(popup.x);
    popup.storeY = "Store &Y = " + FormatDefault(popup.y);
    return popup;
}

}  // namespace qc
