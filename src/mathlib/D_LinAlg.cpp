/*
 * Implements vectors and square matrices with 1-based element access, their elementwise and
 * product arithmetic, and a determinant, inverse and linear solver built on one LU decomposition.
 * Public accessors check indices and throw; the internal cell views used by the loops skip the
 * checks and rely on sizes checked on entry. Determinant, Inverse and SolveInPlace each run
 * LuDecompose and hand its factors and permutation, unchanged, to LuSubstitute (Determinant only
 * reads the diagonal). Fill evaluates a caller's function per element and turns its failures into
 * the undefined value. LinAlgObjects keeps three matrices and three vectors at one shared size.
 */
#include "mathlib/D_LinAlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "numeric/D_Error.h"

namespace qc {

namespace {

const char* const kIllegalIndex = "Illegal index value";
const char* const kSizeMismatch = "Matrix/vector size mismatch";

// The undefined value: exponent all ones, every significand bit set.
Real UndefinedValue() {
    const unsigned char bytes[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    Real x = 0;
    std::memcpy(&x, bytes, sizeof bytes);
    return x;
}

// Sizes 0..kMaxLinSize pass; anything else raises Arg_Error before the caller changes any member.
void CheckSize(int n) {
    if (n < 0 || n > kMaxLinSize) throw Arg_Error();
}

// A mismatch raises Error with the size message, not Arg_Error.
void CheckSame(int n1, int n2) {
    if (n1 != n2) throw Error(kSizeMismatch);
}

// Unchecked access by 1-based indices for the loops below, which stay
// within the live elements by construction.
struct VectorCells {
    Real* cells;
    Real& operator()(int i) const { return cells[i - 1]; }
};

// Row-major view: element (i, j) is cell (j - 1) + n(i - 1), so with n = 3 element (2, 1) is cell
// 3. The const call operator still hands out a writable reference. n is captured when the view is
// made, so the view is only valid while its matrix keeps that size.
struct MatrixCells {
    Real* cells;
    int n;
    Real& operator()(int i, int j) const { return cells[(j - 1) + n * (i - 1)]; }
};

struct ConstMatrixCells {
    const Real* cells;
    int n;
    Real operator()(int i, int j) const { return cells[(j - 1) + n * (i - 1)]; }
};

ConstMatrixCells CellsOf(const Matrix& a) {
    return {a.Elements().data(), a.Size()};
}
MatrixCells CellsOf(Matrix& a) {
    return {a.Elements().data(), a.Size()};
}

template <typename Op>
Vector Elementwise(const Vector& u, const Vector& v, Op op) {
    // Lengths are checked before anything is built; the result takes u's length.
    CheckSame(u.Length(), v.Length());
    Vector w(u.Length());
    const auto x = u.Elements();
    const auto y = v.Elements();
    auto z = w.Elements();
    for (std::size_t i = 0; i < z.size(); ++i)
        z[i] = op(x[i], y[i]);
    return w;
}

template <typename Op>
Matrix Elementwise(const Matrix& a, const Matrix& b, Op op) {
    CheckSame(a.Size(), b.Size());
    Matrix c(a.Size());
    const auto x = a.Elements();
    const auto y = b.Elements();
    auto z = c.Elements();
    for (std::size_t i = 0; i < z.size(); ++i)
        z[i] = op(x[i], y[i]);
    return c;
}

constexpr Real kTinyPivot = 1e-20L;

}  // namespace

// ---- Vector -----------------------------------------------------------------

Vector::Vector(int n) {
    CheckSize(n);
    n_ = n;
}

void Vector::Clear(int n) {
    // With n <= 0 the size check is skipped and the length kept; every cell, the dead ones past
    // the length included, is zeroed.
    if (n > 0) CheckSize(n);
    cells_.fill(0);
    if (n > 0) n_ = n;
}

void Vector::SetLength(int n) {
    // Only the length changes; cells newly brought into range keep whatever they last held.
    CheckSize(n);
    n_ = n;
}

Real& Vector::operator()(int i) {
    if (i < 1 || i > n_) throw Error(kIllegalIndex);
    return cells_[i - 1];
}

Real Vector::operator()(int i) const {
    if (i < 1 || i > n_) throw Error(kIllegalIndex);
    return cells_[i - 1];
}

Vector Vector::FromArray(std::span<const Real> values) {
    // Checked before the cast to int, so an oversized span cannot wrap to a small or negative
    // length.
    if (values.size() > static_cast<std::size_t>(kMaxLinSize)) throw Arg_Error();
    Vector v(static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), v.cells_.begin());
    return v;
}

void Vector::CopyTo(std::span<Real> values) const {
    // The span must match the length exactly; no partial copy is made.
    if (values.size() != static_cast<std::size_t>(n_)) throw Error(kSizeMismatch);
    const auto live = Elements();
    std::copy(live.begin(), live.end(), values.begin());
}

bool operator==(const Vector& u, const Vector& v) {
    // Only the live elements are compared; dead cells past the length may differ between equal
    // vectors.
    if (u.n_ != v.n_) return false;
    const auto x = u.Elements();
    const auto y = v.Elements();
    return std::equal(x.begin(), x.end(), y.begin());
}

// ---- Matrix -----------------------------------------------------------------

Matrix::Matrix(int n) {
    CheckSize(n);
    n_ = n;
}

void Matrix::Clear(int n) {
    if (n > 0) CheckSize(n);
    cells_.fill(0);
    if (n > 0) n_ = n;
}

void Matrix::SetSize(int n) {
    CheckSize(n);
    n_ = n;
}

Real& Matrix::operator()(int i, int j) {
    if (i < 1 || i > n_ || j < 1 || j > n_) throw Error(kIllegalIndex);
    return cells_[(j - 1) + n_ * (i - 1)];
}

Real Matrix::operator()(int i, int j) const {
    if (i < 1 || i > n_ || j < 1 || j > n_) throw Error(kIllegalIndex);
    return cells_[(j - 1) + n_ * (i - 1)];
}

bool operator==(const Matrix& a, const Matrix& b) {
    if (a.n_ != b.n_) return false;
    const auto x = a.Elements();
    const auto y = b.Elements();
    return std::equal(x.begin(), x.end(), y.begin());
}

// ---- Vector arithmetic ------------------------------------------------------

void Swap(Vector& u, Vector& v) {
    CheckSame(u.Length(), v.Length());
    // std::swap exchanges the whole objects, all cells included, yet equal lengths are still
    // required.
    std::swap(u, v);
}

Vector operator+(const Vector& u, const Vector& v) {
    return Elementwise(u, v, [](Real x, Real y) { return x + y; });
}

Vector operator-(const Vector& u, const Vector& v) {
    return Elementwise(u, v, [](Real x, Real y) { return x - y; });
}

Vector Midpoint(const Vector& u, const Vector& v) {
    return Elementwise(u, v, [](Real x, Real y) { return (x + y) / 2; });
}

Vector operator*(Real c, const Vector& v) {
    Vector w(v.Length());
    const auto x = v.Elements();
    auto z = w.Elements();
    for (std::size_t i = 0; i < z.size(); ++i)
        z[i] = c * x[i];
    return w;
}

Vector operator*(const Vector& v, Real c) {
    return c * v;
}

Real Dot(const Vector& u, const Vector& v) {
    CheckSame(u.Length(), v.Length());
    const auto x = u.Elements();
    const auto y = v.Elements();
    Real sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        sum += x[i] * y[i];
    return sum;
}

Vector Cross(const Vector& u, const Vector& v) {
    if (u.Length() != 3 || v.Length() != 3) throw Error("Size not 3 in cross-product");
    Vector w(3);
    w(1) = u(2) * v(3) - u(3) * v(2);
    w(2) = u(3) * v(1) - u(1) * v(3);
    w(3) = u(1) * v(2) - u(2) * v(1);
    return w;
}

Matrix Outer(const Vector& u, const Vector& v) {
    CheckSame(u.Length(), v.Length());
    const int n = u.Length();
    Matrix a(n);
    const auto cells = CellsOf(a);
    const auto x = u.Elements();
    const auto y = v.Elements();
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j)
            cells(i, j) = x[i - 1] * y[j - 1];
    }
    return a;
}

