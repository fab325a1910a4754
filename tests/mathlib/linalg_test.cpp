/*
 * Exercises the linear algebra records: 1-based Vectors and square Matrices with range-checked
 * access, their arithmetic, LU decomposition with scaled pivoting and its users (Determinant,
 * Inverse, Solve, SolveInPlace), Fill from a per-element callback, ElementIndex for real-valued
 * element numbers, and LinAlgObjects, which keeps its matrices and vectors at one shared size.
 * Failures are checked by their exact Error message or type. Most failure tests also check that
 * operands and targets keep their values, so each check has to come before anything is written.
 * The helpers build operands from brace lists and compare matrices element by element.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "mathlib/D_LinAlg.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

// Copies the list into a Vector of the same length through FromArray, so element i of the result
// is the list's entry at position i - 1.
Vector Vec(std::initializer_list<Real> values) {
    return Vector::FromArray(std::span<const Real>(values.begin(), values.size()));
}

// A square matrix from its rows.
Matrix Mat(std::initializer_list<std::initializer_list<Real>> rows) {
    // The size is the number of rows, and each row is written from column 1 up through the
    // range-checked operator. A row longer than the row count therefore throws, and a shorter row
    // leaves its remaining cells as the constructor made them.
    Matrix a(static_cast<int>(rows.size()));
    int i = 1;
    for (const auto& row : rows) {
        int j = 1;
        for (const Real x : row)
            a(i, j++) = x;
        ++i;
    }
    return a;
}

// Only the diagonal is set; the off-diagonal cells rely on Matrix(n) starting at zero, which the
// determinant of 1 for Identity(3) below bears out.
Matrix Identity(int n) {
    Matrix a(n);
    for (int i = 1; i <= n; ++i)
        a(i, i) = 1;
    return a;
}

// The message of the Error that f raises, or "" when it raises none.
std::string MessageOf(const std::function<void()>& f) {
    // Only Error and its subclasses are caught, so any other exception escapes and fails the test;
    // an empty result means f returned normally.
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

bool IsUndefinedValue(Real x) {
    // Compares the first ten bytes of x's storage with this pattern byte for byte rather than with
    // ==, so only that exact bit pattern matches; the tests use it to recognise what Fill leaves
    // in elements whose function failed.
    const unsigned char expected[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    return std::memcmp(&x, expected, sizeof expected) == 0;
}

void ExpectMatrixNear(const Matrix& a, const Matrix& b, Real tolerance) {
    // ASSERT ends the helper on a size mismatch, before the loops could index past the smaller
    // matrix.
    ASSERT_EQ(a.Size(), b.Size());
    for (int i = 1; i <= a.Size(); ++i) {
        for (int j = 1; j <= a.Size(); ++j) {
            EXPECT_LE(std::fabs(a(i, j) - b(i, j)), tolerance) << "(" << i << ", " << j << ")";
        }
    }
}

// ---- Records and element access ---------------------------------------------

TEST(LinAlgRecords, IndicesOutsideTheSizeAreIllegalAndChangeNothing) {
    Vector v = Vec({1, 2, 3});
    Matrix a = Mat({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // Copies taken before the bad accesses let the test show that a refused index leaves every
    // element as it was.
    const Vector v0 = v;
    const Matrix a0 = a;
    const std::vector<std::function<void()>> faults = {
        [&] { v(0) = 9; },
        [&] { v(4) = 9; },
        [&] { (void)std::as_const(v)(-1); },
        [&] { a(0, 1) = 9; },
        [&] { (void)a(4, 1); },
        [&] { (void)a(1, 0); },
        [&] { a(1, 4) = 9; },
        [&] { (void)std::as_const(a)(3, 4); },
    };
    // Writes and const reads are both covered, with low (0, -1) and high (size + 1) indices in
    // rows and columns; k names the failing case.
    for (std::size_t k = 0; k < faults.size(); ++k) {
        EXPECT_EQ(MessageOf(faults[k]), "Illegal index value") << k;
    }
    EXPECT_EQ(v, v0);
    EXPECT_EQ(a, a0);
}

TEST(LinAlgRecords, ClearKeepsTheSizeUnlessANewOneIsGiven) {
    Vector v = Vec({1, 2, 3});
    // Clear without an argument zeroes the elements at length 3, and a non-positive size (-2 here,
    // 0 for the matrix below) also keeps the current size, while a positive size resizes and
    // zeroes.
    v.Clear();
    EXPECT_EQ(v, Vector(3));
    v.Clear(-2);
    EXPECT_EQ(v.Length(), 3);
    v.Clear(5);
    EXPECT_EQ(v, Vector(5));

    Matrix a = Mat({{1, 2}, {3, 4}});
    a.Clear(0);
    EXPECT_EQ(a, Matrix(2));
    a.Clear(4);
    EXPECT_EQ(a, Matrix(4));
}

TEST(LinAlgRecords, SizesBeyondTheCapacityAreIllegal) {
    // A size of 17 is refused on construction, by Clear and by FromArray, and the refused Clear
    // leaves v at length 2; a negative matrix size is refused too.
    EXPECT_THROW(Vector(17), Arg_Error);
    EXPECT_THROW(Matrix(-1), Arg_Error);
    Vector v(2);
    EXPECT_THROW(v.Clear(17), Arg_Error);
    EXPECT_EQ(v.Length(), 2);
    const std::vector<Real> tooMany(17, 1);
    EXPECT_THROW(Vector::FromArray(tooMany), Arg_Error);
}

TEST(LinAlgRecords, ChangingTheSizeReinterpretsTheCellsRowByRow) {
    Matrix a = Mat({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // The cells are read row by row with the current size as the row length, and SetSize moves no
    // data: at size 2 the first four cells 1, 2, 3, 4 become rows {1, 2} and {3, 4}. Growing back
    // to 3 restores the old view, so the ninth cell still holds 9, and cells beyond the smaller
    // size are kept.
    a.SetSize(2);
    EXPECT_EQ(a, Mat({{1, 2}, {3, 4}}));  // element (2, 1) is the old (1, 3)
    a.SetSize(3);
    EXPECT_EQ(a(3, 3), 9);
}

TEST(LinAlgRecords, ExchangeWithPlainArrays) {
    const Real values[] = {4, -1, 2.5L};
    const Vector v = Vector::FromArray(values);
    EXPECT_EQ(v.Length(), 3);
    EXPECT_EQ(v(3), 2.5L);

    Real out[3] = {};
    // The destination length is checked, so a 2-element array for a 3-element vector is a size
    // mismatch rather than a write past its end.
    v.CopyTo(out);
    EXPECT_EQ(out[1], -1);
    Real tooShort[2] = {};
    EXPECT_EQ(MessageOf([&] { v.CopyTo(tooShort); }), "Matrix/vector size mismatch");
}

// ---- Arithmetic -------------------------------------------------------------

TEST(LinAlgArithmetic, VectorOperations) {
    const Vector u = Vec({1, 2, 3});
    const Vector v = Vec({4, -5, 6});
    EXPECT_EQ(u + v, Vec({5, -3, 9}));
    EXPECT_EQ(u - v, Vec({-3, 7, -3}));
    EXPECT_EQ(Midpoint(u, v), Vec({2.5L, -1.5L, 4.5L}));
    EXPECT_EQ(2 * v, Vec({8, -10, 12}));
    EXPECT_EQ(v * Real{-1}, Vec({-4, 5, -6}));
    // Dot is 4 - 10 + 18 = 12; the cross product is (2*6 - 3*(-5), 3*4 - 1*6, 1*(-5) - 2*4) = (27,
    // 6, -13).
    EXPECT_EQ(Dot(u, v), 12);
    EXPECT_EQ(Cross(u, v), Vec({27, 6, -13}));
    EXPECT_EQ(Cross(Vec({1, 0, 0}), Vec({0, 1, 0})), Vec({0, 0, 1}));
    // Outer sets element (i, j) to u(i) * v(j), so (2, 1) is 2 * 3 = 6.
    EXPECT_EQ(Outer(Vec({1, 2}), Vec({3, 4})), Mat({{3, 4}, {6, 8}}));
    EXPECT_EQ(MaxNorm(v), 6);
    EXPECT_EQ(MaxNorm(Vec({-7, 2})), 7);
    // MaxNorm is the largest absolute value, and an empty vector gives 0 rather than an error.
    EXPECT_EQ(MaxNorm(Vector()), 0);

    Vector a = u;
    Vector b = v;
    Swap(a, b);
    EXPECT_EQ(a, v);
    EXPECT_EQ(b, u);
}

TEST(LinAlgArithmetic, MatrixOperations) {
    const Matrix a = Mat({{1, 2}, {3, 4}});
    const Matrix b = Mat({{0, 1}, {-1, 5}});
    EXPECT_EQ(a + b, Mat({{1, 3}, {2, 9}}));
    EXPECT_EQ(a - b, Mat({{1, 1}, {4, -1}}));
    EXPECT_EQ(Real{0.5L} * a, Mat({{0.5L, 1}, {1.5L, 2}}));
    EXPECT_EQ(a * Real{2}, Mat({{2, 4}, {6, 8}}));
    // Row by column: (1, 1) = 1*0 + 2*(-1) = -2 and (2, 2) = 3*1 + 4*5 = 23. A vector on the right
    // combines each row (1 - 2 = -1); a vector on the left combines each column (1 - 3 = -2).
    EXPECT_EQ(a * b, Mat({{-2, 11}, {-4, 23}}));
    EXPECT_EQ(a * Vec({1, -1}), Vec({-1, -1}));
    EXPECT_EQ(Vec({1, -1}) * a, Vec({-2, -2}));
    EXPECT_EQ(Transpose(Mat({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})),
              Mat({{1, 4, 7}, {2, 5, 8}, {3, 6, 9}}));
}

TEST(LinAlgArithmetic, OperandsOfDifferentSizesAreRefusedWithoutEffect) {
    Vector u2 = Vec({1, 2});
    Vector u3 = Vec({1, 2, 3});
    const Matrix a2 = Identity(2);
    const Matrix a3 = Identity(3);
    // result and product start with values that no refused operation would produce, so the checks
    // after the loop show that nothing was assigned.
    Vector result = Vec({7});
    Matrix product = Identity(4);
    const std::vector<std::function<void()>> mismatches = {
        [&] { Swap(u2, u3); },
        [&] { result = u2 + u3; },
        [&] { result = u2 - u3; },
        [&] { result = Midpoint(u2, u3); },
        [&] { (void)Dot(u2, u3); },
        [&] { product = Outer(u2, u3); },
        [&] { product = a2 + a3; },
        [&] { product = a2 - a3; },
        [&] { product = a2 * a3; },
        [&] { result = a2 * u3; },
        [&] { result = u3 * a2; },
        [&] { result = Solve(a2, u3); },
        [&] {
            // SolveInPlace writes to its arguments, so it gets a copy of a2; u3 is checked
            // unchanged afterwards, so the size check has to come before any write.
            Matrix a = a2;
            SolveInPlace(a, u3);
        },
    };
    for (std::size_t k = 0; k < mismatches.size(); ++k) {
        EXPECT_EQ(MessageOf(mismatches[k]), "Matrix/vector size mismatch") << k;
    }
    EXPECT_EQ(u2, Vec({1, 2}));
    EXPECT_EQ(u3, Vec({1, 2, 3}));
    EXPECT_EQ(result, Vec({7}));
    EXPECT_EQ(product, Identity(4));
}

TEST(LinAlgArithmetic, CrossProductNeedsLengthThree) {
    EXPECT_EQ(MessageOf([] { Cross(Vec({1, 0}), Vec({0, 1})); }), "Size not 3 in cross-product");
    EXPECT_EQ(MessageOf([] { Cross(Vector(4), Vector(4)); }), "Size not 3 in cross-product");
}

// ---- LU decomposition, determinant, inverse, solve ----------------------------

TEST(LinAlgLu, TiedScaledPivotsPickTheLaterRow) {
    // Each candidate pivot is divided by its row's largest magnitude: 1/2 and 2/4 are both 0.5,
    // and the tie sends row 2 up with one exchange. The factors are then the pivot row (2, 4) and,
    // below it, the multiplier 1/2 = 0.5 and 2 - 0.5*4 = 0 in the pivot place.
    Matrix a = Mat({{1, 2}, {2, 4}});
    const LuPermutation perm = LuDecompose(a);
    EXPECT_FALSE(perm.singular);
    EXPECT_EQ(perm.pivotRow[0], 2);
    EXPECT_TRUE(perm.oddExchanges);
    // The second pivot comes out exactly 0 and is replaced by 1e-20.
    EXPECT_EQ(a, Mat({{2, 4}, {0.5L, 1e-20L}}));
}

TEST(LinAlgLu, RankDeficientMatrixGetsATinyPivotInsteadOfAnError) {
    // With the tiny pivot the determinant is 2 * 1e-20, negated for the odd exchange. The inverse
    // divides by that pivot, so every entry is finite but larger than 1e19. The 3x3 matrix of
    // proportional rows likewise gets a non-zero determinant.
    EXPECT_EQ(Determinant(Mat({{1, 2}, {2, 4}})), -2e-20L);
    const Matrix inverse = Inverse(Mat({{1, 2}, {2, 4}}));
    for (const Real x : inverse.Elements()) {
        EXPECT_TRUE(std::isfinite(x));
        EXPECT_GT(std::fabs(x), 1e19L);
    }
    EXPECT_NE(Determinant(Mat({{1, 1, 1}, {1, 1, 1}, {2, 2, 2}})), 0);
}

TEST(LinAlgLu, TinyNegativePivotKeepsItsSign) {
    // After the exchange the second pivot is -2^-73, below 1e-20 in magnitude.
    const Real tiny = std::ldexp(Real{1}, -73);
    // Both rows have largest magnitude 1, so the tie again puts row 2 on top. The replacement
    // pivot is -1e-20, and the odd exchange turns the determinant into +1e-20.
    Matrix a = Mat({{1, std::ldexp(Real{1}, -10)}, {1, std::ldexp(Real{1}, -10) + tiny}});
    LuDecompose(a);
    EXPECT_EQ(a(2, 2), -1e-20L);
    EXPECT_EQ(
        Determinant(Mat({{1, std::ldexp(Real{1}, -10)}, {1, std::ldexp(Real{1}, -10) + tiny}})),
        1e-20L);
}

TEST(LinAlgLu, ZeroRowMakesTheMatrixSingular) {
    // A zero row, unlike the proportional rows above, is reported as singular: Determinant returns
    // 0, Inverse and both solvers throw, and the failed SolveInPlace leaves b unchanged.
    const Matrix a = Mat({{1, 2, 3}, {0, 0, 0}, {4, 5, 6}});
    EXPECT_EQ(Determinant(a), 0);
    EXPECT_EQ(MessageOf([&] { Inverse(a); }), "Singular matrix");
    EXPECT_EQ(MessageOf([&] { Solve(a, Vec({1, 2, 3})); }), "Singular matrix");

    Matrix inPlace = a;
    Vector b = Vec({1, 2, 3});
    EXPECT_EQ(MessageOf([&] { SolveInPlace(inPlace, b); }), "Singular matrix");
    EXPECT_EQ(b, Vec({1, 2, 3}));
}

TEST(LinAlgLu, Determinants) {
    struct Case {
        const char* name;
        Matrix a;
        Real det;
    };
    // The cyclic permutation takes two exchanges and so keeps the sign +1. The 3x3 case, expanded
    // along its first row: 6*(-14 - 40) - 1*(28 - 10) + 1*(32 + 4) = -306.
    const std::vector<Case> cases = {
        {"identity", Identity(3), 1},
        {"one exchange", Mat({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}), -1},
        {"cycle", Mat({{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}), 1},
        {"1x1", Mat({{-2.5L}}), -2.5L},
        {"2x2", Mat({{3, 8}, {4, 6}}), -14},
        {"3x3", Mat({{6, 1, 1}, {4, -2, 5}, {2, 8, 7}}), -306},
    };
    for (const Case& c : cases)
        EXPECT_LE(std::fabs(Determinant(c.a) - c.det), 1e-15L) << c.name;
}

TEST(LinAlgLu, SolveAndInverseOfAWellConditionedSystem) {
    // A Hilbert-like but diagonally dominant matrix of size 6.
    Matrix a(6);
    // Adding 2 makes each diagonal entry larger than the sum of the rest of its row. b is built
    // from a known x, so the solution can be checked against it.
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 6; ++j)
            a(i, j) = Real{1} / (i + j - 1) + (i == j ? 2 : 0);
    }
    const Vector x = Vec({1, -2, 3, -4, 5, -6});
    const Vector b = a * x;

    const Matrix a0 = a;
    const Vector solved = Solve(a, b);
    // Solve leaves a untouched, while SolveInPlace overwrites the matrix with its factors and b
    // with the solution. Exact equality of the two solutions requires both to do the same
    // arithmetic.
    EXPECT_EQ(a, a0);
    for (int i = 1; i <= 6; ++i)
        EXPECT_LE(std::fabs(solved(i) - x(i)), 1e-17L);

    Matrix factors = a;
    Vector inPlace = b;
    SolveInPlace(factors, inPlace);
    EXPECT_EQ(inPlace, solved);
    EXPECT_NE(factors, a0);

    ExpectMatrixNear(Inverse(a) * a, Identity(6), 1e-17L);
}

TEST(LinAlgLu, SubstitutionHandlesLeadingZerosOfTheRightHandSide) {
    // Pivoting moves the rows; b begins with zeros, so the forward pass
    // starts summing only at its first non-zero value.
    const Matrix a = Mat({{0, 2, 1}, {1, 1, 0}, {3, 0, 1}});
    const Vector b = Vec({0, 0, 5});
    const Vector x = Solve(a, b);
    const Vector back = a * x;
    for (int i = 1; i <= 3; ++i)
        EXPECT_LE(std::fabs(back(i) - b(i)), 1e-17L);
    const Matrix inverse = Inverse(a);
    // x is the inverse times b, and b is 5 times the third unit vector, so x must be 5 times the
    // third column of the inverse.
    for (int i = 1; i <= 3; ++i)
        EXPECT_LE(std::fabs(x(i) - 5 * inverse(i, 3)), 1e-17L);
}

// ---- Filling from a function ----------------------------------------------------

TEST(LinAlgFill, FailingElementsGetTheUndefinedValue) {
    Vector v(4);
    // Fill goes on after a failing element: element 2 gets the undefined value, elements 1, 3 and
    // 4 still get i * 10, and the false result reports the failure.
    EXPECT_FALSE(Fill(v, [](int i) -> Real {
        if (i == 2) throw Error("Arithmetic error");
        return i * 10;
    }));
    EXPECT_EQ(v(1), 10);
    EXPECT_TRUE(IsUndefinedValue(v(2)));
    EXPECT_EQ(v(4), 40);

    Matrix a(2);
    EXPECT_TRUE(Fill(a, [](int i, int j) { return Real(10 * i + j); }));
    EXPECT_EQ(a, Mat({{11, 12}, {21, 22}}));
    // A std::runtime_error is caught per element just like an Error, so both diagonal cells become
    // undefined and the off-diagonal ones 0.
    EXPECT_FALSE(Fill(a, [](int i, int j) -> Real {
        if (i == j) throw std::runtime_error("toolkit failure");
        return 0;
    }));
    EXPECT_TRUE(IsUndefinedValue(a(1, 1)));
    EXPECT_EQ(a(1, 2), 0);
}

TEST(LinAlgFill, AbortEndsTheFill) {
    Vector v(3);
    // Abort is not handled as an element failure; it leaves Fill and reaches the caller.
    EXPECT_THROW(Fill(v, [](int) -> Real { throw Abort(); }), Abort);
}

// ---- Element numbers of the expression language ---------------------------------

TEST(LinAlgIndex, ElementNumbersAreRoundedAndChecked) {
    struct Case {
        Real x;
        int expected;  // 0: illegal
    };
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    // The expected values follow rounding half to even, then the range 1..3: 1.5 and 2.5 both give
    // 2, while 0.5 rounds to 0 and 3.5 to 4, both outside. NaN and 2^31, which does not fit in an
    // int, are refused as well.
    const std::vector<Case> cases = {
        {1, 1},     {1.4L, 1}, {1.5L, 2}, {2.5L, 2}, {3.49L, 3}, {3.5L, 0},          {0.5L, 0},
        {0.49L, 0}, {0, 0},    {-1, 0},   {4, 0},    {nan, 0},   {2147483648.0L, 0},
    };
    for (const Case& c : cases) {
        if (c.expected == 0) {
            EXPECT_THROW(ElementIndex(c.x, 3), Arg_Error) << static_cast<double>(c.x);
        } else {
            EXPECT_EQ(ElementIndex(c.x, 3), c.expected) << static_cast<double>(c.x);
        }
    }
    // The top of the int range is itself a legal element number when the size allows it.
    EXPECT_EQ(ElementIndex(2147483647.0L, 2147483647), 2147483647);
}

TEST(LinAlgObjectsTest, SixObjectsOfOneSize) {
    // A new set starts at size 3 with every object zero. The element accessors pass their real
    // element numbers through the same rounding, so 3.2 and 2.6 both pick element 3, and 0.2 and
    // 3.5 are refused.
    LinAlgObjects objects;
    EXPECT_EQ(objects.Size(), 3);
    EXPECT_EQ(objects.GetMatrix(LinAlgObjects::kB), Matrix(3));
    EXPECT_EQ(objects.GetVector(LinAlgObjects::kW), Vector(3));

    objects.GetMatrix(LinAlgObjects::kC)(2, 3) = 7;
    objects.GetVector(LinAlgObjects::kV)(3) = -4;
    EXPECT_EQ(objects.MatrixElement(LinAlgObjects::kC, 2, 3.2L), 7);
    EXPECT_EQ(objects.VectorElement(LinAlgObjects::kV, 2.6L), -4);
    EXPECT_THROW(objects.MatrixElement(LinAlgObjects::kA, 4, 1), Arg_Error);
    EXPECT_THROW(objects.MatrixElement(LinAlgObjects::kA, 1, 0.2L), Arg_Error);
    EXPECT_THROW(objects.VectorElement(LinAlgObjects::kU, 3.5L), Arg_Error);

    // SetSize resizes and zeroes the objects, so the 7 and -4 written above are gone. Sizes 1 and
    // 17 are refused and leave the size at 5, and Reset returns it to 3.
    objects.SetSize(5);
    EXPECT_EQ(objects.GetMatrix(LinAlgObjects::kC), Matrix(5));
    EXPECT_EQ(objects.GetVector(LinAlgObjects::kV), Vector(5));
    EXPECT_EQ(objects.VectorElement(LinAlgObjects::kV, 5), 0);
    EXPECT_THROW(objects.SetSize(1), Arg_Error);
    EXPECT_THROW(objects.SetSize(17), Arg_Error);
    EXPECT_EQ(objects.Size(), 5);
    objects.Reset();
    EXPECT_EQ(objects.Size(), 3);
}

}  // namespace
}  // namespace qc
