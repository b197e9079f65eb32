// A WAV file as an audio source. Windows' RIFF parser (winmm's mmio functions) finds the format
// and the audio; the audio is then read straight from the file in large pieces. It reads 16-,
// 24- and 32-bit integer and 32-bit float samples, mono or stereo, at 8 to 192 kHz, in the plain
// and the extensible format.
#pragma once

#include "AudioSource.h"

#include <windows.h>
#include <mmsystem.h>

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

class WavReader : public AudioSource {
public:
    WavReader() = default;
    ~WavReader() override;
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;

    // Opens the file and checks it whole before any sample is read; on failure nothing stays
    // open and Error() says why in one line.
    WavStatus Open(const std::string& path);
    void Close();

    long SampleRate() const override { return sampleRate; }
    std::int64_t Frames() const override { return frames; }
    std::string Description() const override;
    long Read(float* left, float* right, long frames) override;
    const std::string& Error() const override { return error; }

    int Channels() const { return channels; }
    int BitsPerSample() const { return bits; }
    bool IsFloat() const { return isFloat; }

private:
    WavStatus Fail(WavStatus status, const std::string& why);
    WavStatus ReadFormat(HMMIO riffFile, const MMCKINFO& riff, std::int64_t fileSize, DWORD* dataOffset);
    WavStatus CheckLayout(std::uint32_t rate, int blockAlign);
    WavStatus OpenAudio(DWORD dataOffset);
    bool ReadPiece();
    void Decode(const unsigned char* p, long count, float* left, float* right) const;

    std::string path;
    HANDLE file = INVALID_HANDLE_VALUE;
    long sampleRate = 0;
    int channels = 0;
    int bits = 0;
    bool isFloat = false;
    int frameBytes = 0;
    std::int64_t frames = 0;
    std::int64_t framesLeft = 0;      // not yet handed out by Read
    std::int64_t framesUnfetched = 0; // not yet read from the file
    std::vector<unsigned char> piece; // whole frames read from the file
    long pieceFrames = 0;
    long pieceAt = 0; // the next frame of the piece to hand out
    std::string error;
};
