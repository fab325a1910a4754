// The balloon in which hints are shown in the "Balloon" hint mode: a pale
// rounded box with a tail pointing at the mouse, above or below it as the
// screen allows. It closes when the mouse leaves the control, on a click or
// a key, or after a while.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qc {

class TBalloonHint : public QWidget {
    Q_OBJECT
  public:
    TBalloonHint();

    // Shows text for control with the tail's tip at the mouse position at.
    void ShowFor(QWidget* control, const QString& text, const QPoint& at);
    // The control whose hint is shown; null when the balloon is closed.
    QWidget* Control() const { return isVisible() ? control_.data() : nullptr; }
    QString Text() const { return text_; }
    // The tail points up at the mouse (the balloon below it) or down.
    bool TailUp() const { return tailUp_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPainterPath Outline() const;
    QRect TextRect() const;

    QPointer<QWidget> control_;
    QString text_;
    bool tailUp_ = true;
    int tailX_ = 0;
    QTimer closer_;
};

}  // namespace qc
