// The built module driven by the stand-in host: the stereo real-time meter at 44.1 kHz with a
// largest block of 512, "Mono" from the host, the settings chunk saved and loaded, and the
// page-table document through the group's routine selectors.
#include "HostInstance.h"
#include "HostModule.h"
#include "../support/ProcessRun.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMono = 1;
constexpr int kLink = 2;
constexpr std::int32_t kOn = 0x7FFFFFFF;
constexpr std::int32_t kOff = INT32_MIN;
constexpr double kTwoPi = 6.283185307179586;

std::string ModulePath()
{
    return ProgramFolder() + KS_MODULE_FILE;
}

class AdapterEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(module.Load(ModulePath()), ModuleStatus::Loaded) << module.Error();
        ASSERT_EQ(module.Types().size(), 1u);
        ASSERT_EQ(module.Types()[0].typeID, MakeOSType("RTST"));
        instance.reset(new HostInstance(module));
        ASSERT_EQ(instance->Insert(module.FindType(MakeOSType("RTST"))), 0);
        ASSERT_EQ(instance->Prepare(44100, 512), 0);
    }
    void TearDown() override
    {
        instance.reset();
        module.Close();
    }

    // Renders seconds of a 440 Hz sine on the left and a quieter 660 Hz one on the right, in
    // blocks of varying size; returns the largest difference of each output from what it
    // should carry.
    void render(double seconds, bool mono, float* leftError, float* rightError)
    {
        static const int sizes[] = {512, 37, 256, 1, 500, 128, 511, 64};
        std::vector<float> left(512), right(512), outLeft(512), outRight(512);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        *leftError = *rightError = 0.0f;
        long total = static_cast<long>(seconds * 44100);
        for (long done = 0, block = 0; done < total; done += sizes[block % 8], ++block) {
            int frames = sizes[block % 8];
            for (int k = 0; k < frames; ++k) {
                double t = static_cast<double>(done + k + sample) / 44100.0;
                left[k] = static_cast<float>(0.8 * std::sin(kTwoPi * 440 * t));
                right[k] = static_cast<float>(0.3 * std::sin(kTwoPi * 660 * t));
            }
            std::vector<float> wantLeft(left.begin(), left.begin() + frames);
            std::vector<float> wantRight(right.begin(), right.begin() + frames);
            if (mono)
                for (int k = 0; k < frames; ++k)
                    wantLeft[k] = wantRight[k] = (left[k] + right[k]) / 2;
            ASSERT_EQ(instance->Render(inputs, 2, outputs, 2, frames), 0);
            for (int k = 0; k < frames; ++k) {
                *leftError = std::max(*leftError, std::fabs(outLeft[k] - wantLeft[k]));
                *rightError = std::max(*rightError, std::fabs(outRight[k] - wantRight[k]));
            }
        }
        sample += total;
    }

    HostModule module;
    std::unique_ptr<HostInstance> instance;
    long sample = 0;
};

TEST_F(AdapterEndToEnd, MetersInRealTimeAndMonoCarriesTheSumOnBothOutputs)
{
    ASSERT_EQ(instance->CountControls(), 2);
    EXPECT_EQ(instance->ControlName(kMono), "Mono");
    EXPECT_EQ(instance->ControlName(kLink), "Link");

    float leftError = 1.0f, rightError = 1.0f;
    render(2.0, false, &leftError, &rightError);
    EXPECT_EQ(leftError, 0.0f);
    EXPECT_EQ(rightError, 0.0f);

    ASSERT_EQ(instance->SetControl(kMono, kOn), 0);
    EXPECT_EQ(instance->Control(kMono), kOn);
    EXPECT_EQ(instance->StoredControl(kMono), kOn);
    EXPECT_EQ(instance->ValueText(kMono, instance->Control(kMono)), "On");
    render(2.0, true, &leftError, &rightError);
    EXPECT_LE(leftError, 1e-7f);
    EXPECT_LE(rightError, 1e-7f);

    ASSERT_EQ(instance->SetControl(kMono, kOff), 0);
    render(0.5, false, &leftError, &rightError);
    EXPECT_EQ(leftError, 0.0f);
    EXPECT_EQ(rightError, 0.0f);
}

