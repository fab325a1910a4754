/*
 * Keeps the limits box's working copy of a range record and the texts of its four fields. Typing
 * only stores a field's text and marks it edited. Find, Round and Accept each begin with a check
 * that evaluates the edited fields into the copy, rewrites them in the default format and applies
 * the range rules. After Find or Round, every present field shows the copy's values again.
 */
#include "graphics/qc_input.h"

#include <utility>

#include "numeric/D_Error.h"
#include "numeric/D_Format.h"

namespace qc {
namespace {

bool Blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

LimitsBoxModel::LimitsBoxModel(const TRangeInp& record, Evaluator evaluate)
    : working_(record), evaluate_(std::move(evaluate)) {
    if (working_.valid) {
        ShowAllFields();
    } else if (working_.present.Has(working_.presetField)) {
        // A record not yet valid starts with only its preset field filled, and only when that
        // field is present.
        working_.Value(working_.presetField) = working_.presetValue;
        texts_[working_.presetField - 1] = FormatDefault(working_.presetValue);
    }
}

void LimitsBoxModel::EditField(int field, const std::string& text) {
    if (!FieldEditable(field)) return;
    texts_[field - 1] = text;
    edited_[field - 1] = true;
}

void LimitsBoxModel::CheckFields(bool final) {
    // Blank checked fields are refused before any text is evaluated, so a missing value leaves the
    // copy as it was.
    for (int field = 1; field <= 4; ++field) {
        const bool checked =
            working_.present.Has(field) && (final || working_.neededForFind.Has(field));
        if (checked && FieldEditable(field) && Blank(texts_[field - 1])) {
            throw Error(kMissingValueMessage);
        }
    }
    for (int field = 1; field <= 4; ++field) {
        std::string& text = texts_[field - 1];
        // A blank edited field keeps its old value and stays marked as edited.
        if (!edited_[field - 1] || Blank(text)) continue;
        const Real value = evaluate_(text);
        working_.Value(field) = value;
        text = FormatDefault(value);
        edited_[field - 1] = false;
    }
    RequireValidRange(working_, final);
}

void LimitsBoxModel::ShowAllFields() {
    for (int field = 1; field <= 4; ++field) {
        if (!working_.present.Has(field)) continue;
        texts_[field - 1] = FormatDefault(working_.Value(field));
        edited_[field - 1] = false;
    }
}

void LimitsBoxModel::Find() {
    if (!working_.find) return;
    CheckFields(false);
    working_.find(working_);
    ShowAllFields();
}

void LimitsBoxModel::Round() {
    if (!working_.round) return;
    CheckFields(true);
    working_.round(working_);
    ShowAllFields();
}

void LimitsBoxModel::Accept(TRangeInp& record) {
    CheckFields(true);
    record = working_;
}

}  // namespace qc
