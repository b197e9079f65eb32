#include "WavReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr WORD kFormatPcm = 1;
constexpr WORD kFormatFloat = 3;
constexpr WORD kFormatExtensible = 0xFFFE;
constexpr std::uint32_t kLowestRate = 8000;
constexpr std::uint32_t kHighestRate = 192000;
// The audio is read from the file in pieces of whole frames of about this size.
constexpr long kPieceBytes = 1 << 20;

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

std::int64_t FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return -1;
    return static_cast<std::int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The first 12 bytes say whether this is a RIFF WAVE file at all.
bool HasWaveHeader(const std::string& path)
{
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    unsigned char head[12] = {0};
    DWORD read = 0;
    const bool ok = ReadFile(handle, head, sizeof head, &read, nullptr) && read == sizeof head;
    CloseHandle(handle);
    return ok && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

// The plain format tag of a format chunk, that of the sub-format for the extensible form (0 for
// a sub-format that is not one of the plain tags).
WORD PlainTag(const FormatChunk& wave, DWORD chunkSize)
{
    if (wave.formatTag != kFormatExtensible)
        return wave.formatTag;
    const auto* guid = wave.subFormat;
    return std::memcmp(guid + 4, kSubFormatTail, sizeof kSubFormatTail) == 0 && chunkSize >= 40
               ? static_cast<WORD>(guid[0] | guid[1] << 8)
               : 0;
}

// Why samples of this encoding are not read; empty for those that are.
std::string EncodingRefusal(WORD tag, int bits)
{
    const bool integerBits = tag == kFormatPcm && (bits == 16 || bits == 24 || bits == 32);
    const bool floatBits = tag == kFormatFloat && bits == 32;
    if (integerBits || floatBits)
        return "";
    const std::string kind = tag == kFormatPcm     ? std::to_string(bits) + "-bit integer samples"
                             : tag == kFormatFloat ? std::to_string(bits) + "-bit float samples"
                                                   : "samples in format " + std::to_string(tag);
    return "holds " + kind + "; this meter reads 16-, 24- and 32-bit integer and 32-bit float WAV";
}

std::int32_t Little16(const unsigned char* p)
{
    return static_cast<std::int16_t>(p[0] | p[1] << 8);
}

std::int32_t Little32(const unsigned char* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// One channel's samples of count frames, stride bytes apart, as floats in -1..1. Scaling by a
// power of two is exact, so it comes after the one rounding (of a 32-bit code to a float) and
// gives the float that dividing in double and rounding would.
void DecodeChannel(const unsigned char* p, long stride, long count, int bits, bool isFloat, float* out)
{
    if (isFloat) {
        for (long k = 0; k < count; ++k)
            std::memcpy(&out[k], p + k * stride, sizeof(float));
    } else if (bits == 16) {
        for (long k = 0; k < count; ++k)
            out[k] = static_cast<float>(Little16(p + k * stride)) * (1.0f / 32768.0f);
    } else if (bits == 24) {
        // Four bytes read at once as a little-endian word (as on every machine this runs on), the
        // one past the code shifted out; the piece has room for it.
        for (long k = 0; k < count; ++k) {
            std::uint32_t word;
            std::memcpy(&word, p + k * stride, sizeof word);
            out[k] = static_cast<float>(static_cast<std::int32_t>(word << 8) >> 8) * (1.0f / 8388608.0f);
        }
    } else {
        for (long k = 0; k < count; ++k)
            out[k] = static_cast<float>(Little32(p + k * stride)) * (1.0f / 2147483648.0f);
    }
}

} // namespace

WavReader::~WavReader()
{
    Close();
}

void WavReader::Close()
{
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
}

WavStatus WavReader::Fail(WavStatus status, const std::string& why)
{
    Close();
    error = "'" + path + "' " + why;
    return status;
}

WavStatus WavReader::Open(const std::string& filePath)
{
    Close();
    path = filePath;
    error.clear();
    frames = framesLeft = framesUnfetched = 0;
    pieceFrames = pieceAt = 0;
    const std::int64_t fileSize = FileSize(path);
    if (fileSize < 0)
        return Fail(WavStatus::Missing, "does not exist or is not a file");
    if (!HasWaveHeader(path))
        return Fail(WavStatus::NotWav, "is not a WAV audio file");
    HMMIO riffFile = mmioOpenA(const_cast<char*>(path.c_str()), nullptr, MMIO_READ | MMIO_ALLOCBUF | MMIO_DENYWRITE);
    if (!riffFile)
        return Fail(WavStatus::Missing, "cannot be opened for reading");
    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    DWORD dataOffset = 0;
    WavStatus status = mmioDescend(riffFile, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR
                           ? ReadFormat(riffFile, riff, fileSize, &dataOffset)
                           : Fail(WavStatus::NotWav, "is not a WAV audio file");
    mmioClose(riffFile, 0);
    return status == WavStatus::Opened ? OpenAudio(dataOffset) : status;
}

WavStatus WavReader::ReadFormat(HMMIO riffFile, const MMCKINFO& riff, std::int64_t fileSize, DWORD* dataOffset)
{
    // A RIFF chunk that claims more than the file holds was cut short; a chunk missing from a
    // whole file means a file without it.
    const bool cutShort = static_cast<std::int64_t>(riff.cksize) + 8 > fileSize;
    MMCKINFO format = {};
    format.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(riffFile, &format, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return cutShort ? Fail(WavStatus::Truncated, "is truncated: it ends before its format")
                        : Fail(WavStatus::NotWav, "is not a WAV audio file: it has no format chunk");
    FormatChunk wave = {};
    const LONG want = static_cast<LONG>(format.cksize < sizeof wave ? format.cksize : sizeof wave);
    if (format.cksize < 16 || mmioRead(riffFile, reinterpret_cast<HPSTR>(&wave), want) != want)
        return cutShort ? Fail(WavStatus::Truncated, "is truncated: its format is cut short")
                        : Fail(WavStatus::NotWav, "is not a WAV audio file: its format chunk is too short");
    mmioAscend(riffFile, &format, 0);

    const WORD tag = PlainTag(wave, format.cksize);
    channels = wave.channels;
    bits = wave.bitsPerSample;
    isFloat = tag == kFormatFloat;
    // Samples a converter may read are refused as such only once the file is known to be whole.
    const std::string encodingRefusal = EncodingRefusal(tag, bits);
    if (encodingRefusal.empty()) {
        const WavStatus layout = CheckLayout(wave.samplesPerSecond, wave.blockAlign);
        if (layout != WavStatus::Opened)
            return layout;
    }

    MMCKINFO data = {};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(riffFile, &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return cutShort ? Fail(WavStatus::Truncated, "is truncated: it ends before its audio data")
                        : Fail(WavStatus::NotWav, "is not a WAV audio file: it has no audio data");
    const std::int64_t present = fileSize - static_cast<std::int64_t>(data.dwDataOffset);
    if (static_cast<std::int64_t>(data.cksize) > present)
        return Fail(WavStatus::Truncated, "is truncated: it holds " + std::to_string(present < 0 ? 0 : present) +
                                              " of its " + std::to_string(data.cksize) + " bytes of audio");
    if (!encodingRefusal.empty())
        return Fail(WavStatus::UnsupportedEncoding, encodingRefusal);
    // A part frame at the end carries no sample of every channel: it is left out.
    frames = framesLeft = framesUnfetched = data.cksize / frameBytes;
    *dataOffset = data.dwDataOffset;
    return WavStatus::Opened;
}

// The channels, rate and frame size of samples in an encoding that is read.
WavStatus WavReader::CheckLayout(std::uint32_t rate, int blockAlign)
{
    if (channels != 1 && channels != 2)
        return Fail(WavStatus::Unsupported,
                    "has " + std::to_string(channels) + " channels; this meter reads mono and stereo WAV");
    if (rate < kLowestRate || rate > kHighestRate)
        return Fail(WavStatus::Unsupported,
                    "is sampled at " + std::to_string(rate) + " Hz; this meter reads 8000 to 192000 Hz");
    sampleRate = static_cast<long>(rate);
    frameBytes = channels * bits / 8;
    if (blockAlign != frameBytes)
        return Fail(WavStatus::Unsupported, "has frames of " + std::to_string(blockAlign) +
                                                " bytes where its format gives " + std::to_string(frameBytes));
    return WavStatus::Opened;
}

WavStatus WavReader::OpenAudio(DWORD dataOffset)
{
    file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                       nullptr);
    LARGE_INTEGER at = {};
    at.QuadPart = dataOffset;
    if (file == INVALID_HANDLE_VALUE || !SetFilePointerEx(file, at, nullptr, FILE_BEGIN))
        return Fail(WavStatus::Missing, "cannot be opened for reading");
    const std::int64_t pieceFramesMost = std::min<std::int64_t>(frames, kPieceBytes / frameBytes);
    piece.resize(static_cast<size_t>(pieceFramesMost) * frameBytes + 1); // a 24-bit code is read as four bytes
    return WavStatus::Opened;
}

std::string WavReader::Description() const
{
    std::string text = channels == 1 ? "mono " : "stereo ";
    text += std::to_string(bits) + (isFloat ? "-bit float" : "-bit integer");
    return text + ", " + std::to_string(sampleRate) + " Hz";
}

// The next piece of whole frames from the file.
bool WavReader::ReadPiece()
{
    const long count = static_cast<long>(std::min<std::int64_t>(framesUnfetched, kPieceBytes / frameBytes));
    const DWORD bytes = static_cast<DWORD>(count) * frameBytes;
    DWORD got = 0;
    while (got < bytes) {
        DWORD read = 0;
        if (!ReadFile(file, piece.data() + got, bytes - got, &read, nullptr) || read == 0)
            return false;
        got += read;
    }
    pieceFrames = count;
    pieceAt = 0;
    framesUnfetched -= count;
    return true;
}

void WavReader::Decode(const unsigned char* p, long count, float* left, float* right) const
{
    DecodeChannel(p, frameBytes, count, bits, isFloat, left);
    if (channels == 2)
        DecodeChannel(p + bits / 8, frameBytes, count, bits, isFloat, right);
    else
        std::copy(left, left + count, right);
}

long WavReader::Read(float* left, float* right, long want)
{
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    if (want > framesLeft)
        want = static_cast<long>(framesLeft);
    if (want <= 0)
        return 0;
    for (long done = 0; done < want;) {
        if (pieceAt == pieceFrames && !ReadPiece()) {
            // What was read of a piece is gone: no later read may go on from there.
            Fail(WavStatus::Truncated, "could not be read to its end");
            return -1;
        }
        const long count = std::min(want - done, pieceFrames - pieceAt);
        Decode(piece.data() + static_cast<size_t>(pieceAt) * frameBytes, count, left + done, right + done);
        pieceAt += count;
        done += count;
    }
    framesLeft -= want;
    return want;
}
