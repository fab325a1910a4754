// A data point file or text table read with a choice of columns: the read
// keeps what it could and ends with one of its messages (or the abort of the
// busy poll), the windows can read the buffer whenever they are told of a
// change, and the points kept write out as a point file that reads back to
// the same points.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

#include "data/d_xybuf.h"
#include "fuzz_check.h"
#include "numeric/D_Error.h"
#include "numeric/D_Format.h"

namespace qc::fuzz {
namespace {

// Small, so that a file can fill it.
constexpr int kCapacity = 64;

struct Choice {
    BufMode mode;
    int xColumn;
    int yColumn;
};

// The column choices of the data editor's question, refused ones included.
constexpr Choice kChoices[] = {
    {BufMode::X, 1, 0},  {BufMode::X, 3, 0},    {BufMode::XY, 1, 2},
    {BufMode::XY, 2, 1}, {BufMode::XY, 3, 1},   {BufMode::XY, 1, 1},
    {BufMode::X, 0, 0},  {BufMode::XY, 1, 256}, {BufMode::XY, 255, 2},
};

bool IsReadMessage(const std::string& message) {
    return message == "Bad points in data buffer" || message == "Data Buffer full" ||
           message == "Wrong table column assignment" ||
           message.starts_with("Not a text file: binary data in line ") ||
           (message.starts_with("Line ") && message.ends_with(" is too long for a text table"));
}

// The windows' view of the buffer: every notification reads it whole.
class Watcher : public XYBufListener {
  public:
    void ModeSet(const CT_XYBuf& buffer) override { Look(buffer); }
    void CountSet(const CT_XYBuf& buffer) override { Look(buffer); }
    void PointsChanged(const CT_XYBuf& buffer) override { Look(buffer); }
    void StatsValidSet(const CT_XYBuf& buffer) override { Look(buffer); }

  private:
    static void Look(const CT_XYBuf& buffer) {
        Require(buffer.Count() >= 0 && buffer.Count() <= buffer.Capacity(),
                "listeners see a count within the buffer");
        for (int i = 1; i <= buffer.Count(); ++i) {
            buffer.GetX(i);
            if (buffer.Mode() == BufMode::XY) buffer.GetY(i);
        }
    }
};

constexpr const char* kAborted = "(aborted)";

// Reads text into buffer; the message it ends with, "" when none. The busy
// poll aborts the read at its abortAt-th call (0: never).
std::string Read(CT_XYBuf& buffer, const std::string& text, int xColumn, int yColumn,
                 int abortAt = 0) {
    std::istringstream in(text);
    int polls = 0;
    const Poll poll = [&] {
        if (++polls == abortAt) throw Abort();
    };
    try {
        buffer.ReadText(in, xColumn, yColumn, poll);
    } catch (const Error& e) {
        return e.what();
    } catch (const Abort&) {
        return kAborted;
    }
    return "";
}

bool Close(Real a, Real b) {
    if (IsBadValue(a) || IsBadValue(b)) return IsBadValue(a) && IsBadValue(b);
    return std::fabs(a - b) <= std::fabs(a) * 6e-18L + 4 * std::numeric_limits<Real>::denorm_min();
}

void CheckChoice(const std::string& text, const Choice& choice, int abortAt) {
    CT_XYBuf buffer(kCapacity);
    Watcher watcher;
    buffer.Subscribe(watcher);
    buffer.SetMode(choice.mode, true);
    const std::string message = Read(buffer, text, choice.xColumn, choice.yColumn, abortAt);
    Require(message.empty() || IsReadMessage(message) || (abortAt > 0 && message == kAborted),
            "a read ends with one of its messages", message);
    Require(buffer.Count() >= 0 && buffer.Count() <= kCapacity, "the count stays in the buffer");
    Require(!buffer.StatsValid() && buffer.Sorted() == SortState::Unknown,
            "a read invalidates statistics and order");

    // Whatever was kept writes as a point file that reads back the same.
    std::ostringstream out;
    buffer.WriteText(out);
    CT_XYBuf again(kCapacity);
    again.SetMode(choice.mode, true);
    const std::string reread = Read(again, out.str(), 1, 2);
    Require(reread.empty(), "a written point file reads without complaint", reread);
    Require(again.Count() == buffer.Count(), "a point file keeps every point");
    for (int i = 1; i <= buffer.Count(); ++i) {
        Require(Close(buffer.GetX(i), again.GetX(i)), "a point file keeps X", out.str());
        if (choice.mode == BufMode::XY) {
            Require(Close(buffer.GetY(i), again.GetY(i)), "a point file keeps Y", out.str());
        }
    }

    // The whole-buffer operations the editor offers next cope with what was read.
    try {
        buffer.ComputeStats();
    } catch (const Error&) {
        // bad points: the statistics stay invalid
    }
    buffer.Sort(false);
    buffer.Purge();
    buffer.ComputeStats();
    Require(buffer.StatsValid(), "statistics of good points succeed");
}

}  // namespace
}  // namespace qc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qc::fuzz;
    const std::string text = InputText(data, size);
    // Every input as a point file beside a status file, and as a table read
    // with one of the choices (which one follows from the input as a whole).
    // The second read is aborted at the first or second poll (after 64 or
    // 128 lines) for some inputs.
    const std::uint32_t hash = InputHash({data, size});
    CheckChoice(text, kChoices[2], 0);
    CheckChoice(text, kChoices[hash % std::size(kChoices)], static_cast<int>(hash >> 8) % 3);
    return 0;
}
