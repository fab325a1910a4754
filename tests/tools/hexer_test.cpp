/*
 * Unit tests for HexCal, a stack calculator on words of 8, 16 or 32 bits that works in binary,
 * octal, decimal or hexadecimal. Most tests build a calculator with the Calculator helper. They
 * then drive it through Oper, Noper and the stack and memory calls, and read the stack top first
 * through Stack. Failures surface as Error exceptions, and ErrorOf turns them into message text so
 * cases can compare strings. Other tests cover entry and display texts, parsing, accepted keys,
 * and saving to and loading from an IniFile section named Hexer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/D_Error.h"
#include "tools/D_Hexer.h"
#include "ui/w_inifil.h"

namespace qc {
namespace {

// SetWidth takes these width codes, while Bits() reports the bit count. The digit-width test
// passes 0, 1 and 2 straight to SetWidth and expects binary widths 8, 16 and 32, so the codes run
// from narrowest to widest.
constexpr int kWidthOf8 = HexCal::k8Bits;
constexpr int kWidthOf16 = HexCal::k16Bits;
constexpr int kWidthOf32 = HexCal::k32Bits;

// Width and sign are set before the pushes, so each pushed word is already cut to the width as it
// enters. The last value pushed ends up as entry 1, the top.
HexCal Calculator(int width, bool isSigned, std::initializer_list<Word> pushed) {
    HexCal calc;
    calc.SetWidth(width);
    calc.SetSigned(isSigned);
    for (const Word value : pushed)
        calc.Push(value);
    return calc;
}

// Entries are numbered from 1 at the top, so the vector starts with the most recent push. An empty
// calculator gives an empty vector.
std::vector<Word> Stack(const HexCal& calc) {
    std::vector<Word> entries;
    for (int k = 1; k <= calc.Count(); ++k)
        entries.push_back(calc.Entry(k));
    return entries;
}

// Only Error is caught, so an exception of any other type escapes and fails the test instead of
// being reported as a message.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

TEST(HexCal, StartsInHexadecimal32BitsUnsignedAndEmpty) {
    const HexCal calc;
    EXPECT_EQ(calc.Mode(), HexCal::kHexadecimal);
    EXPECT_EQ(calc.Bits(), 32);
    EXPECT_FALSE(calc.Signed());
    EXPECT_EQ(calc.Count(), 0);
    // Eight hexadecimal digits cover 32 bits at four bits per digit.
    EXPECT_EQ(calc.DigitWidth(), 8);
    // Memory slots run from 0 to kMemoryCount - 1, and none of them holds a value in a fresh
    // calculator.
    for (int k = 0; k < HexCal::kMemoryCount; ++k)
        EXPECT_FALSE(calc.MemoryValid(k));
}

TEST(HexCal, BinaryOperationsWrapToTheWidthAndReplaceTheTwoTopEntries) {
    struct Case {
        int width;
        bool isSigned;
        Word y, x;
        int op;
        Word expected;
    };
    // y is pushed before x, so x is the top. Results wrap modulo 2 to the width: in 8 bits, 200 +
    // 100 = 300 becomes 300 - 256 = 44, and 100 - 200 = -100 becomes 156, which is 0x9C. Signed
    // cases read the same bits as two's complement, so 0xF9 is -7, and division truncates toward
    // zero.
    const Case cases[] = {
        {kWidthOf8, false, 200, 100, HexCal::kAdd, 44},
        {kWidthOf8, false, 100, 200, HexCal::kSubtract, 0x9C},
        {kWidthOf16, false, 0x1234, 0x10, HexCal::kMultiply, 0x2340},
        {kWidthOf32, false, 0xFFFFFFFF, 1, HexCal::kAdd, 0},
        {kWidthOf32, false, 0x80000000, 2, HexCal::kMultiply, 0},
        {kWidthOf8, false, 0xF9, 2, HexCal::kDivide, 0x7C},
        {kWidthOf8, false, 0xF9, 2, HexCal::kModulo, 1},
        {kWidthOf8, true, 0xF9, 2, HexCal::kDivide, 0xFD},       // -7 / 2 = -3
        {kWidthOf8, true, 0xF9, 2, HexCal::kModulo, 0xFF},       // remainder -1 has the sign of y
        {kWidthOf16, true, 7, 0xFFFE, HexCal::kDivide, 0xFFFD},  // 7 / -2 = -3
        {kWidthOf16, true, 7, 0xFFFE, HexCal::kModulo, 1},
        {kWidthOf8, true, 0x80, 0xFF, HexCal::kDivide, 0x80},  // -128 / -1 = 128, reduced
        {kWidthOf32, true, 0x80000000, 0xFFFFFFFF, HexCal::kDivide, 0x80000000},
        {kWidthOf32, true, 0x80000000, 0xFFFFFFFF, HexCal::kModulo, 0},
        {kWidthOf32, false, 0xFFFFFFFF, 0x10, HexCal::kDivide, 0x0FFFFFFF},
        {kWidthOf32, false, 0xF0F0F0F0, 0x0FF00FF0, HexCal::kOr, 0xFFF0FFF0},
        {kWidthOf32, false, 0xF0F0F0F0, 0x0FF00FF0, HexCal::kXor, 0xFF00FF00},
        {kWidthOf32, false, 0xF0F0F0F0, 0x0FF00FF0, HexCal::kAnd, 0x00F000F0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " y " << c.y << " x " << c.x
                                        << " width " << c.width << " signed " << c.isSigned);
        // The 77 below y and x checks that only the two top entries are consumed and that the
        // result lands above the untouched rest.
        HexCal calc = Calculator(c.width, c.isSigned, {77, c.y, c.x});
        calc.Oper(c.op);
        EXPECT_EQ(Stack(calc), (std::vector<Word>{c.expected, 77}));
    }
}

TEST(HexCal, UnaryOperationsReplaceTheTop) {
    struct Case {
        int width;
        Word x;
        int op;
        Word expected;
    };
    // Change of sign is the two's complement within the width: 8-bit 1 becomes 0xFF. The 16-bit
    // 0x8000 (-32768) maps to itself because +32768 does not fit in 16 bits.
    const Case cases[] = {
        {kWidthOf8, 0x0F, HexCal::kNot, 0xF0},
        {kWidthOf32, 0x0F, HexCal::kNot, 0xFFFFFFF0},
        {kWidthOf8, 1, HexCal::kChangeSign, 0xFF},
        {kWidthOf16, 0x8000, HexCal::kChangeSign, 0x8000},
        {kWidthOf32, 0, HexCal::kChangeSign, 0},
    };
    for (const Case& c : cases) {
        // The 5 below the operand must survive unchanged, which shows that a unary operation
        // touches only the top.
        HexCal calc = Calculator(c.width, false, {5, c.x});
        calc.Oper(c.op);
        EXPECT_EQ(Stack(calc), (std::vector<Word>{c.expected, 5})) << c.op << " " << c.x;
    }
}

TEST(HexCal, ShiftsRotationsAndBitsByCount) {
    struct Case {
        int width;
        Word x;
        int op;
        int count;
        Word expected;
    };
    // Rotating 0x1234 left by 4 in 16 bits moves its top hexadecimal digit to the bottom, giving
    // 0x2341. In 32 bits, rotating 0x80000001 right by 31 gives the same result as rotating it
    // left by 1.
    const Case cases[] = {
        {kWidthOf16, 0x1234, HexCal::kRotateLeft, 4, 0x2341},
        {kWidthOf16, 0x1234, HexCal::kRotateRight, 4, 0x4123},
        {kWidthOf16, 0x1234, HexCal::kRotateRight, 0, 0x1234},
        {kWidthOf16, 0x1234, HexCal::kRotateLeft, 0, 0x1234},
        {kWidthOf8, 0x81, HexCal::kRotateLeft, 1, 0x03},
        {kWidthOf8, 0x81, HexCal::kRotateRight, 1, 0xC0},
        {kWidthOf32, 0x80000001, HexCal::kRotateLeft, 1, 0x00000003},
        {kWidthOf32, 0x80000001, HexCal::kRotateRight, 31, 0x00000003},
        {kWidthOf32, 0x80000001, HexCal::kRotateRight, 0, 0x80000001},
        {kWidthOf8, 0x81, HexCal::kShiftLeft, 1, 0x02},
        {kWidthOf8, 0x81, HexCal::kShiftRight, 7, 0x01},
        {kWidthOf32, 0x80000000, HexCal::kShiftRight, 31, 1},  // zeros come in
        {kWidthOf32, 1, HexCal::kShiftLeft, 32, 1},            // counts are taken modulo 32
        {kWidthOf8, 0, HexCal::kBitOn, 7, 0x80},
        {kWidthOf8, 0, HexCal::kBitOn, 8, 0},  // beyond the width
        {kWidthOf32, 0xFFFFFFFF, HexCal::kBitOff, 31, 0x7FFFFFFF},
        {kWidthOf16, 0x00FF, HexCal::kBitOff, 3, 0x00F7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " x " << c.x << " n " << c.count);
        // Shifts, rotations and bit operations must give the same bits whether the calculator is
        // signed or not. This means right shifts bring in zeros even for a negative signed value.
        for (const bool isSigned : {false, true}) {
            HexCal calc = Calculator(c.width, isSigned, {9, c.x});
            calc.Noper(c.op, c.count);
            EXPECT_EQ(Stack(calc), (std::vector<Word>{c.expected, 9}));
        }
    }
}

TEST(HexCal, FailedOperationsRaiseTheirMessageAndChangeNothing) {
    struct Case {
        std::initializer_list<Word> pushed;
        std::function<void(HexCal&)> action;
        const char* message;
    };
    // Each case throws one of these exact messages. The causes are: too few entries for the
    // operation, a zero divisor on top for divide or modulo, Oper given a code that needs a count
    // (or code 0), or Noper given a code that takes no count.
    const Case cases[] = {
        {{}, [](HexCal& c) { c.Oper(HexCal::kNot); }, "Not enough arguments on stack"},
        {{1}, [](HexCal& c) { c.Oper(HexCal::kAdd); }, "Not enough arguments on stack"},
        {{}, [](HexCal& c) { c.Noper(HexCal::kShiftLeft, 1); }, "Not enough arguments on stack"},
        {{1}, [](HexCal& c) { c.Swap(); }, "Not enough arguments on stack"},
        {{}, [](HexCal& c) { c.Store(0); }, "Not enough arguments on stack"},
        {{7, 0}, [](HexCal& c) { c.Oper(HexCal::kDivide); }, "Division by zero"},
        {{7, 0}, [](HexCal& c) { c.Oper(HexCal::kModulo); }, "Division by zero"},
        {{1, 2},
         [](HexCal& c) { c.Oper(HexCal::kShiftLeft); },
         "Please report a bug in HexCal.Oper()"},
        {{1, 2}, [](HexCal& c) { c.Oper(0); }, "Please report a bug in HexCal.Oper()"},
        {{1},
         [](HexCal& c) { c.Noper(HexCal::kChangeSign, 1); },
         "Please report a bug in HexCal.Noper()"},
        {{1}, [](HexCal& c) { c.Noper(HexCal::kAdd, 1); }, "Please report a bug in HexCal.Noper()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        for (const bool isSigned : {false, true}) {
            HexCal calc = Calculator(kWidthOf32, isSigned, c.pushed);
            // The stack is captured before the action so the test can show that a failing call
            // leaves it unchanged. Memory 0 must also stay invalid, which covers Store on an empty
            // stack.
            const std::vector<Word> before = Stack(calc);
            EXPECT_EQ(ErrorOf([&] { c.action(calc); }), c.message);
            EXPECT_EQ(Stack(calc), before);
            EXPECT_FALSE(calc.MemoryValid(0));
        }
    }
}

TEST(HexCal, StackKeepsEightEntriesAndEditsInPlace) {
    HexCal calc;
    // Nine pushes into a stack of eight drop the oldest value, the bottom one.
    for (Word v = 1; v <= 9; ++v)
        calc.Push(v);
    EXPECT_EQ(Stack(calc), (std::vector<Word>{9, 8, 7, 6, 5, 4, 3, 2}));  // 1 fell off
    // Remove takes a 1-based position counted from the top; position 3 here holds 7.
    calc.Remove(3);
    EXPECT_EQ(Stack(calc), (std::vector<Word>{9, 8, 6, 5, 4, 3, 2}));
    // Positions 0 and 8 both lie outside the seven entries left, so both calls leave the stack as
    // it is.
    calc.Remove(0);
    calc.Remove(8);
    EXPECT_EQ(calc.Count(), 7);
    // Swap exchanges 9 and 8, and Pop then discards the new top, 8.
    calc.Swap();
    calc.Pop();
    EXPECT_EQ(Stack(calc), (std::vector<Word>{9, 6, 5, 4, 3, 2}));
    calc.Push(1);
    EXPECT_EQ(calc.Entry(1), 1u);
    // Entry gives 0 for a position past the count instead of throwing; after pushing 1 the count
    // is 7.
    EXPECT_EQ(calc.Entry(8), 0u);  // outside the stack

    HexCal empty;
    // Pop on an empty stack throws nothing and keeps the count at zero.
    empty.Pop();
    EXPECT_EQ(empty.Count(), 0);
}

TEST(HexCal, NarrowingMasksEveryEntryForGood) {
    // Narrowing to 8 bits keeps only the low byte of each entry: 0x12345678 becomes 0x78 and
    // 0xFFFFFF80 becomes 0x80. Widening back does not restore the lost bits.
    HexCal calc = Calculator(kWidthOf32, false, {0x12345678, 0xFFFFFF80});
    calc.SetWidth(kWidthOf8);
    EXPECT_EQ(Stack(calc), (std::vector<Word>{0x80, 0x78}));
    calc.SetWidth(kWidthOf32);
    EXPECT_EQ(Stack(calc), (std::vector<Word>{0x80, 0x78}));
    calc.Push(0xFFFFFFFF);
    calc.SetWidth(kWidthOf16);
    EXPECT_EQ(calc.Entry(1), 0xFFFFu);
    calc.SetWidth(7);  // not a width: ignored
    EXPECT_EQ(calc.Bits(), 16);
}

TEST(HexCal, MemoriesStoreRecallAndClear) {
    HexCal calc = Calculator(kWidthOf32, false, {0xABCD});
    // Store copies the top into memory 3 and marks that memory valid.
    calc.Store(3);
    EXPECT_TRUE(calc.MemoryValid(3));
    EXPECT_EQ(calc.Memory(3), 0xABCDu);
    EXPECT_EQ(calc.Count(), 1);  // storing leaves the stack
    calc.Recall(3);
    EXPECT_EQ(Stack(calc), (std::vector<Word>{0xABCD, 0xABCD}));
    // The memory still holds the full 0xABCD after the width drops to 8 bits; only the pushed copy
    // is cut to its low byte, 0xCD.
    calc.SetWidth(kWidthOf8);
    calc.Recall(3);  // the push reduces a wider memory
    EXPECT_EQ(calc.Entry(1), 0xCDu);
    // Clear empties both the stack and all memories, and an invalid memory reads as 0.
    calc.Clear();
    EXPECT_EQ(calc.Count(), 0);
    EXPECT_FALSE(calc.MemoryValid(3));
    EXPECT_EQ(calc.Memory(3), 0u);
}

TEST(HexCal, EntryTextsInEveryModeAndWidth) {
    struct Case {
        int mode;
        int width;
        bool isSigned;
        Word value;
        const char* text;
        const char* display;  // without the left padding
    };
    // In the display forms, binary digits are grouped by eight, octal and hexadecimal by four from
    // the right, and decimal by three. Signed decimal puts + before positive values and - before
    // negative ones, while zero gets no sign. So the signed 8-bit 0x80 reads as -128, but as 128
    // unsigned.
    const Case cases[] = {
        {HexCal::kBinary, kWidthOf32, false, 0, "00000000000000000000000000000000",
         "00000000 00000000 00000000 00000000"},
        {HexCal::kBinary, kWidthOf8, true, 5, "00000101", "00000101"},
        {HexCal::kBinary, kWidthOf16, false, 0x8001, "1000000000000001", "10000000 00000001"},
        {HexCal::kOctal, kWidthOf32, false, 0xFFFFFFFF, "37777777777", "377 7777 7777"},
        {HexCal::kOctal, kWidthOf8, false, 0xFF, "377", "377"},
        {HexCal::kOctal, kWidthOf16, false, 1, "000001", "00 0001"},
        {HexCal::kHexadecimal, kWidthOf32, false, 0xABC, "00000ABC", "0000 0ABC"},
        {HexCal::kHexadecimal, kWidthOf8, true, 0x0F, "0F", "0F"},
        {HexCal::kDecimal, kWidthOf32, false, 0xFFFFFFFF, "4294967295", "4 294 967 295"},
        {HexCal::kDecimal, kWidthOf8, false, 0x80, "128", "128"},
        {HexCal::kDecimal, kWidthOf8, false, 0, "0", "0"},
        {HexCal::kDecimal, kWidthOf8, true, 0x80, "-128", "-128"},
        {HexCal::kDecimal, kWidthOf8, true, 0x7F, "+127", "+127"},
        {HexCal::kDecimal, kWidthOf8, true, 0, "0", "0"},
        {HexCal::kDecimal, kWidthOf16, true, 0xFFFF, "-1", "-1"},
        {HexCal::kDecimal, kWidthOf32, true, 0x80000000, "-2147483648", "-2 147 483 648"},
        {HexCal::kDecimal, kWidthOf32, true, 123456, "+123456", "+123 456"},
        {HexCal::kDecimal, kWidthOf32, true, 1000, "+1000", "+1 000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HexCal calc = Calculator(c.width, c.isSigned, {c.value});
        calc.SetMode(c.mode);
        EXPECT_EQ(calc.EntryText(1), c.text);
        const std::string display = calc.DisplayText(1);
        // Every display is 35 characters long, the length of 32 binary digits plus three group
        // spaces, so shorter texts are padded on the left.
        EXPECT_EQ(display.size(), 35u);
        EXPECT_EQ(display.substr(35 - std::string(c.display).size()), c.display);
        // The first non-space character must be where the expected text begins, so the padding is
        // made of spaces only.
        EXPECT_EQ(display.find_first_not_of(' '), 35 - std::string(c.display).size());
    }
    // A missing entry gives an empty string rather than 35 spaces.
    EXPECT_EQ(HexCal().DisplayText(1), "");  // empty stack
}

TEST(HexCal, DigitWidthFollowsModeAndWidth) {
    // Rows are the modes binary, octal, decimal and hexadecimal; columns are width codes 0 to 2.
    // Decimal has no fixed digit count and gives 0. Octal needs 3, 6 and 11 digits because 8, 16
    // and 32 bits divided by 3 bits per digit round up to those counts.
    const int expected[4][3] = {{8, 16, 32}, {3, 6, 11}, {0, 0, 0}, {2, 4, 8}};
    HexCal calc;
    for (int mode = 0; mode < 4; ++mode) {
        for (int width = 0; width < 3; ++width) {
            calc.SetMode(mode);
            calc.SetWidth(width);
            EXPECT_EQ(calc.DigitWidth(), expected[mode][width]) << mode << " " << width;
        }
    }
}

TEST(HexCal, ParseReadsTheModeAndRefusesAnythingElse) {
    struct Case {
        int mode;
        const char* text;
        Word value;
        bool legal;
    };
    // In a default 32-bit calculator, parsed values wrap modulo 2 to the 32, a leading - gives the
    // two's complement, and an empty text or a lone sign reads as 0. Only one leading sign is
    // allowed. Hexadecimal letters must be capitals, and spaces or digits the mode lacks raise
    // Illegal number format.
    const Case cases[] = {
        {HexCal::kHexadecimal, "FF", 255, true},
        {HexCal::kHexadecimal, "+1A", 26, true},
        {HexCal::kHexadecimal, "-1", 0xFFFFFFFF, true},
        {HexCal::kHexadecimal, "123456789", 0x23456789, true},  // wraps in 32 bits
        {HexCal::kBinary, "101", 5, true},
        {HexCal::kOctal, "777", 511, true},
        {HexCal::kDecimal, "4294967296", 0, true},
        {HexCal::kDecimal, "-128", 0xFFFFFF80, true},
        {HexCal::kDecimal, "", 0, true},
        {HexCal::kDecimal, "-", 0, true},
        {HexCal::kHexadecimal, "ff", 0, false},
        {HexCal::kHexadecimal, "1-2", 0, false},
        {HexCal::kHexadecimal, "--1", 0, false},
        {HexCal::kHexadecimal, "+-1", 0, false},
        {HexCal::kHexadecimal, "G", 0, false},
        {HexCal::kHexadecimal, "1 2", 0, false},
        {HexCal::kBinary, "2", 0, false},  // a digit the mode does not have
        {HexCal::kOctal, "8", 0, false},
        {HexCal::kDecimal, "A", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HexCal calc;
        calc.SetMode(c.mode);
        if (c.legal) {
            EXPECT_EQ(calc.Parse(c.text), c.value);
        } else {
            EXPECT_EQ(ErrorOf([&] { calc.Parse(c.text); }), "Illegal number format");
        }
    }
    HexCal narrow = Calculator(kWidthOf8, true, {});
    narrow.SetMode(HexCal::kDecimal);
    // In the 8-bit calculator the pushed value of -1 ends up as 0xFF.
    narrow.Push(narrow.Parse("-1"));
    EXPECT_EQ(narrow.Entry(1), 0xFFu);
}

TEST(HexCal, KeysAndNamesOfTheModes) {
    HexCal calc;
    const std::string names[] = {"Bin&ary", "Oct&al", "Decim&al", "Hex&adecimal"};
    // Each mode accepts backspace and its own digits, lowercase hexadecimal letters included.
    // Every other character code from 1 to 255 must be refused.
    const std::string accepted[] = {"\b01", "\b01234567", "\b0123456789",
                                    "\b0123456789ABCDEFabcdef"};
    for (int mode = 0; mode < 4; ++mode) {
        calc.SetMode(mode);
        EXPECT_EQ(HexCal::ModeName(mode), names[mode]);
        for (int c = 1; c < 256; ++c) {
            const bool expected = accepted[mode].find(static_cast<char>(c)) != std::string::npos;
            EXPECT_EQ(calc.AcceptsKey(static_cast<char>(c)), expected) << mode << " " << c;
        }
    }
}

TEST(HexCal, StateSurvivesSaveAndLoad) {
    // Memory 0 gets 0xBEEF while it is the top. After the pop, memory 9 gets 0x1234, leaving a
    // stack of one entry.
    HexCal calc = Calculator(kWidthOf16, true, {0x1234, 0xBEEF});
    calc.SetMode(HexCal::kOctal);
    calc.Store(0);
    calc.Pop();
    calc.Store(9);
    IniFile file;
    calc.Save(file);
    // MemOK has one character per memory, ten in all, with 1 only for memories 0 and 9. The Memory
    // text is 80 characters long, eight per memory.
    EXPECT_EQ(file.ReadString("Hexer", "Stack", ""), "34120000");
    EXPECT_EQ(file.ReadString("Hexer", "MemOK", ""), "1000000001");
    EXPECT_EQ(file.ReadString("Hexer", "Memory", "").size(), 80u);

    HexCal loaded;
    // Loading goes through the file's text form, so the round trip covers writing and reading the
    // section as text, not just the in-memory file.
    loaded.Load(IniFile::FromText(file.ToText()));
    EXPECT_EQ(loaded.Mode(), HexCal::kOctal);
    EXPECT_EQ(loaded.Bits(), 16);
    EXPECT_TRUE(loaded.Signed());
    // Octal at 16 bits needs six digits, so this confirms that both the mode and the width were
    // restored.
    EXPECT_EQ(loaded.DigitWidth(), 6);
    EXPECT_EQ(Stack(loaded), (std::vector<Word>{0x1234}));
    EXPECT_EQ(loaded.Memory(0), 0xBEEFu);
    EXPECT_EQ(loaded.Memory(9), 0x1234u);
    for (int k = 1; k < 9; ++k)
        EXPECT_FALSE(loaded.MemoryValid(k));
}

TEST(HexCal, LoadingAPartialOrDamagedSectionUsesTheDefaults) {
    // The calculator starts with entries and a stored memory so the test can show that Load
    // replaces the whole state rather than merging into it.
    HexCal calc = Calculator(kWidthOf32, true, {1, 2, 3});
    calc.Store(5);
    calc.Load(
        IniFile::FromText("[Hexer]\nMode=9\nMemOK=01\n"
                          "Stack=FFFF0000020000000300000004000000050000000600000007000000"
                          "080000000900000077\n"));
    EXPECT_EQ(calc.Mode(), HexCal::kBinary);  // out of range: the default
    // The section has no width or sign entry, and the loaded state is 8 bits and unsigned, unlike
    // the 32 bits of a new calculator.
    EXPECT_EQ(calc.Bits(), 8);
    EXPECT_FALSE(calc.Signed());
    // Only eight entries are kept, and each is cut to the loaded 8-bit width, so the first one
    // loses its high bits.
    EXPECT_EQ(Stack(calc), (std::vector<Word>{0xFF, 2, 3, 4, 5, 6, 7, 8}));  // eight, reduced
    EXPECT_FALSE(calc.MemoryValid(0));
    EXPECT_TRUE(calc.MemoryValid(1));  // MemOK is read even without Memory
    // Memory 5, stored before the load, ends up invalid and reading 0 because MemOK does not mark
    // it.
    EXPECT_FALSE(calc.MemoryValid(5));
    EXPECT_EQ(calc.Memory(5), 0u);

    // An empty file resets the stack as well.
    calc.Load(IniFile());
    EXPECT_EQ(calc.Count(), 0);
}

}  // namespace
}  // namespace qc
