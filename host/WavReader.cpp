#include "WavReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr WORD kFormatPcm = 1;
constexpr WORD kFormatFloat = 3;
constexpr WORD kFormatExtensible = 0xFFFE;
constexpr std::uint32_t kLowestRate = 8000;
constexpr std::uint32_t kHighestRate = 192000;
// A program writing a WAV to a pipe cannot go back to fill in its sizes: this one means "to the
// end of the file".
constexpr std::uint32_t kStreamedSize = 0xFFFFFFFF;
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

// The plain format tag of a format chunk, that of the sub-format for the extensible form (0 for
// a sub-format that is not one of the plain tags).
WORD PlainTag(const FormatChunk& wave, std::uint32_t chunkSize)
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

std::uint32_t Unsigned32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t Little16(const unsigned char* p)
{
    return static_cast<std::int16_t>(p[0] | p[1] << 8);
}

std::int32_t Little24(const unsigned char* p)
{
    // The code in the top three bytes of a word, shifted back down with its sign.
    const std::uint32_t word = static_cast<std::uint32_t>(p[0]) << 8 | static_cast<std::uint32_t>(p[1]) << 16 |
                               static_cast<std::uint32_t>(p[2]) << 24;
    return static_cast<std::int32_t>(word) >> 8;
}

std::int32_t Little32(const unsigned char* p)
{
    return static_cast<std::int32_t>(Unsigned32(p));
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
        for (long k = 0; k < count; ++k)
            out[k] = static_cast<float>(Little24(p + k * stride)) * (1.0f / 8388608.0f);
    } else {
        for (long k = 0; k < count; ++k)
            out[k] = static_cast<float>(Little32(p + k * stride)) * (1.0f / 2147483648.0f);
    }
}

// A chunk's four-letter name for a message: a damaged file may hold any bytes there.
std::string ChunkName(const char* id)
{
    std::string name(id, 4);
    for (char& c : name)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return "'" + name + "'";
}

} // namespace

void DecodeWavFrames(const unsigned char* frames, long count, const WavSampleFormat& format, float* left, float* right)
{
    const long frameBytes = format.channels * format.bits / 8;
    DecodeChannel(frames, frameBytes, count, format.bits, format.isFloat, left);
    if (format.channels == 2)
        DecodeChannel(frames + format.bits / 8, frameBytes, count, format.bits, format.isFloat, right);
    else
        std::copy(left, left + count, right);
}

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

// False when the file ends before count bytes, as one that is cut while it is read does.
bool WavReader::ReadWhole(void* bytes, DWORD count)
{
    auto* into = static_cast<unsigned char*>(bytes);
    for (DWORD got = 0; got < count;) {
        DWORD read = 0;
        if (!ReadFile(file, into + got, count - got, &read, nullptr) || read == 0)
            return false;
        got += read;
    }
    return true;
}

bool WavReader::SeekTo(std::int64_t offset)
{
    LARGE_INTEGER at = {};
    at.QuadPart = offset;
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != 0;
}

bool WavReader::ReadAt(std::int64_t offset, void* bytes, DWORD count)
{
    return SeekTo(offset) && ReadWhole(bytes, count);
}

WavStatus WavReader::Open(const std::string& filePath)
{
    Close();
    path = filePath;
    error.clear();
    frames = framesLeft = framesUnfetched = 0;
    pieceFrames = pieceAt = 0;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Fail(WavStatus::Missing, "does not exist or is not a file");
    // Others may go on writing the file, as a recorder does: every read is checked.
    file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    LARGE_INTEGER size = {};
    if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size))
        return Fail(WavStatus::Missing, "cannot be opened for reading");
    Chunk format, data;
    WavStatus status = FindChunks(size.QuadPart, &format, &data);
    if (status == WavStatus::Opened)
        status = ReadFormat(format, data, size.QuadPart);
    if (status != WavStatus::Opened)
        return status;
    if (!SeekTo(data.body))
        return Fail(WavStatus::Truncated, "could not be read");
    piece.resize(static_cast<size_t>(std::min<std::int64_t>(frames, kPieceBytes / frameBytes)) * frameBytes);
    return WavStatus::Opened;
}

// The format, or the audio data after it, is not there.
WavStatus WavReader::FailMissing(bool cutShort, bool haveFormat)
{
    if (cutShort)
        return Fail(WavStatus::Truncated, haveFormat ? "is truncated: it ends before its audio data"
                                                     : "is truncated: it ends before its format");
    return Fail(WavStatus::NotWav, haveFormat ? "is not a WAV audio file: it has no audio data"
                                              : "is not a WAV audio file: it has no format chunk");
}

