/*
 * Checks the library's random variates against ShadowGenerator, an independent copy of its uniform
 * recurrence started from RandomState(). This lets each test predict exact values and the exact
 * number of uniform draws a call consumes. The fixture resets and reseeds before each test and
 * resets after it, so every prediction starts from a known state. Normal draws keep a spare value
 * between calls, so the order of Rgau calls matters. The last test checks sample moments over many
 * draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "mathlib/D_Random.h"
#include "mathlib/D_Special.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

// Modulus 2^31 - 1. States stay in 1..kM-1, and a state of 0 would map to 0 forever, which is why
// seeds that reduce to a multiple of kM are refused below.
constexpr std::uint64_t kM = 2147483647;

// An independent copy of the uniform generator, to predict exact sequences.
class ShadowGenerator {
  public:
    explicit ShadowGenerator(std::uint32_t state) : state_(state) {}
    Real Next() {
        // The 64-bit product is needed because 16807 times a state near kM is about 3.6e13, while
        // the remainder is below kM and fits back into 32 bits. From state 1 the next two states
        // are 16807 and 16807^2 = 282475249.
        state_ = static_cast<std::uint32_t>((16807 * static_cast<std::uint64_t>(state_)) % kM);
        return static_cast<Real>(state_) / static_cast<Real>(kM);
    }
    std::uint32_t State() const { return state_; }

  private:
    std::uint32_t state_;
};

// How many uniform draws lead from state `before` to state `after`.
int DrawsBetween(std::uint32_t before, std::uint32_t after) {
    ShadowGenerator shadow(before);
    // Returns 0 when the states already match, and -1 when `after` is not reached within 100000
    // draws, so a wrong count fails instead of looping forever.
    for (int draws = 0; draws < 100000; ++draws) {
        if (shadow.State() == after) return draws;
        shadow.Next();
    }
    return -1;
}

class RandomTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Resetting first drops any pending spare normal value; reseeding then fixes the starting
        // state for the shadow predictions.
        ResetRandomGenerators();
        Reseed(20240611);
    }
    void TearDown() override { ResetRandomGenerators(); }

    // Draws consumed by one call of f.
    static int DrawsOf(const std::function<void()>& f) {
        // Works because RandomState() exposes the state: DrawsBetween replays from the old state
        // until it meets the new one, and a call that draws nothing gives 0.
        const std::uint32_t before = RandomState();
        f();
        return DrawsBetween(before, RandomState());
    }
};

TEST_F(RandomTest, StartsFromTheFixedState) {
    ResetRandomGenerators();
    EXPECT_EQ(RandomState(), 1298739012u);
    ShadowGenerator shadow(1298739012u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(UniformDraw(), shadow.Next());
}

TEST_F(RandomTest, SequenceAfterReseedingWithOne) {
    Reseed(1);
    EXPECT_EQ(UniformDraw(), Real{16807} / Real{2147483647});
    EXPECT_EQ(UniformDraw(), Real{282475249} / Real{2147483647});
}

TEST_F(RandomTest, ReseedReducesTheSeedAsUnsigned32Bits) {
    struct Case {
        std::int64_t seed;
        std::uint32_t state;
    };
    // Seeds are reduced modulo 2^32 and then modulo kM. For example, -1 becomes 4294967295 = 2*kM
    // + 1, so state 1; 2147483648 = kM + 1 also gives 1; 2147483646 is below kM and stays as it
    // is.
    for (const Case c : {Case{-1, 1}, Case{5, 5}, Case{2147483648LL, 1}, Case{4294967295LL, 1},
                         Case{2147483646, 2147483646}}) {
        Reseed(c.seed);
        EXPECT_EQ(RandomState(), c.state) << c.seed;
    }
}

TEST_F(RandomTest, MultiplesOfTheModulusAreRefusedAndKeepTheState) {
    // 0, kM and 2*kM = 4294967294 all reduce to 0, and the refusal must come before the state
    // changes, so 777 survives.
    for (const std::int64_t seed : {0LL, 2147483647LL, 4294967294LL}) {
        Reseed(777);
        try {
            Reseed(seed);
            ADD_FAILURE() << seed << " accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "This is not a legal value");
        }
        EXPECT_EQ(RandomState(), 777u);
    }
}

TEST_F(RandomTest, RanScalesTheUniformDraw) {
    EXPECT_EQ(Ran(0), 0);
    ShadowGenerator shadow(RandomState());
    EXPECT_EQ(Ran(-2), -2 * shadow.Next());
    for (int i = 0; i < 1000; ++i) {
        const Real x = Ran(-2);
        EXPECT_LT(x, 0);
        EXPECT_GT(x, -2);
    }
}

TEST_F(RandomTest, NormalPairComesFromThePolarMethod) {
    // Predict the pair with the shadow generator: z = e2*f now, e1*f next.
    ShadowGenerator shadow(RandomState());
    Real e1 = 0;
    Real e2 = 0;
    Real r = 0;
    // Rejected pairs outside the unit disc still consume two draws each, so the shadow replays the
    // whole loop. f = sqrt(-2 ln r / r) scales both coordinates into normal values.
    do {
        e1 = 2 * shadow.Next() - 1;
        e2 = 2 * shadow.Next() - 1;
        r = e1 * e1 + e2 * e2;
    } while (r >= 1);
    const Real f = std::sqrt(-2 * std::log(r) / r);

    // The first call returns the e2 value and keeps e1*f as the spare; by then the state already
    // reflects every draw of the accepted pair.
    EXPECT_EQ(Rgau(10, 2), 10 + 2 * (e2 * f));
    EXPECT_EQ(RandomState(), shadow.State());
    // The spare does not depend on the mean and deviation of either call.
    EXPECT_EQ(Rgau(-1, 3), -1 + 3 * (e1 * f));
    EXPECT_EQ(RandomState(), shadow.State());
}

TEST_F(RandomTest, NormalDrawsAlternateBetweenDrawingAndTheSpare) {
    // Draws come in pairs, so the first call uses an even count of at least 2, the second only
    // returns the spare, and the third draws afresh.
    const int first = DrawsOf([] { Rgau(0, 1); });
    EXPECT_GE(first, 2);
    EXPECT_EQ(first % 2, 0);
    EXPECT_EQ(DrawsOf([] { Rgau(0, 1); }), 0);
    EXPECT_GE(DrawsOf([] { Rgau(0, 1); }), 2);
}

TEST_F(RandomTest, ReseedKeepsTheSpareAndResetClearsIt) {
    Rgau(0, 1);
    Reseed(99);
    // Reseeding keeps the pending spare, so this call draws nothing; after a reset the spare is
    // gone and the next call draws again.
    EXPECT_EQ(DrawsOf([] { Rgau(0, 1); }), 0);

    Rgau(0, 1);
    ResetRandomGenerators();
    EXPECT_GE(DrawsOf([] { Rgau(0, 1); }), 2);
}

TEST_F(RandomTest, PoissonBelowTwelveUsesTheProductMethod) {
    EXPECT_EQ(Rpoi(0), 0);
    EXPECT_EQ(Rpoi(-3), 0);
    for (const Real m : {0.5L, 3.0L, 11.9L}) {
        for (int i = 0; i < 50; ++i) {
            ShadowGenerator shadow(RandomState());
            Real expected = 0;
            // Uniforms are multiplied until the product drops to e^-m or below, and the number of
            // factors before that is the result, so expected + 1 draws are consumed. For m = 0.5
            // the threshold is about 0.607, so a first draw of 0.3 gives 0.
            for (Real t = shadow.Next(); t > std::exp(-m); t *= shadow.Next())
                ++expected;
            EXPECT_EQ(Rpoi(m), expected) << m;
            EXPECT_EQ(RandomState(), shadow.State());
        }
    }
}

TEST_F(RandomTest, PoissonFromTwelveUsesLorentzianRejection) {
    const Real pi = 3.1415926535897932385L;
    for (const Real m : {12.0L, 250.5L}) {
        const Real g = m * std::log(m) - Lgm(m + 1);
        for (int i = 0; i < 50; ++i) {
            ShadowGenerator shadow(RandomState());
            Real expected = 0;
            for (;;) {
                Real y = 0;
                Real e = 0;
                do {
                    y = std::tan(pi * shadow.Next());
                    e = std::sqrt(2 * m) * y + m;
                } while (e < 0);
                e = std::trunc(e);
                // The candidate is accepted when a second uniform is at most this ratio. g makes
                // its exponent 0 at e = m. Each rejected round costs at least two draws, and
                // negative candidates cost one each.
                const Real bound = 0.9L * (1 + y * y) * std::exp(e * std::log(m) - Lgm(e + 1) - g);
                if (shadow.Next() <= bound) {
                    expected = e;
                    break;
                }
            }
            EXPECT_EQ(Rpoi(m), expected) << m;
            EXPECT_EQ(RandomState(), shadow.State()) << m;
        }
    }
}

TEST_F(RandomTest, GammaOfSmallIntegralShapeIsAProduct) {
    ShadowGenerator shadow(RandomState());
    // For integral shape 3 the result is minus the log of a product of three uniforms, using
    // exactly three draws.
    const Real product = shadow.Next() * shadow.Next() * shadow.Next();
    EXPECT_EQ(Rgam(3), -std::log(product));
    EXPECT_EQ(RandomState(), shadow.State());
}

TEST_F(RandomTest, GammaOfNearlyIntegralShapeSkipsTheFraction) {
    // A fraction of 1e-10 is skipped: two draws, none spent on a fractional part.
    EXPECT_EQ(DrawsOf([] { Rgam(2.0000000001L); }), 2);
}

TEST_F(RandomTest, GammaOfFractionalShapeUsesJohnkOnly) {
    ShadowGenerator shadow(RandomState());
    // Shape 0.5 has no integral part. One draw gives the factor -l, then pairs a = u^2 and b = u^2
    // are redrawn until a + b <= 1.
    const Real l = std::log(shadow.Next());
    Real a = 0;
    Real b = 0;
    do {
        a = std::pow(shadow.Next(), 1 / 0.5L);
        b = std::pow(shadow.Next(), 1 / 0.5L);
    } while (a + b > 1);
    EXPECT_EQ(Rgam(0.5L), -l * a / (a + b));
    EXPECT_EQ(RandomState(), shadow.State());
}

TEST_F(RandomTest, GammaOfShapeZeroOrBelowIsZero) {
    for (const Real m : {0.0L, 1e-10L, -0.5L, -3.0L, -7.5L}) {
        const Real x = Rgam(m);
        EXPECT_EQ(x, 0) << m;
        EXPECT_FALSE(std::signbit(x)) << m;
    }
}

TEST_F(RandomTest, NonFiniteParametersAreIllegal) {
    const Real inf = std::numeric_limits<Real>::infinity();
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    for (const Real m : {inf, -inf, nan}) {
        EXPECT_THROW(Rpoi(m), Arg_Error);
        EXPECT_THROW(Rgam(m), Arg_Error);
    }
}

TEST_F(RandomTest, HugeParametersEndWithoutHanging) {
    for (const Real m : {1e20L, 1e300L, 1e4000L}) {
        EXPECT_GE(Rpoi(m), 0);
        EXPECT_GE(Rgam(m), 0);
    }
}

// Sample mean and variance against the distribution's, with bounds of many
// standard errors: the sequence is deterministic, the bounds only guard
// against a wrong distribution.
struct Moments {
    const char* name;
    std::function<Real()> draw;
    Real mean;
    Real variance;
};

TEST_F(RandomTest, VariatesHaveTheirDistributionsMoments) {
    const std::vector<Moments> cases = {
        {"Ran(1)", [] { return Ran(1); }, 0.5L, 1.0L / 12},
        {"Rgau(3,2)", [] { return Rgau(3, 2); }, 3, 4},
        {"Rpoi(0.7)", [] { return Rpoi(0.7L); }, 0.7L, 0.7L},
        {"Rpoi(4.5)", [] { return Rpoi(4.5L); }, 4.5L, 4.5L},
        {"Rpoi(12)", [] { return Rpoi(12); }, 12, 12},
        {"Rpoi(30)", [] { return Rpoi(30); }, 30, 30},
        {"Rpoi(5000)", [] { return Rpoi(5000); }, 5000, 5000},
        {"Rgam(0.3)", [] { return Rgam(0.3L); }, 0.3L, 0.3L},
        {"Rgam(1)", [] { return Rgam(1); }, 1, 1},
        {"Rgam(6)", [] { return Rgam(6); }, 6, 6},
        {"Rgam(7)", [] { return Rgam(7); }, 7, 7},
        {"Rgam(8.6)", [] { return Rgam(8.6L); }, 8.6L, 8.6L},
        {"Rgam(400)", [] { return Rgam(400); }, 400, 400},
    };
    // With 40000 draws, the mean bound for Ran(1) is 6 * sqrt((1/12) / 40000), about 0.0087. The
    // variance must come within 10 percent.
    constexpr int kDraws = 40000;
    for (const Moments& c : cases) {
        Real sum = 0;
        Real sumSquares = 0;
        for (int i = 0; i < kDraws; ++i) {
            const Real x = c.draw();
            sum += x;
            sumSquares += (x - c.mean) * (x - c.mean);
        }
        const Real mean = sum / kDraws;
        // sumSquares is taken about the true mean; subtracting (mean - c.mean)^2 turns it into the
        // variance about the sample mean.
        const Real variance = sumSquares / kDraws - (mean - c.mean) * (mean - c.mean);
        EXPECT_NEAR(mean, c.mean, 6 * std::sqrt(c.variance / kDraws)) << c.name;
        EXPECT_NEAR(variance / c.variance, 1, 0.1) << c.name;
    }
}

}  // namespace
}  // namespace qc
