// The effect on its three paths at once, as a host drives it: the render path measures while
// the control path flips Mono and Link and resets the meters, and the editor's idle path reads
// every meter. Under ThreadSanitizer this shows that they share nothing but relaxed atomics.

#include "DynamicRangeMeter.h"
#include "MeterProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kFrames = 4096;

struct Counts {
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0}, blocksSwitchingMono{0}, badSamples{0};
    std::atomic<int> controlRounds{0};
    std::atomic<int> readerRounds{0}, badReadings{0};
};

// Each output frame carries the input or the mono sum on both channels; a block holding both
// saw the flag change inside it.
void render(MeterProbe& effect, Counts& counts)
{
    std::vector<float> outLeft(kFrames), outRight(kFrames);
    for (uint32_t block = 0; !counts.stop.load(); ++block) {
        const std::vector<float> left = testNoise(kFrames, 2 * block);
        const std::vector<float> right = testNoise(kFrames, 2 * block + 1);
        std::vector<float> inLeft = left, inRight = right;
        float* in[] = {inLeft.data(), inRight.data()};
        float* out[] = {outLeft.data(), outRight.data()};
        effect.processFrames(in, out, kFrames);
        bool sawInput = false, sawMono = false;
        for (int k = 0; k < kFrames; ++k) {
            const float mono = static_cast<float>((static_cast<double>(left[k]) + right[k]) * 0.5);
            const bool asInput = outLeft[k] == left[k] && outRight[k] == right[k];
            const bool asMono = outLeft[k] == mono && outRight[k] == mono;
            sawInput = sawInput || (asInput && !asMono);
            sawMono = sawMono || (asMono && !asInput);
            if (!asInput && !asMono)
                ++counts.badSamples;
        }
        if (sawInput && sawMono)
            ++counts.blocksSwitchingMono;
        ++counts.blocks;
    }
}

void control(MeterProbe& effect, Counts& counts)
{
    for (int round = 0; !counts.stop.load(); ++round) {
        effect.setParameterValue(kParamMono, round % 2 ? 1.0f : 0.0f, false, 0);
        effect.setParameterValue(kParamLink, round % 3 ? 1.0f : 0.0f, false, 0);
        if (round % 16 == 0)
            effect.handleEditorCommand(0, 0, 0, 0);
        if (round % 64 == 0)
            effect.resetMeters();
        ++counts.controlRounds;
    }
}

void readMeters(MeterProbe& effect, Counts& counts)
{
    char text[32], unit[32];
    while (!counts.stop.load()) {
        for (int32_t channel = 0; channel < kMeterChannelCount; ++channel) {
            const float raw = effect.getMeterValue(channel);
            const float normalized = effect.getMeterNormalized(channel);
            effect.copyMeterText(channel, text, 31);
            effect.copyMeterUnit(channel, unit, 31);
            const bool silence = channel == kMeterSilenceL || channel == kMeterSilenceR;
            const bool good = std::isfinite(raw) && normalized >= 0.0f && normalized <= 1.0f &&
                              (text[0] == '\0') == silence && unit[0] == '\0';
            if (!good)
                ++counts.badReadings;
        }
        ++counts.readerRounds;
    }
}

TEST(MeterThreadsTest, RenderControlAndIdlePathsRunTogether)
{
    MeterProbe effect;
    effect.setRateAndBlockSize(44100.0f, kFrames);
    Counts counts;
    std::thread renderPath(render, std::ref(effect), std::ref(counts));
    std::thread controlPath(control, std::ref(effect), std::ref(counts));
    std::thread idlePath(readMeters, std::ref(effect), std::ref(counts));

    // Until each path has run a while beside the others and a block has seen Mono change.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    auto enough = [&] {
        return counts.blocks >= 200 && counts.blocksSwitchingMono >= 3 && counts.controlRounds >= 1000 &&
               counts.readerRounds >= 1000;
    };
    while (!enough() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    counts.stop = true;
    renderPath.join();
    controlPath.join();
    idlePath.join();

    EXPECT_GE(counts.blocks, 200);
    EXPECT_GE(counts.blocksSwitchingMono, 3) << "Mono read once a block";
    EXPECT_GE(counts.controlRounds, 1000);
    EXPECT_GE(counts.readerRounds, 1000);
    EXPECT_EQ(counts.badSamples, 0);
    EXPECT_EQ(counts.badReadings, 0);
}

} // namespace
