// The preferences dialog, and what applying its settings to the whole
// program takes beyond the calculator window: the proportional font of every
// window and the hint mode.
#pragma once

#include <QDialog>
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "ui/Qc_MainModel.h"
#include "ui/Qc_SettpModel.h"
#include "ui/Qc_init.h"
#include "ui/qc_balloon_qt.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace qc {

class TSounds;

class TSetPanel : public QDialog {
    Q_OBJECT
  public:
    explicit TSetPanel(TSounds& sounds, QWidget* parent = nullptr);

    // Shows the settings and the layout. OK copies every control back,
    // emits settingsChanged and returns true; Cancel returns false and
    // changes nothing.
    bool Open(Settings& settings, Layout& layout);

    // The faces offered, built once.
    const std::vector<std::string>& Fonts() const { return fonts_; }
    // The controls as they stand.
    PreferenceControls Controls() const;

    QComboBox* LayoutList() const { return xLayout; }
    QComboBox* HintList() const { return xHints; }
    QComboBox* FontList() const { return xFont; }
    QComboBox* SizeList() const { return xFSize; }

  signals:
    // OK: the new settings, for the windows to apply at once.
    void settingsChanged(const qc::Settings& settings, qc::Layout layout);
    // F1: the help topic to open.
    void helpRequested(const QString& topic);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Show(const PreferenceControls& controls);

    TSounds& sounds_;
    std::vector<std::string> fonts_;

    QComboBox* xLayout = nullptr;
    QComboBox* xHints = nullptr;
    QComboBox* xFont = nullptr;
    QComboBox* xFSize = nullptr;
    QCheckBox* xBold = nullptr;
    QCheckBox* xMenuBar = nullptr;
    QCheckBox* xThick = nullptr;
    QCheckBox* xSound = nullptr;
    QCheckBox* xScroll = nullptr;
    QCheckBox* xMiniTop = nullptr;
    QCheckBox* xPrep = nullptr;
    QCheckBox* xWarning = nullptr;
    QCheckBox* xUseTray = nullptr;
    QPushButton* xOK = nullptr;
    QPushButton* xCancel = nullptr;
};

// Whether a face can be had: installed, or mapped onto an installed one (the
// program's own faces).
bool FontInstalled(const std::string& face);

// The proportional font of the settings on every window of the program.
void ApplyProportionalFont(const Settings& settings);

// The pause before a hint appears, for the whole program.
inline constexpr int kHintPauseMilliseconds = 200;
// Makes every hint of the program wait that long (the toolkit's style keeps
// its look otherwise).
void SetHintPause(int milliseconds);

// Hints (tool tips) of the whole program: none, the toolkit's own tips
// ("System"), or balloons with a tail pointing at the mouse ("Balloon").
class THintSwitch : public QObject {
    Q_OBJECT
  public:
    explicit THintSwitch(QObject* parent = nullptr);
    ~THintSwitch() override;
    void SetHints(int hints);
    int Hints() const { return hints_; }
    // The balloon of the "Balloon" mode.
    TBalloonHint& Balloon() { return *balloon_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int hints_ = 2;
    std::unique_ptr<TBalloonHint> balloon_;
};

}  // namespace qc
