// The about box, which is also the start-up splash: the program's picture
// with the version line in white and an OK button.
#pragma once

#include <QDialog>
#include <QTimer>
#include <optional>

class QLabel;
class QPushButton;

namespace qc {

inline constexpr const char* kApplicationTitle = "Quanticore";
inline constexpr const char* kApplicationVersion = "2.50";

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // The splash: at the saved position (centred when none), not waiting.
    void ShowSplash(std::optional<QPoint> position);
    // Closes the splash 500 ms from now.
    void Delay();
    // The about box: centred over the active window, modal.
    void ShowAbout();
    // At shut-down: centred over the active window; the position to save.
    QPoint ShutDownPosition();

    bool VersionShown() const;
    int PictureShown() const { return picture_; }

  signals:
    // F1: the help at the credits topic.
    void helpRequested(const QString& topic);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void SetPicture(int which);

    QLabel* image_;
    QLabel* version_;
    QPushButton* ok_;
    QTimer splashTimer_;
    QTimer versionTimer_;
    int picture_ = 0;
};

}  // namespace qc