Real MaxNorm(const Vector& v) {
    Real norm = 0;
    // For the empty vector the loop never runs and 0 is returned.
    for (const Real x : v.Elements())
        norm = std::max(norm, std::fabs(x));
    return norm;
}

// ---- Matrix arithmetic ------------------------------------------------------

Matrix operator+(const Matrix& a, const Matrix& b) {
    return Elementwise(a, b, [](Real x, Real y) { return x + y; });
}

Matrix operator-(const Matrix& a, const Matrix& b) {
    return Elementwise(a, b, [](Real x, Real y) { return x - y; });
}

Matrix operator*(Real c, const Matrix& a) {
    Matrix b(a.Size());
    const auto x = a.Elements();
    auto z = b.Elements();
    for (std::size_t i = 0; i < z.size(); ++i)
        z[i] = c * x[i];
    return b;
}

Matrix operator*(const Matrix& a, Real c) {
    return c * a;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
    CheckSame(a.Size(), b.Size());
    const int n = a.Size();
    Matrix c(n);
    const auto x = CellsOf(a);
    const auto y = CellsOf(b);
    const auto z = CellsOf(c);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            Real sum = 0;
            // Plain triple loop, n*n*n multiplications; c is a fresh matrix, so a or b may be the
            // same object.
            for (int k = 1; k <= n; ++k)
                sum += x(i, k) * y(k, j);
            z(i, j) = sum;
        }
    }
    return c;
}

