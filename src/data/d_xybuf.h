// The data buffer: up to 65535 sample points in X mode (single values) or
// X-Y mode (pairs), the store that statistics, regression, interpolation,
// histograms and scatter plots work on, with its point files.
//
// A bad point holds the undefined value (UndefinedValue, written as "?") in
// its X or, in X-Y mode, its Y; IsBadValue tells any NaN or infinity.
//
// Windows do not derive from the buffer; they subscribe an XYBufListener and
// are told after every change. Indices are 1-based (1..Count()) throughout.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "numeric/D_Error.h"
#include "numeric/D_FileSet.h"
#include "numeric/D_Format.h"
#include "numeric/D_Real.h"

namespace qc {

enum class BufMode : std::uint8_t { X = 0, XY = 1 };
enum class Column : std::uint8_t { X, Y };
enum class SortState : std::uint8_t { Unknown = 0, ByX = 1, ByY = 2 };
// Which values two points must share to count as duplicates.
enum class Duplicates : std::uint8_t { SameX = 1, SameY = 2, SameXY = 3 };

struct XYPoint {
    Real x;
    Real y;
};

class CT_XYBuf;

// Told after each change of the buffer; every call reads the same buffer.
// While a CT_XYBuf::Batch is open the calls are held back and each kind is
// made once when the outermost batch closes.
class XYBufListener {
  public:
    virtual ~XYBufListener() = default;
    // The mode changed (grid columns, mode captions, hints).
    virtual void ModeSet(const CT_XYBuf&) {}
    // SetCount ran (button states, grid rows, the count caption).
    virtual void CountSet(const CT_XYBuf&) {}
    // Point values or their order changed (visible rows need redrawing).
    virtual void PointsChanged(const CT_XYBuf&) {}
    // The statistics-valid flag was set or cleared.
    virtual void StatsValidSet(const CT_XYBuf&) {}
};

// The function a column is filled from, called with the point index as a real.
using PointFunction = std::function<Real(Real)>;

class CT_XYBuf {
  public:
    static constexpr int kMaxCapacity = 65535;
    static constexpr int kMaxColumn = 255;

    explicit CT_XYBuf(int capacity = kMaxCapacity);
    CT_XYBuf(const CT_XYBuf&) = delete;
    CT_XYBuf& operator=(const CT_XYBuf&) = delete;

    // ---- Listeners ---------------------------------------------------------
    void Subscribe(XYBufListener& listener);
    void Unsubscribe(XYBufListener& listener);

    // Holds notifications back for a run of changes; the outermost batch
    // sends each pending kind once when it ends (also when unwinding).
    class Batch {
      public:
        explicit Batch(CT_XYBuf& buffer);
        ~Batch() noexcept(false);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        CT_XYBuf& buffer_;
        int uncaught_;
    };

    // ---- State -------------------------------------------------------------
    BufMode Mode() const { return mode_; }
    int Capacity() const { return capacity_; }
    int Count() const { return count_; }
    bool StatsValid() const { return statsValid_; }
    SortState Sorted() const { return sortState_; }

    // "Wrong Data Buffer mode" unless the buffer is in that mode.
    void CheckMode(BufMode mode) const;

    // ---- Points ------------------------------------------------------------
    // "Illegal Data Buffer index" outside 1..Count().
    Real GetX(int i) const;
    // CheckMode(XY), then as GetX.
    Real GetY(int i) const;
    // Y is CheckMode(XY) first. Resets the sort state when the sorted column
    // is written; statistics invalid.
    void SetValue(int i, Column which, Real v);
    // X, and Y in X-Y mode.
    void SetPoint(int i, Real x, Real y);
    // "Data Buffer full" when Count() = Capacity().
    void Append(Real x, Real y);
    // Before point i (1..Count()+1); "Illegal Data Buffer index" when full.
    void Insert(int i, Real x, Real y);
    void Delete(int i);
    void Clear();
    // Clipped to 0..Capacity(); new points are bad.
    void Resize(int n);
    // "Illegal Data Buffer index" outside 0..Capacity(); new slots are bad.
    void SetCount(int n);
    // Clears first when asked; switching to X-Y makes every Y bad.
    void SetMode(BufMode mode, bool clear);
    void SetStatsValid(bool valid);

