// The real-time process: preparation with the host's rate and largest block, and the blocks it
// hands the effect, with and without a side-chain.
#include "AdapterProcessFixture.h"
#include "AdapterTestEffect.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The host's largest block for one test; none again afterwards.
class HostMaxBlock {
public:
    // The value is global to the host library and outlives any one process, so the destructor puts
    // 0 back for the tests that follow. Declare the guard before the process is set up:
    // preparation takes its block size from the value in force at that moment.
    explicit HostMaxBlock(long frames) { DAESetMaxRealTimeBlock(frames); }
    ~HostMaxBlock() { DAESetMaxRealTimeBlock(0); }
    HostMaxBlock(const HostMaxBlock&) = delete;
    HostMaxBlock& operator=(const HostMaxBlock&) = delete;
};

// The cast is unchecked. It holds because createEffect() beside the test effect makes an
// AdapterTestEffect wherever the adapter asks for an effect.
AdapterTestEffect* testEffect(TestRTASProcess& process)
{
    return static_cast<AdapterTestEffect*>(process.processingEffect());
}

// The order matters: the effect's constructor copies nextOptions, so the options must be in place
// before MakeSetUpProcess() builds the process. Resetting first drops whatever an earlier test
// left in the other next... values.
std::unique_ptr<TestRTASProcess> MakeProcess(int32_t options, long inputs = 2, long outputs = 2)
{
    AdapterTestEffect::resetNext();
    AdapterTestEffect::nextOptions = options;
    return MakeSetUpProcess(kLayoutStereo, inputs, outputs);
}

TEST(AdapterRealtime, PreparesTheEffectWithTheRateAndTheHostsLargestBlock)
{
    AdapterTestEffect::resetNext();
    struct Case {
        long hostBlock;
        int32_t block;
    };
    // A host that reports no largest block, or a negative one, leaves the effect prepared for 32
    // frames; any positive answer is taken as it is, even 1.
    const Case table[] = {{512, 512}, {1, 1}, {0, 32}, {-5, 32}};
    for (const Case& c : table) {
        HostMaxBlock hostBlock(c.hostBlock);
        std::unique_ptr<TestRTASProcess> process(new TestRTASProcess(kLayoutStereo));
        ASSERT_EQ(process->SetUpInstance(48000, 2, 2), 0);
        KSEffect* effect = process->processingEffect();
        EXPECT_EQ(effect->getSamplingRate(), 48000.0f) << c.hostBlock;
        EXPECT_EQ(effect->getMaxBlockSize(), c.block) << c.hostBlock;
        ASSERT_NE(process->silence(), nullptr);
        // The silent buffer stands in for a missing key input, so it has to cover the whole
        // prepared block, not just its start.
        for (int32_t k = 0; k < c.block; ++k)
            ASSERT_EQ(process->silence()[k], 0.0f) << k;
        // The scratch effect keeps its defaults.
        EXPECT_EQ(process->scratchEffect()->getSamplingRate(), kDefaultSamplingRate);
        EXPECT_EQ(process->scratchEffect()->getMaxBlockSize(), kDefaultMaxBlockSize);
    }
}

TEST(AdapterRealtime, FactoriesGiveTheEffectTheirChannelLayout)
{
    AdapterTestEffect::resetNext();
    // The factories are held through the base class. The dynamic_casts below are to references, so
    // a process of another type throws std::bad_cast and fails the test.
    std::unique_ptr<CEffectProcess> mono(MakeRTASProcessMono());
    std::unique_ptr<CEffectProcess> stereo(MakeRTASProcessStereo());
    EXPECT_EQ(dynamic_cast<CPTAdapterProcess&>(*mono).GetEffect()->getChannelLayout(), kLayoutMono);
    EXPECT_EQ(dynamic_cast<CPTAdapterProcess&>(*stereo).GetEffect()->getChannelLayout(), kLayoutStereo);
    EXPECT_EQ(dynamic_cast<CPTAdapterProcess&>(*mono).GetEffect()->getHostKind(), kHostKindRTAS);
}

// Member order carries the initialisation: in0 is filled first, the other vectors copy it, and the
// pointer arrays come last because they take data() from finished vectors. A copied Buffers would
// still point into the original's vectors, so keep it in one place.
struct Buffers {
    std::vector<float> in0 = std::vector<float>(64, 0.25f), in1 = in0, out0 = in0, out1 = in0;
    std::vector<float> key = in0;
    float* inputs[2] = {in0.data(), in1.data()};
    float* outputs[2] = {out0.data(), out1.data()};

    // A null key pointer means that no key input is connected; the channel counts stay at two
    // either way.
    KsRenderBuffers render(int32_t frames, bool withKey)
    {
        return KsRenderBuffers{inputs, 2, outputs, 2, withKey ? key.data() : nullptr, frames};
    }
};

