/*
 * Copies the best-fitting variant of a text into a fixed buffer, and reverses the bytes of
 * elements in place on little-endian machines. Appending is a copy that starts at the present
 * text's length, so both share one choice and one zero fill.
 */
#include "FittingText.h"

#include <cstring>

char* copyFittingText(char* dst, const char* src, uint32_t max, uint32_t offset)
{
    const uint32_t room = max - offset;
    uint32_t start = 0;
    uint32_t end = 0;
    for (uint32_t i = 0;; ++i) {
        if (src[i] == '\n') {
            // With room 6, "Master Bypass" (13) is passed over and start moves to 14; "Bypass"
            // measures 6 and is taken. The last variant ends at the zero byte unmeasured, so it
            // may need the cut below.
            if (i - start <= room) {
                end = i;
                break;
            }
            start = i + 1;
        } else if (src[i] == '\0') {
            end = i;
            break;
        }
    }
    uint32_t n = end - start;
    if (room < n)
        n = room;
    char* out = dst + offset;
    std::memcpy(out, src + start, n);
    std::memset(out + n, 0, static_cast<size_t>(room - n) + 1);
    return dst;
}

char* appendFittingText(char* dst, const char* src, uint32_t max)
{
    const size_t length = std::strlen(dst);
    if (length < max)
        copyFittingText(dst, src, max, static_cast<uint32_t>(length));
    return dst;
}

static bool machineIsLittleEndian()
{
    const uint16_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

void swapByteOrder(void* data, uint32_t count, uint32_t elementSize)
{
    if (!machineIsLittleEndian())
        return;
    unsigned char* element = static_cast<unsigned char*>(data);
    for (uint32_t e = 0; e < count; ++e, element += elementSize) {
        for (uint32_t j = 0; j < elementSize / 2; ++j) {
            const unsigned char keep = element[j];
            element[j] = element[elementSize - 1 - j];
            element[elementSize - 1 - j] = keep;
        }
    }
}
