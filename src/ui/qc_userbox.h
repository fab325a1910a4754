// The user-function dialog: the name (at most 5 characters, small letters
// and digits) and the description (at most 64 characters) of a user
// function.
#pragma once

#include <QDialog>
#include <string>

class QPushButton;

namespace qc {

class TSounds;
class TErrBox;
class TExprEdit;

class TUserBox : public QDialog {
    Q_OBJECT
  public:
    TUserBox(TSounds& sounds, TErrBox& errors, QWidget* parent = nullptr);

    // Shows name and description (engine text). Returns true when
    // confirmed, both then trimmed; otherwise leaves them as they were.
    bool Open(std::string& name, std::string& description);

    TExprEdit* NameEdit() const { return xName; }
    TExprEdit* DescriptionEdit() const { return xDescription; }

  signals:
    // F1: the help topic to open.
    void helpRequested(const QString& topic);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Confirm();
    // White while the edit has the focus, the dialog's colour otherwise.
    void SetBase(TExprEdit& edit, bool focused) const;

    TSounds& sounds_;
    TErrBox& errors_;
    bool confirmed_ = false;

    TExprEdit* xName = nullptr;
    TExprEdit* xDescription = nullptr;
    QPushButton* xOK = nullptr;
    QPushButton* xCancel = nullptr;
};

}  // namespace qc
