/*
 * Drives a frameless, always-on-top busy window around a BusyState. BeginComputation and
 * EndComputation bracket work on the user-interface thread, disabling the window that was active
 * and later enabling it again. Poll, called by the computation between its steps, runs pending
 * events once per poll interval, and when an interrupt has been requested it forces the end and
 * throws Abort. A one-second QTimer drives Tick, which updates the elapsed text and shows and
 * places the window on its first tick while running. Keys and clicks on the window go to
 * AskInterrupt, or, after ShowLastTime, just hide it.
 */
#include "ui/D_BusBee.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/D_Alert.h"
#include "ui/d_msgtext.h"
#include "ui/qc_place_qt.h"
#include "ui/qc_text_qt.h"

namespace qc {
namespace {

constexpr int kSecond = 1000;
const QColor kRunningColor(255, 48, 48);
const QColor kLastTimeColor(192, 192, 192);

// Only the WindowText role changes, so the black Window background set in the constructor stays.
void SetTextColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

}  // namespace

TBusyBee::TBusyBee(TAlertBox& alerts, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      alerts_(alerts),
      time_(new QLabel(QStringLiteral("00:00"), this)),
      working_(new QLabel(tr("Working..."), this)) {
    setObjectName(QStringLiteral("BusyBee"));
    // Now() counts milliseconds from this start, so every time handed to state_ comes from this
    // one monotonic clock.
    clock_.start();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

    QFont big = LineFont(true);
    big.setPointSize(big.pointSize() * 2);
    time_->setFont(big);
    time_->setAlignment(Qt::AlignCenter);
    working_->setAlignment(Qt::AlignCenter);
    SetTextColor(*time_, kRunningColor);
    SetTextColor(*working_, kRunningColor);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->addWidget(time_);
    layout->addWidget(working_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each timeout calls Tick; the timer runs only between an outermost begin and end, and is
    // stopped while the interrupt question is open.
    seconds_.setInterval(kSecond);
    connect(&seconds_, &QTimer::timeout, this, &TBusyBee::Tick);
}

void TBusyBee::BeginComputation(QWidget* nearLine) {
    // Nested begins only raise the nesting count and return here, so the rest runs once per
    // outermost computation.
    if (!state_.Begin(Now())) return;
    showingLastTime_ = false;
    nearLine_ = nearLine;
    disabled_ = QApplication::activeWindow();
    // When the busy window itself is the active one, as after ShowLastTime, it is not the window
    // to disable.
    if (disabled_ == this) disabled_ = nullptr;
    if (disabled_) disabled_->setEnabled(false);
    time_->setText(QStringLiteral("00:00"));
    SetTextColor(*time_, kRunningColor);
    working_->show();
    seconds_.start();
    emit computationStarted();
    QCoreApplication::processEvents();
}

void TBusyBee::EndComputation(bool force) {
    // Inner ends and unmatched ends return here, so the teardown below runs once.
    if (!state_.End(force, Now())) return;
    seconds_.stop();
    // disabled_ is a QPointer, so a window destroyed during the computation reads as null here.
    if (disabled_) {
        disabled_->setEnabled(true);
        disabled_->activateWindow();
    }
    disabled_ = nullptr;
    emit computationEnded();
    QCoreApplication::processEvents();
    hide();
}

void TBusyBee::Poll() {
    if (!state_.Running()) return;
    if (state_.PollDue(Now())) QCoreApplication::processEvents();
    if (state_.InterruptRequested()) {
        // Forcing the end zeroes the nesting, so when enclosing levels call EndComputation during
        // unwinding, they find nothing left to end.
        EndComputation(true);
        throw Abort();
    }
}

void TBusyBee::Tick() {
    if (!state_.Running()) {
        seconds_.stop();
        return;
    }
    const BusyDisplay display = BusyDisplayAt(state_.Elapsed(Now()));
    time_->setText(QString::fromStdString(display.time));
    working_->setVisible(display.working);
    // The window first appears on the first tick while running, about one second after the begin,
    // and is placed then.
    if (!isVisible()) {
        Place();
        show();
        raise();
        activateWindow();
        setFocus();
    }
}

void TBusyBee::Place() {
    adjustSize();
    if (nearLine_) {
        const QPoint corner = nearLine_->mapToGlobal(QPoint(0, 0));
        // The window's top edge goes on the line's top, centred horizontally: a line at x 100 that
        // is 400 wide and a window 120 wide give x 100 + 140 = 240.
        move(corner.x() + (nearLine_->width() - width()) / 2, corner.y());
        KeepOnScreen(*this);
    } else {
        CenterOver(*this, disabled_);
    }
}

void TBusyBee::AskInterrupt() {
    // asking_ keeps a second question from opening while one is shown.
    if (asking_ || !state_.Running()) return;
    asking_ = true;
    seconds_.stop();
    const Millis asked = Now();
    const int answer = alerts_.Ask("Work in progress.|Do you wish to interrupt?", 2, this);
    // The time the question was open is added to the start, so a 4 s wait leaves the shown elapsed
    // time unchanged.
    state_.Discount(Now() - asked);
    if (answer == kAlertYes) {
        // This is only a request; the computation ends at its next Poll.
        state_.RequestInterrupt();
    } else {
        seconds_.start();
    }
    asking_ = false;
}

void TBusyBee::ShowLastTime() {
    showingLastTime_ = true;
    time_->setText(QString::fromStdString(BusyDisplayAt(state_.LastElapsed()).time));
    SetTextColor(*time_, kLastTimeColor);
    working_->hide();
    adjustSize();
    CenterOver(*this, nullptr);
    show();
    raise();
    activateWindow();
    setFocus();
}

QString TBusyBee::TimeText() const {
    return time_->text();
}

bool TBusyBee::WorkingShown() const {
    // isHidden reads the label's own flag, so the answer does not depend on whether the busy
    // window itself is shown.
    return !working_->isHidden();
}

void TBusyBee::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // After ShowLastTime, with no computation running, any key only dismisses the window.
    if (showingLastTime_ && !state_.Running()) {
        hide();
        return;
    }
    AskInterrupt();
}

void TBusyBee::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (showingLastTime_ && !state_.Running()) {
        hide();
        return;
    }
    AskInterrupt();
}

}  // namespace qc
