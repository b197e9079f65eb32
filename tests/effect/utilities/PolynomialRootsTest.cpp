/*
 * Checks the quadratic, cubic and quartic solvers and the split of a polynomial into second-order
 * sections. Literal cases pin down root order, complex flags and gain placement; further tests
 * multiply the roots or sections back together and compare coefficients, which does not depend on
 * their order. The solvers take a monic polynomial's coefficients from the highest power down
 * without the leading 1, while the helpers here and polynomialToSections use lowest power first,
 * so the round-trip tests reverse the lists.
 */
#include "PolynomialRoots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const double kRounding = 1e-9;

// Monic polynomial, lowest power first, from root pairs as a solver reports them.
std::vector<double> multiplyOut(const double* roots, int pairs, int32_t complexBits, bool oddRoot)
{
    // The product starts as the constant 1 and is multiplied by one factor per root pair.
    std::vector<double> poly{1.0};
    // Multiplies by c0 + c1·x + c2·x². The result gets two more entries than the input, enough for
    // a quadratic factor.
    auto times = [&poly](double c0, double c1, double c2) {
        std::vector<double> next(poly.size() + 2, 0.0);
        for (size_t k = 0; k < poly.size(); ++k) {
            next[k] += c0 * poly[k];
            next[k + 1] += c1 * poly[k];
            next[k + 2] += c2 * poly[k];
        }
        // A linear factor has c2 = 0 and leaves an unused top entry. Dropping it keeps the length
        // at degree + 1, which expectCoefficients compares: a quadratic times a linear factor goes
        // from 3 entries to 5, then back to 4.
        while (next.size() > 1 && next.back() == 0.0)
            next.pop_back();
        poly = next;
    };
    for (int i = 0; i < pairs; ++i) {
        const double p = roots[2 * i];
        const double q = roots[2 * i + 1];
        // Bit i says how pair i is read. Set, it is p ± qi, giving x² − 2p·x + p² + q²; clear, it
        // is two real roots. The pair (−1, 2) therefore means x² + 2x + 5 with the bit set and x²
        // − x − 2 without it.
        if ((complexBits >> i) & 1)
            times(p * p + q * q, -2.0 * p, 1.0);
        else
            times(p * q, -(p + q), 1.0);
    }
    // The unpaired real root follows the pairs, for a cubic in entry 2.
    if (oddRoot)
        times(-roots[2 * pairs], 1.0, 0.0);
    return poly;
}

void expectCoefficients(const std::vector<double>& expected, const std::vector<double>& actual, double tolerance)
{
    // A fatal assertion returns from this helper, so the loop below never indexes past the shorter
    // list.
    ASSERT_EQ(expected.size(), actual.size());
    // The tolerance grows with the coefficient: at 1e-9 an expected 0 may be off by 1e-9, an
    // expected 1000 by about 1e-6.
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(expected[k], actual[k], tolerance * (1.0 + std::fabs(expected[k]))) << "coefficient " << k;
}

// Describes x² + p·x + q. With result 0 the two roots are real; with 1, root0 is the real part and
// root1 the positive imaginary part, so {2, 5} stands for −1 ± 2i.
struct QuadraticCase {
    double p, q;
    int32_t result;
    double root0, root1;
};

TEST(SolveQuadratic, GivesRealRootsSmallerFirstOrTheComplexPair)
{
    // clang-format off
    const QuadraticCase cases[] = {
        {-3, 2, 0, 1, 2},
        {2, 5, 1, -1, 2},
        {0, 0, 0, -0.0, 0},
        {-2, 1, 0, 1, 1},
        {0, 4, 1, 0, 2},
    };
    // clang-format on
    for (const QuadraticCase& c : cases) {
        double out[2];
        EXPECT_EQ(c.result, solveQuadratic(out, c.p, c.q)) << c.p << ", " << c.q;
        EXPECT_DOUBLE_EQ(c.root0, out[0]) << c.p << ", " << c.q;
        EXPECT_DOUBLE_EQ(c.root1, out[1]) << c.p << ", " << c.q;
    }
    // EXPECT_DOUBLE_EQ treats −0.0 and 0.0 as equal, so the sign of the zero roots of x² needs its
    // own check.
    double out[2];
    solveQuadratic(out, 0, 0);
    EXPECT_TRUE(std::signbit(out[0]));
    EXPECT_FALSE(std::signbit(out[1]));
}

struct CubicCase {
    double a, b, c;
    int32_t result;
    double out[3];
};

TEST(SolveCubic, GivesThreeRealRootsLargestLastOrAPairAndTheRealRoot)
{
    // The polynomial is x³ + a·x² + b·x + c. Result 1 puts a real and an imaginary part in the
    // first two entries and the real root last: x³ − 8 gives −1 ± 1.732i and 2. The triple root of
    // (x − 1)³ also reports 1, as the pair 1 ± 0i, so a caller cannot take 1 to mean a non-zero
    // imaginary part.
    const CubicCase cases[] = {
        {-6, 11, -6, 0, {2, 1, 3}},
        {0, 0, -8, 1, {-1, 1.7320508075688772, 2}},
        {-3, 3, -1, 1, {1, 0, 1}},
        {1, 1, 1, 1, {0, 1, -1}},
    };
    for (const CubicCase& c : cases) {
        double out[3];
        EXPECT_EQ(c.result, solveCubic(out, c.a, c.b, c.c)) << c.a << ", " << c.b << ", " << c.c;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.out[k], out[k], 1e-12) << c.a << ", " << c.b << ", " << c.c << " #" << k;
    }
}

