// Throughput of the dynamic-range meter's processFrames in stereo frames per second, beside a
// floor kernel: the three one-pole recurrences alone (both mean squares and the correlation,
// double arithmetic with a float store per sample), which no exact implementation can beat.

#include "DynamicRangeMeter.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// Rate behind both the floor's coefficients and the effect's setup, so the two filter at the same
// time scale.
constexpr float kRate = 44100.0f;
// Ten seconds per channel; measure starts again at the front when they run out.
constexpr int kSignalFrames = 10 * 44100;

// Both channels must hold kSignalFrames samples: measure applies one offset to the two of them and
// checks it against that constant alone.
struct Stereo {
    std::vector<float> left, right;
};

// Noise under a slowly moving envelope, partly correlated between the channels.
Stereo programme()
{
    Stereo s{std::vector<float>(kSignalFrames), std::vector<float>(kSignalFrames)};
    // The fixed seed gives a build the same noise on each run, so its rates can be compared.
    std::mt19937 random(12345);
    std::normal_distribution<float> gauss(0.0f, 0.2f);
    float lowL = 0.0f, lowR = 0.0f;
    for (int k = 0; k < kSignalFrames; ++k) {
        // Swings between 0.10 and 1.00 once in 30000 frames, about 0.68 s, so loud and quiet
        // stretches alternate.
        const double envelope = 0.55 + 0.45 * std::sin(2.0 * 3.141592653589793 * k / 30000.0);
        const float common = gauss(random);
        // One draw shared by both channels and one of its own for each, through a one-pole
        // low-pass whose weights 0.7 and 0.3 add up to 1.
        lowL = 0.7f * lowL + 0.3f * (common + 0.5f * gauss(random));
        lowR = 0.7f * lowR + 0.3f * (common + 0.5f * gauss(random));
        s.left[k] = static_cast<float>(envelope * (lowL + 0.3f * gauss(random)));
        s.right[k] = static_cast<float>(envelope * (lowR + 0.3f * gauss(random)));
    }
    return s;
}

// Multiplies by 100 and clips at 1 while keeping the sign: 0.004 gives 0.4, and -0.25 gives -1.
float limitedCorrelationInput(float sample)
{
    const float scaled = 100.0f * std::fabs(sample);
    return std::copysign(scaled < 1.0f ? scaled : 1.0f, sample);
}

// Carries the three recurrences from one block to the next; zeros mean a start from silence.
struct FloorState {
    float meanSquareL = 0.0f, meanSquareR = 0.0f, correlation = 0.0f;
};

void floorKernel(FloorState& s, const float* left, const float* right, int frames)
{
    // Each gain is 1 minus its coefficient, so a constant input settles at its own value. The mean
    // squares keep exp(-2.2), about 11 %, of an old value after half a second, the correlation
    // after a full second.
    const double coef = std::exp(-2.2 / (0.5 * kRate)), gain = 1.0 - coef;
    const double corrCoef = std::exp(-2.2 / kRate), corrGain = 1.0 - corrCoef;
    // Local copies, since s might overlap the float inputs as far as the compiler knows, and it
    // would then have to store and reload on each sample.
    float msL = s.meanSquareL, msR = s.meanSquareR, corr = s.correlation;
    for (int k = 0; k < frames; ++k) {
        const float l = left[k], r = right[k];
        msL = static_cast<float>(gain * static_cast<double>(l * l) + coef * msL);
        msR = static_cast<float>(gain * static_cast<double>(r * r) + coef * msR);
        const double u = limitedCorrelationInput(l), v = limitedCorrelationInput(r);
        corr = static_cast<float>(corrGain * (u * v) + corrCoef * corr);
    }
    s.meanSquareL = msL;
    s.meanSquareR = msR;
    s.correlation = corr;
}

// Writes to a volatile must happen, so the calculations that lead to them cannot be dropped as
// unused.
volatile float sink;

using Clock = std::chrono::steady_clock;

// Runs total frames in blocks through process(left, right, frames), cycling over the signal;
// returns stereo frames per second.
template <typename Process>
double measure(const Stereo& signal, int block, long long total, Process process)
{
    // The last block may run past total, so the rate is taken from done, the frames really
    // processed.
    const auto start = Clock::now();
    long long done = 0;
    int at = 0;
    while (done < total) {
        // A tail shorter than a block is skipped: at 512, 861 blocks cover 440832 frames and the
        // last 168 go unused. The block must not be longer than the signal, or the read would pass
        // its end.
        if (at + block > kSignalFrames)
            at = 0;
        process(signal.left.data() + at, signal.right.data() + at, block);
        at += block;
        done += block;
    }
    const std::chrono::duration<double> seconds = Clock::now() - start;
    return static_cast<double>(done) / seconds.count();
}

struct Rates {
    double floor, noise, silence;
};

Rates run(const Stereo& noise, const Stereo& silence, int block)
{
    const long long total = 60LL * 44100; // one minute of audio per run
    // Each column keeps its own maximum, so the ratios main prints may pair different repeats.
    Rates best{0.0, 0.0, 0.0};
    for (int repeat = 0; repeat < 5; ++repeat) {
        FloorState state;
        auto floor = [&](const float* l, const float* r, int n) { floorKernel(state, l, r, n); };
        const double floorRate = measure(noise, block, total, floor);
        sink = state.meanSquareL + state.meanSquareR + state.correlation;

        std::vector<float> outL(block), outR(block);
        // A new effect for each repeat, but the same one for noise and silence, so that the
        // silence starts from real levels.
        std::unique_ptr<KSEffect> effect(createEffect(kHostKindRTAS, kLayoutStereo));
        // 2048 is the largest block main asks for.
        effect->setRateAndBlockSize(kRate, 2048);
        auto process = [&](const float* l, const float* r, int n) {
            float* in[] = {const_cast<float*>(l), const_cast<float*>(r)};
            float* out[] = {outL.data(), outR.data()};
            effect->processFrames(in, out, n);
        };
        const double noiseRate = measure(noise, block, total, process);
        // The loud passage just measured, then two minutes of silence, decays included.
        const double silenceRate = measure(silence, block, 2 * total, process);
        sink = effect->getMeterValue(kMeterRmsL);

        best.floor = std::fmax(best.floor, floorRate);
        best.noise = std::fmax(best.noise, noiseRate);
        best.silence = std::fmax(best.silence, silenceRate);
    }
    return best;
}

} // namespace

int main()
{
    const Stereo noise = programme();
    const Stereo silence{std::vector<float>(kSignalFrames), std::vector<float>(kSignalFrames)};
    std::printf("stereo frames per second (best of 5), 44.1 kHz\n");
    std::printf("%6s %14s %14s %14s %12s %14s\n", "block", "floor kernel", "programme", "silence", "prog/floor",
                "silence/prog");
    // From many small calls to few large ones, which shows how much the cost per call weighs.
    for (int block : {32, 512, 2048}) {
        const Rates r = run(noise, silence, block);
        std::printf("%6d %14.0f %14.0f %14.0f %12.2f %14.2f\n", block, r.floor, r.noise, r.silence, r.noise / r.floor,
                    r.silence / r.noise);
    }
    return 0;
}
