#include "WavFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

void Put16(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutText(std::vector<unsigned char>& out, const char* text)
{
    out.insert(out.end(), text, text + 4);
}

void PutSample(std::vector<unsigned char>& out, const WavLayout& layout, double x)
{
    if (layout.formatTag == 3) {
        const float f = static_cast<float>(x);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Put32(out, bits);
        return;
    }
    const double full = std::ldexp(1.0, layout.bits - 1);
    double code = std::floor(x * full + 0.5);
    if (code > full - 1)
        code = full - 1;
    if (code < -full)
        code = -full;
    const auto value = static_cast<std::uint32_t>(static_cast<std::int64_t>(code));
    for (int b = 0; b < layout.bits; b += 8)
        out.push_back(static_cast<unsigned char>(value >> b));
}

// The RIFF chunk's size: all the file after its first 8 bytes.
void SetRiffSize(std::vector<unsigned char>& out)
{
    const auto riffSize = static_cast<std::uint32_t>(out.size() - 8);
    for (int b = 0; b < 4; ++b)
        out[4 + b] = static_cast<unsigned char>(riffSize >> (8 * b));
}

} // namespace

std::vector<unsigned char> WavBytes(const WavLayout& layout, const std::vector<double>& samples)
{
    std::vector<unsigned char> format;
    const int frameBytes = layout.channels * layout.bits / 8;
    Put16(format, layout.extensible ? 0xFFFE : layout.formatTag);
    Put16(format, layout.channels);
    Put32(format, layout.rate);
    Put32(format, layout.rate * frameBytes);
    Put16(format, layout.blockAlign ? layout.blockAlign : frameBytes);
    Put16(format, layout.bits);
    if (layout.extensible) {
        Put16(format, 22);
        Put16(format, layout.bits);
        Put32(format, layout.channels == 1 ? 0x4 : 0x3);
        Put32(format, layout.formatTag);
        const unsigned char tail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        format.insert(format.end(), tail, tail + 12);
    }
    std::vector<unsigned char> data;
    for (double x : samples)
        PutSample(data, layout, x);

    std::vector<unsigned char> out;
    PutText(out, "RIFF");
    Put32(out, 0); // set at the end
    PutText(out, "WAVE");
    PutText(out, "fmt ");
    Put32(out, static_cast<std::uint32_t>(format.size()));
    out.insert(out.end(), format.begin(), format.end());
    // An odd-sized chunk, with the pad byte that keeps the next chunk on an even offset.
    PutText(out, "LIST");
    Put32(out, 9);
    out.insert(out.end(), {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 0, 0});
    PutText(out, "data");
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2)
        out.push_back(0);
    SetRiffSize(out);
    return out;
}

std::vector<unsigned char> StreamedWav(std::vector<unsigned char> bytes)
{
    const char data[] = {'d', 'a', 't', 'a'};
    const auto at = std::search(bytes.begin() + 12, bytes.end(), data, data + 4) - bytes.begin();
    for (size_t field : {size_t{4}, static_cast<size_t>(at) + 4})
        for (int b = 0; b < 4; ++b)
            bytes[field + b] = 0xFF;
    return bytes;
}

std::vector<unsigned char> WithChunkFirst(const std::vector<unsigned char>& bytes, const char* id, std::uint32_t size,
                                          const std::vector<unsigned char>& body)
{
    std::vector<unsigned char> out(bytes.begin(), bytes.begin() + 12);
    PutText(out, id);
    Put32(out, size);
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), bytes.begin() + 12, bytes.end());
    SetRiffSize(out);
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

std::vector<double> SineSamples(double amplitude, double hz, long rate, double seconds, int channels)
{
    const long frames = static_cast<long>(seconds * rate);
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(frames) * channels);
    const double pi = 3.14159265358979323846;
    for (long k = 0; k < frames; ++k)
        for (int c = 0; c < channels; ++c)
            samples.push_back(amplitude * std::sin(2.0 * pi * hz * k / rate));
    return samples;
}
