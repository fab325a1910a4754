// The graph picture as the windows show it: the view that shows a picture
// and reports clicks in its pixels, the separate graph window, and the pair
// of pictures a graph can be drawn on (the calculator window's and the graph
// window's) with the one-step undo copy.
//
//   GraphPictures pictures(insideSize, GraphWindowSize(screen), screenRatio);
//   pictures.SetInWindow(options.graphsInWindow);
//   plot.DrawFrame(pictures.Current());
//   pictures.SaveUndo();  ...  pictures.SwapUndo();   // Undo, then Redo
//
//   TPicWin window(calculator);
//   window.Image()->SetPicture(&pictures.InWindow());
#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "graphics/qc_canvas_qt.h"

class QMenu;

namespace qc {

inline constexpr const char* kGraphWindowTopic = "Graph_Window";
inline constexpr const char* kBringCalculatorItem = "Bring Quanticore Window";
inline constexpr const char* kSavePictureItem = "Save picture...";

// Shows a picture: at its own size when it fits the view exactly, otherwise
// scaled to fit with its proportions kept, centred on its background
// colour. Clicks are reported in the picture's own pixels, whatever its
// device pixel ratio.
class TPictureView : public QWidget {
    Q_OBJECT
  public:
    explicit TPictureView(QWidget* parent = nullptr);

    // The picture to show (not owned; it must outlive the view or be
    // replaced); null shows nothing.
    void SetPicture(const QtCanvas* picture);
    const QtCanvas* Picture() const { return picture_; }

    // The picture pixel under a point of the view; nothing outside it.
    std::optional<QPoint> PicturePixel(QPoint viewPoint) const;
    QSize sizeHint() const override;

  signals:
    // The left button was released over the picture.
    void leftReleased(QPoint pixel, QPoint globalPosition);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // Where the picture is drawn in the view.
    QRect Target() const;

    const QtCanvas* picture_ = nullptr;
};

// The separate, resizable graph window. Escape closes it, F1 asks for its
// help topic, F12 copies the picture to the clipboard, other keys go to the
// calculator window through the key handler. The right button offers to
// bring the calculator window to the front or to save the picture.
class TPicWin : public QWidget {
    Q_OBJECT
  public:
    // Not a child of the calculator, so that either may be in front.
    explicit TPicWin(QWidget& calculator);

    TPictureView* Image() const { return image_; }
    QMenu* Popup() const { return popup_; }
    void SetKeyHandler(std::function<void(QKeyEvent*)> handler) { keys_ = std::move(handler); }
    // F12: the picture shown, to the clipboard.
    void CopyPicture() const;

  signals:
    void helpRequested(const QString& topic);
    // "Save picture..." of the popup.
    void saveRequested();
    // The user closed the window while it was visible.
    void closed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QWidget& calculator_;
    TPictureView* image_;
    QMenu* popup_;
    std::function<void(QKeyEvent*)> keys_;
};

// The two pictures a graph can be drawn on and the undo copy of the one in
// use. Pictures start in the black theme's background, with ratio device
// pixels per pixel (the screen's).
class GraphPictures {
  public:
    GraphPictures(QSize inside, QSize inWindow, double ratio = 1);

    // The picture graphs are drawn on now.
    QtCanvas& Current() { return inWindow_ ? *window_ : *inside_; }
    const QtCanvas& Current() const { return inWindow_ ? *window_ : *inside_; }
    QtCanvas& Inside() { return *inside_; }
    QtCanvas& InWindow() { return *window_; }
    bool UsesWindow() const { return inWindow_; }
    // Draws on the graph window's picture from now on (or the calculator
    // window's); the undo copy is dropped.
    void SetInWindow(bool inWindow);
    // The calculator window's picture anew at another size or ratio,
    // cleared.
    void ResizeInside(QSize size, double ratio);
    // The graph window's picture anew, cleared.
    void ResizeInWindow(QSize size, double ratio);

    bool UndoKept() const { return undo_.has_value(); }
    void SaveUndo();
    void DropUndo();
    // Exchanges the picture in use and the undo copy.
    void SwapUndo();

    // Fills both pictures with the theme's background and drops the undo.
    void Clear(int theme);

    // The picture in use as the bytes of a bitmap file of its device
    // pixels. Raises Error when it cannot be encoded.
    std::string BitmapFile() const;
    // Replaces the picture in use by a bitmap file of exactly its device
    // size, or of its size in its own pixels times 1 to 4 (a file written on
    // another screen, scaled); raises Error("Error reading .BMP file")
    // otherwise, the picture as it was.
    void Load(const std::string& path);

  private:
    std::unique_ptr<QtCanvas> inside_;
    std::unique_ptr<QtCanvas> window_;
    bool inWindow_ = false;
    std::optional<PictureDrawing> undo_;
};

}  // namespace qc
