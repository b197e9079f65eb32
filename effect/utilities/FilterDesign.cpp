/*
 * Designs digital biquads from a type, frequency, q and linear gain, and evaluates analog
 * prototypes of the same types. designBiquad takes a Section built from the shared DesignValues
 * and divides by a0 last; analogResponse uses its own polynomials, so a new type needs a case in
 * both switches. bilinearTransform instead converts s-polynomials given by the caller, and
 * subtractUnity expects coefficients already divided by a0. The one-pole functions stand alone,
 * and nothing is kept between calls.
 */
#include "FilterDesign.h"

#include <cmath>

namespace {

const double kPi = 3.141592653589793;
const double kTwoPi = 6.283185307179586;
const double kPiSquared = 9.869604401089358;
const double kTiny = 1e-14;

// Coefficients before the division by a0.
struct Section {
    double b0, b1, b2, a0, a1, a2;
};

// The values every design shares.
struct DesignValues {
    double gain;
    double t;     // 2π·f′, radians per second
    double omega; // radians per sample
    double A;     // √gain
    double c;     // cos ω
    double T;     // tan(ω/2)
    double alpha; // sin ω / (2q)
    double twoSqrtAAlpha;
};

DesignValues designValues(double sampleRate, double frequency, double q, double gain)
{
    DesignValues v;
    // tan(ω/2) grows without bound towards half the sampling rate, so the frequency stops at 95%
    // of it: 22800 Hz at a rate of 48000 Hz.
    const double limit = 0.95 * sampleRate * 0.5;
    const double f = frequency > limit ? limit : frequency;
    v.gain = gain;
    v.t = kTwoPi * f;
    v.omega = v.t / sampleRate;
    v.A = std::sqrt(gain);
    v.c = std::cos(v.omega);
    v.T = std::tan(v.omega / 2.0);
    v.alpha = std::sin(v.omega) / (2.0 * q);
    v.twoSqrtAAlpha = 2.0 * std::sqrt(v.A) * v.alpha;
    return v;
}

// The Nyquist gain of the analog low shelf (s + A·t) / (s + t/A), kept by the first-order
// shelves.
double analogShelfNyquistGain(const DesignValues& v, double sampleRate)
{
    const double ny = kPi * sampleRate;
    const double ny2 = ny * ny;
    const double high = v.gain * v.t / v.A;
    const double low = v.t / v.A;
    return std::sqrt((ny2 + high * high) / (ny2 + low * low));
}

// Fixes the gain at both ends: at z = 1 the quotient is gn·P² = gain, and at z = −1 it is gn, the
// analog value. K reduces to T·P.
Section lowShelf1(const DesignValues& v, double sampleRate)
{
    const double gn = analogShelfNyquistGain(v, sampleRate);
    const double P = std::sqrt(v.gain / gn);
    const double K = v.T * (v.gain / gn) / P;
    return {gn * (K + 1.0), gn * (K - 1.0), 0.0, v.T / P + 1.0, v.T / P - 1.0, 0.0};
}

// The analog high shelf is gain divided by the low shelf, hence gh at Nyquist. At z = 1 only K is
// left above and below, which gives 1.
Section highShelf1(const DesignValues& v, double sampleRate)
{
    const double gh = v.gain / analogShelfNyquistGain(v, sampleRate);
    const double K = v.T * std::sqrt(gh);
    return {K + gh, K - gh, 0.0, K + 1.0, K - 1.0, 0.0};
}

Section lowShelf(const DesignValues& v)
{
    const double A = v.A, c = v.c, r = v.twoSqrtAAlpha;
    return {A * ((A + 1.0) - (A - 1.0) * c + r), 2.0 * A * ((A - 1.0) - (A + 1.0) * c),
            A * ((A + 1.0) - (A - 1.0) * c - r), (A + 1.0) + (A - 1.0) * c + r,
            -2.0 * ((A - 1.0) + (A + 1.0) * c),  (A + 1.0) + (A - 1.0) * c - r};
}

// This is lowShelf with c negated and the signs of b1 and a1 turned, which mirrors the spectrum; a
// change to one needs its mirror in the other.
Section highShelf(const DesignValues& v)
{
    const double A = v.A, c = v.c, r = v.twoSqrtAAlpha;
    return {A * ((A + 1.0) + (A - 1.0) * c + r), -2.0 * A * ((A - 1.0) + (A + 1.0) * c),
            A * ((A + 1.0) + (A - 1.0) * c - r), (A + 1.0) - (A - 1.0) * c + r,
            2.0 * ((A - 1.0) - (A + 1.0) * c),   (A + 1.0) - (A - 1.0) * c - r};
}

// Peaking filter with a prescribed Nyquist gain (Orfanidis), designed as a boost and turned
// over for a cut.
Section peak(const DesignValues& v, double q)
{
    // The offset keeps G above 1; at a gain of exactly 1 the quotients below would be 0/0.
    const double G = (v.gain >= 1.0 ? v.gain : 1.0 / v.gain) + kTiny;
    const double G2 = G * G;
    const double sqrtG = std::sqrt(G);
    // The squared gain at the band edges equals G, half the peak's decibels: for G = 4 the edges
    // have an amplitude of 2.
    const double GB2 = sqrtG * sqrtG;
    // The lower band edge. The upper one lies ω/q above it and their product is ω²: with q = 1
    // they are 0.618ω and 1.618ω.
    const double edge = v.omega * (std::sqrt(1.0 + 1.0 / (4.0 * q * q)) - 1.0 / (2.0 * q));
    const double TE = std::tan(edge / 2.0);
    const double TE2 = TE * TE;
    const double S = std::sqrt((GB2 - 1.0) / (G2 - GB2));
    const double U = S * v.omega / q;
    const double V = kPiSquared - v.omega * v.omega;
    const double GU = G * U;
    // The analog peak's own gain at ω = π, which the digital filter then takes at Nyquist.
    const double GN = std::sqrt((V * V + kPiSquared * (GU * GU)) / (V * V + kPiSquared * (U * U)));
    const double GN2 = GN * GN;
    const double W2 = v.T * v.T * std::sqrt((G2 - GN2) / (G2 - 1.0));
    const double D = 2.0 * W2 * ((G2 - GN) - std::sqrt((G2 - 1.0) * (G2 - GN2)));
    const double left = TE2 - W2;
    const double right = GN * TE2 - W2;
    // Solved so that the squared gain at TE is GB2, given that PB on the next line sets the peak's
    // height to G.
    const double PA = std::sqrt((GB2 * (left * left) - right * right + D * TE2) / (TE2 * (G2 - GB2)));
    const double PB = std::sqrt(G2 * (PA * PA) - D);

    // A cut swaps the numerator and denominator of the boost by 1/gain: 0.5 is designed as 2 and
    // inverted, so the two cancel in series.
    if (v.gain > 1.0)
        return {GN + W2 + PB, -2.0 * (GN - W2), GN + W2 - PB, 1.0 + W2 + PA, -2.0 * (1.0 - W2), 1.0 + W2 - PA};
    return {1.0 + W2 + PA, -2.0 * (1.0 - W2), 1.0 + W2 - PA, GN + W2 + PB, -2.0 * (GN - W2), GN + W2 - PB};
}

Section designSection(double sampleRate, int32_t type, double frequency, double q, double gain)
{
    const DesignValues v = designValues(sampleRate, frequency, q, gain);
    const double g = gain, c = v.c, T = v.T, alpha = v.alpha;
    switch (type) {
    case kFilterLowpass1:
        return {g, g, 0.0, 1.0 + 1.0 / T, 1.0 - 1.0 / T, 0.0};
    case kFilterHighpass1:
        return {g / T, -g / T, 0.0, 1.0 + 1.0 / T, 1.0 - 1.0 / T, 0.0};
    case kFilterLowShelf1:
        return lowShelf1(v, sampleRate);
    case kFilterHighShelf1:
        return highShelf1(v, sampleRate);
    case kFilterAllpass1:
        return {g * (T - 1.0), g * (T + 1.0), 0.0, T + 1.0, T - 1.0, 0.0};
    case kFilterLowpass:
        return {g * (1.0 - c) / 2.0, g * (1.0 - c), g * (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
    case kFilterHighpass:
        return {g * (1.0 + c) / 2.0, -g * (1.0 + c), g * (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
    case kFilterLowShelf:
        return lowShelf(v);
    case kFilterHighShelf:
        return highShelf(v);
    case kFilterAllpass:
        return {g * (1.0 - alpha), -2.0 * g * c, g * (1.0 + alpha), 1.0 + alpha, -2.0 * c, 1.0 - alpha};
    case kFilterPeak:
        return peak(v, q);
    // An unknown type becomes unity whatever the gain, here as in analogPolynomials.
    default:
        return {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    }
}

struct Complex {
    double re, im;
};

// The analog prototypes' numerator and denominator at s = j·h: even powers real, odd
// powers imaginary (s² = −h²).
void analogPolynomials(Complex& num, Complex& den, double h, int32_t type, double q, double gain)
{
    const double A = std::sqrt(gain);
    const double h2 = h * h;
    switch (type) {
    case kFilterLowpass1:
        num = {gain, 0.0};
        den = {1.0, h};
        return;
    case kFilterHighpass1:
        num = {0.0, gain * h};
        den = {1.0, h};
        return;
    case kFilterLowShelf1:
        num = {gain, A * h};
        den = {1.0, A * h};
        return;
    case kFilterHighShelf1:
        num = {1.0, A * h};
        den = {1.0, h / A};
        return;
    case kFilterAllpass1:
        num = {-gain, gain * h};
        den = {1.0, h};
        return;
    case kFilterLowpass:
        num = {gain, 0.0};
        den = {1.0 - h2, h / q};
        return;
    case kFilterHighpass:
        num = {-gain * h2, 0.0};
        den = {1.0 - h2, h / q};
        return;
    case kFilterLowShelf: {
        const double mid = std::sqrt(A) / q * h;
        num = {A * (A - h2), A * mid};
        den = {1.0 - A * h2, mid};
        return;
    }
    case kFilterHighShelf: {
        const double mid = std::sqrt(A) / q * h;
        num = {A * (1.0 - A * h2), A * mid};
        den = {A - h2, mid};
        return;
    }
    case kFilterAllpass:
        num = {gain * (1.0 - h2), gain * -(h / q)};
        den = {1.0 - h2, h / q};
        return;
    case kFilterPeak:
        // At h = 1 the real parts vanish and the imaginary ones leave A², the full gain.
        num = {1.0 - h2, A / q * h};
        den = {1.0 - h2, h / (A * q)};
        return;
    default:
        num = {1.0, 0.0};
        den = {1.0, 0.0};
        return;
    }
}

} // namespace

BiquadCoefficients& designBiquad(BiquadCoefficients& out, double sampleRate, int32_t type, double frequency, double q,
                                 double gain)
{
    const Section s = designSection(sampleRate, type, frequency, q, gain);
    out.b0 = s.b0 / s.a0;
    out.b1 = s.b1 / s.a0;
    out.a1 = s.a1 / s.a0;
    out.b2 = s.b2 / s.a0;
    out.a2 = s.a2 / s.a0;
    return out;
}

// Only the ratio of at to frequency counts, so both need the same unit; out receives the real,
// then the imaginary part. No sampling rate enters, and the 95% limit of designValues does not
// apply.
void analogResponse(double out[2], double at, int32_t type, double frequency, double q, double gain)
{
    Complex num, den;
    analogPolynomials(num, den, at / frequency, type, q, gain);
    const double magnitude2 = den.re * den.re + den.im * den.im;
    out[0] = (num.re * den.re + num.im * den.im) / magnitude2;
    out[1] = (num.im * den.re - num.re * den.im) / magnitude2;
}

BiquadCoefficients& bilinearTransform(BiquadCoefficients& out, double sampleRate, double prewarpFrequency, double num2,
                                      double num1, double num0, double den2, double den1, double den0)
{
    const double fw = prewarpFrequency;
    // Scales s so that the digital response equals the analog one at the prewarp frequency. For
    // 12000 Hz at a rate of 48000 Hz the factor is 96000 / 75398 = 1.273. Near 0 Hz it tends to 1,
    // which replaces a quotient of 0/0.
    const double o = fw > kTiny ? 2.0 * sampleRate * std::tan(kPi * fw / sampleRate) / (kTwoPi * fw) : 1.0;
    const double n2 = num2 / (o * o), n1 = num1 / o;
    const double d2 = den2 / (o * o), d1 = den1 / o;
    const double k = 2.0 * sampleRate;

    // Without s² terms the general formulas would leave a common factor 1 + z⁻¹, a pole on the
    // unit circle that cancels only on paper, so the first-order case has its own form.
    if (std::fabs(n2) < kTiny && std::fabs(d2) < kTiny) {
        const double e = d1 * k + den0;
        out.b0 = (n1 * k + num0) / e;
        out.b1 = (num0 - n1 * k) / e;
        out.a1 = (den0 - d1 * k) / e;
        out.b2 = 0.0;
        out.a2 = 0.0;
        return out;
    }
    const double k2 = k * k;
    const double e = k2 * d2 + den0 + k * d1;
    out.b0 = (k2 * n2 + num0 + k * n1) / e;
    out.b1 = 2.0 * (num0 - k2 * n2) / e;
    out.b2 = (k2 * n2 + num0 - k * n1) / e;
    out.a1 = 2.0 * (den0 - k2 * d2) / e;
    out.a2 = (k2 * d2 + den0 - k * d1) / e;
    return out;
}

// H − 1 over the same denominator is (b − a) / a, so only the numerator changes; the 1.0 stands
// for a0.
BiquadCoefficients& subtractUnity(BiquadCoefficients& c)
{
    c.b0 = c.b0 - 1.0;
    c.b1 = c.b1 - c.a1;
    c.b2 = c.b2 - c.a2;
    return c;
}

// Gives the k of y += k·(x − y) that halves the power at the cutoff: the positive root of k² + 2(1
// − c)k − 2(1 − c) = 0.
double onePoleCoefficientForCutoff(double sampleRate, double cutoff)
{
    const double omega = kTwoPi * cutoff / sampleRate;
    if (omega <= kPi) {
        const double c = std::cos(omega);
        return c - 1.0 + std::sqrt(c * c - 4.0 * c + 3.0);
    }
    // Past half the sampling rate the cosine turns back, so another curve takes over: both give
    // 0.828 at ω = π, and this one rises on towards 1.
    const double ratio = kPi / omega;
    const double r = std::sqrt(ratio * ratio + 1.0);
    return (2.0 / r) / (1.0 + 1.0 / r);
}

double onePoleCoefficientForTime(double sampleRate, double seconds, double factor)
{
    // After the given time a step has e^−factor of its way left, 37% for a factor of 1. A zero,
    // negative or not-a-number time gives 1, an immediate jump.
    if (seconds > kTiny)
        return 1.0 - std::exp(-factor / (seconds * sampleRate));
    return 1.0;
}