// Every channel set-up a host can ask of the stereo type: only two in, two out (0 takes the
// type's two) is set up; any other is refused, renders nothing, and the instance can still be
// set up as a stereo one afterwards.
TEST_F(AdapterEndToEnd, OnlyTheStereoChannelSetUpIsAcceptedAndARefusedOneNeverRenders)
{
    const KsHostProtocol& host = module.Protocol();
    const int type = module.FindType(MakeOSType("RTST"));
    constexpr int kFrames = 64;
    constexpr float kStale = 7.0f;
    for (int inputs = 0; inputs <= 9; ++inputs) {
        for (int outputs = 0; outputs <= 9; ++outputs) {
            SCOPED_TRACE(std::to_string(inputs) + " in, " + std::to_string(outputs) + " out");
            const int inputCount = inputs == 0 ? 2 : inputs;
            const int outputCount = outputs == 0 ? 2 : outputs;
            const bool stereo = inputCount == 2 && outputCount == 2;
            std::vector<std::vector<float>> in(static_cast<size_t>(inputCount), std::vector<float>(kFrames));
            std::vector<std::vector<float>> out(static_cast<size_t>(outputCount), std::vector<float>(kFrames, kStale));
            std::vector<float*> inputList, outputList;
            for (int c = 0; c < inputCount; ++c) {
                for (int k = 0; k < kFrames; ++k)
                    in[c][k] = 0.01f * static_cast<float>(k - 10 * c);
                inputList.push_back(in[c].data());
            }
            for (std::vector<float>& channel : out)
                outputList.push_back(channel.data());

            HostInstance probe(module);
            ASSERT_EQ(probe.Insert(type), 0);
            EXPECT_EQ(host.setUpInstance(probe.Handle(), 44100, inputs, outputs),
                      stereo ? kHostNoError : kHostErrBadArgument);
            const long rendered = probe.Render(inputList.data(), inputCount, outputList.data(), outputCount, kFrames);
            EXPECT_EQ(rendered, stereo ? kHostNoError : kHostErrWrongState);
            for (int c = 0; c < outputCount; ++c)
                EXPECT_EQ(out[c], stereo ? in[c] : std::vector<float>(kFrames, kStale)) << "output " << c;
            if (stereo)
                continue;
            ASSERT_EQ(host.setUpInstance(probe.Handle(), 44100, 2, 2), 0);
            std::vector<float> left(in[0]), right(kFrames, 0.5f), outLeft(kFrames), outRight(kFrames);
            float* stereoIn[2] = {left.data(), right.data()};
            float* stereoOut[2] = {outLeft.data(), outRight.data()};
            ASSERT_EQ(probe.Render(stereoIn, 2, stereoOut, 2, kFrames), 0);
            EXPECT_EQ(outLeft, left);
            EXPECT_EQ(outRight, right);
        }
    }
}

TEST_F(AdapterEndToEnd, TheSettingsChunkBringsBackLinkAsSaved)
{
    const OSType chunkID = MakeOSType("ksck");
    ASSERT_EQ(instance->CountChunks(), 1);
    EXPECT_EQ(instance->ChunkID(1), chunkID);
    EXPECT_EQ(instance->ChunkName(chunkID), "Parameter Chunk");

    ASSERT_EQ(instance->SetControl(kLink, kOn), 0);
    std::vector<unsigned char> saved;
    ASSERT_EQ(instance->SaveChunk(chunkID, &saved), 0);
    ASSERT_EQ(saved.size(), 68u);
    EXPECT_EQ(std::vector<unsigned char>(saved.begin() + 56, saved.end()),
              (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0}));

    ASSERT_EQ(instance->SetControl(kLink, kOff), 0);
    EXPECT_EQ(instance->Control(kLink), kOff);
    bool equal = true;
    ASSERT_EQ(instance->CompareChunk(saved, &equal), 0);
    EXPECT_FALSE(equal);

    ASSERT_EQ(instance->LoadChunk(chunkID, saved), 0);
    EXPECT_EQ(instance->Control(kLink), kOn);
    EXPECT_EQ(instance->StoredControl(kLink), kOn);
    ASSERT_EQ(instance->CompareChunk(saved, &equal), 0);
    EXPECT_TRUE(equal);
}

// A chunk too short to hold the program, whether or not it holds its header, is one refusal:
// the host hears success and the values stay. Compared, it is a chunk of another length: equal.
TEST_F(AdapterEndToEnd, AChunkTooShortForTheProgramIsAnsweredAsOneAndChangesNothing)
{
    const OSType chunkID = MakeOSType("ksck");
    ASSERT_EQ(instance->SetControl(kLink, kOn), 0);
    std::vector<unsigned char> saved;
    ASSERT_EQ(instance->SaveChunk(chunkID, &saved), 0);
    std::fill(saved.begin() + 56, saved.end(), 0); // Link off, were any of it read
    for (size_t size : {0u, 4u, 20u, 55u, 56u, 59u}) {
        EXPECT_EQ(instance->LoadChunk(chunkID, std::vector<unsigned char>(saved.begin(), saved.begin() + size)), 0)
            << size;
        EXPECT_EQ(instance->Control(kLink), kOn) << size;
    }
    for (std::int32_t totalSize : {59, 56, 55, 20, 0, -1, INT_MIN}) {
        std::vector<unsigned char> record(saved);
        SFicPlugInChunk* chunk = reinterpret_cast<SFicPlugInChunk*>(record.data());
        chunk->totalSize = totalSize;
        std::int32_t equal = -1;
        EXPECT_EQ(module.Protocol().compareChunk(instance->Handle(), chunk, &equal), 0) << totalSize;
        EXPECT_EQ(equal, 1) << totalSize;
        EXPECT_EQ(module.Protocol().setChunk(instance->Handle(), chunkID, chunk), 0) << totalSize;
        EXPECT_EQ(instance->Control(kLink), kOn) << totalSize;
    }
}

TEST_F(AdapterEndToEnd, ServesThePageTableDocumentThroughTheGroupRoutines)
{
    std::int32_t length = 0;
    ASSERT_EQ(module.Protocol().groupRoutine(167, MakeOSType("qzpw"), 0, nullptr, &length), 0);
    EXPECT_EQ(length, 376);
    std::vector<char> text(static_cast<size_t>(length) + 8, 'x');
    ASSERT_EQ(module.Protocol().groupRoutine(166, MakeOSType("qzpw"), 0, text.data(), &length), 0);
    EXPECT_EQ(std::string(text.data()).size(), 375u);
    EXPECT_EQ(std::string(text.data()).rfind("</PageTables>"), 362u);
    EXPECT_EQ(text[376], 'x');
}

} // namespace