// Walks the chunks from the first to the format and the audio data, each size checked against
// the file before it is followed. A RIFF chunk that claims more than the file holds was cut
// short; a chunk missing from a whole file means a file without it.
WavStatus WavReader::FindChunks(std::int64_t fileSize, Chunk* format, Chunk* data)
{
    unsigned char head[12] = {0};
    if (fileSize < 12 || !ReadAt(0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return Fail(WavStatus::NotWav, "is not a WAV audio file");
    const std::uint32_t riffSize = Unsigned32(head + 4);
    const bool cutShort = riffSize != kStreamedSize && 8 + static_cast<std::int64_t>(riffSize) > fileSize;
    bool haveFormat = false, haveData = false;
    for (std::int64_t at = 12; !haveFormat || !haveData;) {
        if (at + 8 > fileSize)
            return FailMissing(cutShort, haveFormat);
        unsigned char header[8];
        if (!ReadAt(at, header, sizeof header))
            return Fail(WavStatus::Truncated, "could not be read");
        Chunk chunk;
        std::memcpy(chunk.id, header, 4);
        chunk.size = Unsigned32(header + 4);
        chunk.body = at + 8;
        const bool isData = std::memcmp(chunk.id, "data", 4) == 0;
        // The audio's own size is checked once its format is known, to say how much is there.
        const std::int64_t end = isData && chunk.size == kStreamedSize ? fileSize : chunk.body + chunk.size;
        if (isData && !haveData) {
            *data = chunk;
            haveData = true;
        } else if (end > fileSize) {
            if (cutShort && std::memcmp(chunk.id, "fmt ", 4) == 0)
                return Fail(WavStatus::Truncated, "is truncated: its format is cut short");
            if (cutShort)
                return FailMissing(cutShort, haveFormat);
            return Fail(WavStatus::NotWav, "is damaged: its " + ChunkName(chunk.id) + " chunk claims " +
                                               std::to_string(chunk.size) + " bytes, more than the " +
                                               std::to_string(fileSize - chunk.body) + " left in the file");
        } else if (std::memcmp(chunk.id, "fmt ", 4) == 0 && !haveFormat) {
            *format = chunk;
            haveFormat = true;
        }
        at = end + (end & 1);
    }
    return WavStatus::Opened;
}

WavStatus WavReader::ReadFormat(const Chunk& formatChunk, const Chunk& data, std::int64_t fileSize)
{
    FormatChunk wave = {};
    if (formatChunk.size < 16)
        return Fail(WavStatus::NotWav, "is not a WAV audio file: its format chunk is too short");
    if (!ReadAt(formatChunk.body, &wave, std::min<DWORD>(formatChunk.size, sizeof wave)))
        return Fail(WavStatus::Truncated, "could not be read");
    const WORD tag = PlainTag(wave, formatChunk.size);
    format.channels = wave.channels;
    format.bits = wave.bitsPerSample;
    format.isFloat = tag == kFormatFloat;
    // Samples a converter may read are refused as such only once the file is known to be whole.
    const std::string encodingRefusal = EncodingRefusal(tag, format.bits);
    if (encodingRefusal.empty()) {
        const WavStatus layout = CheckLayout(wave.samplesPerSecond, wave.blockAlign);
        if (layout != WavStatus::Opened)
            return layout;
    }
    const std::int64_t present = fileSize - data.body;
    const bool toTheEnd = data.size == kStreamedSize;
    if (!toTheEnd && static_cast<std::int64_t>(data.size) > present)
        return Fail(WavStatus::Truncated, "is truncated: it holds " + std::to_string(present) + " of its " +
                                              std::to_string(data.size) + " bytes of audio");
    if (!encodingRefusal.empty())
        return Fail(WavStatus::UnsupportedEncoding, encodingRefusal);
    // A part frame at the end carries no sample of every channel: it is left out.
    frames = framesLeft = framesUnfetched = (toTheEnd ? present : data.size) / frameBytes;
    return WavStatus::Opened;
}

// The channels, rate and frame size of samples in an encoding that is read.
WavStatus WavReader::CheckLayout(std::uint32_t rate, int blockAlign)
{
    if (format.channels != 1 && format.channels != 2)
        return Fail(WavStatus::Unsupported,
                    "has " + std::to_string(format.channels) + " channels; this meter reads mono and stereo audio");
    if (rate < kLowestRate || rate > kHighestRate)
        return Fail(WavStatus::Unsupported,
                    "is sampled at " + std::to_string(rate) + " Hz; this meter reads 8000 to 192000 Hz");
    sampleRate = static_cast<long>(rate);
    frameBytes = format.channels * format.bits / 8;
    if (blockAlign != frameBytes)
        return Fail(WavStatus::Unsupported, "has frames of " + std::to_string(blockAlign) +
                                                " bytes where its format gives " + std::to_string(frameBytes));
    return WavStatus::Opened;
}

std::string WavReader::Description() const
{
    std::string text = format.channels == 1 ? "mono " : "stereo ";
    text += std::to_string(format.bits) + (format.isFloat ? "-bit float" : "-bit integer");
    return text + ", " + std::to_string(sampleRate) + " Hz";
}

// The next piece of whole frames from the file.
bool WavReader::ReadPiece()
{
    const long count = static_cast<long>(std::min<std::int64_t>(framesUnfetched, kPieceBytes / frameBytes));
    if (!ReadWhole(piece.data(), static_cast<DWORD>(count) * frameBytes))
        return false;
    pieceFrames = count;
    pieceAt = 0;
    framesUnfetched -= count;
    return true;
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
        DecodeWavFrames(piece.data() + static_cast<size_t>(pieceAt) * frameBytes, count, format, left + done,
                        right + done);
        pieceAt += count;
        done += count;
    }
    framesLeft -= want;
    return want;
}
