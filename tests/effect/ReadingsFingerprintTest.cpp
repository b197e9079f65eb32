// Every reading and text of a fixed programme, folded into one fingerprint. The meter rounds
// each product and sum on its own, so the native and the 32-bit Windows build give the same
// bits, and so must every later change that keeps the readings; the signal comes from integer
// arithmetic alone, so it is the same everywhere.

#include "DynamicRangeMeter.h"
#include "MeterProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Fingerprint {
    uint64_t hash = 1469598103934665603ull;
    void add(const void* data, size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
};

// A loud passage with an envelope, near-full-scale runs, then silence, from a linear
// congruential generator.
float programmeSample(uint32_t& state, int64_t n, int channel)
{
    state = state * 1664525u + 1013904223u;
    const float noise = (static_cast<int32_t>(state >> 8) - 8388608) / 8388608.0f;
    const int64_t second = n / 44100;
    if (second >= 6)
        return 0.0f;
    if (n % 4410 < 3)
        return channel ? 1.0f : -0.99995f;
    const float envelope = static_cast<float>(n % 22050) / 22050.0f;
    return envelope * noise * (channel ? 0.5f : 0.9f);
}

TEST(ReadingsFingerprintTest, AFixedProgrammeGivesTheSameBitsInEveryBuild)
{
    MeterProbe effect;
    uint32_t stateL = 1, stateR = 2;
    int64_t n = 0;
    Fingerprint fingerprint;
    std::vector<float> left(512), right(512);
    for (int block = 0; block < 1300; ++block) { // about 15 s: settles, then decays
        if (block == 400)
            effect.setParameterValue(kParamMono, 1.0f, false, 0);
        if (block == 700)
            effect.handleEditorCommand(0, 0, 0, 0);
        for (int k = 0; k < 512; ++k, ++n) {
            left[k] = programmeSample(stateL, n, 0);
            right[k] = programmeSample(stateR, n, 1);
        }
        effect.block(left, right);
        fingerprint.add(effect.outLeft.data(), 512 * sizeof(float));
        for (int32_t c = 0; c < kMeterChannelCount; ++c) {
            const float raw = effect.getMeterValue(c), normalized = effect.getMeterNormalized(c);
            const std::string text = effect.text(c);
            fingerprint.add(&raw, sizeof raw);
            fingerprint.add(&normalized, sizeof normalized);
            fingerprint.add(text.data(), text.size() + 1);
        }
    }
    EXPECT_EQ(fingerprint.hash, 0x8003622691601140ull) << std::hex << fingerprint.hash;
}

} // namespace
