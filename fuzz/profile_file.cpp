// A profile (ini) file as found on disk: it loads as far as it makes sense,
// writes back to text that loads to the same contents, every typed read of
// every key gives a value that writes and reads back unchanged, and the
// computer math state it holds survives a save and a load.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "tools/D_Hexer.h"
#include "ui/w_inifil.h"

namespace qc::fuzz {
namespace {

bool SameBits(Real a, Real b) {
    return std::memcmp(&a, &b, 10) == 0;
}

bool SameFloat(Real a, Real b) {
    return (std::isnan(a) && std::isnan(b)) || SameBits(a, b);
}

bool IsUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// What ReadReal must give for a stored text of 20 digits or more: the ten
// bytes of the first 20 digits, a damaged pair reading as 0.
std::string ExpectedHex(const std::string& value) {
    std::string hex;
    for (std::size_t i = 0; i < 20; i += 2) {
        const bool good = IsUpperHex(value[i]) && IsUpperHex(value[i + 1]);
        hex += good ? value.substr(i, 2) : "00";
    }
    return hex;
}

// Every typed read of one key, and each value written back (into a file of
// that key alone) and read again.
void CheckKey(const IniFile& file, const std::string& section, const std::string& key) {
    const std::string value = file.ReadString(section, key, "");
    IniFile alone;
    alone.WriteString(section, key, value);
    Require(alone.ReadString(section, key, "?") == value, "a string reads back unchanged", value);
    Require(IniFile::FromText(alone.ToText()).ReadString(section, key, "?") == value,
            "a string survives the text", value);

    for (const AbsentMode mode : {AbsentMode::kUndefined, AbsentMode::kZero}) {
        IniFile copy = alone;
        copy.SetMode(mode);
        const Real real = file.ReadReal(section, key);
        if (value.size() >= 20) {
            Require(RealToHex(real) == ExpectedHex(value), "a hexadecimal real reads its bytes",
                    value);
        }
        copy.WriteReal(section, key, real);
        Require(SameBits(copy.ReadReal(section, key), real), "a real reads back bit for bit",
                value);
        for (const int count : {1, 3}) {
            Require(
                file.ReadRealArray(section, key, count).size() == static_cast<std::size_t>(count),
                "an array read gives as many reals as asked");
        }
    }

    IniFile copy = alone;
    const std::vector<std::uint8_t> bytes = file.ReadBytes(section, key);
    Require(bytes.size() == value.size() / 2, "every pair of digits is a byte", value);
    copy.WriteBytes(section, key, bytes);
    Require(copy.ReadBytes(section, key) == bytes, "bytes read back unchanged", value);

    const Real floating = file.ReadFloat(section, key, 0.0L);
    copy.WriteFloat(section, key, floating);
    Require(SameFloat(copy.ReadFloat(section, key, 1.0L), floating),
            "a decimal real reads back unchanged", value);

    const int integer = file.ReadInteger(section, key, 0);
    copy.WriteInteger(section, key, integer);
    Require(copy.ReadInteger(section, key, integer ^ 1) == integer,
            "an integer reads back unchanged", value);
    const bool flag = file.ReadBool(section, key, false);
    copy.WriteBool(section, key, flag);
    Require(copy.ReadBool(section, key, !flag) == flag, "a boolean reads back unchanged", value);
}

void CheckHexer(const IniFile& file) {
    HexCal loaded;
    loaded.Load(file);
    IniFile saved;
    loaded.Save(saved);
    HexCal again;
    again.Load(IniFile::FromText(saved.ToText()));
    Require(again.Mode() == loaded.Mode() && again.Width() == loaded.Width() &&
                again.Signed() == loaded.Signed() && again.Count() == loaded.Count(),
            "the computer math settings survive a save");
    for (int k = 1; k <= HexCal::kStackSize; ++k) {
        Require(again.Entry(k) == loaded.Entry(k), "the stack survives a save");
        Require(loaded.DisplayText(k).size() ==
                    (k <= loaded.Count() ? std::size_t{HexCal::kDisplayLength} : 0),
                "every stack entry shows in the display width");
    }
    for (int k = 0; k < HexCal::kMemoryCount; ++k) {
        Require(
            again.Memory(k) == loaded.Memory(k) && again.MemoryValid(k) == loaded.MemoryValid(k),
            "the memories survive a save");
    }
}

}  // namespace
}  // namespace qc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qc;
    using namespace qc::fuzz;
    const IniFile file = IniFile::FromText(InputText(data, size));
    const std::string text = file.ToText();
    const IniFile reloaded = IniFile::FromText(text);
    Require(reloaded.ToText() == text, "written text loads to the same file");
    Require(reloaded.Sections() == file.Sections(), "sections survive the text");

    IniFile rewritten = reloaded;
    for (const std::string& section : file.Sections()) {
        const std::vector<std::string> keys = file.Keys(section);
        Require(reloaded.Keys(section) == keys, "keys survive the text", section);
        for (const std::string& key : keys) {
            Require(file.KeyExists(section, key), "a listed key exists", key);
            Require(reloaded.ReadString(section, key, "?") == file.ReadString(section, key, "!"),
                    "values survive the text", key);
            try {
                CheckKey(file, section, key);
                rewritten.WriteString(section, key, rewritten.ReadString(section, key, ""));
            } catch (const std::invalid_argument&) {
                // Only a name that the program itself would never write: an
                // empty section name, as in a line "[]".
                Require(section.empty(), "names read from a file can be written", section);
            }
        }
    }
    Require(rewritten.ToText() == text, "writing back the strings read changes nothing");
    CheckHexer(file);
    return 0;
}