struct QuarticCase {
    double a, b, c, d;
    int32_t result;
    double out[4];
};

TEST(SolveQuartic, GivesTwoPairsWithTheirComplexBits)
{
    // Bit 0 of the result describes out[0] and out[1], bit 1 describes out[2] and out[3]. For x⁴ −
    // 16 the result 1 means 0 ± 2i followed by the real roots 2 and −2, so real roots are not
    // always in rising order.
    const QuarticCase cases[] = {
        {-10, 35, -50, 24, 0, {1, 2, 3, 4}},
        {4, 6, 4, 1, 0, {-1, -1, -1, -1}},
        {0, 0, 0, -16, 1, {0, 2, 2, -2}},
        {0, 0, 0, 1, 3, {-0.70710678118654752, 0.70710678118654752, 0.70710678118654752, 0.70710678118654752}},
        {0, -5, 0, 4, 0, {-2, -1, 1, 2}},
        {2, 3, 4, 5, 3, {-1.2878154796, 0.8578967583, 0.2878154796, 1.4160930802}},
    };
    for (const QuarticCase& c : cases) {
        double out[4];
        EXPECT_EQ(c.result, solveQuartic(out, c.a, c.b, c.c, c.d)) << c.a << ", " << c.b << ", " << c.c << ", " << c.d;
        // The expected roots of the last row are written to ten decimals, which the tolerance has
        // to allow for.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(c.out[k], out[k], 1e-9) << c.a << ", " << c.b << ", " << c.c << ", " << c.d << " #" << k;
    }
}

TEST(SolveQuartic, FourfoldRootIsExactAndNeedsANonZeroCubicTerm)
{
    double out[4];
    // (x − 2)⁴
    EXPECT_EQ(0, solveQuartic(out, -8, 24, -32, 16));
    // Exact equality is a strong demand: a fourfold root shifts by roughly the fourth root of a
    // coefficient error, so an error of 1e-16 could move it by 1e-4.
    for (double root : out)
        EXPECT_EQ(2.0, root);
    // x⁴ has a = 0: the shortcut cannot apply, the biquadratic branch still finds 0.
    EXPECT_EQ(0, solveQuartic(out, 0, 0, 0, 0));
    for (double root : out)
        EXPECT_EQ(0.0, root);
}

TEST(Solvers, RootsMultipliedOutGiveBackThePolynomial)
{
    // {−1e3, 1} has roots near 1000 and 0.001, so lost digits in the small one would show in the
    // product. {0, 1e-6} is the imaginary pair ±0.001i.
    const double quadratics[][2] = {{-3, 2}, {2, 5}, {0.5, -7}, {-1e3, 1}, {0, 1e-6}};
    for (const auto& c : quadratics) {
        double out[2];
        const int32_t bits = solveQuadratic(out, c[0], c[1]);
        expectCoefficients({c[1], c[0], 1}, multiplyOut(out, 1, bits, false), kRounding);
    }

    // clang-format off
    const double cubics[][3] = {
        {-6, 11, -6},
        {0, 0, -8},
        {-3, 3, -1},
        {1, 1, 1},
        {2.5, -0.75, 0.125},
        {0, -7, 6},
        {-0.3, 4, 10},
    };
    // clang-format on
    for (const auto& c : cubics) {
        double out[3];
        const int32_t result = solveCubic(out, c[0], c[1], c[2]);
        // A cubic has one pair, so its result of 0 or 1 serves directly as the complex bits.
        expectCoefficients({c[2], c[1], c[0], 1}, multiplyOut(out, 1, result, true), kRounding);
    }

    // clang-format off
    const double quartics[][4] = {
        {-10, 35, -50, 24},
        {4, 6, 4, 1},
        {0, 0, 0, -16},
        {0, 0, 0, 1},
        {0, -5, 0, 4},
        {2, 3, 4, 5},
        {1, -2, 0.5, 3},
        {0, 3, 0, 2},
        {-1, 4, -2, 7},
    };
    // clang-format on
    for (const auto& c : quartics) {
        double out[4];
        const int32_t bits = solveQuartic(out, c[0], c[1], c[2], c[3]);
        expectCoefficients({c[3], c[2], c[1], c[0], 1}, multiplyOut(out, 2, bits, false), kRounding);
    }
}

// The length of expected also sets how many sections are requested.
struct SectionCase {
    std::vector<double> coeffs;
    int32_t degree;
    std::vector<SecondOrderSection> expected;
};