Vector operator*(const Matrix& a, const Vector& v) {
    CheckSame(a.Size(), v.Length());
    const int n = a.Size();
    Vector w(n);
    const auto x = CellsOf(a);
    const auto y = v.Elements();
    auto z = w.Elements();
    for (int i = 1; i <= n; ++i) {
        Real sum = 0;
        for (int j = 1; j <= n; ++j)
            sum += x(i, j) * y[j - 1];
        z[i - 1] = sum;
    }
    return w;
}

Vector operator*(const Vector& v, const Matrix& a) {
    CheckSame(a.Size(), v.Length());
    const int n = a.Size();
    Vector w(n);
    const auto x = CellsOf(a);
    const auto y = v.Elements();
    auto z = w.Elements();
    for (int j = 1; j <= n; ++j) {
        Real sum = 0;
        for (int i = 1; i <= n; ++i)
            sum += y[i - 1] * x(i, j);
        z[j - 1] = sum;
    }
    return w;
}

Matrix Transpose(const Matrix& a) {
    const int n = a.Size();
    Matrix t(n);
    const auto x = CellsOf(a);
    const auto z = CellsOf(t);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j)
            z(j, i) = x(i, j);
    }
    return t;
}

// ---- LU decomposition -------------------------------------------------------

LuPermutation LuDecompose(Matrix& matrix) {
    LuPermutation perm;
    const int n = matrix.Size();
    const auto a = CellsOf(matrix);
    // Index 0 is unused; kMaxLinSize + 1 entries let rows 1..16 be addressed directly.
    std::array<Real, kMaxLinSize + 1> scale{};  // 1-based: scale[i] belongs to row i

    // Implicit scaling: each row is measured against its largest element.
    for (int i = 1; i <= n; ++i) {
        Real largest = 0;
        for (int j = 1; j <= n; ++j)
            largest = std::max(largest, std::fabs(a(i, j)));
        // A zero row makes the matrix singular; this return comes before any elimination, so the
        // matrix is still unchanged and pivotRow is all zeros.
        if (largest == 0) {
            perm.singular = true;
            return perm;
        }
        scale[i] = 1 / largest;
    }

    // Crout's order: column j's upper part (rows above the diagonal) is finished first, using the
    // already finished columns 1..j-1.
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            Real sum = a(i, j);
            for (int k = 1; k < i; ++k)
                sum -= a(i, k) * a(k, j);
            a(i, j) = sum;
        }
        Real best = 0;
        int pivot = j;
        // The diagonal and lower entries get the same reduction, and the pivot is the row with the
        // largest entry relative to its own row's largest element.
        for (int i = j; i <= n; ++i) {
            Real sum = a(i, j);
            for (int k = 1; k < j; ++k)
                sum -= a(i, k) * a(k, j);
            a(i, j) = sum;
            // ">=": among equal candidates the later row becomes the pivot.
            if (const Real merit = scale[i] * std::fabs(sum); merit >= best) {
                best = merit;
                pivot = i;
            }
        }
        // The whole row, finished multipliers included, is exchanged. Row j's scale moves to the
        // pivot position because that is where row j now sits; scale[j] is never read again.
        if (pivot != j) {
            for (int k = 1; k <= n; ++k)
                std::swap(a(pivot, k), a(j, k));
            perm.oddExchanges = !perm.oddExchanges;
            scale[pivot] = scale[j];
        }
        perm.pivotRow[j - 1] = pivot;
        // The sign is kept: -1e-25 becomes -1e-20, +0 becomes +1e-20 and -0 becomes -1e-20.
        if (std::fabs(a(j, j)) < kTinyPivot)
            a(j, j) = std::signbit(a(j, j)) ? -kTinyPivot : kTinyPivot;
        const Real divisor = a(j, j);
        // These quotients are the multipliers of L; its unit diagonal is implied and not stored.
        for (int i = j + 1; i <= n; ++i)
            a(i, j) /= divisor;
    }
    perm.singular = false;
    return perm;
}

