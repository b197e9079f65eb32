#include "WavFiles.h"
#include "WavReader.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A file of this process's own in the temporary folder, removed again with the object.
class TempFile {
public:
    explicit TempFile(const std::string& name)
    {
        char folder[MAX_PATH] = {0};
        GetTempPathA(MAX_PATH, folder);
        path = std::string(folder) + "wavreader-" + std::to_string(GetCurrentProcessId()) + "-" + name;
    }
    ~TempFile() { DeleteFileA(path.c_str()); }
    std::string path;
};

// The bytes with a little-endian 32-bit field at an offset set to value.
std::vector<unsigned char> WithField32(std::vector<unsigned char> bytes, size_t at, std::uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        bytes[at + b] = static_cast<unsigned char>(value >> (8 * b));
    return bytes;
}
const size_t kRateAt = 24;     // in the format chunk, after the RIFF header and the chunk's own
const size_t kDataSizeAt = 58; // after the plain format chunk and the LIST chunk of WavBytes

// Values every encoding holds exactly: multiples of 2^-15 in -1..1.
const std::vector<double> kExactValues = {0.0, 0.5, -0.5, -1.0, 32767.0 / 32768.0, -1.0 / 32768.0, 0.25};

TEST(WavReader, ReadsEveryEncodingItKnowsToTheSameSamples)
{
    struct Case {
        WavLayout layout;
        const char* description;
    };
    const Case cases[] = {
        {{1, 16, 2, 48000, false}, "stereo 16-bit integer, 48000 Hz"},
        {{1, 24, 2, 44100, false}, "stereo 24-bit integer, 44100 Hz"},
        {{1, 32, 2, 96000, false}, "stereo 32-bit integer, 96000 Hz"},
        {{3, 32, 2, 8000, false}, "stereo 32-bit float, 8000 Hz"},
        {{1, 24, 2, 192000, true}, "stereo 24-bit integer, 192000 Hz"},
        {{3, 32, 2, 48000, true}, "stereo 32-bit float, 48000 Hz"},
        {{1, 16, 1, 22050, false}, "mono 16-bit integer, 22050 Hz"},
        {{3, 32, 1, 48000, true}, "mono 32-bit float, 48000 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        std::vector<double> samples;
        // The right channel holds the values in reverse order.
        const size_t n = kExactValues.size();
        for (size_t k = 0; k < n; ++k)
            for (int ch = 0; ch < c.layout.channels; ++ch)
                samples.push_back(kExactValues[ch == 0 ? k : n - 1 - k]);
        TempFile file("exact.wav");
        ASSERT_TRUE(WriteBytes(file.path, WavBytes(c.layout, samples)));
        WavReader reader;
        ASSERT_EQ(reader.Open(file.path), WavStatus::Opened) << reader.Error();
        EXPECT_EQ(reader.SampleRate(), c.layout.rate);
        EXPECT_EQ(reader.Frames(), static_cast<std::int64_t>(kExactValues.size()));
        EXPECT_EQ(reader.Description(), c.description);
        std::vector<float> left(16, 9.0f), right(16, 9.0f);
        ASSERT_EQ(reader.Read(left.data(), right.data(), 16), static_cast<long>(kExactValues.size()));
        for (size_t k = 0; k < n; ++k) {
            EXPECT_EQ(left[k], static_cast<float>(kExactValues[k])) << "frame " << k;
            EXPECT_EQ(right[k], static_cast<float>(kExactValues[c.layout.channels == 1 ? k : n - 1 - k]))
                << "mono goes to both, frame " << k;
        }
        EXPECT_EQ(reader.Read(left.data(), right.data(), 16), 0) << "the end";
    }
}

TEST(WavReader, ReadsInBlocksAndLeavesOutAPartFrameAtTheEnd)
{
    WavLayout layout; // 16-bit stereo: 4 bytes a frame
    std::vector<unsigned char> bytes = WavBytes(layout, std::vector<double>(2 * 10, 0.5));
    // One more byte of audio, declared in the data chunk: a part frame.
    bytes.push_back(0);
    bytes[bytes.size() - 1 - 40 - 4] += 1; // the data chunk's size, 40 bytes of samples before the new one
    TempFile file("blocks.wav");
    ASSERT_TRUE(WriteBytes(file.path, bytes));
    WavReader reader;
    ASSERT_EQ(reader.Open(file.path), WavStatus::Opened) << reader.Error();
    EXPECT_EQ(reader.Frames(), 10);
    float left[4], right[4];
    EXPECT_EQ(reader.Read(left, right, 4), 4);
    EXPECT_EQ(reader.Read(left, right, 4), 4);
    EXPECT_EQ(reader.Read(left, right, 4), 2);
    EXPECT_EQ(left[1], 0.5f);
    EXPECT_EQ(reader.Read(left, right, 4), 0);
}

TEST(WavReader, FindsItsChunksWhereverTheFileHasThemAndReadsAStreamedFileToItsEnd)
{
    // Ten frames of 24-bit stereo, each left sample its own value, the right one its negative.
    const WavLayout layout = {1, 24, 2, 44100, false};
    std::vector<double> samples;
    for (int k = 0; k < 10; ++k) {
        samples.push_back(k / 16.0);
        samples.push_back(-k / 16.0);
    }
    const std::vector<unsigned char> plain = WavBytes(layout, samples);
    std::vector<unsigned char> streamedWithPartFrame = StreamedWav(plain);
    streamedWithPartFrame.insert(streamedWithPartFrame.end(), {1, 2, 3, 4}); // not a whole frame
    // Streamed, but with a definite size: the audio is that much, not what follows it.
    std::vector<unsigned char> streamedRiffOnly = WithField32(StreamedWav(plain), kDataSizeAt, 60);
    streamedRiffOnly.insert(streamedRiffOnly.end(), {'J', 'U', 'N', 'K', 2, 0, 0, 0, 9, 9});
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"plain", plain},
        {"JUNK before the format", WithChunkFirst(plain, "JUNK", 28, std::vector<unsigned char>(28, 0xEE))},
        {"odd-sized LIST before the format", WithChunkFirst(plain, "LIST", 5, {'I', 'N', 'F', 'O', 'x', 0})},
        {"streamed", StreamedWav(plain)},
        {"streamed, ending in a part frame", streamedWithPartFrame},
        {"streamed RIFF size only", streamedRiffOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file("chunks.wav");
        ASSERT_TRUE(WriteBytes(file.path, c.bytes));
        WavReader reader;
        ASSERT_EQ(reader.Open(file.path), WavStatus::Opened) << reader.Error();
        EXPECT_EQ(reader.Frames(), 10);
        std::vector<float> left(16), right(16);
        ASSERT_EQ(reader.Read(left.data(), right.data(), 16), 10);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(left[k], k / 16.0f) << "frame " << k;
            EXPECT_EQ(right[k], -k / 16.0f) << "frame " << k;
        }
        EXPECT_EQ(reader.Read(left.data(), right.data(), 16), 0) << "the end";
    }
}

