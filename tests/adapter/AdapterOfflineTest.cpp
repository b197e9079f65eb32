// The offline process: passes over the host's connection records in chunks of at most 2048
// samples, the latency dropped from the first pass, side-chain copies, and the channel
// configuration that follows the connections.
#include "AdapterTestEffect.h"
#include "CPTAdapterProcessAS.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace {

// Gives the tests access to the adapter's effect and to the two buffers that take the place of a
// missing input or output, so that they can compare the pointers passed to the effect.
class TestASProcess : public CPTAdapterProcessAS {
public:
    TestASProcess() : CPTAdapterProcessAS(kLayoutUnset) {}
    // The cast is unchecked and holds only while the process creates an AdapterTestEffect as its
    // effect.
    AdapterTestEffect& testEffect() { return *static_cast<AdapterTestEffect*>(effect.get()); }
    float* silence() { return silentInput; }
    float* discard() { return discardOutput; }
};

// A process with inputs and outputs 1 and 2 connected, each input holding 0, 1, 2, ...
class AdapterOffline : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This is a static method, so it acts on state shared between effects; it runs before the
        // process and its effect exist.
        AdapterTestEffect::resetNext();
        process.reset(new TestASProcess);
        ASSERT_EQ(process->SetUpInstance(48000, 2, 2), 0);
        // Connections count from 1, while the channel records filled by offer() count from 0.
        for (long connection = 1; connection <= 2; ++connection) {
            process->AttachInput(connection, connection);
            process->AttachOutput(connection, connection);
        }
        // Sample k holds the value k, so a value found in an output tells which input position it
        // came from. Floats hold whole numbers of this size exactly, so the tests can compare with
        // ==.
        for (auto& input : inputs) {
            input.resize(6000);
            std::iota(input.begin(), input.end(), 0.0f);
        }
        // The ramp has no negative values, so a remaining -1 marks a sample that was not written.
        for (auto& output : outputs)
            output.assign(6000, -1.0f);
        effect().passThrough = true;
    }

    AdapterTestEffect& effect() { return process->testEffect(); }

    // Hands the records over as the host does before a render: inputs with n samples, outputs
    // still to be written.
    void offer(long n)
    {
        // The records only point into the fixture's vectors, so n must not exceed their 6000
        // samples and the vectors must not be resized before the pass ends.
        for (long k = 0; k < 2; ++k) {
            *process->InputChannelRecord(k) = SOfflineChannel{inputs[k].data(), n};
            *process->OutputChannelRecord(k) = SOfflineChannel{outputs[k].data(), 0};
        }
    }

    std::unique_ptr<TestASProcess> process;
    std::vector<float> inputs[2];
    std::vector<float> outputs[2];
};

TEST_F(AdapterOffline, PreparesTheEffectWithTheRateAndBlocksOf2048)
{
    EXPECT_EQ(effect().getSamplingRate(), 48000.0f);
    EXPECT_EQ(effect().getMaxBlockSize(), 2048);
    EXPECT_EQ(effect().getHostKind(), kHostKindAudioSuite);
    EXPECT_EQ(effect().countInputs(), 2);
    EXPECT_EQ(effect().countOutputs(), 2);
}

TEST_F(AdapterOffline, RendersAPassInChunksOfAtMost2048)
{
    offer(5000);
    process->BeginPass(0);
    EXPECT_EQ(process->OfflinePass(), 5000);
    // 5000 samples split into 2048 + 2048 + 904; the last chunk takes the remainder.
    EXPECT_EQ(effect().processedChunks, (std::vector<int32_t>{2048, 2048, 904}));
    EXPECT_EQ(std::vector<float>(outputs[1].begin(), outputs[1].begin() + 5000),
              std::vector<float>(inputs[1].begin(), inputs[1].begin() + 5000));
    EXPECT_EQ(outputs[1][5000], -1.0f);
    // A pass turns the counts round: the output record now holds the rendered length, and the
    // input record drops to 0 as consumed.
    EXPECT_EQ(process->OutputChannelRecord(0)->sampleCount, 5000);
    EXPECT_EQ(process->InputChannelRecord(0)->sampleCount, 0);
}

