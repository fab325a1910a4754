// Every function against the reference tables computed independently at 50
// digits. Forward forms must agree to 1e-15 relative, probabilities also to
// 1e-18 absolute (their resolution next to 1). Inverse forms must agree to
// 1e-13 relative, widened only by what a probability error of 1e-18 moves the
// solution (1e-18 / slope) in the tails where the forward form is that flat.
// Two limits of the algorithms are allowed for openly:
// - parameters of 1000 and more: densities and front factors are exponentials
//   of sums of ln Γ values of size up to 1e5, whose rounding alone is 1e-15
//   to 1e-14 relative;
// - lgm near its zeros at 1 and 2 carries the gamma series' absolute error of
//   a few 1e-18.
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
constexpr Real kProbabilityAbsolute = 1e-18L;
constexpr Real kInverseRelative = 1e-13L;
constexpr Real kLargeParameterRelative = 1e-14L;
constexpr Real kLargeParameter = 1000;
constexpr Real kLgmAbsolute = 1e-17L;

bool IsProbability(const std::string& name) {
    return name[0] == 'p' || name[0] == 'q' || name[0] == 'a';
}

// Counts (binomial, Poisson) are solved as s = k + 1; the tolerance follows s.
bool IsCount(const std::string& name) {
    return name.ends_with("bin") || name.ends_with("poi");
}

bool HasLargeParameter(const ReferenceRow& row) {
    const bool special = row.name == "com" || row.name == "bet";
    for (std::size_t i = special ? 0 : 1; i < row.args.size(); ++i) {
        if (std::fabs(row.args[i]) >= kLargeParameter) return true;
    }
    return false;
}

// The largest errors met, for QC_SHOW_ERRORS: relative where the relative
// tolerance decides; for forward probabilities also the absolute error, for
// inverses also the relative error in the flat tails.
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
            const Real widening = kProbabilityAbsolute / row.slope;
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
        const Real relativeTolerance =
            HasLargeParameter(row) ? kLargeParameterRelative : kForwardRelative;
        Real absoluteTolerance = 0;
        if (IsProbability(row.name)) absoluteTolerance = kProbabilityAbsolute;
        if (row.name == "lgm") absoluteTolerance = kLgmAbsolute;
        EXPECT_TRUE(error <= relativeTolerance * scale || error <= absoluteTolerance)
            << row.text << "\n  got " << static_cast<double>(got) << " relative error "
            << static_cast<double>(relative);
        if (relativeTolerance * scale >= absoluteTolerance) w.Relative(relative, row.text);
        if (absoluteTolerance > 0) w.Overall(error, row.text);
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
