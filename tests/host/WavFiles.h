// WAV files made for tests: any of the encodings the meter reads, and a few it refuses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WavLayout {
    int formatTag = 1; // 1 integer, 3 float; written as the extensible form when extensible
    int bits = 16;
    int channels = 2;
    long rate = 48000;
    bool extensible = false;
    int blockAlign = 0; // the frame size written; 0 for the format's own
};

// The whole file: RIFF header, format chunk, an odd-sized "LIST" chunk to skip, and the samples,
// which are interleaved values in -1..1, each rounded to the nearest integer code (or stored as
// float).
std::vector<unsigned char> WavBytes(const WavLayout& layout, const std::vector<double>& samples);
// The file as a program writing it to a pipe leaves it: RIFF and data sizes of 0xFFFFFFFF.
std::vector<unsigned char> StreamedWav(std::vector<unsigned char> bytes);
// The file with a chunk before its format chunk: its header claims size, and body follows it.
std::vector<unsigned char> WithChunkFirst(const std::vector<unsigned char>& bytes, const char* id, std::uint32_t size,
                                          const std::vector<unsigned char>& body);
bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// amplitude · sin(2π · hz · t), the same on every channel.
std::vector<double> SineSamples(double amplitude, double hz, long rate, double seconds, int channels);
