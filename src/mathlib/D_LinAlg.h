// Fixed-capacity vectors and square matrices of extended reals, their
// arithmetic, and linear systems solved by LU decomposition with implicit
// partial pivoting. Records hold at most 16 elements (16 x 16 for matrices),
// live on the stack and are copied by value.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "numeric/D_Real.h"

namespace qc {

inline constexpr int kMaxLinSize = 16;

// A vector of length 0..16; elements are numbered from 1. Length 0 is the
// empty vector (for example a coefficient vector that was never computed).
class Vector {
  public:
    Vector() = default;
    // n zeros; Arg_Error for n outside 0..16.
    explicit Vector(int n);

    int Length() const { return n_; }

    // Sets every element to 0; n > 0 also sets the length, n <= 0 keeps it.
    void Clear(int n = 0);
    // Changes the length and keeps the cells as they are.
    void SetLength(int n);

    // Element i, 1 <= i <= Length(); "Illegal index value" otherwise.
    Real& operator()(int i);
    Real operator()(int i) const;

    // The live elements, in order.
    std::span<Real> Elements() { return {cells_.data(), static_cast<std::size_t>(n_)}; }
    std::span<const Real> Elements() const { return {cells_.data(), static_cast<std::size_t>(n_)}; }

    // Exchange with a plain array: the vector takes the array's count as its
    // length (Arg_Error above 16); the copy out needs an array of the vector's
    // length ("Matrix/vector size mismatch").
    static Vector FromArray(std::span<const Real> values);
    void CopyTo(std::span<Real> values) const;

    friend bool operator==(const Vector& u, const Vector& v);

  private:
    std::int32_t n_ = 0;
    std::array<Real, kMaxLinSize> cells_{};
};

// A square matrix of size 0..16. Element (i, j), both from 1, is stored in
// cell j + n*(i - 1): the live elements are packed row by row with row
// length n, so a change of size reinterprets the cells.
class Matrix {
  public:
    Matrix() = default;
    // n x n zeros; Arg_Error for n outside 0..16.
    explicit Matrix(int n);

    int Size() const { return n_; }

    // Sets every element to 0; n > 0 also sets the size, n <= 0 keeps it.
    void Clear(int n = 0);
    // Changes the size and keeps the cells as they are.
    void SetSize(int n);

    // Element (i, j); "Illegal index value" unless both lie in 1..Size().
    Real& operator()(int i, int j);
    Real operator()(int i, int j) const;

    // The n*n live elements, row by row.
    std::span<Real> Elements() { return {cells_.data(), static_cast<std::size_t>(n_ * n_)}; }
    std::span<const Real> Elements() const {
        return {cells_.data(), static_cast<std::size_t>(n_ * n_)};
    }

    friend bool operator==(const Matrix& a, const Matrix& b);

