#include "Programme.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// Passages, in seconds.
const double kQuietFrom = 2.5;
const double kSilenceFrom = 4.5;
const double kBurstFrom = 6.0;
const double kBurstTo = 6.25;

double Tone(double hz, double t)
{
    return std::sin(2.0 * kPi * hz * t);
}

// Repeatable noise in -1..1 from a frame number and a seed, so any frame can be made on its own.
double Noise(std::int64_t frame, std::uint32_t seed)
{
    std::uint32_t x = static_cast<std::uint32_t>(frame) * 2654435761u ^ seed;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x / 2147483648.0 - 1.0;
}

// A decaying hit every period seconds, offset seconds into the period.
double Hit(double t, double period, double offset, double decay)
{
    double since = std::fmod(t - offset, period);
    if (t < offset)
        return 0.0;
    return std::exp(-since / decay);
}

} // namespace

std::string Programme::Description() const
{
    return "the built-in programme, stereo, 48000 Hz";
}

void Programme::SampleAt(std::int64_t frame, float* left, float* right)
{
    const double t = static_cast<double>(frame) / kSampleRate;
    double l = 0.0;
    double r = 0.0;
    if (frame < 0 || frame >= kFrames) {
    } else if (t < kQuietFrom) {
        // A low bed under kick and snare hits: a high crest factor.
        const double bed = 0.06 * Tone(220.0, t) + 0.05 * Tone(330.0, t + 0.001);
        const double kick = 0.85 * Hit(t, 0.5, 0.0, 0.09) * Tone(55.0, std::fmod(t, 0.5));
        const double snare = 0.45 * Hit(t, 0.5, 0.25, 0.05) * Noise(frame, 0x51u);
        l = bed + kick + snare;
        r = 0.9 * bed + 0.8 * kick + 0.6 * snare + 0.03 * Noise(frame, 0x7Au);
    } else if (t < kSilenceFrom) {
        // A quiet, steady tone about 30 dB down: a low crest factor.
        const double tremolo = 1.0 + 0.1 * Tone(3.0, t);
        l = 0.03 * tremolo * Tone(440.0, t);
        r = 0.03 * tremolo * Tone(440.0, t + 0.0004);
    } else if (t < kBurstFrom) {
    } else if (t < kBurstTo) {
        // A full-scale square wave: every maximum reaches 0 dBFS.
        l = r = Tone(1000.0, t + 0.00025) >= 0.0 ? 1.0 : -1.0;
    } else {
        // A loud chord with a wandering stereo image and hits on top.
        const double swell = 0.75 + 0.25 * Tone(0.5, t);
        const double chord = 0.16 * Tone(196.0, t) + 0.13 * Tone(247.0, t) + 0.11 * Tone(294.0, t);
        const double air = 0.05 * Noise(frame, 0x33u);
        const double hit = 0.55 * Hit(t, 0.75, kBurstTo, 0.07) * Tone(70.0, t);
        l = swell * (chord + air) + hit;
        r = swell * (0.7 * chord + 0.5 * Tone(262.0, t) * 0.14 + 0.6 * air + 0.04 * Noise(frame, 0x94u)) + 0.7 * hit;
    }
    *left = static_cast<float>(l);
    *right = static_cast<float>(r);
}

long Programme::Read(float* left, float* right, long frames)
{
    long count = 0;
    for (; count < frames && position < kFrames; ++count, ++position)
        SampleAt(position, &left[count], &right[count]);
    return count;
}
