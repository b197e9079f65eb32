#pragma once

#include <cstdint>

// A text may hold several variants of one name separated by '\n', longest first
// ("Master Bypass\nBypass\nByp"). dst holds max + 1 bytes; after a copy it holds at most max
// characters and is zero from the end of the text through dst[max].

// Writes at dst + offset (offset <= max) the first variant that fits the room max - offset,
// or the last variant cut to the room; leaves dst[0 .. offset - 1] alone. Returns dst.
char* copyFittingText(char* dst, const char* src, uint32_t max, uint32_t offset = 0);

// Appends src to the text in dst by the same rule; changes nothing when dst already holds
// max characters. Returns dst.
char* appendFittingText(char* dst, const char* src, uint32_t max);

// Converts count elements of elementSize bytes between the machine's byte order and
// big-endian order, in place (both directions: it is its own inverse).
void swapByteOrder(void* data, uint32_t count, uint32_t elementSize);
