#include "TestPlugIn.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const OSType kControlsChunk = MakeOSType("elck");
const OSType kOtherChunk = MakeOSType("ksck");

class Chunks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLibrary();
        ASSERT_EQ(process.SetUpInstance(48000, 2, 2), kHostNoError);
        process.StoreControlValue(1, 0x7FFFFFFF);
        process.StoreControlValue(2, static_cast<long>(0x80000000u));
        process.StoreControlValue(3, 0x01020304);
        gEvents.clear();
    }
    SFicPlugInChunk* Chunk(size_t size)
    {
        buffer.assign(size, 0);
        SFicPlugInChunk* chunk = reinterpret_cast<SFicPlugInChunk*>(buffer.data());
        chunk->totalSize = static_cast<std::int32_t>(size);
        return chunk;
    }
    SFicPlugInChunk* Filled()
    {
        long size = 0;
        EXPECT_EQ(process.MeasureChunk(kControlsChunk, &size), kHostNoError);
        SFicPlugInChunk* chunk = Chunk(size);
        chunk->chunkId = kControlsChunk;
        EXPECT_EQ(process.FillChunk(kControlsChunk, chunk), kHostNoError);
        return chunk;
    }
    TestRealTimeProcess process;
    std::vector<unsigned char> buffer;
};

TEST_F(Chunks, TheLibrarysOwnChunkIsCompleteControlsStateAtIndexOne)
{
    long count = 0;
    EXPECT_EQ(process.CountChunks(&count), kHostNoError);
    EXPECT_EQ(count, 1);
    OSType id = 0;
    EXPECT_EQ(process.ChunkIDAt(1, &id), kHostNoError);
    EXPECT_EQ(id, kControlsChunk);
    EXPECT_EQ(process.ChunkIDAt(2, &id), kHostErrBadArgument);
    char name[32];
    EXPECT_EQ(process.CopyChunkName(kControlsChunk, name), kHostNoError);
    EXPECT_EQ(name[0], 23);
    EXPECT_EQ(std::string(name + 1, 23), "Complete Controls State");
}

TEST_F(Chunks, TheControlsChunkHoldsEveryStoredValueBigEndian)
{
    SFicPlugInChunk* chunk = Filled();
    EXPECT_EQ(chunk->totalSize, 56 + 4 + 3 * 4);
    const unsigned char expected[] = {0, 0, 0, 3, 0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 1, 2, 3, 4};
    EXPECT_EQ(std::vector<unsigned char>(chunk->payload, chunk->payload + sizeof expected),
              std::vector<unsigned char>(expected, expected + sizeof expected));
}

TEST_F(Chunks, ASavedChunkComparesEqualUntilAControlMovesAndLoadsBackThroughTheStore)
{
    SFicPlugInChunk* chunk = Filled();
    bool equal = false;
    EXPECT_EQ(process.MatchesChunk(chunk, &equal), kHostNoError);
    EXPECT_TRUE(equal);
    process.StoreControlValue(3, 7);
    EXPECT_EQ(process.MatchesChunk(chunk, &equal), kHostNoError);
    EXPECT_FALSE(equal);

    gEvents.clear();
    EXPECT_EQ(process.LoadChunk(kControlsChunk, chunk), kHostNoError);
    EXPECT_EQ(process.StoredControlValue(3), 0x01020304);
    ASSERT_EQ(gEvents.size(), 6u);
    EXPECT_EQ(gEvents[4], "store 3 16909060") << "each value goes through the process's own store";
    EXPECT_EQ(gEvents[5], "refresh 3 16909060");
}

