/*
 * Drives the library through its protocol table, as a host would, then checks the returned codes
 * and what the test processes recorded. Each test starts from a reset library with the test
 * program itself attached as the plug-in module. Instances are made by type index: 0 and 1 are
 * real-time, 2 is offline. An instance goes through newInstance and setUpInstance before render,
 * and a call out of that order is answered with kHostErrWrongState. Handles are cast back to their
 * process objects to reach recorded fields that the protocol does not show.
 */
#include "TestPlugIn.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class TypesAndInstances : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLibrary();
        // The file has to exist before the attach, which opens it as the plug-in's resource file.
        WriteResourceFile("KSRSRC1\n");
        // A null name gives the running program's own module, so the plug-in linked into this test
        // is the one attached. A failure here is fatal and keeps the test body from running with a
        // null host.
        ASSERT_EQ(AttachPlugInModule(GetModuleHandleA(nullptr), nullptr), kHostNoError);
        host = _PI_GetRoutineDescriptor(kHostProtocolVersion, nullptr);
    }
    void TearDown() override
    {
        // The module is closed first, and only then is its resource file removed.
        ResetLibrary();
        RemoveResourceFile();
    }
    // The handle is the address of the CEffectProcess base. That base is virtual in the test
    // processes, so only dynamic_cast can go down from it; the result is null when the instance is
    // of another class. The check is an EXPECT because gtest's ASSERT macros need a function that
    // returns void.
    template <typename Process>
    Process* Insert(std::int32_t type, KsInstance* handle)
    {
        EXPECT_EQ(host->newInstance(type, handle), kHostNoError);
        return dynamic_cast<Process*>(reinterpret_cast<CEffectProcess*>(*handle));
    }
    const KsHostProtocol* host = nullptr;
};

TEST_F(TypesAndInstances, TheHostReadsTheIdentityAndTheRegisteredTypes)
{
    KsModuleIdentity identity;
    ASSERT_EQ(host->getIdentity(&identity), kHostNoError);
    EXPECT_STREQ(identity.manufacturer, "Test Maker");
    EXPECT_EQ(identity.manufacturerCode, MakeOSType("tstm"));
    EXPECT_STREQ(identity.product, "Test Product");
    EXPECT_EQ(identity.productNumber, 7);

    std::int32_t count = 0;
    ASSERT_EQ(host->countTypes(&count), kHostNoError);
    // Fatal on a mismatch, because the loop below uses count to index the three expected rows.
    ASSERT_EQ(count, 3);
    struct Expected {
        const char* typeID;
        const char* name;
        OSType plugInID;
        std::int32_t offline, flags, inputs, outputs, maxInputs, maxOutputs;
    };
    // The rows stand in index order. The real-time types report 0 for both maximums, while the
    // offline type reports its 8 and 6 channels there as well and has no plug-in ID.
    const Expected expected[] = {
        {"RTMN", "Test Mono", MakeOSType("tstp"), 0, 0x2, 1, 1, 0, 0},
        {"RTST", "Test Stereo", MakeOSType("tstp"), 0, 0x2, 2, 2, 0, 0},
        {"ASGN", "Test Offline", 0, 1, 0x10, 8, 6, 8, 6},
    };
    for (std::int32_t k = 0; k < count; ++k) {
        SCOPED_TRACE(expected[k].typeID);
        KsTypeInfo info;
        ASSERT_EQ(host->getTypeInfo(k, &info), kHostNoError);
        EXPECT_EQ(info.typeID, MakeOSType(expected[k].typeID));
        EXPECT_EQ(info.productID, MakeOSType("tstp"));
        EXPECT_EQ(info.plugInID, expected[k].plugInID);
        EXPECT_STREQ(info.name, expected[k].name);
        EXPECT_EQ(info.offline, expected[k].offline);
        EXPECT_EQ(info.hostTypeFlags, expected[k].flags);
        EXPECT_EQ(info.inputs, expected[k].inputs);
        EXPECT_EQ(info.outputs, expected[k].outputs);
        EXPECT_EQ(info.maxInputs, expected[k].maxInputs);
        EXPECT_EQ(info.maxOutputs, expected[k].maxOutputs);
    }
    KsTypeInfo info;
    // Valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(host->getTypeInfo(3, &info), kHostErrBadArgument);
    EXPECT_EQ(host->getTypeInfo(-1, &info), kHostErrBadArgument);
}