TEST(AdapterRealtime, AnEffectWithoutSideChainGetsTheHostsListsUnchanged)
{
    HostMaxBlock hostBlock(64);
    auto process = MakeProcess(0);
    Buffers b;
    process->RenderBlock(b.inputs, b.outputs, 64);
    AdapterTestEffect* effect = testEffect(*process);
    EXPECT_EQ(effect->processCalls, 1);
    // Addresses are compared, not samples: without a side-chain the adapter passes the host's own
    // pointer lists through and builds none of its own.
    EXPECT_EQ(effect->processedInputList, b.inputs);
    EXPECT_EQ(effect->processedOutputList, b.outputs);
    EXPECT_EQ(effect->processedFrames, 64);
}

TEST(AdapterRealtime, ASideChainWithoutKeyInputIsSilence)
{
    HostMaxBlock hostBlock(64);
    auto process = MakeProcess(kOptionSideChain);
    Buffers b;
    KsRenderBuffers render = b.render(32, false);
    ASSERT_EQ(CEffectProcessRTAS::RTASRenderCallback(process.get(), &render), 0);
    AdapterTestEffect* effect = testEffect(*process);
    const float* silence = process->silence();
    EXPECT_EQ(effect->processedFrames, 32);
    // With the side-chain option the list has twice the channels: entries 0 and 1 are the main
    // inputs, 2 and 3 the side-chain. Both side-chain entries share the one silent buffer, and the
    // 32 frames are fewer than the 64 prepared.
    EXPECT_EQ(std::vector<const float*>(effect->processedInputs, effect->processedInputs + 4),
              (std::vector<const float*>{b.in0.data(), b.in1.data(), silence, silence}));
    EXPECT_EQ(effect->processedOutputs[0], b.out0.data());
}

TEST(AdapterRealtime, AConnectedKeyInputFillsEverySideChainEntry)
{
    HostMaxBlock hostBlock(64);
    auto process = MakeProcess(kOptionSideChain);
    Buffers b;
    KsRenderBuffers render = b.render(64, true);
    ASSERT_EQ(CEffectProcessRTAS::RTASRenderCallback(process.get(), &render), 0);
    AdapterTestEffect* effect = testEffect(*process);
    // The key is a single channel, so the same pointer appears once for each of the two side-chain
    // entries.
    EXPECT_EQ(std::vector<const float*>(effect->processedInputs, effect->processedInputs + 4),
              (std::vector<const float*>{b.in0.data(), b.in1.data(), b.key.data(), b.key.data()}));
}

TEST(AdapterRealtime, OnlyEightMainInputsGoWithTheSideChain)
{
    HostMaxBlock hostBlock(64);
    auto process = MakeProcess(kOptionSideChain, 10, 10);
    std::vector<std::vector<float>> channels(10, std::vector<float>(64, 0.0f));
    float* inputs[10];
    float* outputs[10];
    for (int k = 0; k < 10; ++k)
        inputs[k] = outputs[k] = channels[k].data();
    AdapterTestEffect* effect = testEffect(*process);
    // Eight main and eight side-chain entries make 16. The count is given outright because the
    // default, twice countInputs(), describes a list without the limit of eight.
    effect->inputsToRecord = 16;
    process->RenderBlock(inputs, outputs, 16);
    ASSERT_EQ(effect->processCalls, 1);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(effect->processedInputs[k], inputs[k]) << k;
        EXPECT_EQ(effect->processedInputs[8 + k], process->silence()) << k;
    }
}

TEST(AdapterRealtime, ABlockLongerThanThePreparedSizeIsNotProcessed)
{
    HostMaxBlock hostBlock(32);
    auto process = MakeProcess(kOptionSideChain);
    Buffers b;
    AdapterTestEffect* effect = testEffect(*process);
    // One frame over the prepared 32 is enough to drop the block whole: the effect is not called
    // and the output keeps its 0.25. A block of 32 passes, and so does one of 0 frames, which
    // still counts as a call.
    process->RenderBlock(b.inputs, b.outputs, 33);
    EXPECT_EQ(effect->processCalls, 0);
    EXPECT_EQ(b.out0, std::vector<float>(64, 0.25f));
    process->RenderBlock(b.inputs, b.outputs, 32);
    process->RenderBlock(b.inputs, b.outputs, 0);
    EXPECT_EQ(effect->processCalls, 2);
}

// The process is made with the stereo layout but set up with one input and one output, and the
// set-up counts are what the effect reports. The callback goes to the processing effect alone, so
// the same request through the scratch effect answers false.
TEST(AdapterRealtime, PreparationConfiguresTheChannelsAndInstallsTheCallback)
{
    auto process = MakeProcess(0, 1, 1);
    KSEffect* effect = process->processingEffect();
    EXPECT_EQ(effect->countInputs(), 1);
    EXPECT_EQ(effect->countOutputs(), 1);
    EXPECT_TRUE(effect->callHost(kHostEditStart, 0, 1.0f, 0, 0));
    EXPECT_FALSE(process->scratchEffect()->callHost(kHostEditStart, 0, 1.0f, 0, 0));
}

} // namespace
