#include "PolynomialRoots.h"

#include <cmath>

namespace {

const double kPiOverThree = 1.0471975511965976;
const double kOneThird = 0.3333333333333333;
const double kTiny = 1e-14;

// Real cube root through pow, odd about zero.
double cubeRoot(double y)
{
    return y >= 0.0 ? std::pow(y, kOneThird) : -std::pow(-y, kOneThird);
}

SecondOrderSection realPairSection(double g, double r1, double r2)
{
    return {g * r1 * r2, -g * (r1 + r2), g};
}

SecondOrderSection complexPairSection(double g, double re, double im)
{
    return {g * (re * re + im * im), -2.0 * g * re, g};
}

// x⁴ + b·x² + d as a quadratic in z = x²; each root z gives one pair of x.
int32_t solveBiquadratic(double out[4], double b, double d)
{
    double z[2];
    if (solveQuadratic(z, b, d) == 1) {
        const double w = std::sqrt(z[0] * z[0] + z[1] * z[1]);
        const double alpha = std::sqrt((w + z[0]) / 2.0);
        const double beta = std::sqrt((w - z[0]) / 2.0);
        out[0] = alpha;
        out[1] = beta;
        out[2] = -alpha;
        out[3] = beta;
        return 3;
    }
    int32_t result = 0;
    for (int pair = 0; pair < 2; ++pair) {
        const double root = z[pair];
        if (root >= 0.0) {
            out[2 * pair] = std::sqrt(root);
            out[2 * pair + 1] = -std::sqrt(root);
        } else {
            out[2 * pair] = 0.0;
            out[2 * pair + 1] = std::sqrt(-root);
            result |= 1 << pair;
        }
    }
    return result;
}

// Roots of the trimmed polynomial of degree n (1..4) made monic, in out; returns the
// solver's complex-pair bits (bit 0 for out[0..1], bit 1 for out[2..3]).
int32_t monicRoots(double out[4], const double* coeffs, int32_t n)
{
    const double lead = coeffs[n];
    switch (n) {
    case 1:
        out[0] = -coeffs[0] / coeffs[1];
        return 0;
    case 2:
        return solveQuadratic(out, coeffs[1] / lead, coeffs[0] / lead);
    case 3:
        return solveCubic(out, coeffs[2] / lead, coeffs[1] / lead, coeffs[0] / lead);
    default:
        return solveQuartic(out, coeffs[3] / lead, coeffs[2] / lead, coeffs[1] / lead, coeffs[0] / lead);
    }
}

} // namespace

int32_t solveQuadratic(double out[2], double p, double q)
{
    const double d = p * p / 4.0 - q;
    if (d < 0.0) {
        out[0] = -p / 2.0;
        out[1] = std::sqrt(-d);
        return 1;
    }
    const double s = std::sqrt(d);
    out[0] = -p / 2.0 - s;
    out[1] = s - p / 2.0;
    return 0;
}

int32_t solveCubic(double out[3], double a, double b, double c)
{
    // Depressed cubic t³ + P·t + Q with x = t − a/3.
    const double P = b - a * a / 3.0;
    const double Q = 2.0 * a * a * a / 27.0 - a * b / 3.0 + c;
    const double third = P / 3.0;
    const double D = third * third * third + (Q / 2.0) * (Q / 2.0);
    const double shift = a / 3.0;

    if (D < 0.0) {
        const double R = std::sqrt(-4.0 * P / 3.0);
        const double phi = std::acos(-(Q / 2.0) * std::sqrt(-27.0 / (P * P * P)));
        out[0] = -R * std::cos(phi / 3.0 + kPiOverThree) - shift;
        out[1] = -R * std::cos(phi / 3.0 - kPiOverThree) - shift;
        out[2] = R * std::cos(phi / 3.0) - shift;
        return 0;
    }
    const double root = std::sqrt(D);
    const double u = cubeRoot(root - Q / 2.0);
    const double v = cubeRoot(-Q / 2.0 - root);
    out[0] = -(u + v) / 2.0 - shift;
    out[1] = std::sqrt(3.0) * (u - v) / 2.0;
    out[2] = u + v - shift;
    return 1;
}

int32_t solveQuartic(double out[4], double a, double b, double c, double d)
{
    // (x + a/4)⁴; with a = 0 the quotients are not finite and the test fails.
    if (std::fabs(8.0 * b / a - 3.0 * a) < kTiny && std::fabs(16.0 * c / a - a * a) < kTiny &&
        std::fabs(256.0 * d / a - a * a * a) < kTiny) {
        for (int k = 0; k < 4; ++k)
            out[k] = -a / 4.0;
        return 0;
    }

    // Resolvent cubic y³ + e·y² + f·y + g, solved in its depressed form.
    const double e = -b / 2.0;
    const double f = (2.0 * a * c - 8.0 * d) / 8.0;
    const double g = (4.0 * b * d - a * a * d - c * c) / 8.0;
    const double P = (3.0 * f - e * e) / 3.0;
    const double Q = g + 2.0 * e * e * e / 27.0 - e * f / 3.0;
    double r[3];
    solveCubic(r, 0.0, P, Q);
    const double y = r[2] - e / 3.0;

    // A negative radicand gives NaN here, which takes the biquadratic branch as s = 0 does.
    const double s = std::sqrt(8.0 * y + a * a - 4.0 * b);
    if (!(s > 0.0))
        return solveBiquadratic(out, b, d);

    const double offset = (c - a * y) / s;
    int32_t result = solveQuadratic(out, (a + s) / 2.0, y - offset);
    result |= solveQuadratic(out + 2, (a - s) / 2.0, y + offset) << 1;
    return result;
}

void polynomialToSections(SecondOrderSection* out, const double* coeffs, int32_t degree, int32_t sectionCount)
{
    int32_t n = degree;
    while (n >= 0 && std::fabs(coeffs[n]) < kTiny)
        --n;
    if (n < 1 || n > 4 || sectionCount < 1)
        return;

    const double g = std::pow(std::fabs(coeffs[n]), 1.0 / sectionCount);
    double roots[4];
    const int32_t complexPairs = monicRoots(roots, coeffs, n);

    int32_t i = 0;
    for (; i < n / 2 && i < sectionCount; ++i) {
        const double first = roots[2 * i];
        const double second = roots[2 * i + 1];
        out[i] = (complexPairs >> i) & 1 ? complexPairSection(g, first, second) : realPairSection(g, first, second);
    }
    if (n % 2 == 1 && i < sectionCount) {
        // The odd real root: the single root of degree 1, the cubic's out[2] of degree 3.
        const double r = n == 1 ? roots[0] : roots[2];
        out[i] = {-g * r, g, 0.0};
        ++i;
    }
    for (; i < sectionCount; ++i)
        out[i] = {g, 0.0, 0.0};

    if (coeffs[n] < 0.0) {
        out[0].c0 = -out[0].c0;
        out[0].c1 = -out[0].c1;
        out[0].c2 = -out[0].c2;
    }
}
