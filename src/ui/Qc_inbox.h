// The input box: one number (an expression is accepted), one integer or one
// short name, with a prompt at its left.
#pragma once

#include <QDialog>
#include <string>

#include "engine/Qc_Expr.h"

class QLabel;
class QPushButton;

namespace qc {

class TSounds;
class TErrBox;
class TExprEdit;

class TInBox : public QDialog {
    Q_OBJECT
  public:
    TInBox(TSounds& sounds, TErrBox& errors, QWidget* parent = nullptr);

    // What expressions typed for a number may read.
    void SetEnvironment(const EvalEnv& env) { env_ = env; }

    // Prompts are engine text. Each returns true when confirmed, with the
    // new value in its first argument.
    bool FloatInp(Real& value, bool hasValue, const std::string& prompt);
    bool IntInp(long long& value, bool hasValue, const std::string& prompt, bool isSigned);
    bool StrInp(std::string& text, int maxLength, bool keepText, const std::string& prompt);

    TExprEdit& Edit() { return *edit_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    enum class Kind { Float, Int, Str };
    void Prepare(const std::string& prompt, int widthInCharacters, int maxLength);
    int Run();
    void Confirm();
    bool ConfirmFloat(const std::string& text);

    TSounds& sounds_;
    TErrBox& errors_;
    EvalEnv env_;
    QLabel* prompt_;
    TExprEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
    Kind kind_ = Kind::Float;
    // The outcome of the running dialog, filled by Confirm.
    bool hasValue_ = false;
    Real floatValue_ = 0;
    bool confirmed_ = false;
};

}  // namespace qc
