// The limits box: edits a range record (the limits of a numerical command or
// a graph) in up to four labelled fields in two columns, with the record's
// note, Log X and Log Y, Find and Round where the record has them, and OK
// and Cancel. The rules are LimitsBoxModel's; errors go to the error window
// and the box stays open.
//
//   TLimitsBox& box = ...;            // created once with the window
//   box.SetEnvironment(calc.Env());   // what the fields' expressions read
//   if (box.ShowLimitsBox(ranges.integral)) { ... ranges.integral.Value(1) ... }
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/Qc_Expr.h"
#include "graphics/qc_input.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace qc {

class TErrBox;
class TExprEdit;
class TSounds;

class TLimitsBox : public QDialog {
    Q_OBJECT
  public:
    TLimitsBox(TSounds& sounds, TErrBox& errors, QWidget* parent = nullptr);
    ~TLimitsBox() override;

    // What expressions typed into the fields may read.
    void SetEnvironment(const EvalEnv& env) { env_ = env; }

    // Edits a copy of the record; on OK the copy, confirmed, is written
    // back and true returned. Cancel (or Escape) returns false and leaves
    // the record as it was.
    bool ShowLimitsBox(TRangeInp& record);

    // The controls, for tests (field 1..4).
    TExprEdit* Field(int field) const { return fields_[static_cast<std::size_t>(field - 1)]; }
    QLabel* FieldLabel(int field) const { return labels_[static_cast<std::size_t>(field - 1)]; }
    QLabel* NoteLabel() const { return note_; }
    QCheckBox* LogXBox() const { return logX_; }
    QCheckBox* LogYBox() const { return logY_; }
    QPushButton* FindButton() const { return find_; }
    QPushButton* RoundButton() const { return round_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

  signals:
    // F1: the record's help topic.
    void helpRequested(const QString& topic);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Real Evaluate(const std::string& text);
    // Hands the typed fields and switches to the model.
    void PassEdits();
    // Shows the model's field texts and switches.
    void ShowFields();
    // Runs a button's action; an error is shown and the box stays.
    template <typename Action>
    bool Attempt(Action&& action);
    void FindClicked();
    void RoundClicked();
    void OkClicked();

    TSounds& sounds_;
    TErrBox& errors_;
    EvalEnv env_;
    std::unique_ptr<LimitsBoxModel> model_;
    TRangeInp* record_ = nullptr;
    // The text that failed last to compute and the engine's form of it with
    // the cursor at the fault.
    std::optional<std::pair<std::string, std::string>> failure_;
    int failureCursor_ = 0;

    std::array<QLabel*, 4> labels_{};
    std::array<TExprEdit*, 4> fields_{};
    QLabel* note_ = nullptr;
    QCheckBox* logX_ = nullptr;
    QCheckBox* logY_ = nullptr;
    QPushButton* find_ = nullptr;
    QPushButton* round_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace qc
