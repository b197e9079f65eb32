// Stereo audio for the host to play through an instance, block by block.
#pragma once

#include <cstdint>
#include <string>

class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual long SampleRate() const = 0;
    virtual std::int64_t Frames() const = 0;
    // A few words on what is played ("stereo 24-bit integer, 48000 Hz").
    virtual std::string Description() const = 0;
    // Reads up to frames frames into left and right (mono goes to both); answers the frames read,
    // 0 at the end, or -1 when the audio cannot be read any further (Error() says why).
    virtual long Read(float* left, float* right, long frames) = 0;
    virtual const std::string& Error() const = 0;
};
