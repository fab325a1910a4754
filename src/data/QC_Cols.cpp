/*
 * Turns the digit texts of the column fields into column numbers and keeps the last confirmed
 * pair.
 */
#include "data/QC_Cols.h"

#include "numeric/D_Error.h"

namespace qc {

std::string ColSelModel::Digits(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (Accepts(c)) digits += c;
    }
    return digits;
}

int ColSelModel::ColumnOf(const std::string& text) {
    const std::string digits = Digits(text);
    if (digits.empty()) throw Error(kMissingColumnMessage);
    // Anything above the reader's last column stays above it.
    int column = 0;
    for (const char c : digits) {
        column = column * 10 + (c - '0');
        if (column > 99999) column = 99999;
    }
    return column;
}

void ColSelModel::Confirm(const std::string& xText, const std::string& yText, bool xy) {
    const int x = ColumnOf(xText);
    // Both fields are parsed before either is stored, so an empty Y field also leaves the
    // remembered X unchanged.
    const int y = xy ? ColumnOf(yText) : yColumn_;
    xColumn_ = x;
    yColumn_ = y;
}

}  // namespace qc
