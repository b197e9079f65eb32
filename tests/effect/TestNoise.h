#pragma once

#include <cstdint>
#include <random>
#include <vector>

// Uniform noise in -level..level, drawn from a generator the caller goes on using.
inline std::vector<float> testNoise(int frames, std::mt19937& random, float level = 1.0f)
{
    std::uniform_real_distribution<float> uniform(-level, level);
    std::vector<float> samples(frames);
    for (float& s : samples)
        s = uniform(random);
    return samples;
}

// Uniform noise in -level..level with a fixed seed.
inline std::vector<float> testNoise(int frames, uint32_t seed, float level = 1.0f)
{
    std::mt19937 random(seed);
    return testNoise(frames, random, level);
}