void LuSubstitute(const Matrix& lu, const LuPermutation& permutation, Vector& vector) {
    CheckSame(lu.Size(), vector.Length());
    if (permutation.singular) throw Error("Singular matrix");
    const int n = lu.Size();
    for (int i = 0; i < n; ++i) {
        // Every pivot entry is validated before b is touched, so a bad permutation leaves b
        // unchanged.
        if (permutation.pivotRow[i] < 1 || permutation.pivotRow[i] > n) throw Arg_Error();
    }
    const auto a = CellsOf(lu);
    const VectorCells b{vector.Elements().data()};

    // While the leading b are all zero their products add nothing, so the inner loop starts at the
    // first nonzero one.
    int firstNonZero = 0;  // 0 while every earlier b was zero
    for (int i = 1; i <= n; ++i) {
        // The permutation is applied on the fly: the pivot row's value is taken and b(i) moved
        // into its slot, in the same order as the exchanges in LuDecompose.
        const int row = permutation.pivotRow[i - 1];
        Real sum = b(row);
        b(row) = b(i);
        if (firstNonZero != 0) {
            for (int j = firstNonZero; j < i; ++j)
                sum -= a(i, j) * b(j);
        } else if (sum != 0) {
            firstNonZero = i;
        }
        b(i) = sum;
    }
    // Back substitution from the last row up; with factors from LuDecompose every diagonal has
    // magnitude at least 1e-20, so the division is by a nonzero number.
    for (int i = n; i >= 1; --i) {
        Real sum = b(i);
        for (int j = i + 1; j <= n; ++j)
            sum -= a(i, j) * b(j);
        b(i) = sum / a(i, i);
    }
}

Real Determinant(const Matrix& a) {
    Matrix lu = a;
    const LuPermutation perm = LuDecompose(lu);
    if (perm.singular) return 0;
    // Example: [[1, 2], [3, 4]] pivots row 2 first (scaled merit 3/4 against 1/2), giving
    // diagonals 3 and 2 - (1/3)4 = 2/3; 3 * 2/3 = 2, and the single exchange makes it -2.
    Real det = 1;
    const auto cells = CellsOf(lu);
    for (int i = 1; i <= lu.Size(); ++i)
        det *= cells(i, i);
    return perm.oddExchanges ? -det : det;
}

