// The library functions reached from expression lines: every name computes
// its own function with the arguments in the written order, domain errors
// name the function, and the random draws follow the generator's state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Qc_builtin.h"
#include "engine/Qc_library.h"
#include "engine_fixture.h"
#include "mathlib/D_Random.h"

namespace qc::test {
namespace {

const Real kE = 0xA.DF85458A2BB4A9Bp-2L;
const Real kPi = 0xC.90FDAA22168C235p-2L;

class Library : public EngineTest {
  protected:
    Library() {
        RegisterLibraryFunctions();
        ResetRandomGenerators();
    }
    // The other engine tests expect the external codes empty.
    ~Library() override {
        for (int code = 0; code < kTokenCount; ++code) {
            if (!IsExternalCode(code)) continue;
            switch (code == tk::kFactorial ? 1 : ArgClass(code)) {
                case 1:
                    RegisterFunction(code, Function1{});
                    break;
                case 2:
                    RegisterFunction(code, Function2{});
                    break;
                default:
                    RegisterFunction(code, Function3{});
                    break;
            }
        }
        ResetRandomGenerators();
    }

    Real Value(const std::string& text) {
        const Outcome out = Run(text);
        EXPECT_TRUE(out.ok) << text << ": " << out;
        return out.value;
    }
};

struct ValueCase {
    const char* text;
    Real expected;
};

void ExpectClose(Real actual, Real expected, const char* text, Real tolerance) {
    EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected),
                static_cast<double>(tolerance * std::fmax(1, std::fabs(expected))))
        << text;
}

TEST_F(Library, SpecialFunctionsAndFactorial) {
    const ValueCase cases[] = {
        {"5!", 120},
        {"0!", 1},
        {"gam 5", 24},
        {"gam 0.5", std::sqrt(kPi)},
        {"lgm 10", std::log(362880.0L)},
        {"bet(2,3)", 1.0L / 12},
        {"com(5,2)", 10},
        {"com(10,3)", 120},
        {"3!+com(4,1)", 10},
    };
    for (const auto& c : cases)
        ExpectClose(Value(c.text), c.expected, c.text, 1e-17L);
}

// One known value per name; parameters are chosen so that swapping any two
// arguments gives another value or an error.
TEST_F(Library, EveryDistributionTakesItsArgumentsInOrder) {
    const Real phi1 = 0.84134474606854293L;  // normal probability below one deviation
    const ValueCase cases[] = {
        {"fgau(3,3,2)", 1 / (2 * std::sqrt(2 * kPi))},
        {"pgau(5,3,2)", phi1},
        {"qgau(5,3,2)", 1 - phi1},
        {"agau(5,3,2)", 2 * phi1 - 1},
        {"ipgau(0.84134474606854293,3,2)", 5},
        {"iqgau(0.15865525393145707,3,2)", 5},
        {"iagau(0.68268949213708586,3,2)", 5},
        {"fstu(0,1)", 1 / kPi},
        {"pstu(1,1)", 0.75L},
        {"qstu(1,1)", 0.25L},
        {"astu(1,1)", 0.5L},
        {"ipstu(0.75,1)", 1},
        {"iqstu(0.25,1)", 1},
        {"iastu(0.5,1)", 1},
        {"fchi(2,2)", 0.5L / kE},
        {"pchi(2,2)", 1 - 1 / kE},
        {"qchi(2,2)", 1 / kE},
        {"ipchi(1-1/\xE9,2)", 2},
        {"iqchi(1/\xE9,2)", 2},
        {"fsne(2,2,4)", 0.125L},
        {"psne(2,2,4)", 0.75L},
        {"qsne(2,2,4)", 0.25L},
        {"ipsne(0.75,2,4)", 2},
        {"iqsne(0.25,2,4)", 2},
        {"fbin(0,2,0.25)", 0.5625L},
        {"pbin(1,2,0.25)", 0.9375L},
        {"qbin(1,2,0.25)", 0.0625L},
        {"ipbin(pbin(1,2,0.25),2,0.25)", 1},
        {"iqbin(qbin(1,2,0.25),2,0.25)", 1},
        {"fpoi(0,2)", 1 / (kE * kE)},
        {"ppoi(1,2)", 3 / (kE * kE)},
        {"qpoi(1,2)", 1 - 3 / (kE * kE)},
        {"ippoi(ppoi(1,2),2)", 1},
        {"iqpoi(qpoi(1,2),2)", 1},
        {"fgam(1,2)", 1 / kE},
        {"pgam(1,2)", 1 - 2 / kE},
        {"qgam(1,2)", 2 / kE},
        {"ipgam(1-2/\xE9,2)", 1},
        {"iqgam(2/\xE9,2)", 1},
        {"fbet(0.5,1,2)", 1},
        {"pbet(0.5,1,2)", 0.75L},
        {"qbet(0.5,1,2)", 0.25L},
        {"ipbet(0.75,1,2)", 0.5L},
        {"iqbet(0.25,1,2)", 0.5L},
    };
    for (const auto& c : cases)
        ExpectClose(Value(c.text), c.expected, c.text, 1e-14L);
    for (int code = tk::kFbet; code <= tk::kIastu; ++code)
        EXPECT_TRUE(IsRegistered(code)) << DisplayName(code);
}

TEST_F(Library, DomainErrorsNameTheFunction) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"gam(-1)", "Illegal argument in \"gam\""},
        {"gam 0", "Illegal argument in \"gam\""},
        {"(-2)!", "Illegal argument in \"!\""},
        {"lgm 0", "Illegal argument in \"lgm\""},
        {"2+bet(0,1)", "Illegal argument in \"bet\""},
        {"pgau(0,0,-1)", "Illegal argument in \"pgau\""},
        {"ipgau(1.5,0,1)", "Illegal argument in \"ipgau\""},
        {"fchi(1,0)", "Illegal argument in \"fchi\""},
        {"gam 2000", "Illegal argument in \"gam\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.text).error, c.message) << c.text;
}

TEST_F(Library, RandomDrawsFollowTheGenerator) {
    Reseed(1);
    EXPECT_EQ(Value("ran 2147483647"), 16807);
    EXPECT_EQ(Value("ran 2147483647"), 282475249);
    EXPECT_EQ(Value("ran 0"), 0);

    // rgau takes the mean first: with a zero deviation the draw is the mean.
    EXPECT_EQ(Value("rgau(10,0)"), 10);
    EXPECT_EQ(Value("rpoi 0"), 0);

    // The same seed gives the same draws as the library's own functions
    // (the reset drops the spare normal value that rgau left).
    ResetRandomGenerators();
    Reseed(12345);
    const Real lineDraws[] = {Value("rgau(1,2)"), Value("rpoi 20"), Value("rgam 2.5")};
    ResetRandomGenerators();
    Reseed(12345);
    const Real direct[] = {Rgau(1, 2), Rpoi(20), Rgam(2.5L)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lineDraws[i], direct[i]) << i;
}

}  // namespace
}  // namespace qc::test
