// Profile files: sections in brackets and key=value lines, read whole into
// memory, changed there and written back in one piece.
//
// Values are typed on top of text: strings, integers, booleans (1 and 0),
// decimal reals, reals as 20 hexadecimal digits (the ten bytes of the
// extended value, least significant first, bit for bit), arrays of reals
// (key followed by a three-digit index from 001; a one-element array uses the
// bare key) and byte arrays (two hexadecimal digits per byte).
//
// Section and key look-up ignores letter case (Windows-1252 letters); a key
// spelled exactly as asked wins over one that only differs in case, and an
// update keeps the spelling already in the file. Files are written with CR LF
// line ends; CR LF, LF and lone CR are all read. A damaged or foreign file
// loads as far as it makes sense and never fails.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "numeric/D_File.h"
#include "numeric/D_Real.h"

namespace qc {

// What a hexadecimal real reads as when its key is missing, and which value
// is left out when writing.
enum class AbsentMode {
    kUndefined,  // the undefined marker (a NaN) is not written and is read back
    kZero,       // zero is not written and is read back
};

// The ten bytes FF FF FF FF FF FF FF FF FF 7F: a quiet NaN that stands for
// "no value".
Real UndefinedMarker();
bool IsUndefinedMarker(Real x);

// The 20-digit hexadecimal text of x and back. A pair that is not two
// upper-case hexadecimal digits reads as byte 0; only the first 20 digits
// count; shorter text gives nothing (the caller applies the absent value).
std::string RealToHex(Real x);
bool HexToReal(const std::string& text, Real& x);

class IniFile {
  public:
    // An empty file without a path; Save needs SetPath first.
    IniFile() = default;
    // Loads path when it exists and can be read; otherwise starts empty.
    explicit IniFile(std::string path);

    // Loads path, which must be a readable text file: anything else (a
    // folder, a device, a binary file) raises "Error reading " + path.
    static IniFile Read(const std::string& path);
    // Parses text as the contents of a profile file.
    static IniFile FromText(const std::string& text);
    // The contents as written to disk.
    std::string ToText() const;

    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    // Writes the file to its path (see WriteFileReplacing).
    void Save(const WriteFault& fault = {}) const;

    AbsentMode Mode() const { return mode_; }
    void SetMode(AbsentMode mode) { mode_ = mode; }

    // ---- Structure -------------------------------------------------------
    std::vector<std::string> Sections() const;
    // Keys of a section in file order.
    std::vector<std::string> Keys(const std::string& section) const;
    bool SectionExists(const std::string& section) const;
    bool KeyExists(const std::string& section, const std::string& key) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

    // ---- Typed values ------------------------------------------------------
    // Section and key names must be non-empty, without line breaks or blanks
    // at either end; a key must not contain "=" nor start with "[" or ";", a
    // section must not contain "]". Others raise std::invalid_argument.
    //
    // Strings keep blanks at either end (they are quoted in the file); line
    // breaks inside a string are written as spaces.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

    // Decimal, or hexadecimal after "$" or "0x"; text that is no 32-bit
    // integer gives the fallback.
    int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
    // The same, and the fallback for a value outside low..high.
    int ReadIntegerIn(const std::string& section, const std::string& key, int fallback, int low,
                      int high) const;
    void WriteInteger(const std::string& section, const std::string& key, int value);

    // Written as 1 and 0; read as an integer, anything non-zero is true.
    bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // A decimal real in the shortest text that reads back to the same value.
    Real ReadFloat(const std::string& section, const std::string& key, Real fallback) const;
    void WriteFloat(const std::string& section, const std::string& key, Real value);

    // A real as 20 hexadecimal digits. The absent value of the current mode
    // is not written (an existing key is removed) and is what a missing key
    // or a value shorter than 20 digits reads as.
    Real ReadReal(const std::string& section, const std::string& key) const;
    void WriteReal(const std::string& section, const std::string& key, Real value);

    // count reals under key001, key002, ... (the bare key when count is 1).
    std::vector<Real> ReadRealArray(const std::string& section, const std::string& key,
                                    int count) const;
    void WriteRealArray(const std::string& section, const std::string& key,
                        std::span<const Real> values);

    // Bytes as pairs of hexadecimal digits; a missing key gives no bytes, an
    // odd last digit is ignored.
    std::vector<std::uint8_t> ReadBytes(const std::string& section, const std::string& key) const;
    void WriteBytes(const std::string& section, const std::string& key,
                    std::span<const std::uint8_t> bytes);

  private:
    struct Line {
        bool isEntry = true;
        std::string key;    // the key as spelled in the file
        std::string value;  // the value, unquoted; for other lines the raw text
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    const Section* FindSection(const std::string& name) const;
    Section* FindSection(const std::string& name);
    static const Line* FindKey(const Section& section, const std::string& key);
    const std::string* FindValue(const std::string& section, const std::string& key) const;
    void Put(const std::string& section, const std::string& key, std::string value);

    std::string path_;
    AbsentMode mode_ = AbsentMode::kUndefined;
    std::vector<Line> preamble_;  // lines before the first section
    std::vector<Section> sections_;
};

// Switches a file to a mode for a scope and restores the previous mode when
// the scope ends, also when it ends by an exception.
class AbsentModeScope {
  public:
    AbsentModeScope(IniFile& file, AbsentMode mode) : file_(file), previous_(file.Mode()) {
        file_.SetMode(mode);
    }
    ~AbsentModeScope() { file_.SetMode(previous_); }
    AbsentModeScope(const AbsentModeScope&) = delete;
    AbsentModeScope& operator=(const AbsentModeScope&) = delete;

  private:
    IniFile& file_;
    AbsentMode previous_;
};

}  // namespace qc
