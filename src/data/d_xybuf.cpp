#include "data/d_xybuf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <system_error>

#include "data/d_xyfile.h"
#include "numeric/D_File.h"
#include "numeric/D_Format.h"

namespace qc {
namespace {

const char* const kWrongMode = "Wrong Data Buffer mode";
const char* const kIllegalIndex = "Illegal Data Buffer index";
const char* const kBufferFull = "Data Buffer full";
const char* const kWrongColumns = "Wrong table column assignment";
const char* const kBadPoints = "Bad points in data buffer";

// Limits of range filters are widened by these double factors so that a
// value printed and typed back with 15 digits still passes.
constexpr Real kShrink = 0x1.ffffffffffff7p-1;  // 1 - 9 * 2^-53
constexpr Real kGrow = 0x1.0000000000005p+0;    // 1 + 5 * 2^-52

Real WidenLow(Real low) {
    return low * (low >= 0 ? kShrink : kGrow);
}
Real WidenHigh(Real high) {
    return high * (high >= 0 ? kGrow : kShrink);
}

// Order of the sort: good values ascending, then every bad value.
bool SortsBefore(Real a, Real b) {
    return !IsBadValue(a) && (IsBadValue(b) || a < b);
}

// Reads one table token. "?" is a bad value on purpose; any other token that
// gives no finite number yields the bad value and false.
bool ParseToken(std::string_view token, Real& value) {
    if (token == "?") {
        value = UndefinedValue();
        return true;
    }
    try {
        value = Parse(std::string(token));
    } catch (const Error&) {
        value = UndefinedValue();
        return false;
    }
    if (IsBadValue(value)) {
        value = UndefinedValue();
        return false;
    }
    return true;
}

}  // namespace

bool IsPointFileName(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".x" || ext == ".xy";
}

// ---- Construction and listeners ----------------------------------------------

CT_XYBuf::CT_XYBuf(int capacity)
    : capacity_(std::clamp(capacity, 0, kMaxCapacity)),
      // Left uninitialised: a slot is written before it comes into use
      // (SetCount), so the pages of the unused capacity are never touched and
      // a fresh buffer costs no resident memory.
      points_(std::make_unique_for_overwrite<XYPoint[]>(static_cast<std::size_t>(capacity_))) {}

void CT_XYBuf::Subscribe(XYBufListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) {
        listeners_.push_back(&listener);
    }
}

void CT_XYBuf::Unsubscribe(XYBufListener& listener) {
    std::erase(listeners_, &listener);
}

CT_XYBuf::Batch::Batch(CT_XYBuf& buffer) : buffer_(buffer), uncaught_(std::uncaught_exceptions()) {
    ++buffer_.batchDepth_;
}

CT_XYBuf::Batch::~Batch() noexcept(false) {
    if (--buffer_.batchDepth_ != 0) return;
    if (std::uncaught_exceptions() == uncaught_) {
        buffer_.Flush();
        return;
    }
    // Unwinding: the windows still learn what changed, but a listener failing
    // now must not end the program.
    try {
        buffer_.Flush();
    } catch (...) {
    }
}

void CT_XYBuf::Notify(Pending what) {
    pending_ |= what;
    if (batchDepth_ == 0) Flush();
}

void CT_XYBuf::Flush() {
    const unsigned what = pending_;
    pending_ = 0;
    // By index: a listener may unsubscribe itself while being told.
    const auto tell = [&](Pending kind, void (XYBufListener::*call)(const CT_XYBuf&)) {
        if ((what & kind) == 0) return;
        for (std::size_t i = 0; i < listeners_.size(); ++i)
            (listeners_[i]->*call)(*this);
    };
    tell(kModeSet, &XYBufListener::ModeSet);
    tell(kCountSet, &XYBufListener::CountSet);
    tell(kStatsSet, &XYBufListener::StatsValidSet);
    tell(kPointsChanged, &XYBufListener::PointsChanged);
}

// ---- State -----------------------------------------------------------------------

void CT_XYBuf::CheckMode(BufMode mode) const {
    if (mode_ != mode) throw Error(kWrongMode);
}

void CT_XYBuf::CheckIndex(int i) const {
    if (i < 1 || i > count_) throw Error(kIllegalIndex);
}

bool CT_XYBuf::IsGood(const XYPoint& p) const {
    return !IsBadValue(p.x) && (mode_ == BufMode::X || !IsBadValue(p.y));
}

void CT_XYBuf::InvalidateStats() {
    if (statsValid_) SetStatsValid(false);
}

void CT_XYBuf::ForgetSortOf(Column which) {
    if ((which == Column::X && sortState_ == SortState::ByX) ||
        (which == Column::Y && sortState_ == SortState::ByY)) {
        sortState_ = SortState::Unknown;
    }
}

