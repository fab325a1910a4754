// The variable store as the statistics write it: what the link stores is what
// expression lines read, and a value that is not a number never stays
// defined.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/d_stat.h"
#include "engine/Qc_Expr.h"
#include "numeric/D_Error.h"
#include "ui/Qc_Workspace.h"

namespace qc::test {
namespace {

// The value of a line, or its error message.
std::string Evaluate(Workspace& work, const std::string& text) {
    Expression line;
    line.LoadText(text, static_cast<int>(text.size()));
    try {
        return std::to_string(static_cast<double>(line.EvaluateLine(0, work.calc.Env())));
    } catch (const Error& e) {
        return e.what();
    }
}

TEST(StatLink, StoresDefinesAndKillsInTheStore) {
    Workspace work;
    StatVariables& link = work.statVars;
    EXPECT_FALSE(link.Get(kVarMX).has_value());

    link.Set(kVarMX, 2.5L);
    EXPECT_TRUE(work.vars.IsDefined(kVarMX));
    EXPECT_EQ(link.Get(kVarMX), 2.5L);

    link.Kill(kVarMX);
    EXPECT_FALSE(work.vars.IsDefined(kVarMX));
    EXPECT_FALSE(link.Get(kVarMX).has_value());

    for (const Real bad :
         {std::numeric_limits<Real>::quiet_NaN(), std::numeric_limits<Real>::infinity()}) {
        link.Set(kVarA0, 1);
        link.Set(kVarA0, bad);
        EXPECT_FALSE(work.vars.IsDefined(kVarA0));
        EXPECT_FALSE(link.Get(kVarA0).has_value());
        // Evaluations read the store directly: they must not meet the old 1.
        EXPECT_FALSE(std::isfinite(work.vars.Get(kVarA0)));
    }
}

TEST(StatLink, ParametersReachExpressions) {
    Workspace work;
    work.data.SetMode(BufMode::XY, true);
    work.data.Append(1, 2);
    work.data.Append(3, 6);
    SampleParameters(work.data, work.statVars);
    EXPECT_EQ(Evaluate(work, "mx+10my"), "42.000000");
    EXPECT_EQ(Evaluate(work, "cv"), "4.000000");
    EXPECT_EQ(Evaluate(work, "vy"), "8.000000");

    // One point: the parameters before the failing variance stay, the rest
    // are undefined again.
    work.data.Clear();
    work.data.Append(5, 7);
    EXPECT_THROW(SampleParameters(work.data, work.statVars), Error);
    EXPECT_EQ(Evaluate(work, "nn+x1+x2"), "11.000000");
    EXPECT_EQ(Evaluate(work, "vx"), "Variable vx not set");
    EXPECT_EQ(Evaluate(work, "cv"), "Variable cv not set");
}

}  // namespace
}  // namespace qc::test