TEST(PolynomialToSections, FactorsIntoSectionsWithTheGainSpreadEvenly)
{
    const double g3 = 1.2599210498948732; // 2^(1/3)
    // A cubic fills one quadratic and one linear section; asked for a single section, only the
    // quadratic is written. Spare sections become constants that carry their share of the gain: 1
    // + 2x over three sections puts 2^(1/3) on each. A top coefficient of 1e-15 counts as zero, so
    // that row is factored as degree 2.
    const SectionCase cases[] = {
        {{2, 3, 1}, 2, {{2, 3, 1}, {1, 0, 0}}},
        {{1, 0, 1}, 2, {{1, 0, 1}}},
        {{-6, 11, -6, 1}, 3, {{2, -3, 1}, {-3, 1, 0}}},
        {{-6, 11, -6, 1}, 3, {{2, -3, 1}}},
        {{24, -50, 35, -10, 1}, 4, {{2, -3, 1}, {12, -7, 1}}},
        {{1, 2}, 1, {{0.6299605249474366, g3, 0}, {g3, 0, 0}, {g3, 0, 0}}},
        {{2, 3, -1}, 2, {{2, 3, -1}}},
        {{2, 3, 1, 1e-15}, 3, {{2, 3, 1}, {1, 0, 0}}},
        {{4, 0, 0, 0, 4}, 4, {{2, 2.8284271247461903, 2}, {2, -2.8284271247461903, 2}}},
        // Leading coefficient −8 spread as 2 per section, the sign on the first one only.
        {{-8, 0, 0, -8}, 3, {{-2, 2, -2}, {2, 2, 0}, {2, 0, 0}}},
    };
    for (const SectionCase& c : cases) {
        const int32_t count = static_cast<int32_t>(c.expected.size());
        // The filler 99 differs from the expected values, so a section left unwritten fails the
        // comparison.
        std::vector<SecondOrderSection> out(count, SecondOrderSection{99, 99, 99});
        polynomialToSections(out.data(), c.coeffs.data(), c.degree, count);
        for (int32_t i = 0; i < count; ++i) {
            SCOPED_TRACE(testing::Message() << "degree " << c.degree << ", " << count << " sections, section " << i);
            EXPECT_NEAR(c.expected[i].c0, out[i].c0, 1e-9);
            EXPECT_NEAR(c.expected[i].c1, out[i].c1, 1e-9);
            EXPECT_NEAR(c.expected[i].c2, out[i].c2, 1e-9);
        }
    }
}

TEST(PolynomialToSections, SectionsMultipliedOutGiveBackThePolynomial)
{
    const std::vector<double> polynomials[] = {
        {3, -2},
        {2, 3, 1},
        {1, 0, 5},
        {-6, 11, -6, 1},
        {1, 1, 1, 1},
        {8, 0, 0, 2},
        {24, -50, 35, -10, 1},
        {5, 4, 3, 2, 1},
        {4, 0, 0, 0, -4},
        {1, -3, 0.5, 2, -0.25},
    };
    for (const std::vector<double>& poly : polynomials) {
        const int32_t degree = static_cast<int32_t>(poly.size()) - 1;
        // Degree 4 needs two sections, so no factor is dropped here, and the third one checks that
        // a constant section keeps the total gain right.
        const int32_t count = 3;
        SecondOrderSection out[3];
        polynomialToSections(out, poly.data(), degree, count);
        std::vector<double> product{1.0};
        for (const SecondOrderSection& s : out) {
            std::vector<double> next(product.size() + 2, 0.0);
            for (size_t k = 0; k < product.size(); ++k) {
                next[k] += s.c0 * product[k];
                next[k + 1] += s.c1 * product[k];
                next[k + 2] += s.c2 * product[k];
            }
            product = next;
        }
        // Three sections multiply out to degree 6: every power above the polynomial's is 0.
        std::vector<double> expected = poly;
        expected.resize(product.size(), 0.0);
        SCOPED_TRACE(testing::Message() << "degree " << degree);
        expectCoefficients(expected, product, kRounding);
    }
}

TEST(PolynomialToSections, WritesNothingForConstantsHighDegreesOrNoSections)
{
    struct Case {
        std::vector<double> coeffs;
        int32_t degree;
        int32_t sectionCount;
    };
    // clang-format off
    const Case cases[] = {
        {{5, 1e-15}, 1, 2},
        {{1e-15, 0, 0}, 2, 2},
        {{7}, 0, 2},
        {{1, 2, 3, 4, 5, 6}, 5, 3},
        {{2, 3, 1}, 2, 0},
        {{2, 3, 1}, 2, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Exact comparison with the filler shows that none of the three sections was touched,
        // including the ones past sectionCount.
        SecondOrderSection out[3] = {{99, 99, 99}, {99, 99, 99}, {99, 99, 99}};
        polynomialToSections(out, c.coeffs.data(), c.degree, c.sectionCount);
        for (const SecondOrderSection& s : out) {
            EXPECT_EQ(99, s.c0) << "degree " << c.degree << ", sections " << c.sectionCount;
            EXPECT_EQ(99, s.c1);
            EXPECT_EQ(99, s.c2);
        }
    }
}

} // namespace