TEST_F(AdapterOffline, ARefusedChunkIsSkippedButItsSamplesStillPass)
{
    offer(5000);
    // Only the first chunk is refused. It is missing from processedChunks, yet the positions still
    // advance by its 2048 samples, so the last chunk starts at 2 * 2048 = 4096.
    effect().chunksToRefuse = 1;
    process->BeginPass(0);
    EXPECT_EQ(process->OfflinePass(), 5000);
    EXPECT_EQ(effect().processedChunks, (std::vector<int32_t>{2048, 904}));
    EXPECT_EQ(effect().processedInputs[0], inputs[0].data() + 4096);
    EXPECT_EQ(effect().processedOutputs[0], outputs[0].data() + 4096);
    // Sample 2047 is the last of the refused chunk and keeps its marker; sample 2048 is the first
    // of the next chunk and is rendered.
    EXPECT_EQ(outputs[0][2047], -1.0f);
    EXPECT_EQ(outputs[0][2048], 2048.0f);
    EXPECT_EQ(process->OutputChannelRecord(0)->sampleCount, 5000);
}

TEST_F(AdapterOffline, TheFirstPassDropsTheLatency)
{
    effect().latency = 100;
    offer(2048);
    process->BeginPass(0);
    long length = 0;
    // Before the first pass the length comes back unchanged. Once that pass has dropped the
    // latency, the same request gives 1000 + 100 = 1100.
    process->PassLength(0, 1000, &length);
    EXPECT_EQ(length, 1000);

    EXPECT_EQ(process->OfflinePass(), 2048);
    // 2048 - 100 = 1948 samples remain. They are moved to the front of the buffer, so it starts
    // with input sample 100 and ends with 2047 at index 1947.
    EXPECT_EQ(process->OutputChannelRecord(0)->sampleCount, 1948);
    EXPECT_EQ(outputs[0][0], 100.0f);
    EXPECT_EQ(outputs[0][1947], 2047.0f);
    process->PassLength(0, 1000, &length);
    EXPECT_EQ(length, 1100);

    // There is no BeginPass before this pass, so it counts as a later one and keeps all its 2048
    // samples from input sample 0 on.
    offer(2048);
    EXPECT_EQ(process->OfflinePass(), 2048);
    EXPECT_EQ(process->OutputChannelRecord(1)->sampleCount, 2048);
    EXPECT_EQ(outputs[1][0], 0.0f);
}

TEST_F(AdapterOffline, ALatencyAsLongAsThePassLeavesNothing)
{
    // One latency equals the pass length and one exceeds it by a sample. The count must stop at 0
    // and not become 300 - 301 = -1.
    for (int32_t latency : {300, 301}) {
        effect().latency = latency;
        offer(300);
        // BeginPass makes the next pass a first pass again, so the latency is dropped in both
        // rounds.
        process->BeginPass(0);
        EXPECT_EQ(process->OfflinePass(), 300);
        EXPECT_EQ(process->OutputChannelRecord(0)->sampleCount, 0) << latency;
        // With nothing left to keep, the rendered samples are not moved, so the buffer holds the
        // plain ramp from 0 to 299.
        EXPECT_EQ(outputs[0][0], 0.0f) << latency;
        EXPECT_EQ(outputs[0][299], 299.0f) << latency;
    }
}

TEST_F(AdapterOffline, AShortInputIsReadAsSilenceAndAWrittenOutputIsLeftAlone)
{
    offer(1000);
    // One sample short of the pass is enough for the whole input to be replaced by silence. An
    // output count other than 0 marks that output as already written, so its render goes to the
    // discard buffer.
    process->InputChannelRecord(1)->sampleCount = 999;
    process->OutputChannelRecord(0)->sampleCount = 1000;
    process->BeginPass(0);
    EXPECT_EQ(process->OfflinePass(), 1000);
    EXPECT_EQ(effect().processedInputs[0], inputs[0].data());
    EXPECT_EQ(effect().processedInputs[1], process->silence());
    EXPECT_EQ(effect().processedOutputs[0], process->discard());
    EXPECT_EQ(effect().processedOutputs[1], outputs[1].data());
    EXPECT_EQ(outputs[0][5], -1.0f);
    EXPECT_EQ(process->OutputChannelRecord(0)->sampleCount, 1000);
    // Channel 0, whose output was already written, keeps its input count, while channel 1 gets its
    // output length and has its short input cleared.
    EXPECT_EQ(process->InputChannelRecord(0)->sampleCount, 1000);
    EXPECT_EQ(process->OutputChannelRecord(1)->sampleCount, 1000);
    EXPECT_EQ(process->InputChannelRecord(1)->sampleCount, 0);
}

