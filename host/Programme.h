// The built-in programme, metered when no file is given: ten seconds at 48 kHz that move every
// meter. A loud passage with hits, a quiet steady one, silence, a full-scale burst, then a loud
// passage with a wide stereo image to the end.
#pragma once

#include "AudioSource.h"

#include <cstdint>

class Programme : public AudioSource {
public:
    static constexpr long kSampleRate = 48000;
    static constexpr std::int64_t kFrames = 10 * kSampleRate;

    long SampleRate() const override { return kSampleRate; }
    std::int64_t Frames() const override { return kFrames; }
    std::string Description() const override;
    long Read(float* left, float* right, long frames) override;
    const std::string& Error() const override { return error; }

    // The programme's sample at frame, both channels; silence outside it.
    static void SampleAt(std::int64_t frame, float* left, float* right);

private:
    std::int64_t position = 0;
    std::string error;
};
