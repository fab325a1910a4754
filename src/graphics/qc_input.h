// What the limits box does with a range record, without the window: which
// fields and buttons it shows, the texts of its fields, and Find, Round and
// OK on a working copy of the record.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "graphics/d_range.h"
#include "numeric/D_Real.h"

namespace qc {

inline constexpr const char* kMissingValueMessage = "Missing value on input";

class LimitsBoxModel {
  public:
    // Turns the text typed into a field into its value; may raise Error.
    using Evaluator = std::function<Real(const std::string&)>;

    // Field texts start in the default display format: every present field
    // of a confirmed record, only the preset field of an unconfirmed one.
    LimitsBoxModel(const TRangeInp& record, Evaluator evaluate);

    // " " followed by the record's title.
    std::string Caption() const { return " " + working_.title; }
    const std::string& Note() const { return working_.note; }
    const std::string& HelpTopic() const { return working_.helpTopic; }

    // Fields 1 and 3 sit in the left column, 2 and 4 in the right one.
    static int Column(int field) { return field % 2 == 1 ? 0 : 1; }
    static int Row(int field) { return (field - 1) / 2; }
    bool FieldShown(int field) const { return working_.present.Has(field); }
    bool FieldEditable(int field) const { return FieldShown(field) && !working_.locked.Has(field); }
    const std::string& Label(int field) const { return working_.labels[field - 1]; }
    const std::string& FieldText(int field) const { return texts_[field - 1]; }
    // The user's typing; the text is evaluated at the next check.
    void EditField(int field, const std::string& text);

    bool LogSwitchesShown() const { return working_.logAllowed; }
    bool LogX() const { return working_.logX; }
    bool LogY() const { return working_.logY; }
    void SetLogX(bool on) { working_.logX = on; }
    void SetLogY(bool on) { working_.logY = on; }

    bool FindShown() const { return static_cast<bool>(working_.find); }
    bool RoundShown() const { return static_cast<bool>(working_.round); }

    // Checks the fields needed for Find, runs Find on the working copy and
    // shows all fields. Errors are raised for the error window; the box
    // stays open.
    void Find();
    // The final check, then Round on the working copy; shows all fields.
    void Round();
    // OK: the final check; on success the record receives the working copy,
    // confirmed, and the box may close. On failure raises Error and leaves
    // the record alone.
    void Accept(TRangeInp& record);

    const TRangeInp& Working() const { return working_; }

  private:
    // Evaluates the edited fields, then requires text in every checked,
    // editable field and applies the range rules.
    void CheckFields(bool final);
    void ShowAllFields();

    TRangeInp working_;
    Evaluator evaluate_;
    std::array<std::string, 4> texts_;
    std::array<bool, 4> edited_{};
};

}  // namespace qc