void CT_XYBuf::SetStatsValid(bool valid) {
    statsValid_ = valid;
    Notify(kStatsSet);
}

// ---- Points ------------------------------------------------------------------------

Real CT_XYBuf::GetX(int i) const {
    CheckIndex(i);
    return points_[i - 1].x;
}

Real CT_XYBuf::GetY(int i) const {
    CheckMode(BufMode::XY);
    CheckIndex(i);
    return points_[i - 1].y;
}

void CT_XYBuf::SetValue(int i, Column which, Real v) {
    CheckIndex(i);
    if (which == Column::Y) CheckMode(BufMode::XY);
    Value(i, which) = v;
    ForgetSortOf(which);
    InvalidateStats();
    Notify(kPointsChanged);
}

void CT_XYBuf::SetPoint(int i, Real x, Real y) {
    Batch batch(*this);
    SetValue(i, Column::X, x);
    if (mode_ == BufMode::XY) SetValue(i, Column::Y, y);
}

void CT_XYBuf::AppendUnnotified(Real x, Real y) {
    if (count_ >= capacity_) throw Error(kBufferFull);
    ++count_;
    InvalidateStats();
    // A new value at the end may break any order known so far.
    sortState_ = SortState::Unknown;
    points_[count_ - 1].x = x;
    points_[count_ - 1].y = mode_ == BufMode::XY ? y : UndefinedValue();
}

void CT_XYBuf::Append(Real x, Real y) {
    Batch batch(*this);
    AppendUnnotified(x, y);
    Notify(kCountSet);
    Notify(kPointsChanged);
}

void CT_XYBuf::Insert(int i, Real x, Real y) {
    if (i < 1 || i > count_ + 1) throw Error(kIllegalIndex);
    Batch batch(*this);
    SetCount(count_ + 1);
    std::copy_backward(points_.get() + (i - 1), points_.get() + (count_ - 1),
                       points_.get() + count_);
    points_[i - 1] = XYPoint{x, mode_ == BufMode::XY ? y : UndefinedValue()};
    sortState_ = SortState::Unknown;
    Notify(kPointsChanged);
}

void CT_XYBuf::Delete(int i) {
    CheckIndex(i);
    Batch batch(*this);
    std::copy(points_.get() + i, points_.get() + count_, points_.get() + (i - 1));
    SetCount(count_ - 1);
    Notify(kPointsChanged);
}

void CT_XYBuf::Clear() {
    Batch batch(*this);
    sortState_ = SortState::Unknown;
    SetCount(0);
    Notify(kPointsChanged);
}

void CT_XYBuf::Resize(int n) {
    n = std::clamp(n, 0, capacity_);
    Batch batch(*this);
    while (count_ < n)
        AppendUnnotified(UndefinedValue(), UndefinedValue());
    SetCount(n);
    Notify(kPointsChanged);
}

void CT_XYBuf::SetCount(int n) {
    if (n < 0 || n > capacity_) throw Error(kIllegalIndex);
    if (n != count_) InvalidateStats();
    // Slots coming into use never show stale points; bad values sort last,
    // so a known order survives.
    for (int i = count_; i < n; ++i)
        points_[i] = XYPoint{UndefinedValue(), UndefinedValue()};
    count_ = n;
    Notify(kCountSet);
}

void CT_XYBuf::SetMode(BufMode mode, bool clear) {
    Batch batch(*this);
    if (clear) Clear();
    if (mode == mode_) return;
    mode_ = mode;
    if (mode_ == BufMode::XY) {
        for (int i = 0; i < count_; ++i)
            points_[i].y = UndefinedValue();
    }
    InvalidateStats();
    Notify(kModeSet);
    Notify(kPointsChanged);
}

// ---- Statistics pass -------------------------------------------------------------

void CT_XYBuf::ComputeStats() {
    if (statsValid_) return;
    sumX_ = sumX2_ = sumY_ = sumY2_ = sumXY_ = 0;
    minX_ = minY_ = 1.0e1000L;
    maxX_ = maxY_ = -1.0e1000L;
    const bool xy = mode_ == BufMode::XY;
    for (int i = 0; i < count_; ++i) {
        const XYPoint& p = points_[i];
        // A bad value is an invalid operation for the sums.
        if (!IsGood(p)) throw Error("Invalid floating point operation");
        sumX_ += p.x;
        sumX2_ += p.x * p.x;
        minX_ = std::min(minX_, p.x);
        maxX_ = std::max(maxX_, p.x);
        if (xy) {
            sumY_ += p.y;
            sumY2_ += p.y * p.y;
            sumXY_ += p.x * p.y;
            minY_ = std::min(minY_, p.y);
            maxY_ = std::max(maxY_, p.y);
        }
    }
    if (!std::isfinite(sumX2_) || !std::isfinite(sumY2_) || !std::isfinite(sumXY_)) {
        throw Error("Floating point overflow");
    }
    SetStatsValid(true);
}

