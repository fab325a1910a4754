// The error window: a small borderless black window with the message in red
// in the monospaced face, closed by any key or mouse button.
#pragma once

#include <QDialog>
#include <exception>
#include <functional>
#include <string>

class QLabel;

namespace qc {

class TSounds;

class TErrBox : public QDialog {
    Q_OBJECT
  public:
    explicit TErrBox(TSounds& sounds, QWidget* parent = nullptr);

    // Shows the exception's message; a silent abort shows nothing.
    void Display(const std::exception& failure);
    // Shows a message (engine text), modally.
    void Show_Text(const std::string& message);

    // Run before the window shows: ends a running busy window.
    void SetBeforeShow(std::function<void()> hook) { beforeShow_ = std::move(hook); }
    // The text shown last, as display text.
    QString ShownText() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    TSounds& sounds_;
    QLabel* icon_;
    QLabel* text_;
    std::function<void()> beforeShow_;
};

}  // namespace qc
