#include "WavReader.h"

#include <cstring>

namespace {

constexpr WORD kFormatPcm = 1;
constexpr WORD kFormatFloat = 3;
constexpr WORD kFormatExtensible = 0xFFFE;
constexpr long kLowestRate = 8000;
constexpr long kHighestRate = 192000;

// The GUID tail that every extensible sub-format taken from a plain format tag shares.
const unsigned char kSubFormatTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The format chunk as a file holds it, the extensible form's fields included.
#pragma pack(push, 2)
struct FormatChunk {
    std::uint16_t formatTag;
    std::uint16_t channels;
    std::uint32_t samplesPerSecond;
    std::uint32_t bytesPerSecond;
    std::uint16_t blockAlign;
    std::uint16_t bitsPerSample;
    std::uint16_t extraSize;
    std::uint16_t validBits;
    std::uint32_t channelMask;
    unsigned char subFormat[16];
};
#pragma pack(pop)
static_assert(sizeof(FormatChunk) == 40, "the extensible format chunk is 40 bytes");

std::int64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    return static_cast<std::int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The first 12 bytes say whether this is a RIFF WAVE file at all.
bool HasWaveHeader(const std::string& path) {
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    unsigned char head[12] = {0};
    DWORD read = 0;
    const bool ok = ReadFile(handle, head, sizeof head, &read, nullptr) && read == sizeof head;
    CloseHandle(handle);
    return ok && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

std::int32_t Little24(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 | static_cast<std::uint32_t>(p[1]) << 16 |
                                     static_cast<std::uint32_t>(p[2]) << 24) >> 8;
}

std::int32_t Little32(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

WavReader::~WavReader() { Close(); }

void WavReader::Close() {
    if (file) mmioClose(file, 0);
    file = nullptr;
}

WavStatus WavReader::Fail(WavStatus status, const std::string& why) {
    Close();
    error = "'" + path + "' " + why;
    return status;
}

WavStatus WavReader::Open(const std::string& filePath) {
    Close();
    path = filePath;
    error.clear();
    frames = framesLeft = 0;
    const std::int64_t fileSize = FileSize(path);
    if (fileSize < 0) return Fail(WavStatus::Missing, "does not exist or is not a file");
    if (!HasWaveHeader(path)) return Fail(WavStatus::NotWav, "is not a WAV audio file");
    file = mmioOpenA(const_cast<char*>(path.c_str()), nullptr, MMIO_READ | MMIO_ALLOCBUF | MMIO_DENYWRITE);
    if (!file) return Fail(WavStatus::Missing, "cannot be opened for reading");
    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR)
        return Fail(WavStatus::NotWav, "is not a WAV audio file");
    return ReadFormat(riff, fileSize);
}

WavStatus WavReader::ReadFormat(const MMCKINFO& riff, std::int64_t fileSize) {
    // A RIFF chunk that claims more than the file holds was cut short; a chunk missing from a
    // whole file means a file without it.
    const bool cutShort = static_cast<std::int64_t>(riff.cksize) + 8 > fileSize;
    MMCKINFO format = {};
    format.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &format, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return cutShort ? Fail(WavStatus::Truncated, "is truncated: it ends before its format")
                        : Fail(WavStatus::NotWav, "is not a WAV audio file: it has no format chunk");
    FormatChunk wave = {};
    const LONG want = static_cast<LONG>(format.cksize < sizeof wave ? format.cksize : sizeof wave);
    if (format.cksize < 16 || mmioRead(file, reinterpret_cast<HPSTR>(&wave), want) != want)
        return cutShort ? Fail(WavStatus::Truncated, "is truncated: its format is cut short")
                        : Fail(WavStatus::NotWav, "is not a WAV audio file: its format chunk is too short");
    mmioAscend(file, &format, 0);

    WORD tag = wave.formatTag;
    if (tag == kFormatExtensible) {
        const auto* guid = wave.subFormat;
        tag = std::memcmp(guid + 4, kSubFormatTail, sizeof kSubFormatTail) == 0 && format.cksize >= 40
                  ? static_cast<WORD>(guid[0] | guid[1] << 8)
                  : 0;
    }
    channels = wave.channels;
    bits = wave.bitsPerSample;
    sampleRate = static_cast<long>(wave.samplesPerSecond);
    isFloat = tag == kFormatFloat;
    const bool integerBits = tag == kFormatPcm && (bits == 16 || bits == 24 || bits == 32);
    const bool floatBits = tag == kFormatFloat && bits == 32;
    if (!integerBits && !floatBits) {
        const std::string kind = tag == kFormatPcm ? std::to_string(bits) + "-bit integer samples"
                                 : tag == kFormatFloat ? std::to_string(bits) + "-bit float samples"
                                                       : "samples in format " + std::to_string(tag);
        return Fail(WavStatus::Unsupported,
                    "holds " + kind + "; this meter reads 16-, 24- and 32-bit integer and 32-bit float WAV");
    }
    if (channels != 1 && channels != 2)
        return Fail(WavStatus::Unsupported,
                    "has " + std::to_string(channels) + " channels; this meter reads mono and stereo WAV");
    if (sampleRate < kLowestRate || sampleRate > kHighestRate)
        return Fail(WavStatus::Unsupported, "is sampled at " + std::to_string(sampleRate) +
                                                " Hz; this meter reads 8000 to 192000 Hz");
    const int frameBytes = channels * bits / 8;
    if (wave.blockAlign != frameBytes)
        return Fail(WavStatus::Unsupported, "has frames of " + std::to_string(wave.blockAlign) +
                                                " bytes where its format gives " + std::to_string(frameBytes));

    MMCKINFO data = {};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return cutShort ? Fail(WavStatus::Truncated, "is truncated: it ends before its audio data")
                        : Fail(WavStatus::NotWav, "is not a WAV audio file: it has no audio data");
    const std::int64_t present = fileSize - static_cast<std::int64_t>(data.dwDataOffset);
    if (static_cast<std::int64_t>(data.cksize) > present)
        return Fail(WavStatus::Truncated, "is truncated: it holds " + std::to_string(present < 0 ? 0 : present) +
                                              " of its " + std::to_string(data.cksize) + " bytes of audio");
    // A part frame at the end carries no sample of every channel: it is left out.
    frames = framesLeft = data.cksize / frameBytes;
    return WavStatus::Opened;
}

std::string WavReader::Description() const {
    std::string text = channels == 1 ? "mono " : "stereo ";
    text += std::to_string(bits) + (isFloat ? "-bit float" : "-bit integer");
    return text + ", " + std::to_string(sampleRate) + " Hz";
}

long WavReader::Read(float* left, float* right, long want) {
    if (!file) return -1;
    if (want > framesLeft) want = static_cast<long>(framesLeft);
    if (want <= 0) return 0;
    const int sampleBytes = bits / 8;
    const long frameBytes = channels * sampleBytes;
    bytes.resize(static_cast<size_t>(want) * frameBytes);
    const LONG got = mmioRead(file, reinterpret_cast<HPSTR>(bytes.data()), want * frameBytes);
    if (got != want * frameBytes) {
        error = "'" + path + "' could not be read to its end";
        return -1;
    }
    for (long k = 0; k < want; ++k) {
        float sample[2] = {0.0f, 0.0f};
        for (int c = 0; c < channels; ++c) {
            const unsigned char* p = bytes.data() + k * frameBytes + c * sampleBytes;
            if (isFloat) {
                std::memcpy(&sample[c], p, sizeof(float));
            } else if (bits == 16) {
                sample[c] = static_cast<float>(static_cast<std::int16_t>(p[0] | p[1] << 8) / 32768.0);
            } else if (bits == 24) {
                sample[c] = static_cast<float>(Little24(p) / 8388608.0);
            } else {
                sample[c] = static_cast<float>(Little32(p) / 2147483648.0);
            }
        }
        left[k] = sample[0];
        right[k] = channels == 1 ? sample[0] : sample[1];
    }
    framesLeft -= want;
    return want;
}
