// The "&2 Statistics" page of the calculator window: the data count and mode
// buttons, Edit, Eval (pCompute), Param, Histog or Regr (pRegr), Good and
// Fit (pTest) and "?" with its information window. The rules and the
// computations are StatCommands'; this page asks the questions, runs the
// long ones inside the busy window and shows results and errors.
//
// Drawing belongs to the graph window: the page calls the drawing hooks
// after a command when they are set and draws nothing otherwise (no
// question about drawing is asked then).
#pragma once

#include <QDialog>
#include <QObject>
#include <functional>
#include <memory>

#include "data/d_fit.h"
#include "data/d_xybuf.h"
#include "graphics/d_histog.h"
#include "graphics/d_range.h"
#include "mathlib/D_LinAlg.h"
#include "ui/Qc_StatPageModel.h"
#include "ui/qc_oppage_qt.h"

class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace qc {

class MessageWindows;
class TCalPanel;

// The supplementary information window opened by "?": one row with a label
// and a number under a title.
class TStatInfo : public QDialog {
    Q_OBJECT
  public:
    explicit TStatInfo(QWidget* parent = nullptr);
    void Show(const SupplementaryInfo& info);
    // The texts shown, for tests.
    QString Label() const;
    QString Value() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* label_;
    QLabel* value_;
};

class TStatPage : public QObject, private XYBufListener {
    Q_OBJECT
  public:
    // What the graph window draws; each hook asks its own questions.
    struct Drawing {
        // Histog in X mode, after the counts.
        std::function<void(const TC_Histog&)> histogram;
        // "&Points Only" (the item is disabled without it).
        std::function<void()> points;
        // After a regression: the polynomial's coefficients, constant first.
        std::function<void(const Vector& coefficients)> regression;
        // After Good and Fit: the test (f(t) is in the function slot) and
        // the histogram of a chi-square test.
        std::function<void(GoodnessTest test, const TC_Histog& histogram)> fit;
    };
    // The "Histogram Limits" box: edits the record, false on Cancel.
    using LimitsBox = std::function<bool(TRangeInp& record)>;

    // Fills the page (the second page of the command notebook).
    TStatPage(TCalPanel& panel, MessageWindows& windows, QWidget& page);
    ~TStatPage() override;
    TStatPage(const TStatPage&) = delete;
    TStatPage& operator=(const TStatPage&) = delete;

    void SetDrawing(Drawing drawing) { drawing_ = std::move(drawing); }
    // Without a box the limits confirmed last are used, or those that Find
    // and Round propose for the points.
    void SetLimitsBox(LimitsBox box) { limitsBox_ = std::move(box); }

    // Captions and enabled states from the buffer and the last test.
    void Refresh();
    // "Zap" on the parameter page: the parameters may be computed again.
    void ParametersCleared();

    StatCommands& Commands() { return commands_; }

    // The controls, for the window and for tests.
    QPushButton* Button(int tag) const { return ops_.Button(tag); }
    // The popup menu opened last (pCompute, pRegr or pTest).
    QMenu* Menu() const { return ops_.Menu(); }
    TStatInfo* InfoWindow() const { return info_; }

  private:
    class Prompts;

    // XYBufListener: every change of the buffer redraws the buttons.
    void ModeSet(const CT_XYBuf&) override { Refresh(); }
    void CountSet(const CT_XYBuf&) override { Refresh(); }
    void StatsValidSet(const CT_XYBuf&) override { Refresh(); }

    QPushButton* AddButton(int tag, const QString& caption, const QString& hint);
    void Clicked(int tag);

    void DataSize();
    void DataMode();
    void OpenComputeMenu();
    void Parameters();
    void HistogramOrRegression();
    void Histogram();
    void PointsOnly();
    void Regression(int degree);
    void OpenTestMenu(bool fit);
    void Goodness(GoodnessTest test, bool fit);
    void ShowInfo();

    // Runs a command with the current line synchronised: errors go to the
    // error window (the line showing the fault); busy brackets the command
    // with the busy window. Returns false after an error or interruption.
    bool Run(const std::function<void()>& command, bool busy);
    // The limits for a histogram, asked now (before any computation
    // starts); false when the box is cancelled.
    bool AskLimits(HistogramLimits& limits);

    TCalPanel& panel_;
    MessageWindows& windows_;
    StatCommands commands_;
    Drawing drawing_;
    LimitsBox limitsBox_;
    OperationButtons ops_;
    TStatInfo* info_ = nullptr;
};

}  // namespace qc
