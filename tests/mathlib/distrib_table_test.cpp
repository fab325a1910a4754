// Every function against the reference tables computed independently at 50
// digits. Forward forms must agree to 1e-15 relative; probabilities may
// instead be within 1e-17 absolute. Inverse forms must agree to 1e-13
// relative, widened only by what a probability error of 1e-18 moves the
// solution (1e-18 / slope) in the tails where the forward form is that flat.
// The allowances follow from the algorithms, not from slack:
// - every probability carries exp(-ln Γ(shape)) and so the ~1e-17 relative
//   accuracy of the stored gamma series, and the series of the incomplete
//   gamma function stops on an absolute term size; q = 1 - p keeps that
//   absolute error;
// - for large parameters, densities and front factors are exponentials of sums
//   of ln Γ values of size about p·ln p, each rounded to 1e-19 relative, so
//   the relative tolerance grows by 1e-18 per unit of the parameters' sum;
// - lgm near its zeros at 1 and 2 has the gamma series' absolute error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>

#include "numeric/D_Error.h"
#include "reference_table.h"

namespace qc {
namespace {

using testing::FunctionsByName;
using testing::IsInverse;
using testing::ReadReferenceTable;
using testing::ReferenceRow;

constexpr Real kForwardRelative = 1e-15L;
constexpr Real kRelativePerParameter = 1e-18L;
constexpr Real kForwardAbsolute = 1e-17L;
constexpr Real kInverseRelative = 1e-13L;
constexpr Real kInverseProbability = 1e-18L;
// Probabilities below this are "tiny" in the error summary.
constexpr Real kTiny = 1e-3L;

bool IsProbability(const std::string& name) {
    return name[0] == 'p' || name[0] == 'q' || name[0] == 'a';
}

// Counts (binomial, Poisson) are solved as s = k + 1; the tolerance follows s.
bool IsCount(const std::string& name) {
    return name.ends_with("bin") || name.ends_with("poi");
}

// Sum of the magnitudes of the distribution's parameters (all arguments of
// bet and com).
Real ParameterSum(const ReferenceRow& row) {
    const bool special = row.name == "com" || row.name == "bet";
    Real sum = 0;
    for (std::size_t i = special ? 0 : 1; i < row.args.size(); ++i)
        sum += std::fabs(row.args[i]);
    return sum;
}

// The largest errors met, for QC_SHOW_ERRORS: relative where the relative
// tolerance decides; for forward probabilities also the absolute error of
// tiny ones, for inverses also the relative error in the flat tails.
struct Worst {
    Real relative = 0;
    std::string relativeRow;
    Real overall = 0;
    std::string overallRow;

    void Relative(Real e, const std::string& row) {
        if (e >= relative) relative = e, relativeRow = row;
    }
    void Overall(Real e, const std::string& row) {
        if (e >= overall) overall = e, overallRow = row;
    }
};

class ReferenceTable : public ::testing::TestWithParam<const char*> {};

TEST_P(ReferenceTable, AgreesWithinTolerance) {
    std::map<std::string, Worst> worst;
    for (const ReferenceRow& row : ReadReferenceTable(GetParam())) {
        Real got = 0;
        try {
            got = FunctionsByName().at(row.name)(row.args);
        } catch (const Error& e) {
            ADD_FAILURE() << row.text << ": " << e.what();
            continue;
        }
        const Real error = std::fabs(got - row.expected);
        Worst& w = worst[row.name];
        if (IsInverse(row.name)) {
            const Real scale = std::fabs(IsCount(row.name) ? row.expected + 1 : row.expected);
            const Real relative = error / scale;
            const Real widening = kInverseProbability / row.slope;
            EXPECT_LE(error, kInverseRelative * scale + widening)
                << row.text << "\n  got " << static_cast<double>(got) << " relative error "
                << static_cast<double>(relative);
            // Worst relative error where the slope does not widen the tolerance,
            // and worst overall.
            if (widening <= kInverseRelative * scale) w.Relative(relative, row.text);
            w.Overall(relative, row.text);
            continue;
        }
        const Real scale = std::fabs(row.expected);
        const Real relative = error / scale;
        const Real relativeTolerance = kForwardRelative + kRelativePerParameter * ParameterSum(row);
        const bool probability = IsProbability(row.name);
        const Real absoluteTolerance = probability || row.name == "lgm" ? kForwardAbsolute : 0;
        EXPECT_TRUE(error <= relativeTolerance * scale || error <= absoluteTolerance)
            << row.text << "\n  got " << static_cast<double>(got) << " relative error "
            << static_cast<double>(relative);
        if (relativeTolerance * scale >= absoluteTolerance) w.Relative(relative, row.text);
        if (probability && scale < kTiny) w.Overall(error, row.text);
    }
    // QC_SHOW_ERRORS=1 prints the worst relative error of every function.
    if (std::getenv("QC_SHOW_ERRORS") != nullptr) {
        for (const auto& [name, w] : worst) {
            std::cout << name << " relative " << static_cast<double>(w.relative) << "  ["
                      << w.relativeRow << "]\n";
            if (!w.overallRow.empty()) {
                std::cout << name << (IsInverse(name) ? " tails    " : " absolute ")
                          << static_cast<double>(w.overall) << "  [" << w.overallRow << "]\n";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, ReferenceTable,
                         ::testing::Values("special.txt", "distrib_gau.txt", "distrib_stu.txt",
                                           "distrib_chi.txt", "distrib_sne.txt", "distrib_bin.txt",
                                           "distrib_poi.txt", "distrib_gam.txt", "distrib_bet.txt"),
                         [](const auto& info) {
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
}  // namespace qc
