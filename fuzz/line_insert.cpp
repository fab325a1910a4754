// Text inserted into an expression line at any cursor, as the window's keys,
// pads and menus do: an insertion that would make the line too long is
// refused with the line unchanged; otherwise the text goes in at the cursor
// (clipped to the line), with at most one space added on either side, and the
// cursor ends after it. The line then compiles or fails with an Error, its
// cursor within its text.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/Qc_Expr.h"
#include "fuzz_check.h"
#include "numeric/D_Error.h"

namespace qc::fuzz {
namespace {

bool IsSpaced(const std::string& inserted, const std::string& s) {
    return s == inserted || s == " " + inserted || s == inserted + " " || s == " " + inserted + " ";
}

void Insert(Expression& line, const std::string& s, int cursor) {
    line.SetCursor(cursor);
    const std::string before = line.Text();
    try {
        line.InsertText(s);
    } catch (const Error& e) {
        Require(std::string(e.what()) == "Expression too long", "only a long line is refused",
                e.what());
        Require(before.size() + s.size() >= kMaxLineLength, "a short line takes the text", s);
        Require(line.Text() == before, "a refused insertion leaves the line as it was", before);
        return;
    }
    Require(line.GetState() == Expression::State::Edited, "an insertion makes the line edited");
    const std::string after = line.Text();
    const std::size_t at = std::min<std::size_t>(static_cast<std::uint16_t>(cursor), before.size());
    const std::size_t added = after.size() - before.size();
    Require(after.size() >= before.size() + s.size() && added <= s.size() + 2,
            "the text goes in with at most a space on either side", after);
    Require(after.compare(0, at, before, 0, at) == 0, "the text before the cursor stays", after);
    Require(after.compare(at + added, std::string::npos, before, at) == 0,
            "the text after the cursor stays", after);
    Require(IsSpaced(s, after.substr(at, added)), "the inserted text is the text given", after);
    Require(line.Cursor() == static_cast<int>(at + added), "the cursor ends after the insertion",
            after);
}

}  // namespace
}  // namespace qc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qc;
    using namespace qc::fuzz;
    FuzzedDataProvider input(data, size);
    Expression line;
    line.LoadText(input.ConsumeRandomLengthString(400), 0);
    while (input.remaining_bytes() > 0) {
        const int cursor = input.ConsumeIntegralInRange<int>(0, 400);
        const bool compile = input.ConsumeBool();
        Insert(line, input.ConsumeRandomLengthString(40), cursor);
        if (!compile) continue;
        try {
            line.Compile();
        } catch (const Error&) {
        }
        Require(line.Cursor() <= static_cast<int>(line.Text().size()),
                "the cursor stays within the text", line.Text());
    }
    return 0;
}
