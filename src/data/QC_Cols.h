// The column chooser of the data editor without its widgets: the X column
// and, in X-Y mode, the Y column of a text table to read, prefilled with the
// last choice. Only digits can be typed; an empty field is refused with
// "Missing value on input". Column numbers the reader cannot use (0, above
// 255, X and Y equal) are refused by the reader itself.
#pragma once

#include <string>

namespace qc {

inline constexpr const char* kColSelHelp = "Reading_data_points_from_disk";
inline constexpr const char* kMissingColumnMessage = "Missing value on input";

class ColSelModel {
  public:
    // The last choice (X 1, Y 2 at first).
    int XColumn() const { return xColumn_; }
    int YColumn() const { return yColumn_; }
    std::string XText() const { return std::to_string(xColumn_); }
    std::string YText() const { return std::to_string(yColumn_); }

    // Whether a typed character may go into a field: digits only (the
    // window lets backspace through as well).
    static bool Accepts(char c) { return c >= '0' && c <= '9'; }
    // Keeps only the digits of a text (pasted text, for instance).
    static std::string Digits(const std::string& text);

    // OK with the texts of the fields (yText ignored in X mode): raises
    // "Missing value on input" for an empty field, else remembers the
    // columns for the next time.
    void Confirm(const std::string& xText, const std::string& yText, bool xy);

  private:
    static int ColumnOf(const std::string& text);

    int xColumn_ = 1;
    int yColumn_ = 2;
};

}  // namespace qc
