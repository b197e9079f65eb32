#pragma once

#include <cstdint>

// Coefficient design for first- and second-order recursive filter sections. Pure functions:
// they write only the record passed to them and allocate nothing. Meant for coefficient
// changes, not for the sample loop.

// H(z) = (b0 + b1·z⁻¹ + b2·z⁻²) / (1 + a1·z⁻¹ + a2·z⁻²), normalised to a0 = 1. The field
// order (a1 between b1 and b2) is fixed. First-order sections have b2 = a2 = 0.
struct BiquadCoefficients {
    double b0;
    double b1;
    double a1;
    double b2;
    double a2;
};

// Shared by designBiquad and analogResponse; any other value is treated as kFilterNone.
enum FilterType : int32_t {
    kFilterNone = 0,
    kFilterLowpass1 = 1,
    kFilterHighpass1 = 2,
    kFilterLowShelf1 = 3,
    kFilterHighShelf1 = 4,
    kFilterAllpass1 = 5,
    kFilterLowpass = 6,
    kFilterHighpass = 7,
    kFilterLowShelf = 8,
    kFilterHighShelf = 9,
    kFilterAllpass = 10,
    kFilterPeak = 11,
};

// Designs a section of the given type. frequency is lowered to 95 % of the Nyquist frequency
// when above it; gain is linear (the whole response of the lowpass, highpass and all-pass
// types, the shelf or peak gain of the others); the first-order types ignore q.
// Degenerate arguments are not checked: q = 0 or sampleRate = 0 give infinite or
// not-a-number coefficients (sampleRate = 0 gives all not-a-number for every type but
// kFilterNone), as does a peaking design whose square roots turn negative.
BiquadCoefficients& designBiquad(BiquadCoefficients& out, double sampleRate, int32_t type, double frequency, double q,
                                 double gain);

// Response of the analog prototype of a type at s = j·at/frequency: out[0] real part,
// out[1] imaginary part. frequency = 0 gives a not-a-number part for every type but
// kFilterNone.
void analogResponse(double out[2], double at, int32_t type, double frequency, double q, double gain);

// Maps (num2·s² + num1·s + num0) / (den2·s² + den1·s + den0), s in radians per second, to a
// digital section by the bilinear transform, prewarped so that the responses match at
// prewarpFrequency (no prewarping at 1e-14 Hz or below).
BiquadCoefficients& bilinearTransform(BiquadCoefficients& out, double sampleRate, double prewarpFrequency, double num2,
                                      double num1, double num0, double den2, double den1, double den0);

// Turns the section H(z) into H(z) − 1.
BiquadCoefficients& subtractUnity(BiquadCoefficients& c);

// Coefficient k of the smoother y[n] = y[n−1] + k·(x[n] − y[n−1]) with −3 dB at cutoff.
double onePoleCoefficientForCutoff(double sampleRate, double cutoff);

// 1 − exp(−factor / (seconds · sampleRate)); 1 (no smoothing) for seconds of 1e-14 or less.
double onePoleCoefficientForTime(double sampleRate, double seconds, double factor);
