#pragma once

// The plug-in's effect opened up for its tests: the protected state is readable and settable,
// the sampling rate can be changed without the power cycle of setRateAndBlockSize, and blocks
// are fed from vectors into separate output buffers.

#include "DynamicRangeMeter.h"
#include "TestNoise.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

class MeterProbe : public DynamicRangeMeter {
public:
    MeterProbe() : DynamicRangeMeter(kHostKindRTAS, kLayoutStereo) {}

    using DynamicRangeMeter::displayDecay;
    using DynamicRangeMeter::drL;
    using DynamicRangeMeter::drR;
    using DynamicRangeMeter::drSmoothing;
    using DynamicRangeMeter::drStereo;
    using DynamicRangeMeter::followFall;
    using DynamicRangeMeter::followRise;
    using DynamicRangeMeter::holdLength;
    using DynamicRangeMeter::meter;
    using DynamicRangeMeter::peakDisplayL;
    using DynamicRangeMeter::peakDisplayR;
    using DynamicRangeMeter::peakFollowL;
    using DynamicRangeMeter::peakFollowMax;
    using DynamicRangeMeter::peakFollowR;
    using DynamicRangeMeter::peakHoldCountL;
    using DynamicRangeMeter::peakHoldCountR;
    using DynamicRangeMeter::peakHoldL;
    using DynamicRangeMeter::peakHoldR;
    using DynamicRangeMeter::readings;
    using DynamicRangeMeter::rmsDisplayGain;
    using DynamicRangeMeter::rmsDisplayL;
    using DynamicRangeMeter::rmsDisplayR;
    using DynamicRangeMeter::rmsHoldL;
    using DynamicRangeMeter::rmsHoldR;

    // 0 keeps the base's rate.
    float rateOverride = 0.0f;
    float getSamplingRate() override
    {
        return rateOverride > 0.0f ? rateOverride : DynamicRangeMeter::getSamplingRate();
    }

    std::vector<float> outLeft, outRight;

    // One block; the inputs are copies, the outputs land in outLeft and outRight.
    void block(std::vector<float> left, std::vector<float> right)
    {
        outLeft.assign(left.size(), -7.0f);
        outRight.assign(right.size(), -7.0f);
        float* in[] = {left.data(), right.data()};
        float* out[] = {outLeft.data(), outRight.data()};
        processFrames(in, out, static_cast<int32_t>(left.size()));
    }

    void blockOf(float left, float right, int frames)
    {
        block(std::vector<float>(frames, left), std::vector<float>(frames, right));
    }

    std::string text(int32_t channel)
    {
        char buffer[32];
        copyMeterText(channel, buffer, 31);
        return buffer;
    }
};
