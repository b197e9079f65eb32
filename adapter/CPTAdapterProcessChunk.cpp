// The settings chunk "ksck" "Parameter Chunk": the processing effect's state block behind the
// host's 56-byte chunk header. Every other chunk ID is the host library's.
#include "CPTAdapterProcess.h"

#include "FittingText.h"

#include <cstring>

long CPTAdapterProcess::ChunkPayloadSize(const SFicPlugInChunk* chunk)
{
    // A record whose size is negative or smaller than its own header is not read at all.
    if (chunk->totalSize < kPlugInChunkHeaderSize)
        return -1;
    return chunk->totalSize - kPlugInChunkHeaderSize;
}

long CPTAdapterProcess::CountChunks(long* out)
{
    *out = 1;
    return 0;
}

long CPTAdapterProcess::ChunkIDAt(long index, OSType* out)
{
    if (index != 1)
        return CProcess::ChunkIDAt(index, out);
    *out = kParameterChunkID;
    return 0;
}

long CPTAdapterProcess::CopyChunkName(OSType id, char* out)
{
    if (id != kParameterChunkID)
        return CProcess::CopyChunkName(id, out);
    copyFittingText(out, kParameterChunkName, kMaxHostNameLength, 0);
    MakeLengthPrefixed(out);
    return 0;
}

long CPTAdapterProcess::MeasureChunk(OSType id, long* out)
{
    if (id != kParameterChunkID)
        return CProcess::MeasureChunk(id, out);
    *out = effect->getStateSize() + kPlugInChunkHeaderSize;
    return 0;
}

long CPTAdapterProcess::FillChunk(OSType id, SFicPlugInChunk* chunk)
{
    if (id != kParameterChunkID)
        return CProcess::FillChunk(id, chunk);
    effect->writeState(chunk->payload);
    chunk->totalSize = effect->getStateSize() + kPlugInChunkHeaderSize;
    return 0;
}

long CPTAdapterProcess::LoadChunk(OSType id, SFicPlugInChunk* chunk)
{
    if (id == kParameterChunkID) {
        long size = ChunkPayloadSize(chunk);
        // Loading announces every parameter to the host, which commits the loaded values.
        if (size >= 0 && effect->readState(chunk->payload, static_cast<int32_t>(size), true))
            return 0;
    }
    return CProcess::LoadChunk(id, chunk);
}

long CPTAdapterProcess::MatchesChunk(SFicPlugInChunk* chunk, bool* equal)
{
    if (chunk->chunkId != kParameterChunkID)
        return CProcess::MatchesChunk(chunk, equal);
    long length = effect->getStateSize();
    *equal = true;
    if (ChunkPayloadSize(chunk) != length)
        return CProcess::MatchesChunk(chunk, equal);
    if (!compareBuffer)
        compareBuffer.reset(new uint8_t[length]());
    effect->writeState(compareBuffer.get());
    *equal = std::memcmp(chunk->payload, compareBuffer.get(), static_cast<size_t>(length)) == 0;
    return 0;
}
