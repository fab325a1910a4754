// The question window: a message of up to eight lines ("|" separates them)
// beside the program's picture, with OK, Yes/No or Yes/No/Cancel.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace qc {

class TSounds;

class TAlertBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAlertBox(TSounds& sounds, QWidget* parent = nullptr);

    // buttons: 1 OK, 2 Yes and No, 3 Yes, No and Cancel. Returns 6 for Yes
    // or OK, 7 for No, 2 for Cancel. Centred over `near` or the active window.
    int Ask(const std::string& message, int buttons, QWidget* near = nullptr);
    // The same with buttons of the caller's (one to four captions, "&" before
    // the key letter; each button is named after its caption without it).
    // Returns the index of the button chosen; -1 when the window is closed
    // or Escape pressed.
    int Choose(const std::string& message, const QStringList& captions, QWidget* near = nullptr);
    // The picture at the left; none when null.
    void SetPicture(const QPixmap& picture);
    // The same, made when the window first shows (nothing to load before).
    void SetPicture(std::function<QPixmap()> makePicture);

    // The lines shown by the last question (display text), for tests.
    QStringList ShownLines() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ShowLines(const std::string& message);
    int Run(QWidget* near);
    void Answer(int answer);

    TSounds& sounds_;
    QLabel* picture_;
    std::function<QPixmap()> makePicture_;
    QVBoxLayout* lines_;
    std::vector<QLabel*> lineLabels_;
    QPushButton* yes_;
    QPushButton* no_;
    QPushButton* cancel_;
    QPushButton* fourth_;
    int buttons_ = 1;
    bool choosing_ = false;
    int answer_ = 0;
};

}  // namespace qc
