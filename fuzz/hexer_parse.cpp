// Numbers typed into the computer math tool, in every mode, width and sign
// setting: a text either reads or raises "Illegal number format"; every
// stack entry shows in the display width and reads back from its own text;
// operations between the entries either succeed or fail leaving the stack as
// it was.
//
// Each input line is a number, except a line starting with "#", whose next
// two bytes choose an operation and its bit count.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "numeric/D_Error.h"
#include "tools/D_Hexer.h"

namespace qc::fuzz {
namespace {

std::string WithoutSpaces(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ') out += c;
    }
    return out;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

using Stack = std::array<Word, HexCal::kStackSize>;

Stack StackOf(const HexCal& calc) {
    Stack stack{};
    for (int k = 1; k <= HexCal::kStackSize; ++k)
        stack[static_cast<std::size_t>(k - 1)] = calc.Entry(k);
    return stack;
}

Word Mask(const HexCal& calc) {
    return calc.Bits() == 32 ? 0xFFFFFFFFu : (Word{1} << calc.Bits()) - 1;
}

// Entries 1..last of the stack.
void CheckEntries(const HexCal& calc, int last) {
    for (int k = 1; k <= std::min(last, calc.Count()); ++k) {
        const Word entry = calc.Entry(k);
        Require((entry & ~Mask(calc)) == 0, "entries stay within the width");
        const std::string shown = calc.DisplayText(k);
        Require(shown.size() == HexCal::kDisplayLength, "an entry fills the display width", shown);
        // What the stack list hands back to the edit line.
        Word back = 0;
        try {
            back = calc.Parse(WithoutSpaces(shown));
        } catch (const Error&) {
            Fail("a shown entry reads back", shown);
        }
        Require((back & Mask(calc)) == entry, "a shown entry reads back as itself", shown);
    }
}

void Operate(HexCal& calc, std::string_view line) {
    const int op = line.size() > 1 ? static_cast<unsigned char>(line[1]) % 18 : 0;
    // The window offers counts 0..bits-1; the engine copes with any.
    const int count = line.size() > 2 ? static_cast<signed char>(line[2]) : 0;
    const Stack before = StackOf(calc);
    const int countBefore = calc.Count();
    const bool withCount = op >= HexCal::kShiftRight && op != HexCal::kChangeSign;
    try {
        if (withCount) {
            calc.Noper(op, count);
        } else {
            calc.Oper(op);
        }
    } catch (const Error&) {
        Require(StackOf(calc) == before && calc.Count() == countBefore,
                "a failed operation leaves the stack as it was");
    }
}

void Run(std::string_view input, int mode, int width, bool isSigned) {
    HexCal calc;
    calc.SetMode(mode);
    calc.SetWidth(width);
    calc.SetSigned(isSigned);
    for (const std::string_view line : Lines(input)) {
        if (!line.empty() && line.front() == '#') {
            Operate(calc, line);
            CheckEntries(calc, 1);  // a result replaces the top entries
            continue;
        }
        try {
            calc.Push(calc.Parse(WithoutSpaces(line)));
        } catch (const Error& e) {
            Require(std::string(e.what()) == "Illegal number format",
                    "a text that does not read says why", e.what());
        }
        CheckEntries(calc, 1);  // a push moves the others unchanged
    }
    CheckEntries(calc, HexCal::kStackSize);
}

}  // namespace
}  // namespace qc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = qc::fuzz::InputText(data, size);
    for (int mode = qc::HexCal::kBinary; mode <= qc::HexCal::kHexadecimal; ++mode) {
        for (int width = qc::HexCal::k8Bits; width <= qc::HexCal::k32Bits; ++width) {
            for (const bool isSigned : {false, true})
                qc::fuzz::Run(input, mode, width, isSigned);
        }
    }
    return 0;
}
