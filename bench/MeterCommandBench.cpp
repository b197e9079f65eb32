// The meter command on a 10-minute stereo file (48 kHz, 24-bit: the built-in programme over and
// over), as fast as it goes, beside the time that merely reading the file takes; each the best of
// a few whole runs, given as times real time. Run by hand: bench/meter-command-bench.sh, which
// also times ffmpeg's drmeter on the same file (a program Wine starts cannot be waited for), or
// under Wine alone: cmake/wine-run.sh build/<dir>/bin/bench_meter_command.exe [FILE.wav]
// With a file name the file is written there and kept.
#include "MeterCommand.h"
#include "Programme.h"
#include "WavReader.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const long kRate = Programme::kSampleRate;
const std::int64_t kFrames = 600LL * kRate;

void Put32(unsigned char* p, std::uint32_t v)
{
    for (int b = 0; b < 4; ++b)
        p[b] = static_cast<unsigned char>(v >> (8 * b));
}

// Streams the file block by block: it is too large to be held at once in a 32-bit process.
bool WriteLongFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(kFrames * 6);
    unsigned char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0,  0, 'W', 'A', 'V', 'E', 'f', 'm',
                                't', ' ', 16,  0,   0, 0, 1,  0, 2,   0,   0,   0,   0,   0,
                                0,   0,   0,   0,   6, 0, 24, 0, 'd', 'a', 't', 'a'};
    Put32(header + 4, 36 + dataBytes);
    Put32(header + 24, kRate);
    Put32(header + 28, kRate * 6);
    Put32(header + 40, dataBytes);
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    std::vector<unsigned char> block;
    for (std::int64_t at = 0; ok && at < kFrames; at += kRate) {
        block.clear();
        for (std::int64_t k = at; k < at + kRate; ++k) {
            float sample[2];
            Programme::SampleAt(k % Programme::kFrames, &sample[0], &sample[1]);
            for (float s : sample) {
                double code = s * 8388608.0;
                code = code > 8388607.0 ? 8388607.0 : code < -8388608.0 ? -8388608.0 : code;
                const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(code));
                block.insert(block.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                           static_cast<unsigned char>(v >> 16)});
            }
        }
        ok = std::fwrite(block.data(), 1, block.size(), file) == block.size();
    }
    return std::fclose(file) == 0 && ok;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double ReadOnly(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    WavReader reader;
    if (reader.Open(path) != WavStatus::Opened)
        return -1.0;
    std::vector<float> left(512), right(512);
    while (reader.Read(left.data(), right.data(), 512) > 0) {
    }
    return Seconds(start);
}

const int kRuns = 3;

// The shortest of a few runs; negative when one fails.
double Best(const std::function<double()>& run)
{
    double best = -1.0;
    for (int k = 0; k < kRuns; ++k) {
        const double seconds = run();
        if (seconds < 0)
            return -1.0;
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

double Meter(const std::string& wav, const std::string& png)
{
    MeterOptions options;
    options.input = wav;
    options.output = png;
    options.quiet = true;
    const auto start = std::chrono::steady_clock::now();
    std::FILE* quiet = std::fopen("NUL", "w");
    const int status = RunMeter(options, quiet ? quiet : stdout, stderr);
    const double seconds = Seconds(start);
    if (quiet)
        std::fclose(quiet);
    return status == kMeterDone ? seconds : -1.0;
}

} // namespace

int main(int argc, char** argv)
{
    char temp[MAX_PATH] = {0};
    GetTempPathA(MAX_PATH, temp);
    const bool keep = argc > 1;
    const std::string wav = keep ? argv[1] : std::string(temp) + "bench-meter-command.wav";
    const std::string png = std::string(temp) + "bench-meter-command.png";
    std::printf("writing %s (10 minutes, stereo, 24-bit, 48 kHz)...\n", wav.c_str());
    if (!WriteLongFile(wav)) {
        std::printf("could not write the file\n");
        return 1;
    }
    const double audio = static_cast<double>(kFrames) / kRate;
    const double read = Best([&] { return ReadOnly(wav); });
    const double metered = Best([&] { return Meter(wav, png); });
    if (!keep)
        DeleteFileA(wav.c_str());
    DeleteFileA(png.c_str());
    if (read < 0 || metered < 0)
        return 1;
    std::printf("reading the file only:                          %7.2f s  %8.1f x real time\n", read, audio / read);
    std::printf("metering it (512, 20 ms idle passes, picture):  %7.2f s  %8.1f x real time\n", metered,
                audio / metered);
    return 0;
}
