// The plug-in's own effect behind the adapter: two switch controls without a Master Bypass, the
// settings chunk "ksck", and blocks passed straight through.
#include "AdapterProcessFixture.h"
#include "DynamicRangeMeter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Control numbers start at 1, which leaves 0 free to mean that there is no such control. The
// effect's own parameters are addressed through kParamMono and kParamLink instead.
constexpr long kMono = 1;
constexpr long kLink = 2;
constexpr OSType kChunk = MakeOSType("ksck");

// A chunk record with room for a larger payload than the plug-in's; the host's header fields
// are preset so that a test sees whether anything wrote them.
struct ChunkRecord {
    ChunkRecord()
    {
        // Each byte starts as 0xAB, so any header field or trailing byte that a call writes to
        // stands out.
        std::memset(bytes, 0xAB, sizeof bytes);
        record()->chunkId = kChunk;
    }
    SFicPlugInChunk* record() { return reinterpret_cast<SFicPlugInChunk*>(bytes); }
    // The payload starts after a 56-byte header, so at most 128 - 56 = 72 bytes can be asked for.
    std::vector<unsigned char> payload(size_t n) const { return {bytes + 56, bytes + 56 + n}; }
    // The alignment is needed because record() views these raw bytes as a structure with 32-bit
    // fields.
    alignas(4) unsigned char bytes[128];
};

class AdapterPlugIn : public ::testing::Test {
protected:
    void SetUp() override { process = MakeSetUpProcess(); }

    KSEffect* effect() { return process->processingEffect(); }

    std::string valueText(long control, long value)
    {
        char text[32] = {};
        // The text comes back with its length in the first byte and no need for a terminator. At
        // most 31 characters plus that byte fill the 32-byte array, and the unsigned cast keeps
        // the length from turning negative.
        process->CopyValueText(control, value, text, 31);
        return std::string(text + 1, static_cast<unsigned char>(text[0]));
    }

    std::unique_ptr<TestRTASProcess> process;
};

TEST_F(AdapterPlugIn, OffersItsTwoSwitchesWithoutABypassControl)
{
    short count = 0;
    long bypass = -1;
    process->CountControls(&count);
    process->BypassControlIndex(&bypass);
    EXPECT_EQ(count, 2);
    // The value started at -1, so the 0 was written by the call and means that there is no bypass
    // control.
    EXPECT_EQ(bypass, 0);
    char name[32];
    process->CopyControlName(kMono, name);
    EXPECT_STREQ(name, "Mono");
    process->CopyControlName(kLink, name);
    EXPECT_STREQ(name, "Link");

    long steps = 0, continuous = -1;
    process->ControlStepCount(kLink, &steps);
    process->QueryContinuous(kLink, &continuous);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(continuous, 0);

    // A control value spans the whole signed 32-bit range, mapped to 0..1. The middle, 0, lands at
    // about 0.5 and already reads "On".
    EXPECT_EQ(valueText(kMono, 0), "On");
    EXPECT_EQ(valueText(kMono, -1), "On"); // rounds to 0.5
    // This is a quarter of the way up the range, about 0.25, and so below the switching point.
    EXPECT_EQ(valueText(kMono, -1073741824L), "Off");
    EXPECT_EQ(valueText(kLink, LONG_MIN), "Off");
}

TEST_F(AdapterPlugIn, BypassRequestsDoNothingWithoutABypassControl)
{
    // The request reports success although it changes nothing, so a return of 0 does not prove
    // that a bypass took place.
    EXPECT_EQ(process->ApplyBypass(0, true), 0);
    EXPECT_FALSE(effect()->getBypassState());
    // Starts as true, so that the false below must come from the call.
    bool bypassed = true;
    EXPECT_EQ(process->QueryBypassed(0, &bypassed), 0);
    EXPECT_FALSE(bypassed);
    // Control 1 is "Mono", not a bypass switch.
    process->StoreControlValue(kMono, 0x7FFFFFFF);
    EXPECT_FALSE(effect()->getBypassState());
    EXPECT_EQ(effect()->getParameterValue(kParamMono), 1.0f);
}

TEST_F(AdapterPlugIn, ServesOneParameterChunk)
{
    long count = 0;
    OSType id = 0;
    char name[32];
    long size = 0;
    process->CountChunks(&count);
    process->ChunkIDAt(1, &id);
    process->CopyChunkName(kChunk, name);
    process->MeasureChunk(kChunk, &size);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(id, kChunk);
    // The name also carries its length in front: 0x0f is 15, followed by 15 characters, which
    // makes the 16 bytes compared.
    EXPECT_EQ(std::string(name, 16), std::string("\x0fParameter Chunk"));
    // 56 bytes of header and 12 of payload: the program number and two switch values of four bytes
    // each.
    EXPECT_EQ(size, 68);
}

