/*
 * Drives the calculator's hex mode with scripts of input lines and compares everything it prints.
 * After each line the mode prints the stack's top entry in the current base and width, or an empty
 * line when the stack is empty. Each refused line prints one error line and makes the run end with
 * status 1. InHexMode puts the :hex directive first; that directive prints nothing, so each
 * expected output begins with the first script line. The last two tests run without that prefix
 * and check the directives refused outside hex mode and the return to expressions through :exit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"

namespace qc::test {
namespace {

// A script of input lines and the whole output it must print.
struct ScriptCase {
    const char* name;
    std::vector<std::string> lines;
    const char* output;
};

// Takes the lines by value so that :hex goes at the front of a copy of the caller's script.
std::vector<std::string> InHexMode(std::vector<std::string> lines) {
    lines.insert(lines.begin(), ":hex");
    return lines;
}

TEST(CliHex, EachLineAnswersWithTheTopOfTheStack) {
    // Hex pads to the width and groups four digits, so in "hex 32 bits" 0x100 times 0xFF gives
    // 0xFF00, shown as 0000 FF00. Decimal wraps at the width: at 8 bits, 200+100 is 300-256 = 44.
    // In signed mode -128 / -1 stays -128 because +128 does not fit in 8 bits, and -7 % 2 gives
    // -1, which takes the dividend's sign. pick and drop count from the top, so with 1 2 3 on the
    // stack, pick 3 copies the 1.
    const ScriptCase cases[] = {
        {"hex 32 bits",
         {"FF", "1", "+", "ff", "*"},
         "0000 00FF\n0000 0001\n0000 0100\n0000 00FF\n0000 FF00\n"},
        {"bin 8 bits",
         {":mode bin", ":bits 8", "101", "11", "*", "~"},
         "\n\n00000101\n00000011\n00001111\n11110000\n"},
        {"oct 16 bits",
         {":mode oct", ":bits 16", "177777", "1", "+"},
         "\n\n17 7777\n00 0001\n00 0000\n"},
        {"dec 8 bits wraps", {":mode dec", ":bits 8", "200", "100", "+"}, "\n\n200\n100\n44\n"},
        {"dec 32 bits groups",
         {":mode dec", "4000000000", "-1", "&"},
         "\n4 000 000 000\n4 294 967 295\n4 000 000 000\n"},
        {"signed display",
         {":bits 8", "80", "7F", ":signed on", ":mode dec", "pop", "0"},
         "\n80\n7F\n7F\n+127\n-128\n0\n"},
        {"signed division and remainder",
         {":bits 8", ":signed on", ":mode dec", "-128", "-1", "/", "-7", "2", "%", "chs"},
         "\n\n\n-128\n-1\n-128\n-7\n+2\n-1\n+1\n"},
        {"division by the sign mode",
         {":bits 8", "FF", "2", "/", ":signed on", "FF", "2", "/"},
         "\nFF\n02\n7F\n7F\nFF\n02\n00\n"},
        {"narrowing masks for good",
         {"1234", ":bits 8", ":bits 32", "|"},
         "0000 1234\n34\n0000 0034\nerror: Not enough arguments on stack\n"},
        {"logic",
         {"F0", "3C", "^", "FF", "|", "0F", "&"},
         "0000 00F0\n0000 003C\n0000 00CC\n0000 00FF\n0000 00FF\n0000 000F\n0000 000F\n"},
        {"negative number typed", {"-1", ":bits 16"}, "FFFF FFFF\nFFFF\n"},
        {"the stack list's delete and copy",
         {":bits 8", "1", "2", "3", "pick 3", "drop 2", "drop 1", "drop 4", "drop 1", "drop 1",
          "drop 1", "pick 1"},
         "\n01\n02\n03\n01\n01\n02\nerror: Stack entry must be a whole number from 1 to "
         "2\n01\n\nerror: Not enough arguments on stack\nerror: Not enough arguments on stack\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli(InHexMode(c.lines));
        EXPECT_EQ(result.output, c.output) << c.name;
    }
}

TEST(CliHex, ShiftsRotatesAndBits) {
    // [ and ] rotate left and right, and < and > shift in zeros; a space before the count is
    // accepted. Rotating 80000001 left by one carries the top bit round to give 00000003.
    const ScriptCase cases[] = {
        {"rotate 16 bits",
         {":bits 16", "1234", "[4", "]0", "]8", "[ 4"},
         "\n1234\n2341\n2341\n4123\n1234\n"},
        {"rotate 32 bits", {"80000001", "[1", "]2"}, "8000 0001\n0000 0003\nC000 0000\n"},
        {"shifts are logical",
         {"80000000", ">31", "<4", "> 1"},
         "8000 0000\n0000 0001\n0000 0010\n0000 0008\n"},
        {"shift left drops bits of the width", {":bits 8", "81", "<1"}, "\n81\n02\n"},
        {"bit on and off",
         {":mode bin", ":bits 8", "0", "on 7", "on 0", "off 7", "OFF 0"},
         "\n\n00000000\n10000000\n10000001\n00000001\n00000000\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli(InHexMode(c.lines));
        EXPECT_EQ(result.output, c.output) << c.name;
    }
}

TEST(CliHex, StackAndMemories) {
    // sto leaves its value on the stack. The stack holds eight entries, so the ninth push loses
    // the 1 and the ninth pop finds nothing.
    const ScriptCase cases[] = {
        {"swap and pop",
         {"1", "2", "swap", "pop", "pop"},
         "0000 0001\n0000 0002\n0000 0001\n0000 0002\n\n"},
        {"store and recall",
         {"A", "sto 3", "pop", "rcl 3", "rcl 3", "+"},
         "0000 000A\n0000 000A\n\n0000 000A\n0000 000A\n0000 0014\n"},
        {"clear empties the memories",
         {"A", "sto 0", "clear", "rcl 0"},
         "0000 000A\n0000 000A\n\nerror: Memory 0 holds nothing\n"},
        {"ninth push drops the bottom",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "pop", "pop", "pop", "pop", "pop", "pop",
          "pop", "pop", "pop"},
         "0000 0001\n0000 0002\n0000 0003\n0000 0004\n0000 0005\n0000 0006\n0000 0007\n"
         "0000 0008\n0000 0009\n0000 0008\n0000 0007\n0000 0006\n0000 0005\n0000 0004\n"
         "0000 0003\n0000 0002\n\nerror: Not enough arguments on stack\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli(InHexMode(c.lines));
        EXPECT_EQ(result.output, c.output) << c.name;
    }
}

TEST(CliHex, ErrorsLeaveTheStackAsItWas) {
    // Each case checks that a refused line leaves the stack as it was: after 5 0 and the refused /
    // and %, pop still shows the 5 under the removed 0. Bit counts run from 0 to the width minus
    // one, so at 8 bits <8 is refused while [7 turns 01 into 80.
    const ScriptCase cases[] = {
        {"too few entries",
         {"1", "+", "swap", "pop"},
         "0000 0001\nerror: Not enough arguments on stack\nerror: Not enough arguments on "
         "stack\n\n"},
        {"empty stack",
         {"~", "<1", "sto 1", "pop"},
         "error: Not enough arguments on stack\nerror: Not enough arguments on stack\nerror: Not "
         "enough arguments on stack\nerror: Not enough arguments on stack\n"},
        {"division by zero",
         {"5", "0", "/", "%", "pop"},
         "0000 0005\n0000 0000\nerror: Division by zero\nerror: Division by zero\n0000 0005\n"},
        {"digits of another base",
         {":mode bin", "102", "12G", "1", "+"},
         "\nerror: Illegal number format\nerror: Illegal number format\n00000000 00000000 00000000 "
         "00000001\nerror: Not enough arguments on stack\n"},
        {"sign in the middle",
         {"1-2", "--1"},
         "error: Illegal number format\nerror: Illegal number format\n"},
        {"bit counts",
         {":bits 8", "1", "<8", "on 8", ">", "]x", "[7"},
         "\n01\nerror: Bit count must be a whole number from 0 to 7\n"
         "error: Bit count must be a whole number from 0 to 7\n"
         "error: Bit count must be a whole number from 0 to 7\n"
         "error: Bit count must be a whole number from 0 to 7\n80\n"},
        {"memories",
         {"1", "sto 10", "rcl x", "rcl 9"},
         "0000 0001\nerror: Memory must be a digit from 0 to 9\nerror: Memory must be a digit from "
         "0 to 9\nerror: Memory 9 holds nothing\n"},
        {"change sign needs signed mode",
         {"1", "chs"},
         "0000 0001\nerror: \"chs\" works in signed mode only\n"},
        {"menus",
         {":mode octal", ":bits 12", ":signed yes"},
         "error: Usage: :mode bin|oct|dec|hex\nerror: Usage: :bits 8|16|32\nerror: Usage: :signed "
         "on|off\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli(InHexMode(c.lines));
        EXPECT_EQ(result.output, c.output) << c.name;
        // Every case contains at least one refused line, so each run must end with status 1.
        EXPECT_EQ(result.status, 1) << c.name;
    }
}

TEST(CliHex, ModeDirectivesOnlyInHexMode) {
    // Without the :hex prefix each of these directives is refused, :exit included, whatever its
    // argument.
    for (const char* name : {"mode", "bits", "signed", "exit"}) {
        const std::string directive = std::string(":") + name;
        const CliResult result = RunCli({directive + " 8"});
        EXPECT_EQ(result.output, "error: \"" + directive + "\" works in hex mode only (:hex)\n");
        EXPECT_EQ(result.status, 1);
    }
}

TEST(CliHex, ExitReturnsToExpressionsAndKeepsTheStack) {
    // FF is pushed and the second :hex prints nothing. :exit returns to expressions, where 1+1
    // prints 2 and :bits is refused. Back in hex mode, the empty line shows the kept FF at 32
    // bits, and the final :exit is refused.
    const CliResult result =
        RunCli({}, ":hex\nFF\n:hex\n:exit\n1+1\n:bits 8\n:hex\n\n:exit\n:exit\n");
    EXPECT_EQ(result.output,
              "0000 00FF\n2\nerror: \":bits\" works in hex mode only (:hex)\n0000 00FF\n"
              "error: \":exit\" works in hex mode only (:hex)\n");
    EXPECT_EQ(result.status, 1);
}

}  // namespace
}  // namespace qc::test