TEST_F(Chunks, AMalformedControlsChunkIsRefusedAndChangesNothing)
{
    struct Case {
        const char* name;
        size_t size;
        unsigned char count;
    };
    const Case cases[] = {
        {"no count", 58, 0},
        {"more values than bytes", 56 + 4 + 8, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SFicPlugInChunk* chunk = Chunk(c.size);
        chunk->chunkId = kControlsChunk;
        if (c.size >= 60)
            chunk->payload[3] = c.count;
        gEvents.clear();
        EXPECT_EQ(process.LoadChunk(kControlsChunk, chunk), kHostErrBadArgument);
        EXPECT_TRUE(gEvents.empty());
        EXPECT_EQ(process.StoredControlValue(1), 0x7FFFFFFF);
    }
}

TEST_F(Chunks, OtherChunkIDsFallBackToHarmlessAnswers)
{
    SFicPlugInChunk* chunk = Chunk(68);
    chunk->chunkId = kOtherChunk;
    EXPECT_EQ(process.LoadChunk(kOtherChunk, chunk), kHostNoError) << "loading an unknown chunk succeeds";
    EXPECT_TRUE(gEvents.empty());
    bool equal = false;
    EXPECT_EQ(process.MatchesChunk(chunk, &equal), kHostNoError);
    EXPECT_TRUE(equal) << "an unknown chunk never differs";
    long size = -1;
    EXPECT_EQ(process.MeasureChunk(kOtherChunk, &size), kHostErrBadArgument);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(process.FillChunk(kOtherChunk, chunk), kHostErrBadArgument);
    char name[32];
    EXPECT_EQ(process.CopyChunkName(kOtherChunk, name), kHostErrBadArgument);
    EXPECT_EQ(name[0], 0);
}

// A process that reads its controls from its own state, as a plug-in does.
class ProcessWithOwnValues : public TestRealTimeProcess {
public:
    long ReadControlValue(long control, long* out) override
    {
        *out = StoredCount(control) > 0 ? StoredControlValue(control) : kOwnValues[control - 1];
        return kHostNoError;
    }
    static constexpr long kOwnValues[kTestControls] = {static_cast<long>(0x80000000u), 0x7FFFFFFF, -12345};
};

TEST_F(Chunks, AControlsChunkSavedBeforeAnyStoreHoldsTheInstancesOwnValuesAndLoadsBackUnchanged)
{
    ProcessWithOwnValues fresh;
    ASSERT_EQ(fresh.SetUpInstance(48000, 2, 2), kHostNoError);
    for (long control = 1; control <= kTestControls; ++control)
        EXPECT_EQ(fresh.StoredControlValue(control), ProcessWithOwnValues::kOwnValues[control - 1]) << control;

    long size = 0;
    ASSERT_EQ(fresh.MeasureChunk(kControlsChunk, &size), kHostNoError);
    SFicPlugInChunk* chunk = Chunk(size);
    chunk->chunkId = kControlsChunk;
    ASSERT_EQ(fresh.FillChunk(kControlsChunk, chunk), kHostNoError);
    gEvents.clear();
    ASSERT_EQ(fresh.LoadChunk(kControlsChunk, chunk), kHostNoError);
    const std::vector<std::string> stored = {"store 1 -2147483648",  "refresh 1 -2147483648", "store 2 2147483647",
                                             "refresh 2 2147483647", "store 3 -12345",        "refresh 3 -12345"};
    EXPECT_EQ(gEvents, stored);
}

TEST_F(Chunks, TheProtocolRefusesAChunkBufferSmallerThanTheChunk)
{
    WriteResourceFile("KSRSRC1\n");
    ASSERT_EQ(AttachPlugInModule(GetModuleHandleA(nullptr), nullptr), kHostNoError);
    const KsHostProtocol* host = PlugInProtocol();
    KsInstance handle = nullptr;
    ASSERT_EQ(host->newInstance(1, &handle), kHostNoError);
    ASSERT_EQ(host->setUpInstance(handle, 48000, 0, 0), kHostNoError);
    std::int32_t size = 0;
    ASSERT_EQ(host->getChunkSize(handle, kControlsChunk, &size), kHostNoError);
    EXPECT_EQ(size, 72);
    EXPECT_EQ(host->getChunk(handle, kControlsChunk, Chunk(size - 1)), kHostErrBadArgument);
    SFicPlugInChunk* chunk = Chunk(size);
    chunk->chunkId = kControlsChunk;
    EXPECT_EQ(host->getChunk(handle, kControlsChunk, chunk), kHostNoError);
    std::int32_t equal = 0;
    EXPECT_EQ(host->compareChunk(handle, chunk, &equal), kHostNoError);
    EXPECT_EQ(equal, 1);
    EXPECT_EQ(host->setChunk(handle, kControlsChunk, Chunk(55)), kHostErrBadArgument);
    RemoveResourceFile();
}

} // namespace
