// Small controls of the calculator window: a panel that reports clicks and
// double clicks, an up-down spinner without a text of its own, and the
// OK/Cancel row the dialogs share.
#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>

#include "numeric/D_Format.h"

class QDialog;
class QLayout;
class QMenu;
class QPushButton;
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

// The dialog's OK ("xOK") and Cancel ("xCancel") buttons, right-aligned
// under its content, with the dialog kept at its natural size.
struct OkCancelButtons {
    QPushButton* ok;
    QPushButton* cancel;
};
OkCancelButtons LayOutDialog(QDialog& dialog, QLayout* content);

// Fills a format menu for a display format: the kinds (with the unit kinds
// for the result panel, where only Default shows a check), and under Fixed
// Point and Exponential a submenu of digits. choose receives the kind and
// the digits (the format's own for a kind without digits).
void FillFormatMenu(QMenu& menu, const DisplayFormat& format, bool withUnitKinds,
                    std::function<void(int kind, int digits)> choose);

}  // namespace qc