  private:
    std::int32_t n_ = 0;
    std::array<Real, kMaxLinSize * kMaxLinSize> cells_{};
};

// ---- Arithmetic -----------------------------------------------------------
// Every operation on two operands raises "Matrix/vector size mismatch" when
// their lengths or sizes differ; the result has the operands' size.

void Swap(Vector& u, Vector& v);
Vector operator+(const Vector& u, const Vector& v);
Vector operator-(const Vector& u, const Vector& v);
// (u + v) / 2.
Vector Midpoint(const Vector& u, const Vector& v);
Vector operator*(Real c, const Vector& v);
Vector operator*(const Vector& v, Real c);
Real Dot(const Vector& u, const Vector& v);
// Both lengths must be 3, else "Size not 3 in cross-product".
Vector Cross(const Vector& u, const Vector& v);
// A(i, j) = u_i * v_j.
Matrix Outer(const Vector& u, const Vector& v);
// max |v_i|, 0 for the empty vector.
Real MaxNorm(const Vector& v);

Matrix operator+(const Matrix& a, const Matrix& b);
Matrix operator-(const Matrix& a, const Matrix& b);
Matrix operator*(Real c, const Matrix& a);
Matrix operator*(const Matrix& a, Real c);
Matrix operator*(const Matrix& a, const Matrix& b);
// w_i = sum_j A(i, j) v_j.
Vector operator*(const Matrix& a, const Vector& v);
// The row vector times the matrix: w_j = sum_i v_i A(i, j).
Vector operator*(const Vector& v, const Matrix& a);
Matrix Transpose(const Matrix& a);

// ---- LU decomposition and what is built on it ------------------------------

// The row exchanges of an LU decomposition.
struct LuPermutation {
    std::array<std::int32_t, kMaxLinSize> pivotRow{};  // pivotRow[j - 1]: row swapped into j
    bool oddExchanges = false;
    // Set only for a matrix with an all-zero row; the factors are then partial.
    bool singular = false;
};

// Crout's method with implicit partial pivoting, in place. A pivot smaller
// than 1e-20 in magnitude is replaced by +-1e-20, so a rank-deficient matrix
// without a zero row is factorised with huge but finite results.
LuPermutation LuDecompose(Matrix& a);
// Forward and back substitution with the factors of LuDecompose; b becomes x.
// "Singular matrix" when the decomposition found a zero row.
void LuSubstitute(const Matrix& lu, const LuPermutation& permutation, Vector& b);

// Never raises for singularity: 0 for a matrix with a zero row.
Real Determinant(const Matrix& a);
// "Singular matrix" for a matrix with a zero row.
Matrix Inverse(const Matrix& a);
// x with A x = b; A and b are left unchanged. "Matrix/vector size mismatch",
// "Singular matrix".
Vector Solve(const Matrix& a, const Vector& b);
// As Solve, but A receives its LU factors (partly processed when singular)
// and b receives x.
void SolveInPlace(Matrix& a, Vector& b);

// ---- Filling from a function ------------------------------------------------

// Sets v_i = f(i) for i = 1..n. An element whose f raises gets the undefined
// value (quiet NaN); the result says whether every element succeeded. Abort
// is never swallowed.
bool Fill(Vector& v, const std::function<Real(int)>& f);
bool Fill(Matrix& a, const std::function<Real(int, int)>& f);

// ---- Element index of the expression language -------------------------------

// An element number written as a real: it must satisfy 0.5 <= x <= 2147483647
// and round (to nearest, ties to even) to a whole number in 1..limit;
// Arg_Error otherwise.
int ElementIndex(Real x, int limit);

// ---- The objects of the linear algebra tool ---------------------------------

// Matrices a, b, c and vectors u, v, w of one common size N (2..16, default
// 3), owned by the calculator state and read by the functions a#..c#, u#..w#.
class LinAlgObjects {
  public:
    static constexpr int kDefaultSize = 3;
    enum MatrixName { kA = 0, kB = 1, kC = 2 };
    enum VectorName { kU = 0, kV = 1, kW = 2 };

    LinAlgObjects() { SetSize(kDefaultSize); }

    int Size() const { return size_; }
    // Clears all six objects to zeros at size n (Arg_Error outside 2..16).
    void SetSize(int n);
    // Zeros at the default size.
    void Reset() { SetSize(kDefaultSize); }

    Matrix& GetMatrix(MatrixName m) { return matrices_[m]; }
    const Matrix& GetMatrix(MatrixName m) const { return matrices_[m]; }
    Vector& GetVector(VectorName v) { return vectors_[v]; }
    const Vector& GetVector(VectorName v) const { return vectors_[v]; }

    // Element access by the expression's element numbers (Arg_Error when an
    // index breaks the rule of ElementIndex against the object's size).
    Real MatrixElement(MatrixName m, Real i, Real j) const;
    Real VectorElement(VectorName v, Real i) const;

  private:
    int size_ = kDefaultSize;
    std::array<Matrix, 3> matrices_;
    std::array<Vector, 3> vectors_;
};

}  // namespace qc
