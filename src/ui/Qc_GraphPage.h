// The graphs of the calculator window: the "Graphs" page with Draw/Add (21),
// Multi (22), Show/Hide (23) and Undo/Redo (24), the graph panel xGraph that
// covers the window's left part while a graph is shown inside it, the
// separate graph window, the coordinate popup mGraphPopup, the graph options
// dialog, the picture's "Save picture...", and the drawings the statistics
// and numerical pages ask for.
//
// The page is the graph commands' GraphTarget (it owns the pictures and the
// plot engine) and the picture a status file keeps beside it. It mirrors the
// plot's range, colour and options into the workspace's GraphState after
// every change, so that a status file saves what is on the picture.
#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <memory>

#include "data/d_fit.h"
#include "graphics/qc_picwin.h"
#include "graphics/qc_picwinModel.h"
#include "graphics/qc_plotcmd.h"
#include "ui/Qc_status.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace qc {

class MessageWindows;
class TCalPanel;
class TExpSel;
class TLimitsBox;
class TOptPanel;

class TGraphPage : public QObject, public GraphTarget, public StatusPicture {
    Q_OBJECT
  public:
    // The operation tags of the page's buttons.
    static constexpr int kDrawTag = 21;
    static constexpr int kMultiTag = 22;
    static constexpr int kShowTag = 23;
    static constexpr int kUndoTag = 24;

    // Fills the window's "Graphs" page and sets the drawing hooks of its
    // statistics and numerical pages.
    TGraphPage(TCalPanel& panel, MessageWindows& windows, TLimitsBox& limits, TExpSel& sets);
    ~TGraphPage() override;
    TGraphPage(const TGraphPage&) = delete;
    TGraphPage& operator=(const TGraphPage&) = delete;

    // ---- The window's use -----------------------------------------------------
    // A graph is shown inside the calculator window (not in the graph window).
    bool ShownInside() const;
    // Shift+Esc, Pause, Shift+Enter and the Show/Hide button's Hide.
    void HideGraph();
    // F12 while a graph is shown inside the calculator window.
    void CopyPicture() const;
    // "Save picture..." of the picture's popup (here or in the graph
    // window): the picture in use as a PNG or SVG file, by the name chosen,
    // asking before a file is replaced.
    void SavePicture();
    // Only the Advanced layout shows the panel; others hide it.
    void LayoutChanged();
    // After a status file was read: options, colour and range from the
    // workspace (the picture itself came through Load).
    void StateLoaded();
    // "&Graph options...".
    void EditGraphOptions();

    // Operation buttons (tags 21..24), null for another tag.
    QPushButton* Button(int tag) const;

    // ---- For tests ------------------------------------------------------------------
    PicWinModel& Model() { return model_; }
    TC_Plot& Plot() { return plot_; }
    const QImage& PictureImage() const { return pictures_.Current().Image(); }
    QWidget* Panel() const { return xGraph; }
    TPictureView* InsideView() const { return Image; }
    TPicWin& Window() const { return *window_; }
    TOptPanel& OptionsDialog() const { return *options_; }
    // The coordinate popup opened last.
    QMenu* CoordinatePopup() const { return mGraphPopup; }
    // A left click at a pixel of the picture (the popup opens at global).
    void GraphClicked(QPoint pixel, QPoint global);

    // ---- GraphTarget ------------------------------------------------------------------
    Canvas& Picture() override { return pictures_.Current(); }
    PixelRect PictureArea() const override;
    bool GraphShown() const override { return model_.Shown(); }
    void ShowGraph() override;
    void SaveUndo() override;
    void DropUndo() override;
    bool AskLimits(TRangeInp& record) override;
    Answer Ask(const std::string& question, bool withCancel) override;
    void BeginComputation() override;
    void EndComputation() override;
    void Poll() override;
    void PlaySound(PanelSound sound) override;

    // ---- StatusPicture ------------------------------------------------------------------
    std::optional<std::string> FileContents() const override;
    void Load(const std::string& path, const GraphState& graph) override;
    void Clear() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildButtons(QWidget& page);
    void BuildPanel();
    void SetDrawingHooks();

    void Select(int tag);
    void DrawClicked();
    void MultiClicked();
    void ShowClicked();
    void UndoClicked();

    // Runs a graph command: errors go to the error window (what was drawn
    // stays), the silent abort shows nothing; the buttons and the
    // workspace follow the graph afterwards.
    template <typename Command>
    void Run(Command&& command);
    // The stat page's drawings.
    void DrawHistogram(const TC_Histog& histogram);
    void DrawPoints();
    void DrawRegression(const Vector& coefficients);
    void DrawFit(GoodnessTest test, const TC_Histog& histogram);

    // Shows or hides the panel or the graph window as the model says.
    void ShowOrHide();
    // The panel's place over the calculator window, and the picture's size.
    QRect PanelArea() const;
    void PlacePanel();
    // A picture on which no graph is yet follows the panel's size.
    void FitInsidePicture();
    void StoreState();
    void Refresh();
    void RefreshInfo();

    TCalPanel& panel_;
    MessageWindows& windows_;
    TLimitsBox& limits_;
    TExpSel& sets_;
    TC_Plot plot_;
    PicWinModel model_{plot_};
    GraphPictures pictures_;
    PlotCommands commands_;
    std::unique_ptr<TPicWin> window_;
    TOptPanel* options_ = nullptr;

    std::array<QPushButton*, 4> buttons_{};
    QWidget* xGraph = nullptr;
    TPictureView* Image = nullptr;
    // Beside the picture, above the Graphs notebook: the graph's limits.
    QLabel* xGraphInfo = nullptr;
    QMenu* mGraphPopup = nullptr;
    // The right button's popup on the picture inside the window.
    QMenu* pGraph = nullptr;
};

}  // namespace qc