TEST_F(AdapterPlugIn, FillsTheChunkWithTheProgramAndBothSwitchesBigEndian)
{
    process->StoreControlValue(kMono, 0x7FFFFFFF);
    ChunkRecord chunk;
    EXPECT_EQ(process->FillChunk(kChunk, chunk.record()), 0);
    EXPECT_EQ(chunk.record()->totalSize, 68);
    // The program is 0, Mono is 1.0 as the float bits 3F 80 00 00 with the highest byte first, and
    // Link is 0.
    EXPECT_EQ(chunk.payload(12), (std::vector<unsigned char>{0, 0, 0, 0, 0x3F, 0x80, 0, 0, 0, 0, 0, 0}));
    for (size_t k = 4; k < 56; ++k) {
        // Bytes 0 to 3 and 20 to 23 are left out of the check; the other 48 header bytes must keep
        // their preset, since they belong to the host.
        bool hostField = k < 20 || k >= 24;
        EXPECT_TRUE(!hostField || chunk.bytes[k] == 0xAB) << k;
    }
    // The first byte after the 68 of the chunk: filling must stop at the payload's end, even
    // though the record has more room.
    EXPECT_EQ(chunk.bytes[68], 0xAB);
}

TEST_F(AdapterPlugIn, ComparesAChunkWithTheCurrentState)
{
    ChunkRecord chunk;
    process->FillChunk(kChunk, chunk.record());
    bool equal = false;
    EXPECT_EQ(process->MatchesChunk(chunk.record(), &equal), 0);
    EXPECT_TRUE(equal);

    process->StoreControlValue(kLink, 0x7FFFFFFF);
    EXPECT_EQ(process->MatchesChunk(chunk.record(), &equal), 0);
    EXPECT_FALSE(equal);

    // A payload of another length is not compared.
    for (int32_t totalSize : {64, 72, 56, -1, 0x7FFFFFFF}) {
        // Link still differs from the chunk here, so a real comparison would give false. The
        // expected true shows that a wrong length skips it, and sizes such as 0x7FFFFFFF must not
        // lead to reads past the 128 bytes.
        chunk.record()->totalSize = totalSize;
        equal = false;
        process->MatchesChunk(chunk.record(), &equal);
        EXPECT_TRUE(equal) << totalSize;
    }
}

TEST_F(AdapterPlugIn, LoadingAChunkSetsTheSwitchesAndTheHostsControls)
{
    ChunkRecord chunk;
    process->StoreControlValue(kLink, 0x7FFFFFFF);
    process->FillChunk(kChunk, chunk.record());
    // Link is switched off again after the chunk was filled with it on, so that only the load can
    // bring it back.
    process->StoreControlValue(kLink, LONG_MIN);
    ASSERT_EQ(process->StoredControlValue(kLink), LONG_MIN);

    EXPECT_EQ(process->LoadChunk(kChunk, chunk.record()), 0);
    EXPECT_EQ(effect()->getParameterValue(kParamLink), 1.0f);
    // Loading must also write the values back to the host's controls: 1.0 becomes the top of the
    // control range and 0.0 its bottom. Otherwise the host would show the old switch positions.
    EXPECT_EQ(process->StoredControlValue(kLink), 0x7FFFFFFF);
    EXPECT_EQ(process->StoredControlValue(kMono), LONG_MIN);
}

TEST_F(AdapterPlugIn, AChunkOfAnotherPayloadLengthLoadsTheValuesItHolds)
{
    // Payload: program 0, Mono on, Link on, then bytes no state of this effect holds.
    const unsigned char payload[16] = {0, 0, 0, 0, 0x3F, 0x80, 0, 0, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0};
    // Taking off the 56 header bytes leaves 4, 8 and 16 bytes of payload, that is one, two and
    // four values of four bytes.
    const struct {
        int32_t totalSize;
        float mono, link; // Link was off before the load
    } cases[] = {
        {60, 0.0f, 0.0f}, // the program alone
        {64, 1.0f, 0.0f}, // "Link" missing: left as it was
        {72, 1.0f, 1.0f}, // a surplus value: skipped
    };
    for (const auto& c : cases) {
        // Both switches go back to off in each round, because an earlier case may have turned them
        // on and a value missing from the chunk keeps its old state.
        process->StoreControlValue(kMono, LONG_MIN);
        process->StoreControlValue(kLink, LONG_MIN);
        ChunkRecord chunk;
        std::memcpy(chunk.bytes + 56, payload, sizeof payload);
        chunk.record()->totalSize = c.totalSize;
        EXPECT_EQ(process->LoadChunk(kChunk, chunk.record()), 0) << c.totalSize;
        EXPECT_EQ(effect()->getParameterValue(kParamMono), c.mono) << c.totalSize;
        EXPECT_EQ(effect()->getParameterValue(kParamLink), c.link) << c.totalSize;
        EXPECT_EQ(process->StoredControlValue(kMono), c.mono == 1.0f ? 0x7FFFFFFF : LONG_MIN) << c.totalSize;
    }
}

