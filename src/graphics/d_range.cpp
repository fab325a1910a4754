/*
 * Range records for a numerical command or graph: their values are checked, rounded outward to
 * nice numbers, saved to and loaded from a status file, and for graphs the y limits are filled by
 * sampling functions. RoundRange hands each pair to RoundLimits, which runs RoundPair; RoundPair
 * uses NiceNumber, which splits a value with SplitDecimal and picks a table entry with Nice.
 * SaveRange and LoadRange key each field by its label through RangeKey, while the graph pair uses
 * the fixed keys X1, X2, Y1 and Y2. FindFunctionRange calls FindRange once per function, drawing
 * sample points from a uniform source such as SampleGenerator.
 */
#include "graphics/d_range.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/D_Error.h"
#include "ui/w_inifil.h"

namespace qc {
namespace {

// Both tables run from large to small, so Nice can stop at the first entry below the mantissa.
// Down, a mantissa of 3.7 stops at 3; up, it takes the entry before that one, which is 4.
constexpr std::array<Real, 13> kNiceTable = {12, 10, 8, 6, 5, 4, 3, 2.5L, 2, 1.5L, 1.2L, 1, 0.8L};
constexpr std::array<Real, 5> kRestrictedTable = {10, 5, 2, 1, 0.8L};

// Samples beyond this magnitude are treated as failed by the range search.
constexpr Real kHugeSample = 1e1000L;
constexpr int kRandomSamples = 51;

// Fields 1 and 2 are the first pair, on the x axis; fields 3 and 4 are the second pair, on the y
// axis. A field must be positive when it is in the positive set or its pair is on a log axis.
bool MustBePositive(const TRangeInp& record, int field) {
    return record.positive.Has(field) || (field <= 2 && record.logX) || (field >= 3 && record.logY);
}

template <std::size_t N>
Real Nice(const std::array<Real, N>& table, bool up, Real mantissa) {
    // A mantissa within a millionth of a table value counts as that value. For example, 4 rounded
    // up tests 4 > 4.000004, which fails, then meets 3 and returns the entry before it, 4, so 4
    // stays 4.
    const Real tolerance = up ? 1.000001L : 0.999999L;
    for (std::size_t i = 0; i < N; ++i) {
        if (mantissa > table[i] * tolerance) {
            return up && i > 0 ? table[i - 1] : table[i];
        }
    }
    // Reached only when the mantissa is not above any table entry.
    return table[N - 1];
}

// A key read with this default was missing; so is anything this large.
constexpr Real kMissingValue = std::numeric_limits<Real>::infinity();
constexpr Real kLargestStoredValue = 1e998L;

// Reads the values under the given keys; true, with the values taken, only
// when all of them are there.
bool ReadValues(TRangeInp& record, const IniFile& file, const std::string& section,
                const std::array<std::string, 4>& keys) {
    // The values are read into a copy, so a missing key leaves the record's values as they were.
    std::array<Real, 4> values = record.values;
    for (int field = 1; field <= 4; ++field) {
        if (!record.present.Has(field)) continue;
        const Real v = file.ReadFloat(section, keys[field - 1], kMissingValue);
        // The negated test also refuses NaN and the infinite default that marks a missing key.
        if (!(v <= kLargestStoredValue)) return false;
        values[field - 1] = v;
    }
    record.values = values;
    return true;
}

void WriteValues(const TRangeInp& record, IniFile& file, const std::string& section,
                 const std::array<std::string, 4>& keys) {
    for (int field = 1; field <= 4; ++field) {
        if (record.present.Has(field)) {
            file.WriteFloat(section, keys[field - 1], static_cast<double>(record.Value(field)));
        }
    }
}

std::array<std::string, 4> LabelKeys(const TRangeInp& record) {
    std::array<std::string, 4> keys;
    for (int i = 0; i < 4; ++i)
        keys[i] = RangeKey(record.labels[i]);
    return keys;
}

const std::array<std::string, 4> kGraphKeys = {"X1", "X2", "Y1", "Y2"};

// The outward rounding of a pair of limits, applied as the rules stand.
void RoundPair(Real& low, Real& high, bool log) {
    const Real span = high - low;
    // A ratio of at most 0.099 means the pair spans about a decade or more, so each end is rounded
    // on its own.
    if (log && high > 0 && low > 0 && low / high <= 0.099L) {
        high = NiceNumber(true, true, high);
        low = NiceNumber(false, true, low);
    } else if (low * high >= 0 && low > high / 2) {
        const Real step = NiceNumber(true, true, span);
        low = step * std::floor(low / step);
        high = step * std::ceil(high / step);
    } else if (low * high < 0 && std::fabs(high) <= std::fabs(low)) {
        low = NiceNumber(true, false, low);
        high = low + NiceNumber(true, false, high - low);
    } else {
        // For example, 0 and 37 give 40 for high and then 40 - 40 = 0 for low.
        high = NiceNumber(true, false, high);
        low = high - NiceNumber(true, false, high - low);
    }
}

}  // namespace

TRangeInp MakeGraphRange(const std::string& title) {
    TRangeInp record;
    record.labels = {"x[min] =", "x[max] =", "y[min] =", "y[max] ="};
    record.title = title;
    record.helpTopic = "Graph_Range";
    record.logAllowed = true;
    record.present = {1, 2, 3, 4};
    record.neededForFind = {1, 2};
    record.round = RoundRange;
    return record;
}

bool ValidateRange(TRangeInp& record, bool final) {
    // Before the final check, only the fields that Find needs are tested.
    auto checked = [&](int field) {
        return record.present.Has(field) && (final || record.neededForFind.Has(field));
    };
    for (int field = 1; field <= 4; ++field) {
        if (!checked(field)) continue;
        const Real v = record.Value(field);
        if (!std::isfinite(v)) return false;
        if (MustBePositive(record, field) && !(v > 0)) return false;
    }
    if (checked(1) && checked(2)) {
        const Real v1 = record.Value(1);
        const Real v2 = record.Value(2);
        // Equal x limits are always refused; a reversed pair is allowed only when the record
        // permits it.
        if (v1 == v2) return false;
        if (v1 > v2 && !record.reversedAllowed) return false;
    }
    // The second pair has no reversal option: field 3 must be strictly below field 4.
    if (checked(3) && checked(4) && !(record.Value(3) < record.Value(4))) return false;
    if (final) {
        if (record.check && !record.check(record)) return false;
        // valid is set only here, after a final check that passes; a check that fails leaves it as
        // it was.
        record.valid = true;
    }
    return true;
}

void RequireValidRange(TRangeInp& record, bool final) {
    if (!ValidateRange(record, final)) throw Error(kBadLimitsMessage);
}

void RoundRange(TRangeInp& record) {
    RoundLimits(record.Value(1), record.Value(2), record.logX);
    RoundRangeY(record);
}

void RoundRangeY(TRangeInp& record) {
    if (record.present.Has(3) && record.present.Has(4)) {
        RoundLimits(record.Value(3), record.Value(4), record.logY);
    }
}

void SaveRange(const TRangeInp& record, IniFile& file, const std::string& section) {
    file.WriteBool(section, "RangeOK", record.valid);
    if (record.valid) WriteValues(record, file, section, LabelKeys(record));
    if (record.logAllowed) {
        file.WriteBool(section, "LogX", record.logX);
        file.WriteBool(section, "LogY", record.logY);
    }
}

void LoadRange(TRangeInp& record, const IniFile& file, const std::string& section) {
    // The && stops early, so no values are read when RangeOK is false or missing.
    record.valid = file.ReadBool(section, "RangeOK", false) &&
                   ReadValues(record, file, section, LabelKeys(record));
}

void SaveGraphRange(const TRangeInp& record, IniFile& file, const std::string& section) {
    file.WriteBool(section, "OK", record.valid);
    if (record.valid) WriteValues(record, file, section, kGraphKeys);
    file.WriteBool(section, "LogX", record.logX);
    file.WriteBool(section, "LogY", record.logY);
}

void LoadGraphRange(TRangeInp& record, const IniFile& file, const std::string& section) {
    record.valid =
        file.ReadBool(section, "OK", false) && ReadValues(record, file, section, kGraphKeys);
    // The log flags belong to the stored limits and are read back only together with them.
    if (record.valid) {
        record.logX = file.ReadBool(section, "LogX", false);
        record.logY = file.ReadBool(section, "LogY", false);
    }
}

std::string RangeKey(const std::string& label) {
    // When the label has no '=', find returns npos and the whole label is kept.
    std::string key = label.substr(0, label.find('='));
    std::erase(key, ' ');
    return key;
}

void SplitDecimal(Real s, Real& mantissa, Real& power) {
    mantissa = s;
    power = 1;
    // The exponent range bounds both loops.
    while (mantissa >= 10) {
        mantissa /= 10;
        power *= 10;
    }
    // For example, 370 becomes mantissa 3.7 with power 100.
    while (mantissa < 1) {
        mantissa *= 10;
        power /= 10;
    }
}

Real NiceNumber(bool up, bool restricted, Real x) {
    // SplitDecimal needs a finite positive value, so zero, infinities and NaN are returned
    // unchanged.
    if (x == 0 || !std::isfinite(x)) return x;
    Real mantissa;
    Real power;
    SplitDecimal(std::fabs(x), mantissa, power);
    const Real nice =
        restricted ? Nice(kRestrictedTable, up, mantissa) : Nice(kNiceTable, up, mantissa);
    // The sign is copied onto the result, so rounding up on a negative value moves it further from
    // zero.
    return std::copysign(nice * power, x);
}

void RoundLimits(Real& low, Real& high, bool log) {
    const Real span = high - low;
    // Equal or unusable limits have no outward rounding.
    if (span == 0 || !std::isfinite(span)) return;
    Real newLow = low;
    Real newHigh = high;
    RoundPair(newLow, newHigh, log);
    if (span > 0 && !(newLow < newHigh)) {
        // The rules serve pairs at or above zero; a narrow pair below zero
        // would come out reversed, so it is rounded as its mirror image.
        newLow = -high;
        newHigh = -low;
        RoundPair(newLow, newHigh, false);
        // Mirroring back turns the rounded pair (a, b) into (-b, -a), which restores the order low
        // < high.
        std::swap(newLow, newHigh);
        newLow = -newLow;
        newHigh = -newHigh;
    }
    low = newLow;
    high = newHigh;
}

FoundRange FindRange(const CurveFunction& f, bool log, Real low, Real high,
                     const UniformSource& uniform) {
    // The sentinel limits are beaten by any accepted sample, so min and max mean something only
    // when found is true.
    FoundRange result{kHugeSample, -kHugeSample, false};
    if (log) {
        if (!(low > 0 && high > 0)) return result;
        low = std::log(low);
        high = std::log(high);
    }
    // On a log axis t is the logarithm of x, so std::exp gives the x at which f is evaluated.
    auto sample = [&](Real t) {
        Real v;
        try {
            v = f(log ? std::exp(t) : t);
        } catch (const Error&) {
            return;
        }
        // The negated test also drops NaN values.
        if (!(std::fabs(v) <= kHugeSample)) return;
        result.min = std::min(result.min, v);
        result.max = std::max(result.max, v);
        result.found = true;
    };
    // Sample i falls at a random point in the i-th of 51 equal parts. For example, with low 0,
    // high 51 and a uniform draw of 0.4, sample 3 is taken at 2.4.
    const Real part = (high - low) / kRandomSamples;
    sample(low);
    for (int i = 1; i <= kRandomSamples; ++i)
        sample(low + part * (uniform() + i - 1));
    sample(high);
    return result;
}

void FindFunctionRange(TRangeInp& record, std::span<const CurveFunction> functions,
                       const UniformSource& uniform) {
    Real low = kHugeSample;
    Real high = -kHugeSample;
    for (const CurveFunction& f : functions) {
        const FoundRange r = FindRange(f, record.logX, record.Value(1), record.Value(2), uniform);
        // The error is raised before fields 3 and 4 are written, so the record stays unchanged.
        if (!r.found) throw Error(kNoComputeMessage);
        low = std::min(low, r.min);
        high = std::max(high, r.max);
    }
    if (functions.empty()) throw Error(kNoComputeMessage);
    record.Value(3) = low;
    record.Value(4) = high;
}

Real SampleGenerator::operator()() {
    // SplitMix64; the top 64 bits scaled into [0, 1).
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Shifting by -64 divides the 64-bit integer by 2^64, which maps it into [0, 1).
    return std::ldexp(static_cast<Real>(z), -64);
}

}  // namespace qc
