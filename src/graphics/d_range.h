// Range records: the limits of one numerical command or graph, their
// acceptance rules, rounding to nice values and the search for a function's
// value range that fills graph limits automatically.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

#include "numeric/D_Real.h"

namespace qc {

class IniFile;

// A function of one variable; it may raise Error (the value is then
// unavailable there) or Abort.
using CurveFunction = std::function<Real(Real)>;
// A source of uniform random numbers in [0, 1).
using UniformSource = std::function<Real()>;

// The message the limits box shows for a refused record.
inline constexpr const char* kBadLimitsMessage = "Inconsistent or illegal limit values";
inline constexpr const char* kNoComputeMessage = "Function does not compute";

// A set of field numbers 1..4.
class FieldSet {
  public:
    constexpr FieldSet() = default;
    constexpr FieldSet(std::initializer_list<int> fields) {
        for (int f : fields)
            Add(f);
    }
    constexpr bool Has(int field) const {
        return field >= 1 && field <= 4 && (bits_ >> field) & 1u;
    }
    constexpr void Add(int field) {
        if (field >= 1 && field <= 4) bits_ |= 1u << field;
    }
    constexpr void Remove(int field) {
        if (field >= 1 && field <= 4) bits_ &= ~(1u << field);
    }
    friend constexpr bool operator==(FieldSet, FieldSet) = default;

  private:
    unsigned bits_ = 0;
};

// Limits of one command or graph, edited in the limits box. Fields 1 and 2
// form the first pair (x min, x max, or From, To), fields 3 and 4 the second.
struct TRangeInp {
    std::array<Real, 4> values{};
    bool logX = false;             // first pair on a logarithmic axis
    bool logY = false;             // second pair on a logarithmic axis
    bool valid = false;            // confirmed with OK or read back from a status file
    bool logAllowed = false;       // the box offers Log X and Log Y, and they are saved
    bool reversedAllowed = false;  // value 1 may exceed value 2
    FieldSet present;              // fields that exist
    FieldSet locked;               // shown but not editable
    FieldSet neededForFind;        // checked before Find runs
    FieldSet positive;             // must be > 0
    std::array<std::string, 4> labels;
    std::string title;
    std::string helpTopic;
    std::string note;                             // optional line under the fields
    std::function<void(TRangeInp&)> find;         // fills values automatically
    std::function<void(TRangeInp&)> round;        // rounds the values
    std::function<bool(const TRangeInp&)> check;  // extra acceptance rule on OK
    int presetField = 0;                          // 1..4 shown in an unconfirmed record, 0 none
    Real presetValue = 0;

    Real& Value(int field) { return values[field - 1]; }
    Real Value(int field) const { return values[field - 1]; }
};

// A graph record: fields "x[min] =", "x[max] =", "y[min] =", "y[max] =",
// logarithmic axes allowed, Find needs the x limits, Round is RoundRange.
TRangeInp MakeGraphRange(const std::string& title);

// The checked fields are all present fields when final, else the present
// fields needed for Find. Returns false when a checked field is not a finite
// number, a field that must be positive (positive set, or a pair on a log
// axis) is not, fields 1 and 2 are equal or reversed without permission, or
// field 3 is not below field 4; when final, also when the record's check
// refuses. A final check that passes sets valid.
bool ValidateRange(TRangeInp& record, bool final);
// ValidateRange, raising kBadLimitsMessage on refusal.
void RequireValidRange(TRangeInp& record, bool final);

// Rounds both pairs outward with RoundLimits (the second only when fields 3
// and 4 exist), each with its pair's log flag.
void RoundRange(TRangeInp& record);
// Rounds the second pair only.
void RoundRangeY(TRangeInp& record);

// The save key of a field label: the label cut before its first "=", spaces
// removed ("x[min] =" gives "x[min]", "No. of Bins" gives "No.ofBins").
std::string RangeKey(const std::string& label);

// ---- Status-file form ----------------------------------------------------

// Writes "RangeOK"; when valid, each present field under RangeKey(label) as
// a double-precision decimal; when log axes are allowed, "LogX" and "LogY".
void SaveRange(const TRangeInp& record, IniFile& file, const std::string& section);
// Reads "RangeOK" (default false); when set, each present field. The record
// takes the values and becomes valid only when every present field is there;
// otherwise it is left unconfirmed and its values unchanged. The log flags
// stay as they are.
void LoadRange(TRangeInp& record, const IniFile& file, const std::string& section);
// The graph's own range in its older form: "OK", then "X1", "X2", "Y1", "Y2"
// and "LogX", "LogY". The log flags are read back with the limits, since the
// stored picture was drawn with them.
void SaveGraphRange(const TRangeInp& record, IniFile& file, const std::string& section);
void LoadGraphRange(TRangeInp& record, const IniFile& file, const std::string& section);

// ---- Nice numbers and limits -------------------------------------------

// Rounds |x| up or down to a value of the table 12, 10, 8, 6, 5, 4, 3, 2.5,
// 2, 1.5, 1.2, 1, 0.8 (restricted: 10, 5, 2, 1, 0.8) times a power of ten,
// keeping the sign; within one millionth a table value counts as reached.
Real NiceNumber(bool up, bool restricted, Real x);
// Splits finite s > 0 into a mantissa in [1, 10) and its power of ten.
void SplitDecimal(Real s, Real& mantissa, Real& power);

// Rounds a pair of limits outward to nice values. In log mode (and a ratio
// low/high of at most 0.099) each limit is rounded to the restricted table.
void RoundLimits(Real& low, Real& high, bool log);

struct FoundRange {
    Real min = 0;
    Real max = 0;
    bool found = false;
};

// Samples f at low, at one random point in each of 51 equal parts of the
// range, and at high (on a log axis evenly in the logarithm), skipping
// samples that fail or exceed 1e1000 in magnitude, and returns the smallest
// and largest value seen.
FoundRange FindRange(const CurveFunction& f, bool log, Real low, Real high,
                     const UniformSource& uniform);

// Find for a graph record: the y limits (fields 3, 4) become the smallest
// minimum and largest maximum of the functions over the x limits. Raises
// kNoComputeMessage, leaving the record unchanged, when any function yields
// no value.
void FindFunctionRange(TRangeInp& record, std::span<const CurveFunction> functions,
                       const UniformSource& uniform);

// A small, reproducible uniform generator for range searches.
class SampleGenerator {
  public:
    explicit SampleGenerator(std::uint64_t seed = 0x9E3779B97F4A7C15ull) : state_(seed) {}
    Real operator()();

  private:
    std::uint64_t state_;
};

}  // namespace qc
