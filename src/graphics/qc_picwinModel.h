// The graph's state as the calculator window keeps it, without widgets:
// whether the graph is shown, the one-step undo, the texts and enabled
// states of the graph page's buttons, what the options dialog's "Graphs in
// Window" switch does, the coordinate popup of a click on the graph and the
// graph window's first size.
//
// The picture and its undo copy stay in the window; this model only keeps
// the flags. Whether a graph is on the picture is the plot engine's valid
// flag, read and cleared here through the engine.
//
// The window's use, for example, as the GraphTarget of PlotCommands:
//
//   PicWinModel graph(plot);
//   bool GraphShown() const override { return graph.Shown(); }
//   void ShowGraph() override { graph.SetShown(true); showPanel(); refreshButtons(); }
//   void SaveUndo() override { undoImage = image; graph.UndoSaved(); }
//   void DropUndo() override { graph.UndoDropped(); }
//
//   void xUndoClick() { if (graph.ToggleUndo()) std::swap(image, undoImage); }
//   void xShowClick() { if (graph.ToggleShown()) showOrHidePanel(graph.Shown()); }
//   GraphButton draw = graph.DrawButton();   // caption, hint, enabled
//
//   if (graph.ApplyOptions(dialogOptions)) { hidePanel(); clearPicture(); switchPicture(); }
//
//   if (auto popup = graph.GraphClick(px, py)) showMenu(popup->storeX, popup->storeY, ...);
#pragma once

#include <optional>
#include <string>

#include "graphics/d_plot.h"
#include "numeric/D_Real.h"

namespace qc {

inline constexpr const char* kGraphWindowCaption = "Graph Window";
inline constexpr const char* kStoreBothItem = "&Store X and Y";

struct GraphButton {
    std::string caption;
    std::string hint;
    bool enabled = true;
};

// The popup of a click on the graph: the rounded coordinates and the item
// texts; the items store x into X, y into Y, or both.
struct GraphPopup {
    Real x = 0;
    Real y = 0;
    std::string storeX;  // "Store &X = " and x in the default format
    std::string storeY;  // "Store &Y = " and y
    std::string storeBoth = kStoreBothItem;
};

struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// 640 x 480 on a 640 x 480 screen, growing by three quarters of every
// further pixel of the screen.
WindowSize GraphWindowSize(int screenWidth, int screenHeight);

// v rounded to a multiple of the power of ten of the resolution r (the
// value one pixel spans): 10^floor(log10 r). Returned unchanged when r is
// not a positive number.
Real RoundToResolution(Real v, Real r);

class PicWinModel {
  public:
    explicit PicWinModel(TC_Plot& plot) : plot_(plot) {}

    // The graph panel or window is visible.
    bool Shown() const { return shown_; }
    // ShowGraph on or off; off also when the graph window was closed.
    void SetShown(bool shown) { shown_ = shown; }
    // The Show/Hide button: hides a shown graph, shows a hidden one when a
    // graph is on the picture. Returns whether Shown() changed.
    bool ToggleShown();

    // A graph is on the picture.
    bool GraphOnPicture() const { return plot_.IsValid(); }

    bool UndoAvailable() const { return undoAvailable_; }
    // 0 while the button reads "Undo", 1 while it reads "Redo".
    int UndoState() const { return undoState_; }
    // The picture was copied for undo before a drawing over it.
    void UndoSaved();
    // A new frame (or a cleared picture) has no undo.
    void UndoDropped();
    // The Undo/Redo button: true when the window is to exchange the picture
    // and its undo copy (only while the graph is shown and a copy exists).
    bool ToggleUndo();

    // The picture was cleared (a status file's picture did not fit, say):
    // no graph on it and no undo.
    void PictureCleared();

    // The options dialog's OK. A change of "Graphs in Window" hides the
    // graph, clears the valid flag and drops the undo copy; it then returns
    // true and the window clears the picture and draws on the other one from
    // now on. The other options apply at the next drawing.
    bool ApplyOptions(const PlotOptions& options);

    // The four buttons of the graph page.
    GraphButton DrawButton() const;
    GraphButton MultiButton() const;
    GraphButton ShowButton() const;
    GraphButton UndoButton() const;

    // A left click at pixel (px, py) of a graph on the picture: nothing
    // outside the plot rectangle (or without a graph); otherwise the point's
    // coordinates, each rounded to the power of ten of its pixel resolution
    // (on a log axis the resolution at that value).
    std::optional<GraphPopup> GraphClick(int px, int py) const;

  private:
    TC_Plot& plot_;
    bool shown_ = false;
    bool undoAvailable_ = false;
    int undoState_ = 0;
};

}  // namespace qc