TEST_F(AdapterPlugIn, AChunkTooShortOrWithAnImpossibleSizeChangesNothing)
{
    process->StoreControlValue(kMono, 0x7FFFFFFF);
    ChunkRecord chunk;
    // A payload of zeros would switch Mono off if it were read, so Mono staying at 1.0 shows that
    // it was not.
    std::memset(chunk.bytes + 56, 0, 16);
    // 59 leaves 3 bytes, one too few for the program number; 55 and below would give a negative
    // payload. For INT32_MIN, subtracting 56 would overflow, so the size has to be checked before
    // the header is taken off.
    for (int32_t totalSize : {59, 56, 55, 0, -1, INT32_MIN}) {
        chunk.record()->totalSize = totalSize;
        int32_t counter = effect()->getChangeCounter();
        EXPECT_EQ(process->LoadChunk(kChunk, chunk.record()), 0) << totalSize;
        // The counter also catches a load that sets the parameters to the values they already
        // have.
        EXPECT_EQ(effect()->getChangeCounter(), counter) << totalSize;
        EXPECT_EQ(effect()->getParameterValue(kParamMono), 1.0f) << totalSize;
    }
}

TEST_F(AdapterPlugIn, OtherChunkIDsGoToTheHostLibrary)
{
    const OSType library = MakeOSType("elck");
    const OSType unknown = MakeOSType("abcd");
    char name[32] = {}, libraryName[32] = {};
    // The qualified call skips the adapter's override and reaches the library's own version, which
    // gives the result to compare with.
    EXPECT_EQ(process->CopyChunkName(library, name), process->CProcess::CopyChunkName(library, libraryName));
    EXPECT_EQ(std::string(name), std::string(libraryName));
    OSType id = 0, libraryId = 0;
    EXPECT_EQ(process->ChunkIDAt(2, &id), process->CProcess::ChunkIDAt(2, &libraryId));
    EXPECT_EQ(id, libraryId);
    for (OSType foreign : {library, unknown}) {
        // The two sizes start out different, so they match only if the calls wrote them, not if
        // both left them alone.
        long size = -1, librarySize = -2;
        EXPECT_EQ(process->MeasureChunk(foreign, &size), process->CProcess::MeasureChunk(foreign, &librarySize));
        EXPECT_EQ(size, librarySize);
    }

    // The library's own chunk carries the controls and restores them.
    process->StoreControlValue(kLink, 0x7FFFFFFF);
    ChunkRecord chunk;
    chunk.record()->chunkId = library;
    EXPECT_EQ(process->FillChunk(library, chunk.record()), 0);
    bool equal = false;
    process->MatchesChunk(chunk.record(), &equal);
    EXPECT_TRUE(equal);
    process->StoreControlValue(kLink, LONG_MIN);
    process->MatchesChunk(chunk.record(), &equal);
    EXPECT_FALSE(equal);
    EXPECT_EQ(process->LoadChunk(library, chunk.record()), 0);
    // Restoring the library's chunk sets the host's controls, and the change must reach the
    // effect's parameter as well.
    EXPECT_EQ(effect()->getParameterValue(kParamLink), 1.0f);

    // A foreign ID never reaches the effect's state.
    chunk.record()->chunkId = unknown;
    // 68 is the right size for the plug-in's own chunk, so the ID alone must keep this record from
    // being loaded.
    chunk.record()->totalSize = 68;
    int32_t counter = effect()->getChangeCounter();
    EXPECT_EQ(process->LoadChunk(unknown, chunk.record()), 0);
    EXPECT_EQ(effect()->getChangeCounter(), counter);
}

TEST_F(AdapterPlugIn, BlocksPassThroughAndMonoCarriesTheSumOnBothOutputs)
{
    std::vector<float> left(32, 0.5f), right(32, -0.25f), outLeft(32, 9.0f), outRight(32, 9.0f);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    process->RenderBlock(inputs, outputs, 32);
    EXPECT_EQ(outLeft, std::vector<float>(32, 0.5f));
    EXPECT_EQ(outRight, std::vector<float>(32, -0.25f));

    process->StoreControlValue(kMono, 0x7FFFFFFF);
    // Both inputs are filled again, so the second render starts from known samples whatever the
    // first one did to the buffers.
    std::fill(right.begin(), right.end(), -0.25f);
    std::fill(left.begin(), left.end(), 0.5f);
    process->RenderBlock(inputs, outputs, 32);
    // Both outputs carry half the sum: (0.5 - 0.25) / 2 = 0.125. Floats hold these values exactly,
    // so the blocks can be compared without a tolerance.
    EXPECT_EQ(outLeft, std::vector<float>(32, 0.125f));
    EXPECT_EQ(outRight, std::vector<float>(32, 0.125f));
}

} // namespace