TEST_F(TypesAndInstances, QueriesAreAnsweredYesOnlyForWhatWasAdded)
{
    struct Case {
        std::int32_t type; // -1: the group
        std::int32_t selector, answer;
    };
    // An answer is not limited to yes or no: selector 32 gives 6 on type 0 and 0 on type 1.
    const Case cases[] = {
        {-1, 14, 1}, {-1, 55, 1}, {-1, 25, 0}, {-1, 44, 0}, {0, 8, 1}, {0, 48, 1},
        {0, 32, 6},  {0, 5, 0},   {1, 8, 0},   {1, 32, 0},  {2, 7, 1}, {2, 61, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a query that leaves the answer unwritten fails. A
        // "no" is still a successful call: the result stays kHostNoError and only the answer is 0.
        std::int32_t answer = -1;
        std::int32_t result =
            c.type < 0 ? host->groupQuery(c.selector, &answer) : host->typeQuery(c.type, c.selector, &answer);
        EXPECT_EQ(result, kHostNoError);
        EXPECT_EQ(answer, c.answer) << "type " << c.type << " selector " << c.selector;
    }
}

TEST_F(TypesAndInstances, GroupRoutinesReachThePageTableOperations)
{
    std::int32_t length = 0;
    EXPECT_EQ(host->groupRoutine(167, MakeOSType("tstp"), 0, nullptr, &length), kHostNoError);
    // Six characters of "<doc/>" and the terminating null make 7, which fits the 8-byte buffer
    // below.
    EXPECT_EQ(length, 7);
    char text[8] = {0};
    EXPECT_EQ(host->groupRoutine(166, MakeOSType("tstp"), 0, text, &length), kHostNoError);
    EXPECT_STREQ(text, "<doc/>");
    EXPECT_EQ(host->groupRoutine(165, MakeOSType("tstp"), 0, text, &length), kHostErrBadArgument);
    EXPECT_EQ(host->groupRoutine(166, MakeOSType("full"), 0, text, &length), kHostErrOutOfMemory);

    // Called directly on the base class, without the protocol, to show its own answer when no
    // group overrides the page table operations.
    CEffectGroup plain;
    long size = 0;
    EXPECT_EQ(plain.CallRoutine(167, 0, 0, nullptr, &size), kErrNoData) << "the library has no document";
}

TEST_F(TypesAndInstances, SetUpPreparesTheInstanceOnceWithItsChannelCountsKnown)
{
    struct Case {
        std::int32_t type, inputs, outputs;
        long expectedInputs, expectedOutputs;
    };
    // A channel count of 0 selects the type's own count, so type 1 with 0 and 0 is prepared with 2
    // and 2. Counts above 0 are taken as given: 1 and 2 stay 1 and 2.
    const Case cases[] = {
        {0, 0, 0, 1, 1},
        {1, 0, 0, 2, 2},
        {1, 1, 2, 1, 2},
    };
    for (const Case& c : cases) {
        KsInstance handle = nullptr;
        TestRealTimeProcess* process = Insert<TestRealTimeProcess>(c.type, &handle);
        ASSERT_NE(process, nullptr);
        // Making an instance does not prepare it; that waits for the set-up.
        EXPECT_EQ(process->prepareCount, 0);
        ASSERT_EQ(host->setUpInstance(handle, 48000, c.inputs, c.outputs), kHostNoError);
        EXPECT_EQ(process->prepareCount, 1);
        EXPECT_EQ(process->preparedRate, 48000);
        EXPECT_EQ(process->preparedInputs, c.expectedInputs);
        EXPECT_EQ(process->preparedOutputs, c.expectedOutputs);
        // A second set-up is refused before it reaches PrepareInstance, so the count below stays
        // at 1.
        EXPECT_EQ(host->setUpInstance(handle, 44100, 0, 0), kHostErrWrongState);
        EXPECT_EQ(process->prepareCount, 1);
        EXPECT_EQ(host->deleteInstance(handle), kHostNoError);
    }
    KsInstance offline = nullptr;
    TestOfflineProcess* process = Insert<TestOfflineProcess>(2, &offline);
    ASSERT_EQ(host->setUpInstance(offline, 96000, 0, 0), kHostNoError);
    // The zero counts fall back to the type's own channels for offline types too.
    EXPECT_EQ(process->preparedInputs, 8);
    EXPECT_EQ(process->preparedOutputs, 6);
}

TEST_F(TypesAndInstances, ASetUpThePreparationRefusesLeavesTheInstanceUnrenderedUntilOneSucceeds)
{
    KsInstance handle = nullptr;
    TestRealTimeProcess* process = Insert<TestRealTimeProcess>(1, &handle);
    ASSERT_NE(process, nullptr);
    float samples[16] = {};
    // Both channels share one array, since this test looks only at whether the render arrives and
    // not at samples.
    float* channels[] = {samples, samples};
    KsRenderBuffers buffers = {channels, 2, channels, 2, nullptr, 16};

    // The code PrepareInstance answers comes back to the host unchanged, and the instance counts
    // as not set up.
    process->prepareAnswer = kHostErrBadArgument;
    EXPECT_EQ(host->setUpInstance(handle, 48000, 1, 1), kHostErrBadArgument);
    EXPECT_FALSE(process->IsSetUp());
    EXPECT_EQ(host->render(handle, &buffers), kHostErrWrongState);
    EXPECT_EQ(process->renderCount, 0);

    process->prepareAnswer = kHostNoError;
    // A refused set-up is not final. prepareCount reaches 2 because it includes the refused try,
    // and the new channel counts replace the 1 and 1 given before.
    ASSERT_EQ(host->setUpInstance(handle, 48000, 2, 2), kHostNoError);
    EXPECT_EQ(process->prepareCount, 2);
    EXPECT_EQ(process->preparedInputs, 2);
    EXPECT_EQ(host->render(handle, &buffers), kHostNoError);
    EXPECT_EQ(process->renderCount, 1);
}

TEST_F(TypesAndInstances, BadSetUpsAndHandlesAreRefused)
{
    KsInstance handle = nullptr;
    Insert<TestRealTimeProcess>(1, &handle);
    EXPECT_EQ(host->setUpInstance(handle, 0, 0, 0), kHostErrBadArgument);
    EXPECT_EQ(host->setUpInstance(handle, 48000, 9, 2), kHostErrBadArgument);
    // The address of a local variable is a readable pointer but no handle the library gave out, so
    // it must be refused without being used as a process.
    EXPECT_EQ(host->setUpInstance(reinterpret_cast<KsInstance>(&handle), 48000, 0, 0), kHostErrBadArgument);
    KsInstance none = nullptr;
    EXPECT_EQ(host->newInstance(3, &none), kHostErrBadArgument);
    EXPECT_EQ(host->deleteInstance(handle), kHostNoError);
    // The deleted handle is no longer known, so the second call destroys nothing and the count
    // below stays at 1.
    EXPECT_EQ(host->deleteInstance(handle), kHostErrBadArgument);
    EXPECT_EQ(gProcessesDestroyed, 1);
}

TEST_F(TypesAndInstances, TheRenderCallbackHandsOverTheHostsBuffersAndFrameCount)
{
    KsInstance handle = nullptr;
    TestRealTimeProcess* process = Insert<TestRealTimeProcess>(1, &handle);
    float left[64], right[64], outLeft[64], outRight[64], key[64];
    float* inputs[] = {left, right};
    float* outputs[] = {outLeft, outRight};
    KsRenderBuffers buffers = {inputs, 2, outputs, 2, nullptr, 64};
    EXPECT_EQ(host->render(handle, &buffers), kHostErrWrongState) << "not set up yet";
    ASSERT_EQ(host->setUpInstance(handle, 48000, 0, 0), kHostNoError);

    ASSERT_EQ(host->render(handle, &buffers), kHostNoError);
    EXPECT_EQ(process->renderedFrames, 64);
    // Addresses are compared, not samples: the process must work on the host's own channel buffers
    // and not on copies.
    EXPECT_EQ(process->renderedInputs[0], left);
    EXPECT_EQ(process->renderedInputs[1], right);
    EXPECT_EQ(process->renderedOutputs[0], outLeft);
    EXPECT_EQ(process->renderedOutputs[1], outRight);
    EXPECT_EQ(process->renderedKeyIndex, kNoKeyInput);

    buffers.keyInput = key;
    buffers.frames = 17;
    ASSERT_EQ(host->render(handle, &buffers), kHostNoError);
    // Main inputs take indexes 0 and 1, so the key input is found at 2.
    EXPECT_EQ(process->renderedKeyIndex, 2) << "the key input follows the main inputs";
    EXPECT_EQ(process->renderedKey, key);
    EXPECT_EQ(process->renderedFrames, 17);

    // One input where the instance was set up for two, then a negative frame count, then a null
    // channel pointer. None of them may reach RenderBlock, so renderCount stays at 2 from the two
    // good calls.
    KsRenderBuffers tooFew = {inputs, 1, outputs, 2, nullptr, 64};
    KsRenderBuffers negative = {inputs, 2, outputs, 2, nullptr, -1};
    float* holes[] = {left, nullptr};
    KsRenderBuffers missing = {holes, 2, outputs, 2, nullptr, 64};
    for (const KsRenderBuffers* bad : {&tooFew, &negative, &missing})
        EXPECT_EQ(host->render(handle, bad), kHostErrBadArgument);
    EXPECT_EQ(host->render(handle, nullptr), kHostErrBadArgument);
    EXPECT_EQ(process->renderCount, 2);

    KsInstance offline = nullptr;
    Insert<TestOfflineProcess>(2, &offline);
    // Set up first, so that the refusal below comes from the type being offline and not from a
    // missing set-up.
    host->setUpInstance(offline, 48000, 0, 0);
    EXPECT_EQ(host->render(offline, &buffers), kHostErrWrongState) << "offline instances render in passes";
}

TEST_F(TypesAndInstances, MaxQuantumIsTheEnginesLargestBlockOrThirtyTwo)
{
    KsInstance handle = nullptr;
    TestRealTimeProcess* process = Insert<TestRealTimeProcess>(1, &handle);
    // 32 stands in for a block size of 0 or less and is no lower limit: 1 stays 1. The block size
    // changes while the instance exists, so MaxQuantum has to read it at the call.
    const long cases[][2] = {{0, 32}, {-5, 32}, {1, 1}, {1024, 1024}};
    for (const auto& c : cases) {
        DAESetMaxRealTimeBlock(c[0]);
        EXPECT_EQ(process->MaxQuantum(), c[1]) << c[0];
    }
}

TEST_F(TypesAndInstances, OfflineConnectionsAndPassesAreKeptByTheLibrary)
{
    KsInstance handle = nullptr;
    TestOfflineProcess* process = Insert<TestOfflineProcess>(2, &handle);
    // These calls go straight to the process and need no set-up. Connections are numbered from 1
    // to 48, so 0 and 49 are refused, while the channel records below are indexed from 0 to 47.
    EXPECT_EQ(process->AttachInput(1, 1), kHostNoError);
    EXPECT_EQ(process->AttachInput(2, 1), kHostNoError);
    EXPECT_EQ(process->AttachOutput(48, 1), kHostNoError);
    EXPECT_EQ(process->AttachInput(0, 1), kHostErrBadArgument);
    EXPECT_EQ(process->AttachInput(49, 1), kHostErrBadArgument);
    EXPECT_TRUE(process->QueryInputConnected(1));
    EXPECT_TRUE(process->QueryInputConnected(2));
    EXPECT_FALSE(process->QueryInputConnected(3));
    EXPECT_TRUE(process->QueryOutputConnected(48));
    EXPECT_EQ(process->DetachInput(2), kHostNoError);
    EXPECT_FALSE(process->QueryInputConnected(2));

    EXPECT_NE(process->InputChannelRecord(0), nullptr);
    EXPECT_NE(process->OutputChannelRecord(47), nullptr);
    EXPECT_EQ(process->InputChannelRecord(48), nullptr);
    EXPECT_EQ(process->OutputChannelRecord(-1), nullptr);
    EXPECT_EQ(process->KeyInputIndex(), kNoKeyInput);
    process->SetKeyInput(2);
    EXPECT_EQ(process->KeyInputIndex(), 2);

    process->SetOfflineBypass(true);
    // The bypass flag set above is handed to RenderOffline. Each pass adds its 100 to the
    // processed samples, giving 200 after two, and BeginPass sets the sum back to 0.
    EXPECT_EQ(process->OfflinePass(), 100);
    EXPECT_TRUE(process->renderedBypassed);
    EXPECT_EQ(process->OfflinePass(), 100);
    EXPECT_EQ(process->ProcessedSamples(), 200);
    EXPECT_EQ(process->BeginPass(0), kHostNoError);
    EXPECT_EQ(process->ProcessedSamples(), 0);
    long length = 0;
    EXPECT_EQ(process->PassLength(0, 1000, &length), kHostNoError);
    EXPECT_EQ(length, 1000);
}

} // namespace
