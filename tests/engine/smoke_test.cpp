/*
 * Evaluates one typed line through a fresh calculator state and checks its value and canonical
 * text.
 */
#include <gtest/gtest.h>

#include "engine/qc_vars.h"
namespace qc {
TEST(Smoke, Basic) {
    CTVars vars;
    CalcState calc(vars);
    Expression& e = calc.CurrentLine();
    e.LoadText("2+3*4", 0);
    EXPECT_EQ(e.EvaluateLine(0, calc.Env()), 14);
    EXPECT_EQ(e.Text(),
              "2+3\xD7"
              "4");
}
}  // namespace qc
