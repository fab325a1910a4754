// Number text as typed or read from a file: Parse either gives a value or
// raises Error, and every display format of a value it gives succeeds, or
// says "Value too large" where a whole-unit format cannot hold the value.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz_check.h"
#include "numeric/D_Error.h"
#include "numeric/D_Format.h"
#include "numeric/D_String.h"

namespace qc::fuzz {
namespace {

struct WidthDigits {
    int width;
    int digits;
};

// The formats the windows use, and some the grids and tools may ask for.
constexpr WidthDigits kFormats[] = {
    {18, 17}, {26, 18}, {19, 15}, {18, 15}, {12, 6}, {10, 0}, {4, 2}, {1, 1},
};

bool IsWholeUnitMode(int mode) {
    return mode == kFraction || mode == kDegMinSec || mode == kFeetInches || mode == kLbsOzs ||
           mode == kHrsMinSec;
}

bool HasOuterSpace(const std::string& text) {
    return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

void CheckFormat(int mode, int width, int digits, Real x) {
    std::string text;
    try {
        text = Format(mode, width, digits, x);
    } catch (const Error& e) {
        Require(IsWholeUnitMode(mode), "only whole-unit formats may refuse a value", e.what());
        Require(std::string(e.what()) == "Value too large", "formats refuse with one message",
                e.what());
        return;
    }
    Require(!text.empty(), "a format gives some text");
    Require(!HasOuterSpace(text), "formats are trimmed", text);
    if (IsBadValue(x)) {
        Require(text == "?", "a bad value shows ?", text);
        return;
    }
    if (mode <= kExponential) {
        // Plain decimal texts read back, whatever their precision.
        try {
            Parse(text);
        } catch (const Error& e) {
            Fail("a fixed, exponential or default text reads back", text);
        }
    }
}

void CheckPaddedFormats(Real x, const WidthDigits& f) {
    for (const bool exponential : {false, true}) {
        for (const bool strip : {false, true}) {
            const std::string text =
                FixedOrExponential(f.width, f.digits, exponential, strip, true, x);
            Require(static_cast<int>(text.size()) >= f.width, "padding fills the width", text);
        }
    }
}

// Compact texts are what data files hold: they must read back to the value
// within the last of their 18 (or 16) digits.
void CheckCompact(Real x) {
    const std::string text = Compact(0, x);
    Require(text.find_first_not_of("0123456789.E-?") == std::string::npos,
            "compact texts hold digits, point, exponent and sign only", text);
    Real back = 0;
    try {
        back = Parse(text);
    } catch (const Error& e) {
        Fail("a compact text reads back", text);
    }
    if (IsBadValue(x)) {
        Require(IsBadValue(back), "? reads back as a bad value", text);
        return;
    }
    const Real relative = Digits() == 18 ? 6e-18L : 6e-16L;
    const Real error = std::fabs(back - x);
    Require(error <= std::fabs(x) * relative + 4 * std::numeric_limits<Real>::denorm_min(),
            "a compact text keeps the value to its last digit", text);
}

void CheckDecimalExponent(Real x) {
    if (IsBadValue(x) || x == 0) return;
    const int d = DecimalExponent(x);
    const Real estimate = std::floor(std::log10(std::fabs(x)));
    Require(std::fabs(estimate - d) <= 1, "the decimal exponent is floor(log10 |x|)");
}

}  // namespace
}  // namespace qc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qc;
    using namespace qc::fuzz;
    const std::string text = InputText(data, size);
    Real x = 0;
    try {
        x = Parse(text);
    } catch (const Error&) {
        return 0;
    }
    if (TrimControl(text) == "?") {
        Require(IsBadValue(x), "? parses as the undefined value");
    } else {
        Require(!IsBadValue(x) && std::fabs(x) <= 1E999L, "parsed values are finite, to 1E999",
                text);
    }

    // Both digit settings: that of a precise and of an imprecise unit.
    const std::uint32_t hash = InputHash({data, size});
    const bool wasImprecise = ImpreciseFpu();
    SetImpreciseFpu((hash & 1) != 0);
    const WidthDigits chosen{static_cast<int>(hash >> 1) % 40 + 1,
                             static_cast<int>(hash >> 8) % 21};
    for (int mode = kDefault; mode <= kHrsMinSec; ++mode) {
        if (mode <= kExponential) {
            for (const WidthDigits& f : kFormats)
                CheckFormat(mode, f.width, f.digits, x);
            CheckFormat(mode, chosen.width, chosen.digits, x);
        } else {
            CheckFormat(mode, 18, 17, x);
        }
    }
    CheckFormat(-1, 18, 17, x);  // an unknown mode read from a damaged file
    CheckFormat(11, 18, 17, x);
    CheckPaddedFormats(x, chosen);
    CheckCompact(x);
    CheckCompact(-x);
    CheckDecimalExponent(x);
    SetImpreciseFpu(wasImprecise);
    return 0;
}