Matrix Inverse(const Matrix& a) {
    Matrix lu = a;
    const LuPermutation perm = LuDecompose(lu);
    if (perm.singular) throw Error("Singular matrix");
    const int n = a.Size();
    Matrix inverse(n);
    const auto z = CellsOf(inverse);
    for (int col = 1; col <= n; ++col) {
        // A fresh zeroed vector per column, because LuSubstitute overwrites it with the solution
        // column.
        Vector unit(n);
        unit(col) = 1;
        LuSubstitute(lu, perm, unit);
        for (int row = 1; row <= n; ++row)
            z(row, col) = unit(row);
    }
    return inverse;
}

Vector Solve(const Matrix& a, const Vector& b) {
    Matrix lu = a;
    Vector x = b;
    SolveInPlace(lu, x);
    return x;
}

void SolveInPlace(Matrix& a, Vector& b) {
    // Sizes are checked before decomposing, so a mismatch leaves A unchanged.
    CheckSame(a.Size(), b.Length());
    const LuPermutation perm = LuDecompose(a);
    if (perm.singular) throw Error("Singular matrix");
    LuSubstitute(a, perm, b);
}

// ---- Filling from a function ------------------------------------------------

namespace {

// f's value, or the undefined value when f raises anything but the silent
// abort, which ends the whole computation.
template <typename F>
bool TryElement(Real& cell, F&& f) {
    try {
        cell = f();
        return true;
    } catch (const Abort&) {
        // Abort passes through untouched and stops the caller's whole loop.
        throw;
    } catch (...) {
        // Any other exception is swallowed; the element is marked undefined and the loop goes on.
        cell = UndefinedValue();
        return false;
    }
}

}  // namespace

bool Fill(Vector& v, const std::function<Real(int)>& f) {
    bool allGood = true;
    auto cells = v.Elements();
    for (int i = 1; i <= v.Length(); ++i) {
        // TryElement is called before allGood is tested, so the short-circuit never skips an
        // element after a failure.
        allGood = TryElement(cells[i - 1], [&] { return f(i); }) && allGood;
    }
    return allGood;
}

bool Fill(Matrix& a, const std::function<Real(int, int)>& f) {
    bool allGood = true;
    const auto cells = CellsOf(a);
    for (int i = 1; i <= a.Size(); ++i) {
        for (int j = 1; j <= a.Size(); ++j) {
            allGood = TryElement(cells(i, j), [&] { return f(i, j); }) && allGood;
        }
    }
    return allGood;
}

// ---- Element index ----------------------------------------------------------

int ElementIndex(Real x, int limit) {
    // The negated form also rejects NaN; the upper bound keeps the later cast to int in range.
    if (!(x >= 0.5L && x <= 2147483647.0L)) throw Arg_Error();
    // Example: 2.5 rounds to 2 and 3.5 to 4; 0.5 rounds to 0 and then fails the range test below.
    const Real k = std::nearbyint(x);  // the default rounding: to nearest, ties to even
    if (k < 1 || k > limit) throw Arg_Error();
    return static_cast<int>(k);
}

// ---- Objects of the linear algebra tool -------------------------------------

void LinAlgObjects::SetSize(int n) {
    // The range is checked before anything is cleared, so a rejected size leaves all six objects
    // as they were.
    if (n < 2 || n > kMaxLinSize) throw Arg_Error();
    size_ = n;
    for (auto& m : matrices_)
        m.Clear(n);
    for (auto& v : vectors_)
        v.Clear(n);
}

Real LinAlgObjects::MatrixElement(MatrixName m, Real i, Real j) const {
    const Matrix& a = matrices_[m];
    // Both indices are checked against that matrix's own size, not against size_.
    return a(ElementIndex(i, a.Size()), ElementIndex(j, a.Size()));
}

Real LinAlgObjects::VectorElement(VectorName v, Real i) const {
    const Vector& u = vectors_[v];
    return u(ElementIndex(i, u.Length()));
}

}  // namespace qc
