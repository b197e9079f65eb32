// A WAV file as an audio source. The file's chunks are walked with every size checked against the
// file before it is followed; the audio is then read straight from the file in large pieces. It
// reads 16-, 24- and 32-bit integer and 32-bit float samples, mono or stereo, at 8 to 192 kHz, in
// the plain and the extensible format, and a WAV written to a pipe, whose sizes say "to the end".
#pragma once

#include "AudioSource.h"

#include <windows.h>

#include <cstdint>
#include <vector>

// UnsupportedEncoding: a whole WAV file whose samples are in an encoding this reader does not
// take (8-bit, 64-bit float, compressed...), which a converter may still read.
enum class WavStatus {
    Opened,
    Missing,
    NotWav,
    Truncated,
    Unsupported,
    UnsupportedEncoding
};

// How the samples of a frame are stored.
struct WavSampleFormat {
    int channels = 0;
    int bits = 0;
    bool isFloat = false;
};

// count whole frames as floats in -1..1, the first channel to left and the second to right (mono
// to both). Reads the count frames' bytes and nothing past them.
void DecodeWavFrames(const unsigned char* frames, long count, const WavSampleFormat& format, float* left, float* right);

class WavReader : public AudioSource {
public:
    WavReader() = default;
    ~WavReader() override;
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;

    // Opens the file and checks it whole before any sample is read; on failure nothing stays
    // open and Error() says why in one line.
    WavStatus Open(const std::string& path);

    long SampleRate() const override { return sampleRate; }
    std::int64_t Frames() const override { return frames; }
    std::string Description() const override;
    long Read(float* left, float* right, long frames) override;
    const std::string& Error() const override { return error; }

private:
    struct Chunk {
        char id[5] = {0};
        std::uint32_t size = 0;
        std::int64_t body = 0; // the offset of its first byte
    };

    void Close();
    WavStatus Fail(WavStatus status, const std::string& why);
    WavStatus FailMissing(bool cutShort, bool haveFormat);
    bool ReadWhole(void* bytes, DWORD count);
    bool SeekTo(std::int64_t offset);
    bool ReadAt(std::int64_t offset, void* bytes, DWORD count);
    WavStatus FindChunks(std::int64_t fileSize, Chunk* format, Chunk* data);
    WavStatus ReadFormat(const Chunk& format, const Chunk& data, std::int64_t fileSize);
    WavStatus CheckLayout(std::uint32_t rate, int blockAlign);
    bool ReadPiece();

    std::string path;
    HANDLE file = INVALID_HANDLE_VALUE;
    long sampleRate = 0;
    WavSampleFormat format;
    int frameBytes = 0;
    std::int64_t frames = 0;
    std::int64_t framesLeft = 0;      // not yet handed out by Read
    std::int64_t framesUnfetched = 0; // not yet read from the file
    std::vector<unsigned char> piece; // whole frames read from the file
    long pieceFrames = 0;
    long pieceAt = 0; // the next frame of the piece to hand out
    std::string error;
};