    // ---- Statistics pass ---------------------------------------------------
    // Sums and extremes over all points; a bad point raises an error and
    // leaves the flag clear. Does nothing while the statistics are valid.
    void ComputeStats();
    Real SumX() const { return sumX_; }
    Real SumX2() const { return sumX2_; }
    Real SumY() const { return sumY_; }
    Real SumY2() const { return sumY2_; }
    Real SumXY() const { return sumXY_; }
    Real MinX() const { return minX_; }
    Real MaxX() const { return maxX_; }
    Real MinY() const { return minY_; }
    Real MaxY() const { return maxY_; }

    // ---- Whole-buffer operations -------------------------------------------
    // Stable sort on one column with bad values last; nothing when already
    // sorted that way.
    void Sort(bool byY);
    // Sorts, then returns lo in 0..Count()-1 with value(lo) < v <= value(lo+1);
    // 0 when v <= value(1), Count()-1 when v > value(Count()).
    int Locate(bool byY, Real v);
    void SwapXY();
    // Drops bad points, keeping the order of the rest.
    void Purge();
    // Keeps the first of each run of equal points (after sorting).
    void RemoveDuplicates(Duplicates which);
    // Keeps good points inside the slightly widened limits.
    void FilterX(Real low, Real high);
    void FilterXY(Real xLow, Real xHigh, Real yLow, Real yHigh);
    // Sets a column to f(i) at every point (all) or only at its bad values.
    // A failed evaluation stores the bad value and makes the result false.
    // poll runs after each point and may abort; the points filled so far stay.
    bool FillFromExpression(const PointFunction& f, Column column, const Poll& poll, bool all);

    // ---- Text tables and point files ---------------------------------------
    // Appends the points of a table: column numbers 1..255 (the Y column only
    // in X-Y mode). Lines starting with ":" are comments; ";" and "," separate
    // like spaces. Unreadable tokens give bad points and, once the whole
    // table is read, "Bad points in data buffer". Binary data or an over-long
    // line ends the read with an error. The points read so far always stay.
    void ReadText(std::istream& in, int xColumn, int yColumn, const Poll& poll = {});
    void ReadTextFile(const std::string& path, int xColumn, int yColumn, const Poll& poll = {});
    // One point per line, CR LF ended, values in the compact form.
    void WriteText(std::ostream& out) const;
    // Written through a temporary file renamed into place.
    void WriteTextFile(const std::string& path) const;

    // The point files beside a status file, to be written with it as one
    // set: the points in name with ".xy" (X-Y mode) or ".x" (X mode), and
    // the file with the other extension deleted.
    std::vector<FileSet::Change> FilesBesideStatus(const std::string& statusFile) const;
    // Reads name with ".xy", else ".x", in the matching mode (cleared first).
    // Returns false, changing nothing, when neither exists.
    bool LoadFromFile(const std::string& statusFile, const Poll& poll = {});

  private:
    enum Pending : unsigned { kModeSet = 1, kCountSet = 2, kStatsSet = 4, kPointsChanged = 8 };

    Real& Value(int i, Column which) {
        return points_[i - 1].*(which == Column::X ? &XYPoint::x : &XYPoint::y);
    }
    Real Value(int i, Column which) const {
        return points_[i - 1].*(which == Column::X ? &XYPoint::x : &XYPoint::y);
    }
    bool IsGood(const XYPoint& p) const;
    void CheckIndex(int i) const;
    void InvalidateStats();
    void ForgetSortOf(Column which);
    void AppendUnnotified(Real x, Real y);
    void KeepPoints(const std::function<bool(const XYPoint&)>& keep);
    void Notify(Pending what);
    void Flush();

    BufMode mode_ = BufMode::X;
    bool statsValid_ = false;
    int capacity_;
    int count_ = 0;
    std::unique_ptr<XYPoint[]> points_;  // capacity_ slots, the first count_ in use
    Real sumX_ = 0, sumX2_ = 0, sumY_ = 0, sumY2_ = 0, sumXY_ = 0;
    Real minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
    SortState sortState_ = SortState::Unknown;

    std::vector<XYBufListener*> listeners_;
    int batchDepth_ = 0;
    unsigned pending_ = 0;
};

// The calculator window's buffer: one per process, capacity 65535.
using CTMDBuf = CT_XYBuf;

// True when the name ends in ".x" or ".xy" in any case: such files are point
// files read with columns 1 and 2 without asking.
bool IsPointFileName(const std::string& path);

// The point file of a mode beside a status file: its path with extension
// ".xy" (X-Y mode) or ".x" (X mode).
std::string PointFileBeside(const std::string& statusFile, BufMode mode);

}  // namespace qc
