// The busy window of long computations. A computation runs between
// BeginComputation and EndComputation on the user-interface thread and
// calls the poll between its steps: every 100 ms pending window messages run,
// and when the user has asked to interrupt, the poll ends the busy state and
// throws the silent abort. The window shows itself after the first second
// with the elapsed time; a key or click on it asks whether to interrupt.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "numeric/D_Error.h"
#include "ui/D_BusBeeModel.h"

class QLabel;

namespace qc {

class TAlertBox;

class TBusyBee : public QWidget {
    Q_OBJECT
  public:
    explicit TBusyBee(TAlertBox& alerts, QWidget* parent = nullptr);

    // nearLine: the widget to cover (the expression line when the graph is
    // drawn inside the main window), else null to centre over the active
    // window. The active window is disabled until the outermost end.
    void BeginComputation(QWidget* nearLine = nullptr);
    // Ends one computation, or all of them when forced.
    void EndComputation(bool force);
    // The poll of the running computation; may throw Abort.
    void Poll();
    qc::Poll Poller() {
        return [this] { Poll(); };
    }
    // Asks the running computation to give up at its next poll, without
    // asking the user (the program is ending).
    void Interrupt() { state_.RequestInterrupt(); }
    // Shows the duration of the last computation until a key or click.
    void ShowLastTime();

    bool Running() const { return state_.Running(); }
    const BusyState& State() const { return state_; }
    // The texts shown, for tests.
    QString TimeText() const;
    bool WorkingShown() const;

  signals:
    // At every outermost begin ("Show last time" becomes available).
    void computationStarted();
    // At every outermost end.
    void computationEnded();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    Millis Now() const { return clock_.elapsed(); }
    void Tick();
    void AskInterrupt();
    void Place();

    TAlertBox& alerts_;
    BusyState state_;
    QElapsedTimer clock_;
    QTimer seconds_;
    QLabel* time_;
    QLabel* working_;
    QPointer<QWidget> disabled_;
    QPointer<QWidget> nearLine_;
    bool asking_ = false;
    bool showingLastTime_ = false;
};

}  // namespace qc
