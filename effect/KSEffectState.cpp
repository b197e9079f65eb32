// The state block (big-endian program index, then every program's values) and the undo ring.

#include "KSEffect.h"

#include "FittingText.h"

#include <cstring>

namespace {

int32_t readBigEndianInt32(const uint8_t* data)
{
    uint8_t bytes[4];
    std::memcpy(bytes, data, 4);
    swapByteOrder(bytes, 1, 4);
    int32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

float readBigEndianFloat(const uint8_t* data)
{
    uint8_t bytes[4];
    std::memcpy(bytes, data, 4);
    swapByteOrder(bytes, 1, 4);
    float value = 0.0f;
    std::memcpy(&value, bytes, 4);
    return value;
}

} // namespace

int32_t KSEffect::getStateSize()
{
    return 4 + 4 * programCount * parameterCount;
}

void KSEffect::writeState(uint8_t* buffer)
{
    if (!valuesReady)
        return;
    std::memcpy(buffer, &programIndex, 4);
    swapByteOrder(buffer, 1, 4);
    const uint32_t valueCount = static_cast<uint32_t>(programCount * parameterCount);
    std::memcpy(buffer + 4, valueTable.get(), sizeof(float) * valueCount);
    swapByteOrder(buffer + 4, valueCount, 4);
}

bool KSEffect::readState(const uint8_t* data, int32_t size, bool notify)
{
    if (size < 4)
        return false;
    const int32_t program = readBigEndianInt32(data);
    if (program < 0)
        programIndex = 0;
    else if (program >= programCount)
        programIndex = programCount - 1;
    else
        programIndex = program;

    // Each program gets an equal share of the payload; a share's values beyond the parameter
    // count are skipped, so a block from an effect with more parameters still lines up.
    const uint32_t perProgram = (static_cast<uint32_t>(size - 4) / static_cast<uint32_t>(programCount)) / 4;
    const uint8_t* position = data + 4;
    for (int32_t p = 0; p < programCount; ++p) {
        float* row = programRow(p);
        for (uint32_t j = 0; j < perProgram; ++j, position += 4) {
            if (j < static_cast<uint32_t>(parameterCount)) {
                const float value = readBigEndianFloat(position);
                // Comparisons let a NaN through unchanged.
                row[j] = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
            }
        }
    }

    for (int32_t i = 0; i < parameterCount; ++i) {
        announceParameterChange(i);
        if (notify)
            callHost(kHostParameterUpdated, i, getParameterValue(i), 0, 0);
    }
    advanceChangeCounter();
    return true;
}

uint8_t* KSEffect::undoBlock(int32_t block)
{
    return undoRing.get() + static_cast<size_t>(block) * static_cast<size_t>(undoBlockSize);
}

void KSEffect::pushUndoState()
{
    if (!undoRing)
        return;
    if (redoDepth > 0) {
        // A new edit drops the undone steps.
        undoCount -= redoDepth;
        undoWriteIndex = (undoWriteIndex - redoDepth + kUndoDepth) % kUndoDepth;
        redoDepth = 0;
    }
    writeState(undoBlock(undoWriteIndex));
    undoWriteIndex = (undoWriteIndex + 1) % kUndoDepth;
    if (undoCount < kUndoDepth)
        ++undoCount;
}

// Undo and redo both exchange the current state with block k, through the scratch block.
void KSEffect::undo(bool notify)
{
    if (undoCount < 1 || redoDepth >= undoCount)
        return;
    ++redoDepth;
    uint8_t* scratch = undoBlock(kUndoDepth);
    writeState(scratch);
    const int32_t k = (undoWriteIndex - redoDepth + kUndoDepth) % kUndoDepth;
    readState(undoBlock(k), undoBlockSize, notify);
    std::memcpy(undoBlock(k), scratch, static_cast<size_t>(undoBlockSize));
}

void KSEffect::redo(bool notify)
{
    if (undoCount < 1 || redoDepth < 1)
        return;
    uint8_t* scratch = undoBlock(kUndoDepth);
    writeState(scratch);
    const int32_t k = (undoWriteIndex - redoDepth + kUndoDepth) % kUndoDepth;
    readState(undoBlock(k), undoBlockSize, notify);
    std::memcpy(undoBlock(k), scratch, static_cast<size_t>(undoBlockSize));
    --redoDepth;
}
