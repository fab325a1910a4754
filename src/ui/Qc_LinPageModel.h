// The commands of the calculator's linear algebra page without the widgets:
// the size caption and menu, and Evaluate, which computes every element of
// a matrix or vector of the linear algebra tool from the expression line
// read as f(t1, t2).
#pragma once

#include <string>
#include <vector>

#include "engine/Qc_Expr.h"
#include "mathlib/D_LinAlg.h"
#include "numeric/D_Error.h"

namespace qc {

// Operation tags of the linear algebra page's buttons.
inline constexpr int kTagLinSize = 17;
inline constexpr int kTagLinEdit = 18;
inline constexpr int kTagLinOperations = 19;
inline constexpr int kTagLinEvaluate = 20;

inline constexpr const char* kSomeValuesMessage = "Some values could not be computed";

// "Size: " and the size.
std::string LinSizeCaption(int size);
// The sizes the size menu offers: 2 .. 16.
std::vector<int> LinSizes();
// The items of pLinEval: "a", "b", "c", "u", "v", "w" for objects 1..6.
std::vector<std::string> LinEvalMenu();

// Evaluate: element (i, j) of a matrix is f(i, j); element i of a vector is
// f(i, 1), the vector taken as a column. The line must not use t, t3 or t4
// (the function slot's messages). The elements are computed into a copy,
// so the line may read the object it replaces; an element that fails is
// left undefined and, once all are done, "Some values could not be
// computed" is raised. poll runs before every element; an interruption
// leaves the object unchanged.
void EvaluateLinObject(LinAlgObjects& objects, int object, Expression& line, const EvalEnv& env,
                       const Poll& poll = {});

}  // namespace qc