// ---- Whole-buffer operations -------------------------------------------------------

void CT_XYBuf::Sort(bool byY) {
    if (byY) CheckMode(BufMode::XY);
    const SortState wanted = byY ? SortState::ByY : SortState::ByX;
    if (sortState_ == wanted) return;
    // Stable, so points with equal keys keep their order (and the first of
    // them is the one RemoveDuplicates keeps).
    const auto first = points_.get();
    const auto last = first + count_;
    const auto sortBy = [first, last](auto before) {
        if (!std::is_sorted(first, last, before)) std::stable_sort(first, last, before);
    };
    if (byY) {
        sortBy([](const XYPoint& a, const XYPoint& b) { return SortsBefore(a.y, b.y); });
    } else {
        sortBy([](const XYPoint& a, const XYPoint& b) { return SortsBefore(a.x, b.x); });
    }
    sortState_ = wanted;
    Notify(kPointsChanged);
}

int CT_XYBuf::Locate(bool byY, Real v) {
    Sort(byY);
    const Column which = byY ? Column::Y : Column::X;
    int lo = 0;
    int hi = count_;
    while (hi - lo > 1) {
        const int mid = (hi + lo) / 2;
        if (v <= Value(mid, which)) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return lo;
}

void CT_XYBuf::SwapXY() {
    CheckMode(BufMode::XY);
    Batch batch(*this);
    for (int i = 0; i < count_; ++i)
        std::swap(points_[i].x, points_[i].y);
    sortState_ = SortState::Unknown;
    InvalidateStats();
    Notify(kPointsChanged);
}

void CT_XYBuf::KeepPoints(const std::function<bool(const XYPoint&)>& keep) {
    const auto first = points_.get();
    // Packs the kept points down in order, in place.
    const auto kept =
        std::remove_if(first, first + count_, [&keep](const XYPoint& p) { return !keep(p); });
    Batch batch(*this);
    SetCount(static_cast<int>(kept - first));
    Notify(kPointsChanged);
}

void CT_XYBuf::Purge() {
    // Valid statistics prove that no point is bad.
    if (statsValid_) return;
    KeepPoints([this](const XYPoint& p) { return IsGood(p); });
}

void CT_XYBuf::RemoveDuplicates(Duplicates which) {
    if (which != Duplicates::SameX) CheckMode(BufMode::XY);
    Batch batch(*this);
    // For same X and Y the points are ordered by X and, within equal X, by
    // Y (two stable sorts), so that every duplicate lands next to its twin.
    if (which == Duplicates::SameXY) Sort(true);
    Sort(which == Duplicates::SameY);
    const bool byX = which != Duplicates::SameY;
    const bool byY = which != Duplicates::SameX;
    const auto same = [](Real a, Real b) { return !IsBadValue(a) && !IsBadValue(b) && a == b; };
    bool marked = false;
    for (int i = count_ - 1; i >= 1; --i) {
        const XYPoint& p = points_[i];
        const XYPoint& q = points_[i - 1];
        if ((!byX || same(p.x, q.x)) && (!byY || same(p.y, q.y))) {
            points_[i].x = UndefinedValue();
            marked = true;
        }
    }
    // Dropping points keeps the order of the rest, so the sort state holds.
    if (marked) InvalidateStats();
    Purge();
}

void CT_XYBuf::FilterX(Real low, Real high) {
    const Real lo = WidenLow(low);
    const Real hi = WidenHigh(high);
    KeepPoints([lo, hi](const XYPoint& p) { return !IsBadValue(p.x) && lo <= p.x && p.x <= hi; });
}

void CT_XYBuf::FilterXY(Real xLow, Real xHigh, Real yLow, Real yHigh) {
    CheckMode(BufMode::XY);
    const Real xlo = WidenLow(xLow);
    const Real xhi = WidenHigh(xHigh);
    const Real ylo = WidenLow(yLow);
    const Real yhi = WidenHigh(yHigh);
    KeepPoints([=](const XYPoint& p) {
        return !IsBadValue(p.x) && !IsBadValue(p.y) && xlo <= p.x && p.x <= xhi && ylo <= p.y &&
               p.y <= yhi;
    });
}

bool CT_XYBuf::FillFromExpression(const PointFunction& f, Column column, const Poll& poll,
                                  bool all) {
    if (column == Column::Y) CheckMode(BufMode::XY);
    Batch batch(*this);
    // Whatever ends the fill (an abort from the poll included), the points
    // stored so far are announced.
    struct Finish {
        CT_XYBuf& buffer;
        Column column;
        bool touched = false;
        ~Finish() {
            if (!touched) return;
            buffer.ForgetSortOf(column);
            buffer.InvalidateStats();
            buffer.Notify(kPointsChanged);
        }
    } finish{*this, column};
    bool allComputed = true;
    for (int i = 1; i <= count_; ++i) {
        Real& target = Value(i, column);
        // Only the points that are to be stored are evaluated, so a failure
        // at a point that keeps its value is not reported.
        if (all || IsBadValue(target)) {
            Real v;
            try {
                v = f(static_cast<Real>(i));
            } catch (const Abort&) {
                throw;
            } catch (const std::exception&) {
                v = UndefinedValue();
            }
            if (IsBadValue(v)) {
                v = UndefinedValue();
                allComputed = false;
            }
            target = v;
            finish.touched = true;
        }
        if (poll) poll();
    }
    return allComputed;
}

// ---- Text tables and point files -------------------------------------------------

void CT_XYBuf::ReadText(std::istream& in, int xColumn, int yColumn, const Poll& poll) {
    Batch batch(*this);
    InvalidateStats();
    sortState_ = SortState::Unknown;
    const bool xy = mode_ == BufMode::XY;
    const auto validColumn = [](int c) { return c >= 1 && c <= kMaxColumn; };
    if (!validColumn(xColumn) || (xy && (!validColumn(yColumn) || yColumn == xColumn))) {
        throw Error(kWrongColumns);
    }
    const int lo = xy ? std::min(xColumn, yColumn) : xColumn;
    const int hi = xy ? std::max(xColumn, yColumn) : xColumn;

    // However the read ends, the windows are shown what was read.
    struct Announce {
        CT_XYBuf& buffer;
        ~Announce() {
            buffer.Notify(kCountSet);
            buffer.Notify(kPointsChanged);
        }
    } announce{*this};

    bool badTokens = false;
    const auto valueAt = [&badTokens](const std::vector<std::string_view>& tokens, int column) {
        Real v = UndefinedValue();
        if (column > static_cast<int>(tokens.size()) || !ParseToken(tokens[column - 1], v)) {
            badTokens = true;
        }
        return v;
    };

    TextLineReader reader(in);
    std::string line;
    while (reader.Next(line)) {
        if (poll && reader.LineNumber() % 64 == 0) poll();
        const std::vector<std::string_view> tokens = TableTokens(line);
        if (tokens.empty()) continue;
        const Real first = valueAt(tokens, lo);
        const Real second = xy ? valueAt(tokens, hi) : UndefinedValue();
        if (xColumn == lo) {
            AppendUnnotified(first, second);
        } else {
            AppendUnnotified(second, first);
        }
    }
    if (badTokens) throw Error(kBadPoints);
}

void CT_XYBuf::ReadTextFile(const std::string& path, int xColumn, int yColumn, const Poll& poll) {
    std::error_code ec;
    std::ifstream in;
    // Only files: opening a pipe would wait for a writer.
    if (std::filesystem::is_regular_file(path, ec))
        in.open(std::filesystem::path(path), std::ios::binary);
    if (!in.is_open()) throw Error("Cannot open file \"" + path + "\"");
    ReadText(in, xColumn, yColumn, poll);
}

void CT_XYBuf::WriteText(std::ostream& out) const {
    const bool xy = mode_ == BufMode::XY;
    for (int i = 0; i < count_; ++i) {
        out << Compact(0, points_[i].x);
        if (xy) out << ' ' << Compact(0, points_[i].y);
        out << "\r\n";
    }
}

void CT_XYBuf::WriteTextFile(const std::string& path) const {
    std::ostringstream text;
    WriteText(text);
    WriteFileReplacing(path, text.str());
}

std::string PointFileBeside(const std::string& statusFile, BufMode mode) {
    return std::filesystem::path(statusFile)
        .replace_extension(mode == BufMode::XY ? ".xy" : ".x")
        .string();
}

std::vector<FileSet::Change> CT_XYBuf::FilesBesideStatus(const std::string& statusFile) const {
    std::ostringstream text;
    WriteText(text);
    // A stale file of the other mode would be loaded in place of this one.
    const BufMode other = mode_ == BufMode::XY ? BufMode::X : BufMode::XY;
    return {{PointFileBeside(statusFile, mode_), text.str()},
            {PointFileBeside(statusFile, other), std::nullopt}};
}

bool CT_XYBuf::LoadFromFile(const std::string& statusFile, const Poll& poll) {
    for (const BufMode mode : {BufMode::XY, BufMode::X}) {
        const std::string path = PointFileBeside(statusFile, mode);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        if (!in) throw Error("Cannot open file \"" + path + "\"");
        Batch batch(*this);
        SetMode(mode, true);
        ReadText(in, 1, 2, poll);
        return true;
    }
    return false;
}

}  // namespace qc