// The last frame's last byte is the last of its page: a read past it faults.
TEST(WavReader, Decodes24BitFramesWithoutReadingPastThem)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const DWORD page = system.dwPageSize;
    auto* pages = static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * page, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD was = 0;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &was));
    const unsigned char codes[] = {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x80, 0xFF, 0xFF, 0x7F};
    std::copy(codes, codes + sizeof codes, pages + page - sizeof codes);
    float left[4] = {0}, right[4] = {0};
    DecodeWavFrames(pages + page - sizeof codes, 2, {2, 24, false}, left, right);
    EXPECT_EQ(left[0], 0.5f);
    EXPECT_EQ(right[0], -1.0f / 8388608.0f);
    EXPECT_EQ(left[1], -1.0f + 1.0f / 8388608.0f);
    EXPECT_EQ(right[1], 8388607.0f / 8388608.0f);
    DecodeWavFrames(pages + page - 6, 2, {1, 24, false}, left, right);
    EXPECT_EQ(left[1], 8388607.0f / 8388608.0f);
    EXPECT_EQ(right[1], left[1]) << "mono goes to both";
    VirtualFree(pages, 0, MEM_RELEASE);
}

// A file cut while it is read: the read that finds no more bytes ends with an error, as does
// every read after it.
TEST(WavReader, AFileCutWhileItIsReadEndsTheReadWithAnError)
{
    TempFile file("cut-while-read.wav");
    ASSERT_TRUE(WriteBytes(file.path, WavBytes(WavLayout{}, std::vector<double>(2 * 400000, 0.25))));
    WavReader reader;
    ASSERT_EQ(reader.Open(file.path), WavStatus::Opened) << reader.Error();
    HANDLE writer = CreateFileA(file.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE) << "others may write the file while it is read";
    LARGE_INTEGER at = {};
    at.QuadPart = 100000;
    ASSERT_TRUE(SetFilePointerEx(writer, at, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(writer));
    CloseHandle(writer);
    std::vector<float> left(4096), right(4096);
    long got = 0, frames = 0;
    for (int k = 0; k < 200 && (got = reader.Read(left.data(), right.data(), 4096)) > 0; ++k)
        frames += got;
    EXPECT_EQ(got, -1) << "after " << frames << " frames";
    EXPECT_NE(reader.Error().find("could not be read to its end"), std::string::npos) << reader.Error();
    EXPECT_EQ(reader.Read(left.data(), right.data(), 4096), -1);
}

// The file is read in pieces of about a megabyte: blocks of every size run across their seams.
TEST(WavReader, ReadsAFileOfManyPiecesInBlocksOfAnySize)
{
    const WavLayout layouts[] = {{1, 24, 2, 48000, false}, {1, 16, 1, 48000, false}};
    const long frames = 400000; // 2.4 and 0.8 MB of audio
    // Each frame's own value, a multiple of 2^-15; the right channel holds its negative.
    auto valueOf = [](long k) { return static_cast<float>((k % 65535 - 32767) / 32768.0); };
    for (const WavLayout& layout : layouts) {
        SCOPED_TRACE(layout.channels == 1 ? "mono" : "stereo");
        std::vector<double> samples;
        for (long k = 0; k < frames; ++k) {
            samples.push_back(valueOf(k));
            if (layout.channels == 2)
                samples.push_back(-valueOf(k));
        }
        TempFile file("pieces.wav");
        ASSERT_TRUE(WriteBytes(file.path, WavBytes(layout, samples)));
        WavReader reader;
        ASSERT_EQ(reader.Open(file.path), WavStatus::Opened) << reader.Error();
        const long blocks[] = {1, 4093, 8192, 777, 65536};
        std::vector<float> left(65536), right(65536);
        long at = 0;
        for (int n = 0; at < frames; ++n) {
            const long got = reader.Read(left.data(), right.data(), blocks[n % 5]);
            ASSERT_EQ(got, std::min(blocks[n % 5], frames - at)) << "at frame " << at;
            for (long k = 0; k < got; ++k) {
                ASSERT_EQ(left[k], valueOf(at + k)) << "frame " << at + k;
                ASSERT_EQ(right[k], layout.channels == 1 ? valueOf(at + k) : -valueOf(at + k)) << "frame " << at + k;
            }
            at += got;
        }
        EXPECT_EQ(reader.Read(left.data(), right.data(), 16), 0) << "the end";
    }
}

TEST(WavReader, RefusesWhatItCannotReadWithAOneLineReason)
{
    const std::vector<double> tone = SineSamples(0.5, 1000.0, 8000, 0.1, 2);
    const std::vector<unsigned char> good = WavBytes(WavLayout{}, tone);
    const std::vector<unsigned char> text = {'h', 'e', 'l', 'l', 'o', ',', ' ', 'n', 'o',
                                             't', ' ', 'a', 'u', 'd', 'i', 'o', '\n'};
    std::vector<unsigned char> noData(good.begin(), good.begin() + 12 + 8 + 16);
    const auto riffSize = static_cast<unsigned char>(noData.size() - 8);
    noData[4] = riffSize;
    noData[5] = noData[6] = noData[7] = 0;
    const std::vector<unsigned char> eightBit = WavBytes({1, 8, 2, 8000, false}, tone);
    const std::vector<unsigned char> eightBitCut(eightBit.begin(), eightBit.end() - 100);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        WavStatus status;
        const char* says;
    };
    const Case cases[] = {
        {"text", text, WavStatus::NotWav, "is not a WAV audio file"},
        {"empty", {}, WavStatus::NotWav, "is not a WAV audio file"},
        {"audio cut short", std::vector<unsigned char>(good.begin(), good.end() - 100), WavStatus::Truncated,
         "is truncated: it holds 3100 of its 3200 bytes of audio"},
        {"cut in its format", std::vector<unsigned char>(good.begin(), good.begin() + 30), WavStatus::Truncated,
         "is truncated"},
        {"cut before its audio", std::vector<unsigned char>(good.begin(), good.begin() + 40), WavStatus::Truncated,
         "is truncated: it ends before its audio data"},
        {"no audio chunk", noData, WavStatus::NotWav, "has no audio data"},
        // Sizes that would wrap a 32-bit offset back to the chunk itself.
        {"a JUNK chunk whose size wraps", WithChunkFirst(good, "JUNK", 0xFFFFFFF8u, {}), WavStatus::NotWav,
         "is damaged: its 'JUNK' chunk claims 4294967288 bytes, more than the 3250 left in the file"},
        {"a LIST chunk past the end", WithField32(good, 40, 0xFFFFFFD4u), WavStatus::NotWav,
         "is damaged: its 'LIST' chunk claims 4294967252 bytes, more than the 3218 left in the file"},
        {"a format chunk past the end", WithField32(good, 16, 0xFFFFFFF0u), WavStatus::NotWav,
         "is damaged: its 'fmt ' chunk claims 4294967280 bytes"},
        {"a chunk of unprintable name past the end", WithChunkFirst(good, "\n\1\2\3", 70000, {}), WavStatus::NotWav,
         "its '?\?\?\?' chunk claims 70000 bytes"},
        {"streamed, with a size of audio past its end", WithField32(StreamedWav(good), kDataSizeAt, 4000),
         WavStatus::Truncated, "is truncated: it holds 3200 of its 4000 bytes of audio"},
        {"8-bit, JUNK before the format", WithChunkFirst(eightBit, "JUNK", 4, {0, 0, 0, 0}),
         WavStatus::UnsupportedEncoding, "holds 8-bit integer samples"},
        // Samples a converter may read, in a whole file; cut short, the file is refused as such.
        {"8-bit", WavBytes({1, 8, 2, 8000, false}, tone), WavStatus::UnsupportedEncoding,
         "holds 8-bit integer samples"},
        {"64-bit float", WavBytes({3, 64, 2, 8000, false}, tone), WavStatus::UnsupportedEncoding,
         "holds 64-bit float samples"},
        {"ADPCM", WavBytes({2, 16, 2, 8000, false}, tone), WavStatus::UnsupportedEncoding, "samples in format 2"},
        {"8-bit cut short", eightBitCut, WavStatus::Truncated,
         "is truncated: it holds 1500 of its 1600 bytes of audio"},
        {"three channels", WavBytes({1, 16, 3, 8000, false}, tone), WavStatus::Unsupported,
         "has 3 channels; this meter reads mono and stereo audio"},
        {"4 kHz", WavBytes({1, 16, 2, 4000, false}, tone), WavStatus::Unsupported, "is sampled at 4000 Hz"},
        {"384 kHz", WavBytes({1, 16, 2, 384000, false}, tone), WavStatus::Unsupported, "is sampled at 384000 Hz"},
        {"the largest rate a header holds", WithField32(good, kRateAt, 4294967295u), WavStatus::Unsupported,
         "is sampled at 4294967295 Hz"},
        {"2^31 Hz", WithField32(good, kRateAt, 2147483648u), WavStatus::Unsupported, "is sampled at 2147483648 Hz"},
        // Frames of another size than the samples make would be read as noise.
        {"stereo 16-bit in 6-byte frames", WavBytes({1, 16, 2, 8000, false, 6}, tone), WavStatus::Unsupported,
         "has frames of 6 bytes where its format gives 4"},
        {"stereo 24-bit in 8-byte frames", WavBytes({1, 24, 2, 8000, false, 8}, tone), WavStatus::Unsupported,
         "has frames of 8 bytes where its format gives 6"},
        {"mono 32-bit float in stereo frames", WavBytes({3, 32, 1, 8000, true, 8}, tone), WavStatus::Unsupported,
         "has frames of 8 bytes where its format gives 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file("refused.wav");
        ASSERT_TRUE(WriteBytes(file.path, c.bytes));
        WavReader reader;
        EXPECT_EQ(reader.Open(file.path), c.status);
        EXPECT_NE(reader.Error().find(c.says), std::string::npos) << reader.Error();
        EXPECT_EQ(reader.Error().find('\n'), std::string::npos) << reader.Error();
        float left[4], right[4];
        EXPECT_EQ(reader.Read(left, right, 4), -1) << "nothing stays open";
    }
    WavReader reader;
    EXPECT_EQ(reader.Open("no-such-file.wav"), WavStatus::Missing);
    EXPECT_EQ(reader.Error(), "'no-such-file.wav' does not exist or is not a file");
}

} // namespace
