// The computer math window's model driven by any sequence of key presses,
// typed characters, edits, buttons and menu choices: nothing crashes, a
// command that fails leaves the stack as it was, entries stay within the
// width, the stack list's selection stays on an entry, and the edit shows the
// top entry whenever nothing is pending. A command that pushes a pending
// entry before it operates keeps that entry when the operation fails.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "numeric/D_Error.h"
#include "tools/Qc_HexerModel.h"

namespace qc::fuzz {
namespace {

using Stack = std::array<Word, HexCal::kStackSize + 1>;

Stack StackOf(const HexCal& calc) {
    Stack stack{};
    stack[0] = static_cast<Word>(calc.Count());
    for (int k = 1; k <= HexCal::kStackSize; ++k)
        stack[static_cast<std::size_t>(k)] = calc.Entry(k);
    return stack;
}

// Whether after is before with one more entry pushed: commands push a
// pending entry before they operate, and that push stands when the operation
// then fails.
bool PushedOnto(const Stack& before, const Stack& after) {
    const Word count = std::min<Word>(before[0] + 1, HexCal::kStackSize);
    if (after[0] != count) return false;
    for (std::size_t k = 2; k <= count; ++k) {
        if (after[k] != before[k - 1]) return false;
    }
    return true;
}

void Act(HexerModel& model, FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 17)) {
        case 0:
        case 1:  // typing is the commonest event
            model.Character(input.ConsumeIntegral<char>());
            break;
        case 2:
            model.EditChanged(input.ConsumeRandomLengthString(40));
            break;
        case 3:
            model.Key(static_cast<HexerKey>(input.ConsumeIntegralInRange(0, 10)),
                      input.ConsumeBool());
            break;
        case 4:
            model.Enter();
            break;
        case 5:
            model.Operation(input.ConsumeIntegralInRange(0, 17));
            break;
        case 6:
            model.CountOperation(input.ConsumeIntegralInRange(10, 16));
            break;
        case 7:
            model.ChooseBitCount(input.ConsumeIntegralInRange(-1, 33));
            break;
        case 8:
            model.Pop();
            break;
        case 9:
            model.Swap();
            break;
        case 10:
            model.Clear();
            break;
        case 11:
            model.MemoryButton(input.ConsumeBool());
            break;
        case 12:
            model.ChooseMemory(input.ConsumeIntegralInRange(-1, 10));
            break;
        case 13:
            model.ChooseMode(input.ConsumeIntegralInRange(-1, 4));
            break;
        case 14:
            model.ChooseWidth(input.ConsumeIntegralInRange(-1, 3));
            break;
        case 15:
            model.ToggleSigned();
            break;
        case 16:
            model.OpenStackList();
            break;
        default:
            switch (input.ConsumeIntegralInRange(0, 2)) {
                case 0:
                    model.StackListSelect(input.ConsumeIntegralInRange(-2, 9));
                    break;
                case 1:
                    model.StackListChoose(input.ConsumeIntegralInRange(-1, 8));
                    break;
                default:
                    model.StackListDelete();
                    break;
            }
            break;
    }
}

void CheckState(const HexerModel& model) {
    const HexCal& calc = model.Engine();
    const Word mask = calc.Bits() == 32 ? 0xFFFFFFFFu : (Word{1} << calc.Bits()) - 1;
    for (int k = 1; k <= calc.Count(); ++k) {
        Require((calc.Entry(k) & ~mask) == 0, "entries stay within the width");
    }
    if (model.StackListOpen()) {
        Require(model.StackListSelection() >= 0 && model.StackListSelection() < calc.Count(),
                "the stack list's selection is an entry");
        Require(model.StackListTexts().size() == static_cast<std::size_t>(calc.Count()),
                "the stack list shows every entry");
    }
    if (!model.Pending()) {
        Require(model.EditText() == (calc.Count() > 0 ? calc.DisplayText(1) : ""),
                "with nothing pending the edit shows the top entry", model.EditText());
    }
}

}  // namespace
}  // namespace qc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qc;
    using namespace qc::fuzz;
    FuzzedDataProvider input(data, size);
    HexerModel model;
    while (input.remaining_bytes() > 0) {
        const Stack before = StackOf(model.Engine());
        const bool pending = model.Pending();
        try {
            Act(model, input);
        } catch (const Error&) {
            const Stack after = StackOf(model.Engine());
            Require(after == before || (pending && PushedOnto(before, after)),
                    "a failed command leaves the stack as it was, but for the entry it pushed");
        }
        CheckState(model);
    }
    return 0;
}