TEST_F(AdapterOffline, ARecordWithoutABufferReadsSilenceAndWritesToTheDiscard)
{
    // A latency makes the first pass move the rendered samples as well, so that step too has to
    // cope with the output that has no buffer.
    effect().latency = 10;
    offer(1000);
    process->InputChannelRecord(0)->samples = nullptr;
    process->OutputChannelRecord(1)->samples = nullptr;
    process->BeginPass(0);
    EXPECT_EQ(process->OfflinePass(), 1000);
    EXPECT_EQ(effect().processedInputs[0], process->silence());
    EXPECT_EQ(effect().processedInputs[1], inputs[1].data());
    EXPECT_EQ(effect().processedOutputs[0], outputs[0].data());
    EXPECT_EQ(effect().processedOutputs[1], process->discard());
    // Input 0 was replaced by silence, so the output holds 0 and not the ramp's 10, which dropping
    // ten samples would otherwise bring to the front. The count is 1000 - 10 = 990.
    EXPECT_EQ(outputs[0][0], 0.0f);
    EXPECT_EQ(process->OutputChannelRecord(0)->sampleCount, 990);
}

TEST_F(AdapterOffline, TheKeyInputIsUsedOnlyAtThePassLengthAndAlwaysCleared)
{
    std::vector<float> key(3000, 0.5f);
    // With this option the effect gets two more inputs after the main pair, at indices 2 and 3,
    // and both point to the one key buffer.
    effect().options = kOptionSideChain;
    for (long keyCount : {1000L, 999L}) {
        offer(1000);
        process->SetKeyInput(5);
        *process->InputChannelRecord(5) = SOfflineChannel{key.data(), keyCount};
        process->BeginPass(0);
        process->OfflinePass();
        // A key of 1000 samples matches the pass and is used; with 999 the effect reads silence
        // instead. The key record is cleared in both cases.
        float* expected = keyCount == 1000 ? key.data() : process->silence();
        EXPECT_EQ(effect().processedInputs[2], expected) << keyCount;
        EXPECT_EQ(effect().processedInputs[3], expected) << keyCount;
        EXPECT_EQ(process->InputChannelRecord(5)->sampleCount, 0) << keyCount;
    }
}

TEST_F(AdapterOffline, TheChannelsFollowTheConsecutiveConnections)
{
    // Only the unbroken run from connection 1 counts. Input 4 adds nothing while 3 is missing;
    // attaching 3 closes the gap and raises the count from 2 to 4 at once.
    process->AttachInput(4, 4);
    EXPECT_EQ(effect().countInputs(), 2);
    process->AttachInput(3, 3);
    process->AttachOutput(3, 3);
    process->AttachOutput(4, 4);
    EXPECT_EQ(effect().countInputs(), 4);
    EXPECT_EQ(effect().countOutputs(), 4);
    process->DetachInput(1);
    // No input connected from 1 on: refused, the configuration stays.
    EXPECT_EQ(effect().countInputs(), 4);
    process->AttachInput(1, 1);
    // Connections 3 and 4 stay attached on both sides, but without 2 the run from 1 is a single
    // channel long.
    process->DetachOutput(2);
    process->DetachInput(2);
    EXPECT_EQ(effect().countInputs(), 1);
    EXPECT_EQ(effect().countOutputs(), 1);
}

TEST_F(AdapterOffline, NoOutputsMeansAnEmptyPass)
{
    std::unique_ptr<TestASProcess> silent(new TestASProcess);
    ASSERT_EQ(silent->SetUpInstance(44100, 2, 0), 0);
    *silent->InputChannelRecord(0) = SOfflineChannel{inputs[0].data(), 500};
    silent->BeginPass(0);
    // With no output to fill, the pass has length 0: the effect is not called and the input record
    // keeps its 500 samples.
    EXPECT_EQ(silent->OfflinePass(), 0);
    EXPECT_EQ(silent->testEffect().processCalls, 0);
    EXPECT_EQ(silent->InputChannelRecord(0)->sampleCount, 500);
}

TEST(AdapterOfflineFactories, GiveTheEffectTheirChannelLayout)
{
    AdapterTestEffect::resetNext();
    const struct {
        CEffectProcess* (*factory)();
        int32_t layout;
    } table[] = {{MakeASProcess, kLayoutUnset}, {MakeASProcessMono, kLayoutMono}, {MakeASProcessStereo, kLayoutStereo}};
    for (const auto& c : table) {
        std::unique_ptr<CEffectProcess> process(c.factory());
        // The cast is to a reference, so a factory that made another kind of process would throw
        // and fail the test.
        EXPECT_EQ(dynamic_cast<CPTAdapterProcess&>(*process).GetEffect()->getChannelLayout(), c.layout);
    }
}

} // namespace
