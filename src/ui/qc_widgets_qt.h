// Small controls of the calculator window: a panel that reports clicks and
// double clicks, and an up-down spinner without a text of its own.
#pragma once

#include <QLabel>
#include <QWidget>

class QToolButton;

namespace qc {

class TClickPanel : public QLabel {
    Q_OBJECT
  public:
    explicit TClickPanel(QWidget* parent = nullptr);

  signals:
    void clicked();
    void doubleClicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TUpDown : public QWidget {
    Q_OBJECT
  public:
    explicit TUpDown(QWidget* parent = nullptr);
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

  signals:
    void up();
    void down();

  private:
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace qc
