// The graph options dialog: the five drawing options of the plot engine as
// check boxes, with OK and Cancel. F1 asks for its help topic.
//
//   PlotOptions options = plot.Options();
//   if (optionsDialog.EditGraphOptions(options)) graph.ApplyOptions(options);
#pragma once

#include <QDialog>
#include <array>

#include "graphics/d_plot.h"

class QCheckBox;
class QPushButton;

namespace qc {

class TSounds;

inline constexpr const char* kGraphOptionsCaption = "Graph Options";
inline constexpr const char* kGraphOptionsTopic = "Graph_Options";

class TOptPanel : public QDialog {
    Q_OBJECT
  public:
    explicit TOptPanel(TSounds& sounds, QWidget* parent = nullptr);

    // Shows the options; OK writes all five back and returns true, Cancel
    // (or Escape) leaves them as they were.
    bool EditGraphOptions(PlotOptions& options);

    // The check boxes in the order grid, axes, fine detail, white
    // background, graphs in window; for tests.
    QCheckBox* Box(int index) const { return boxes_[static_cast<std::size_t>(index)]; }
    QPushButton* OkButton() const { return xOK; }
    QPushButton* CancelButton() const { return xCancel; }

  signals:
    void helpRequested(const QString& topic);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TSounds& sounds_;
    std::array<QCheckBox*, 5> boxes_{};
    QPushButton* xOK = nullptr;
    QPushButton* xCancel = nullptr;
};

}  // namespace qc
