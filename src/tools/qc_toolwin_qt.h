// What the extras tool windows share: a top-level window over the
// calculator window that shows a normal frame or a frameless body moved by
// its drag bar, keeps its outer size when the frame style switches, stays on
// the screen, plays the "show" sound when it appears, and hides (never
// closes for good) unless the tool refuses to close.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <optional>

class QFrame;
class QVBoxLayout;

namespace qc {

class TErrBox;
class TSounds;

class TToolWindow : public QWidget {
    Q_OBJECT
  public:
    // title: the window caption; the body is laid out by the tool in Body().
    TToolWindow(const QString& title, TSounds& sounds, TErrBox& errors, QWidget* parent);

    // Framed (caption and frame) or frameless with the drag bar; the outer
    // size stays as it was.
    void SetFramed(bool framed);
    bool Framed() const { return framed_; }
    QFrame* DragBar() const { return xBevel; }
    // Shows the window again, without the sound of a tool window appearing
    // (the calculator window was restored, or has just started).
    void ShowAgain();

  signals:
    // F1: the help topic to open.
    void helpRequested(const QString& topic);

  protected:
    QWidget* Body() const { return body_; }
    // Sizes the window to its body (and the drag bar); call after the body
    // changed its size.
    void FitToBody();
    // Shows a failure's message in the error window.
    void ShowError(const std::exception& failure);
    TSounds& Sounds() { return sounds_; }
    // False refuses to close (the tool has shown why).
    virtual bool CanClose() { return true; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QMargins FrameMargins() const;

    TSounds& sounds_;
    TErrBox& errors_;
    QWidget* body_ = nullptr;
    QFrame* xBevel = nullptr;
    bool framed_ = true;
    bool reshowing_ = false;
    // The frame the window manager drew when the window was last framed.
    std::optional<QMargins> knownMargins_;
    QPoint dragOffset_;
    bool dragging_ = false;
};

}  // namespace qc
