#pragma once

#include <cstdint>

// Closed-form roots of monic polynomials of degree 2 to 4, and the factoring of a real
// polynomial of degree up to 4 into sections with real coefficients. Pure functions: they
// write only the arrays passed to them and allocate nothing.
//
// Roots come in pairs (p, q): either two real roots p and q, or the complex-conjugate pair
// p ± j·q. Each solver's result says which pairs are complex.

// The polynomial c0 + c1·x + c2·x², lowest power first. A first-order section has c2 = 0, a
// constant one c1 = c2 = 0.
struct SecondOrderSection {
    double c0;
    double c1;
    double c2;
};

// Roots of x² + p·x + q. Returns 1 when out holds a complex pair, else 0 with the smaller
// root first.
int32_t solveQuadratic(double out[2], double p, double q);

// Roots of x³ + a·x² + b·x + c. Returns 0 for three real roots (out[2] the largest), or 1
// when out[0..1] is a pair (complex, or real and double when its imaginary part is 0) and
// out[2] the real root.
int32_t solveCubic(double out[3], double a, double b, double c);

// Roots of x⁴ + a·x³ + b·x² + c·x + d. Bit 0 of the result is set when out[0..1] is a
// complex pair, bit 1 when out[2..3] is one.
int32_t solveQuartic(double out[4], double a, double b, double c, double d);

// Factors coeffs[0] + coeffs[1]·x + … + coeffs[degree]·x^degree (leading coefficients below
// 1e-14 trimmed) into sectionCount sections whose product is the polynomial, the leading
// coefficient's magnitude spread evenly over them. Writes nothing when the trimmed degree is
// 0 or above 4, or sectionCount is below 1. With too few sections the roots that do not fit
// are dropped.
void polynomialToSections(SecondOrderSection* out, const double* coeffs, int32_t degree, int32_t sectionCount);
