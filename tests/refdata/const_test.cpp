/*
 * Checks how constants are read from an INI file into a ConstantTable: which entries are kept,
 * which messages reach the MessageList sink, and the limits on count and value. LoadConstants
 * reads a file from the test data folder, while ReadConstants takes an IniFile built from text, so
 * edge cases need no file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refdata/Qc_Const.h"
#include "ui/w_inifil.h"

namespace qc {
namespace {

using Messages = std::vector<std::string>;

// QC_TEST_DATA_DIR is a macro that must be defined when this test is compiled; the .ini files
// named below live in that folder.
const std::string kDataDir = QC_TEST_DATA_DIR;

TEST(LoadConstantsTest, BadValueIsDroppedAndEmptyValueIsZero) {
    const std::string path = kDataDir + "/const_errors.ini";
    MessageList sink;
    const ConstantTable table = LoadConstants(path, sink);

    // A bad value gives its own message, then one "Error reading" naming the file. That entry is
    // dropped, while the empty one stays with value 0.
    EXPECT_EQ(sink.Messages(), (Messages{"Illegal constant", "Error reading " + path}));
    EXPECT_EQ(table.MenuCaptions(),
              (std::vector<std::string>{"Speed of light c [m/s]", "Nothing here",
                                        "Elementary charge e [C]"}));
    EXPECT_EQ(table.PickConstant(0), 299792458.0L);
    EXPECT_EQ(table.PickConstant(1), 0.0L);
    EXPECT_EQ(table.PickConstant(2), 1.602176634E-19L);
    // PickConstant gives nullopt for an index past either end of the table.
    EXPECT_EQ(table.PickConstant(3), std::nullopt);
    EXPECT_EQ(table.PickConstant(-1), std::nullopt);
}

TEST(LoadConstantsTest, NoFileOrNoSectionGivesNoConstantsSilently) {
    for (const std::string& path :
         {kDataDir + "/no-such-file.ini", kDataDir + "/units_errors.ini"}) {
        MessageList sink;
        EXPECT_TRUE(LoadConstants(path, sink).Entries().empty()) << path;
        EXPECT_TRUE(sink.Messages().empty()) << path;
    }
}

TEST(ReadConstantsTest, HundredTwentyNinthKeyStopsReadingOnce) {
    std::string text = "[Constants]\n";
    // 140 keys are written, but only 128 are kept: the 129th produces one message and nothing
    // after it is read.
    for (int i = 1; i <= 140; ++i)
        text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    MessageList sink;
    const ConstantTable table = ReadConstants(IniFile::FromText(text), "const.ini", sink);
    EXPECT_EQ(table.Entries().size(), 128u);
    EXPECT_EQ(table.PickConstant(127), 128.0L);
    EXPECT_EQ(sink.Messages(), Messages{"Too many constants in const.ini"});
}

TEST(ReadConstantsTest, ValuesOutsideTheCalculatorsNumbersAreRejected) {
    MessageList sink;
    // The lower-case section name still matches. '?' and 1E1000 are refused with Parse's messages,
    // followed by one summary.
    const ConstantTable table = ReadConstants(
        IniFile::FromText("[constants]\nundefined = ?\nhuge = 1E1000\nfine = -2.5E-3\n"), "c.ini",
        sink);
    EXPECT_EQ(table.MenuCaptions(), std::vector<std::string>{"fine"});
    EXPECT_EQ(table.PickConstant(0), -2.5E-3L);
    EXPECT_EQ(sink.Messages(),
              (Messages{"Illegal constant", "Value too large", "Error reading c.ini"}));
}

TEST(ReadConstantsTest, UndefinedValueAmongControlCharactersIsRejected) {
    MessageList sink;
    // The explicit length 32 keeps the NUL bytes, where the const char* constructor would stop at
    // the first one. '?' surrounded by control characters is still illegal.
    const ConstantTable table = ReadConstants(
        IniFile::FromText(std::string("[Constants]\nnul = ?\0\0\ntab = \x01?\x02\n", 32)), "c.ini",
        sink);
    EXPECT_TRUE(table.Entries().empty());
    EXPECT_EQ(sink.Messages(),
              (Messages{"Illegal constant", "Illegal constant", "Error reading c.ini"}));
}

}  // namespace
}  // namespace qc
