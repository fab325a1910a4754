/*
 * Tests IniFile, the program's settings-file store: values of every kind surviving save and load,
 * the hex text form of reals, the absent-value modes, lookup that ignores case, tolerant reading
 * of foreign or damaged text, and saving that replaces the file without leaving a temporary
 * behind. Disk tests use the IniFileOnDisk fixture, which gives each test its own temporary
 * folder. The other tests build an IniFile in memory with FromText and check it through ToText and
 * the read methods. SameBits and FromBytes work on the ten bytes of a Real, so values are compared
 * by bit pattern rather than by ==.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "numeric/D_Error.h"
#include "ui/w_inifil.h"

namespace qc {
namespace {

namespace fs = std::filesystem;

// A private folder per test, removed afterwards.
class IniFileOnDisk : public ::testing::Test {
  protected:
    // The folder name joins the test name with a steady-clock count, so repeated runs of one test
    // get distinct folders. Any leftover folder of the same name is cleared before it is created.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() /
                  (std::string("qc_inifil_") + info->name() + "_" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // Removes the folder with everything a test saved in it, whether the test passed or failed.
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // Reads in binary mode so CR LF pairs come back exactly as written, letting tests compare line
    // ends. A missing file yields an empty string.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Binary mode, so the test alone decides the line ends in the file.
    static void Put(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path folder_;
};

// Compares the ten bytes that RealToHex prints, so a NaN equals the same NaN and -0 differs from
// +0, which == would not give.
bool SameBits(Real a, Real b) {
    return std::memcmp(&a, &b, 10) == 0;
}

// Starts from zero and copies the ten listed bytes in memory order, giving a Real with an exact
// bit pattern for the cases that arithmetic cannot easily produce.
Real FromBytes(std::initializer_list<unsigned char> bytes) {
    Real x = 0.0L;
    std::memcpy(&x, std::data(bytes), 10);
    return x;
}

// Writes one key of each kind at edge values, saves, and reads back through a fresh IniFile: the
// int extremes, -0 inside an array, reals outside double's range, a non-ASCII byte, blanks and
// quotes in strings, and an empty string.
TEST_F(IniFileOnDisk, EveryValueKindSurvivesSaveAndLoad) {
    const std::string path = PathOf("state.qnc");
    const Real pi = 3.14159265358979323846264338327950288L;
    const std::vector<Real> coefficients{1.0L, -0.0L, 1e-4000L};
    const std::vector<Real> single{42.0L};
    const std::vector<std::uint8_t> bytes{0x00, 0x7F, 0x80, 0xFF};
    {
        IniFile file(path);
        // The literal is split after "\xD7" because a hex escape runs on through every hex digit,
        // and the following "3" would otherwise be swallowed into it.
        file.WriteString("Calculator", "Ex1",
                         "W:2\xD7"
                         "3");
        file.WriteString("Calculator", "F1D", "  padded  ");
        file.WriteString("Calculator", "Quoted", "\"as is\"");
        file.WriteString("Calculator", "Empty", "");
        // Written as -2147483647 - 1 because 2147483648 does not fit in an int, so the literal
        // -2147483648 would have a wider type.
        file.WriteInteger("MainPanel", "WinX", -2147483647 - 1);
        file.WriteInteger("MainPanel", "WinY", 2147483647);
        file.WriteBool("MainPanel", "ArgOK", true);
        file.WriteBool("MainPanel", "ParOK", false);
        // SameBits later demands the exact bits back, so the text that WriteFloat produces must
        // keep every digit of the Real, even for 0.1 and for magnitudes past double's range.
        file.WriteFloat("Graph", "X1", pi);
        file.WriteFloat("Graph", "X2", -1.5e4000L);
        file.WriteFloat("Graph", "Y1", 0.1L);
        file.WriteReal("Calculator", "A", pi);
        // Three elements are stored as Coeff001 to Coeff003, while a single element goes under the
        // bare key, as the KeyExists checks below confirm.
        file.WriteRealArray("Roots", "Coeff", coefficients);
        file.WriteRealArray("Roots", "Root", single);
        // The bytes are stored as hex text with two upper-case digits each: 00 7F 80 FF gives
        // "007F80FF", which is what ReadString returns for the key.
        file.WriteBytes("Hexer", "Stack", bytes);
        file.Save();
    }
    const IniFile file(path);
    EXPECT_EQ(file.ReadString("Calculator", "Ex1", "?"),
              "W:2\xD7"
              "3");
    EXPECT_EQ(file.ReadString("Calculator", "F1D", "?"), "  padded  ");
    EXPECT_EQ(file.ReadString("Calculator", "Quoted", "?"), "\"as is\"");
    EXPECT_EQ(file.ReadString("Calculator", "Empty", "?"), "");
    // A missing key returns the caller's fallback, while a stored empty string returns "" rather
    // than the fallback.
    EXPECT_EQ(file.ReadString("Calculator", "Missing", "?"), "?");
    EXPECT_EQ(file.ReadInteger("MainPanel", "WinX", 0), -2147483647 - 1);
    EXPECT_EQ(file.ReadInteger("MainPanel", "WinY", 0), 2147483647);
    EXPECT_TRUE(file.ReadBool("MainPanel", "ArgOK", false));
    EXPECT_FALSE(file.ReadBool("MainPanel", "ParOK", true));
    EXPECT_TRUE(file.ReadBool("MainPanel", "Missing", true));
    EXPECT_TRUE(SameBits(file.ReadFloat("Graph", "X1", 0), pi));
    EXPECT_TRUE(SameBits(file.ReadFloat("Graph", "X2", 0), -1.5e4000L));
    EXPECT_TRUE(SameBits(file.ReadFloat("Graph", "Y1", 0), 0.1L));
    EXPECT_TRUE(SameBits(file.ReadReal("Calculator", "A"), pi));

    // The count comes from the caller, because the file itself does not record how many elements
    // were written.
    const std::vector<Real> readCoefficients = file.ReadRealArray("Roots", "Coeff", 3);
    ASSERT_EQ(readCoefficients.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(SameBits(readCoefficients[i], coefficients[i]));
    EXPECT_TRUE(file.KeyExists("Roots", "Coeff001"));
    EXPECT_TRUE(file.KeyExists("Roots", "Coeff003"));
    EXPECT_TRUE(file.KeyExists("Roots", "Root"));  // one element: the bare key
    EXPECT_FALSE(file.KeyExists("Roots", "Root001"));
    // Reading with a count of 1 finds the element under the bare key.
    EXPECT_EQ(file.ReadRealArray("Roots", "Root", 1), single);
    EXPECT_EQ(file.ReadBytes("Hexer", "Stack"), bytes);
    EXPECT_EQ(file.ReadString("Hexer", "Stack", ""), "007F80FF");
}

// Each value is written to the same key and round-tripped through ToText and FromText, with no
// disk involved. NaN payloads, a signaling NaN and denormals must all come back bit for bit. None
// of these NaNs is the undefined marker, so the default mode writes each of them.
TEST(IniReals, EveryBitPatternReadsBackExactly) {
    const Real quiet = std::numeric_limits<Real>::quiet_NaN();
    const Real signaling = std::numeric_limits<Real>::signaling_NaN();
    const Real cases[] = {
        0.0L,
        -0.0L,
        std::numeric_limits<Real>::infinity(),
        -std::numeric_limits<Real>::infinity(),
        quiet,
        -quiet,
        signaling,
        FromBytes({0x34, 0x12, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xFF}),  // NaN with a payload
        std::numeric_limits<Real>::denorm_min(),
        -std::numeric_limits<Real>::denorm_min(),
        std::numeric_limits<Real>::min(),
        std::numeric_limits<Real>::min() / 3,  // an ordinary denormal
        std::numeric_limits<Real>::max(),
        -std::numeric_limits<Real>::max(),
        1.0L / 3.0L,
        1e-4000L,
    };
    IniFile file;
    for (const Real x : cases) {
        // Tags any failure with the value's hex form, since NaNs and denormals print poorly as
        // decimals.
        SCOPED_TRACE(RealToHex(x));
        file.WriteReal("S", "K", x);
        const IniFile reread = IniFile::FromText(file.ToText());
        EXPECT_TRUE(SameBits(reread.ReadReal("S", "K"), x));
    }
}

// The text holds ten bytes as twenty upper-case hex digits, least significant byte first. The
// undefined marker is itself a NaN, so it must be told apart by its bits.
TEST(IniReals, TextIsTenBytesLeastSignificantFirstInUpperCase) {
    EXPECT_EQ(RealToHex(1.0L), "0000000000000080FF3F");
    EXPECT_EQ(RealToHex(-2.0L), "000000000000008000C0");
    EXPECT_EQ(RealToHex(UndefinedMarker()), "FFFFFFFFFFFFFFFFFF7F");
    EXPECT_TRUE(std::isnan(UndefinedMarker()));
}

// Each two-digit pair is read on its own. A pair with a lower-case or non-hex digit becomes byte
// 00: "0G" gives 00, while the "3F" beside it is kept. Digits past twenty are ignored, and fewer
// than twenty read as absent, giving the undefined marker.
TEST(IniReals, DamagedDigitsReadAsZeroBytesAndShortTextIsAbsent) {
    struct Case {
        const char* text;
        const char* bytes;  // expected value as RealToHex, or null for "absent"
    };
    const Case cases[] = {
        {"0000000000000080FF3F", "0000000000000080FF3F"},
        {"0000000000000080ff3f", "00000000000000800000"},      // lower case pairs read as 0
        {"00000000000000800G3F", "0000000000000080003F"},      // one bad digit spoils its pair
        {"0000000000000080FF3FFFFF", "0000000000000080FF3F"},  // extra digits are ignored
        {"0000000000000080FF3", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Lines end with LF alone here, which the reader accepts as well as CR LF.
        const IniFile file = IniFile::FromText(std::string("[S]\nK=") + c.text + "\n");
        const Real x = file.ReadReal("S", "K");
        if (c.bytes != nullptr) {
            EXPECT_EQ(RealToHex(x), c.bytes);
        } else {
            EXPECT_TRUE(IsUndefinedMarker(x));
        }
    }
}

// In the default mode, writing the undefined marker deletes the key instead of storing it, and any
// missing key or section reads back as the marker. Zero is stored like any other value.
TEST(IniAbsentModes, UndefinedModeLeavesOutTheMarkerAndReadsItForMissingKeys) {
    IniFile file;
    EXPECT_EQ(file.Mode(), AbsentMode::kUndefined);
    file.WriteReal("Calculator", "A", 5.0L);
    file.WriteReal("Calculator", "A", UndefinedMarker());  // removes the older value
    file.WriteReal("Calculator", "B", UndefinedMarker());
    file.WriteReal("Calculator", "C", 0.0L);
    EXPECT_FALSE(file.KeyExists("Calculator", "A"));
    EXPECT_FALSE(file.KeyExists("Calculator", "B"));
    EXPECT_TRUE(file.KeyExists("Calculator", "C"));
    EXPECT_TRUE(IsUndefinedMarker(file.ReadReal("Calculator", "A")));
    EXPECT_TRUE(IsUndefinedMarker(file.ReadReal("Nowhere", "A")));
    // Another NaN is a value like any other.
    file.WriteReal("Calculator", "D", std::numeric_limits<Real>::quiet_NaN());
    EXPECT_TRUE(file.KeyExists("Calculator", "D"));
}

// In zero mode, +0 is left out and missing keys read as 0. Array indices start at 1: Coeff001 and
// Coeff003 hold +0 and are dropped, Coeff002 keeps 2.5, and Coeff004 keeps -0 because its sign bit
// is set. The undefined marker is still written in this mode.
TEST(IniAbsentModes, ZeroModeLeavesOutZeroAndReadsZeroForMissingKeys) {
    IniFile file;
    file.SetMode(AbsentMode::kZero);
    const std::vector<Real> coefficients{0.0L, 2.5L, 0.0L, -0.0L};
    file.WriteRealArray("Roots", "Coeff", coefficients);
    file.WriteReal("Roots", "Marker", UndefinedMarker());
    EXPECT_EQ(file.Keys("Roots"),
              (std::vector<std::string>{"Coeff002", "Coeff004", "Marker"}));  // -0 keeps its sign

    // The mode belongs to the object, not to the text: reread starts in the default mode, so zero
    // mode has to be set again on a copy.
    const IniFile reread = IniFile::FromText(file.ToText());
    IniFile zero = reread;
    zero.SetMode(AbsentMode::kZero);
    // Five elements are asked for after four were written, so the fifth key is missing and reads
    // as 0.
    const std::vector<Real> values = zero.ReadRealArray("Roots", "Coeff", 5);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_TRUE(SameBits(values[0], 0.0L));
    EXPECT_EQ(values[1], 2.5L);
    EXPECT_TRUE(SameBits(values[3], -0.0L));
    EXPECT_TRUE(SameBits(values[4], 0.0L));  // beyond what was written
    // A stored marker keeps reading as the marker even in zero mode, because only missing keys
    // take the mode's value.
    EXPECT_TRUE(IsUndefinedMarker(zero.ReadReal("Roots", "Marker")));
    // The same keys in undefined mode.
    EXPECT_TRUE(IsUndefinedMarker(reread.ReadReal("Roots", "Coeff001")));
}

// AbsentModeScope sets the mode for its lifetime and puts the earlier mode back in its destructor,
// which also runs while an exception unwinds the stack.
TEST(IniAbsentModes, ScopeRestoresTheModeEvenOnFailure) {
    IniFile file;
    try {
        const AbsentModeScope zero(file, AbsentMode::kZero);
        EXPECT_EQ(file.Mode(), AbsentMode::kZero);
        throw Error("Singular matrix");
    } catch (const Error&) {
    }
    EXPECT_EQ(file.Mode(), AbsentMode::kUndefined);
}

// The bounds are inclusive, so 2 passes for the range 0 to 2. Values out of range, text that does
// not parse, and missing keys all give the fallback.
TEST(IniIntegers, ARangedReadGivesTheFallbackOutsideTheRange) {
    const IniFile file = IniFile::FromText("[S]\r\nLow=-1\r\nIn=2\r\nHigh=3\r\nText=x\r\n");
    EXPECT_EQ(file.ReadIntegerIn("S", "Low", 9, 0, 2), 9);
    EXPECT_EQ(file.ReadIntegerIn("S", "In", 9, 0, 2), 2);
    EXPECT_EQ(file.ReadIntegerIn("S", "High", 9, 0, 2), 9);
    EXPECT_EQ(file.ReadIntegerIn("S", "Text", 9, 0, 2), 9);
    EXPECT_EQ(file.ReadIntegerIn("S", "Missing", 9, 0, 2), 9);
}

// The section name matches without case. A section written again after being erased is appended at
// the end, not returned to its old place.
TEST(IniStructure, EraseSectionRemovesOnlyThatSectionAndRewritingAppendsIt) {
    IniFile file = IniFile::FromText(
        "[MainPanel]\r\nWinX=1\r\n[Hexer]\r\nWinX=2\r\nOld=3\r\n[Roots]\r\nWinX=4\r\n");
    file.EraseSection("HEXER");
    EXPECT_FALSE(file.SectionExists("Hexer"));
    EXPECT_FALSE(file.KeyExists("Hexer", "Old"));
    EXPECT_EQ(file.ReadInteger("Roots", "WinX", 0), 4);
    file.WriteInteger("Hexer", "WinX", 7);
    EXPECT_EQ(file.Sections(), (std::vector<std::string>{"MainPanel", "Roots", "Hexer"}));
    EXPECT_EQ(file.Keys("Hexer"), (std::vector<std::string>{"WinX"}));
    file.EraseSection("Absent");  // harmless
    EXPECT_EQ(file.Sections().size(), 3u);
}

// Lookup folds case, including Windows-1252 letters. An exactly spelled key wins; otherwise the
// first key in the file that matches without case serves, so "MM" finds "mm".
TEST(IniStructure, LookUpIgnoresCaseButKeepsTheWrittenSpelling) {
    IniFile file = IniFile::FromText(
        "[hexer]\nmode=3\n[Length]\nmm=0.001\nMm=1000000\n[\xC4rger]\n\xE4pfel=1\n");
    EXPECT_EQ(file.ReadInteger("Hexer", "MODE", 0), 3);
    EXPECT_EQ(file.ReadInteger("\xE4RGER", "\xC4PFEL", 0), 1);  // Windows-1252 letters fold too
    // A key spelled exactly as asked wins over one differing in case only.
    EXPECT_EQ(file.ReadString("length", "mm", ""), "0.001");
    EXPECT_EQ(file.ReadString("length", "Mm", ""), "1000000");
    EXPECT_EQ(file.ReadString("length", "MM", ""), "0.001");

    // The write goes to the section and key already present, so their spellings "hexer" and "mode"
    // stay as first written.
    file.WriteInteger("HEXER", "Mode", 1);
    EXPECT_EQ(file.Sections().front(), "hexer");
    EXPECT_EQ(file.Keys("Hexer"), (std::vector<std::string>{"mode"}));
    EXPECT_EQ(file.ReadInteger("hexer", "mode", 0), 1);
    // The exact spelling "Mm" decides which of the two keys is deleted.
    file.DeleteKey("LENGTH", "Mm");
    EXPECT_EQ(file.Keys("Length"), (std::vector<std::string>{"mm"}));
}

// Lines may end with LF, CR LF or a lone CR. Blank lines are kept, and blanks around keys and
// values are trimmed. ToText always writes CR LF and "key=value" with no spaces.
TEST(IniText, ReadsAnyLineEndAndWritesCrLf) {
    const IniFile file = IniFile::FromText(
        "[A]\nx=1\r\ny=2\rz=3\r\n\r\n[B]\n  spaced key  =  spaced value  \nbare\n");
    EXPECT_EQ(file.ReadInteger("A", "x", 0), 1);
    EXPECT_EQ(file.ReadInteger("A", "y", 0), 2);
    EXPECT_EQ(file.ReadInteger("A", "z", 0), 3);
    EXPECT_EQ(file.ReadString("B", "spaced key", ""), "spaced value");
    EXPECT_TRUE(file.KeyExists("B", "bare"));  // a line without "=" is a key without value
    EXPECT_EQ(file.ReadString("B", "bare", "?"), "");
    EXPECT_EQ(file.ToText(),
              "[A]\r\nx=1\r\ny=2\r\nz=3\r\n\r\n[B]\r\nspaced key=spaced value\r\nbare=\r\n");
}

// Each line-break character becomes one space, so "\r\n" gives two spaces and "\n" gives one. The
// value stays on one line and remains one key.
TEST(IniText, LineBreaksInsideAStringBecomeSpaces) {
    IniFile file;
    file.WriteString("S", "K", "one\r\ntwo\nthree");
    const IniFile reread = IniFile::FromText(file.ToText());
    EXPECT_EQ(reread.ReadString("S", "K", ""), "one  two three");
    EXPECT_EQ(reread.Keys("S").size(), 1u);
}

// Refused keys are empty, contain "=", start with "[" or ";", start with a blank, or hold a line
// break. Refused sections are empty, contain "]", hold CR, or end in a blank. Each refusal throws
// invalid_argument and adds no section.
TEST(IniText, UnusableNamesAreRefused) {
    IniFile file;
    for (const char* key : {"", "a=b", "[x", ";x", " x", "x\n"}) {
        EXPECT_THROW(file.WriteInteger("S", key, 1), std::invalid_argument) << key;
    }
    for (const char* section : {"", "a]b", "x\r", "x "}) {
        EXPECT_THROW(file.WriteInteger(section, "K", 1), std::invalid_argument) << section;
    }
    EXPECT_TRUE(file.Sections().empty());
}

// Integers take an optional sign and may be decimal, "$" hex or "0x" hex. Hex of up to eight
// digits fills the int's bits, so "$FFFFFFFF" gives -1. Decimal out of range, trailing text, inner
// blanks, an empty value and a bare "$" all give the fallback.
TEST(IniText, NumbersThatDoNotParseGiveTheFallback) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"12", 12},
        {"-5", -5},
        {"+7", 7},
        {"$FF", 255},
        {"0x10", 16},
        {"$FFFFFFFF", -1},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 99},
        {"12a", 99},
        {"", 99},
        {"1 2", 99},
        {"true", 99},
        {"$", 99},
        {"$100000000", 99},
    };
    for (const Case& c : cases) {
        const IniFile file = IniFile::FromText(std::string("[S]\nK=") + c.text + "\n");
        EXPECT_EQ(file.ReadInteger("S", "K", 99), c.expected) << c.text;
    }
    // Floats use "." as the decimal point and may carry an exponent and a plus sign. A comma, text
    // or an empty value gives the fallback.
    const IniFile floats = IniFile::FromText("[S]\na=1.5E+3\nb=+2\nc=1,5\nd=x\ne=\n");
    EXPECT_EQ(floats.ReadFloat("S", "a", 7), 1500.0L);
    EXPECT_EQ(floats.ReadFloat("S", "b", 7), 2.0L);
    for (const char* key : {"c", "d", "e", "missing"})
        EXPECT_EQ(floats.ReadFloat("S", key, 7), 7);
}

// Builds text with a byte-order mark, a key before any section, a comment, a line with no key, an
// unclosed section header, control and high bytes, a repeated section with a duplicate key, and a
// 100000-character line.
TEST(IniText, GarbageLoadsWhatItCan) {
    std::string garbage =
        "\xEF\xBB\xBF"
        "stray=before any section\n; a comment\n";
    garbage += "[Good]\nKey=1\n=no key\n[unclosed\nInside=2\n";
    // The length is given so the NUL bytes stay in the string; a plain literal would stop at the
    // first one.
    garbage += std::string("\0\x01\xFF\x80[]]=\n", 10);
    // Because 37 is odd, i * 37 taken modulo 256 hits every byte value exactly once, in a
    // scrambled order.
    for (int i = 0; i < 256; ++i)
        garbage += static_cast<char>(i * 37);
    garbage += "\n[Good]\nKey=ignored duplicate\nMore=3\n";
    garbage += std::string(100000, 'x') + "\n";
    const IniFile file = IniFile::FromText(garbage);
    EXPECT_EQ(file.ReadInteger("Good", "Key", 0), 1);
    EXPECT_EQ(file.ReadInteger("Good", "More", 0), 3);  // a repeated section continues the first
    EXPECT_EQ(file.ReadInteger("unclosed", "Inside", 0), 2);
    EXPECT_FALSE(file.KeyExists("Good", "stray"));
    // Rewriting keeps foreign lines and reads back the same.
    const IniFile again = IniFile::FromText(file.ToText());
    EXPECT_EQ(again.ToText(), file.ToText());
    EXPECT_NE(file.ToText().find("; a comment\r\n"), std::string::npos);

    // Prefixes cut every 997 bytes end mid-line at many different places, and each must load
    // without throwing.
    for (std::size_t cut = 0; cut < garbage.size(); cut += 997) {
        EXPECT_NO_THROW(IniFile::FromText(garbage.substr(0, cut)));
    }
}

TEST(IniText, FirstLineStartingWithMarkBytesReadsBackWhole) {
    // After the byte-order mark, a second one, or one that starts a later
    // line, is text of that line: the line is no section, and must not become
    // one when the file is written and read again.
    for (const std::string text :
         {"\xEF\xBB\xBF\xEF\xBB\xBF[Hexer]\r\nMode=1\r\n", "\n\xEF\xBB\xBF[Hexer]\nMode=1\n"}) {
        // The text is read, written and read again, so any line that turned into a section on the
        // second pass would show.
        const IniFile file = IniFile::FromText(text);
        const IniFile again = IniFile::FromText(file.ToText());
        EXPECT_FALSE(file.SectionExists("Hexer"));
        EXPECT_FALSE(again.SectionExists("Hexer"));
        EXPECT_EQ(again.ToText(), file.ToText());
    }
}

TEST(IniText, LargeFileLoadsWhole) {
    // A large foreign file (here about 3 MB) loads as quickly as it is read:
    // neither many keys in one section nor many sections slow the load down.
    constexpr int kCount = 100000;
    std::string text = "[Keys]\n";
    for (int i = 0; i < kCount; ++i)
        text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    for (int i = 0; i < kCount; ++i)
        text += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    // "[keys]" differs from "[Keys]" only in case, so it continues that section. k0 keeps its
    // first value, and "last" adds the one key beyond kCount.
    text += "[keys]\nk0=repeated\nlast=1\n";

    const IniFile file = IniFile::FromText(text);
    EXPECT_EQ(file.Sections().size(), std::size_t{kCount} + 1);
    EXPECT_EQ(file.Keys("Keys").size(), std::size_t{kCount} + 1);
    EXPECT_EQ(file.ReadInteger("Keys", "k0", -1), 0);
    EXPECT_EQ(file.ReadInteger("Keys", "k99999", -1), 99999);
    EXPECT_EQ(file.ReadInteger("Keys", "last", -1), 1);
    // The section and key names here differ in case from those in the text and still match.
    EXPECT_EQ(file.ReadInteger("s99999", "K", -1), 99999);
}

// A missing path, or a path that names a folder, loads as an empty file without throwing.
TEST_F(IniFileOnDisk, MissingOrUnreadableFileStartsEmpty) {
    EXPECT_TRUE(IniFile(PathOf("absent.ini")).Sections().empty());
    EXPECT_TRUE(IniFile(folder_.string()).Sections().empty());  // a folder is no file
}

// Save rewrites the whole file in CR LF form. The folder then holds only that file, so no
// temporary is left beside it.
TEST_F(IniFileOnDisk, SaveReplacesTheFileAndLeavesNoTemporary) {
    const std::string path = PathOf("quanticore.ini");
    Put(path, "[Settings]\nSound=1\n");
    IniFile file(path);
    file.WriteBool("Settings", "Sound", false);
    file.Save();
    EXPECT_EQ(Contents(path), "[Settings]\r\nSound=0\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// Save takes a callback that is asked at each WriteStep and makes that step fail when it returns
// true. For every step, the error names the path, the old contents stay in place and no temporary
// remains. Put restores the old file at the start of each pass.
TEST_F(IniFileOnDisk, FailedWriteAtAnyStepLeavesThePreviousFile) {
    const std::string path = PathOf("quorix.qnc");
    const std::string previous = "[Calculator]\r\nA=0000000000000080FF3F\r\n";
    for (const WriteStep step :
         {WriteStep::kOpen, WriteStep::kWrite, WriteStep::kClose, WriteStep::kReplace}) {
        SCOPED_TRACE(static_cast<int>(step));
        Put(path, previous);
        IniFile file(path);
        file.EraseSection("Calculator");
        file.WriteString("Calculator", "Ex1", "t:1+1");
        try {
            file.Save([step](WriteStep current, const std::string&) { return current == step; });
            ADD_FAILURE() << "the write did not fail";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Error writing " + path);
        }
        EXPECT_EQ(Contents(path), previous);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    }
}

// Replacing a file inside a folder that does not exist throws Error. A default-constructed IniFile
// has no path, so its Save throws too.
TEST_F(IniFileOnDisk, WriteIntoAMissingFolderFails) {
    const std::string path = PathOf("no/such/folder/x.ini");
    EXPECT_THROW(WriteFileReplacing(path, "[S]\r\n"), Error);
    EXPECT_THROW(IniFile().Save(), Error);  // no path at all
}

}  // namespace
}  // namespace qc
