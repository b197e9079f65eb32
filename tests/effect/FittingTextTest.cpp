/*
 * Checks the functions that fit a text into a fixed buffer and the one that swaps byte order. A
 * source text may hold several variants separated by newlines; the tests pin down which one is
 * taken, when it is cut and how far zeros are written. Text buffers are filled with a marker byte
 * first, so a missing zero and a write beyond max both show.
 */
#include "FittingText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Variants of 13, 6 and 3 characters, the longest first.
const char* const kBypassName = "Master Bypass\nBypass\nByp";
// Neither zero nor a character of the texts used here, so a byte with this value has not been
// written.
constexpr char kUntouched = 0x7F;

// Has room for the largest max used, 31, and for the byte behind it at position 32 that
// expectFitted reads.
struct Buffer {
    char bytes[40];
    Buffer() { std::memset(bytes, kUntouched, sizeof bytes); }
    // strcpy replaces only the text and its terminator; the marker stays in the bytes behind them.
    explicit Buffer(const char* text) : Buffer() { std::strcpy(bytes, text); }
};

// The text is followed by zeros through position max, and nothing beyond max is written.
void expectFitted(const Buffer& buffer, const std::string& text, uint32_t max)
{
    EXPECT_EQ(std::string(buffer.bytes), text) << "max " << max;
    for (uint32_t i = static_cast<uint32_t>(text.size()); i <= max; ++i)
        EXPECT_EQ(buffer.bytes[i], '\0') << "max " << max << " position " << i;
    // max counts characters, so positions 0 to max may be written and max + 1 is the first one out
    // of bounds.
    EXPECT_EQ(buffer.bytes[max + 1], kUntouched) << "max " << max;
}

bool machineIsLittleEndian()
{
    const uint32_t one = 1;
    uint8_t first = 0;
    // The byte at the lowest address is 1 only if the low byte is stored first.
    std::memcpy(&first, &one, 1);
    return first == 1;
}

} // namespace

TEST(FittingText, CopyTakesTheFirstVariantThatFitsAndCutsOnlyTheLast)
{
    struct Case {
        uint32_t max;
        const char* expected;
    };
    // At 12 the full name no longer fits, and the next variant is taken whole rather than the
    // first one cut. Below 3 none fits, so the last is cut: max 2 gives By.
    const Case cases[] = {{31, "Master Bypass"},
                          {13, "Master Bypass"},
                          {12, "Bypass"},
                          {6, "Bypass"},
                          {5, "Byp"},
                          {3, "Byp"},
                          {2, "By"},
                          {1, "B"},
                          {0, ""}};
    for (const Case& c : cases) {
        Buffer buffer;
        EXPECT_EQ(copyFittingText(buffer.bytes, kBypassName, c.max, 0), buffer.bytes);
        expectFitted(buffer, c.expected, c.max);
    }
}

TEST(FittingText, CopyAtAnOffsetFitsTheRoomLeftAndKeepsWhatIsBeforeIt)
{
    struct Case {
        const char* before;
        const char* src;
        uint32_t max;
        uint32_t offset;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"ab", kBypassName, 8, 2, "abBypass"},
        {"ab", kBypassName, 7, 2, "abByp"},
        {"ab", kBypassName, 2, 2, "ab"},
        {"abc", "", 6, 1, "a"},                  // an empty text zero-fills from the offset
        {"", "abcdefgh", 5, 0, "abcde"},         // one variant is cut to the room
        {"", "ab\nabcdef", 4, 0, "ab"},          // the first that fits wins, whatever the order
        {"", "abcdef\nabcde\n", 3, 0, ""},       // an empty last variant
        {"", "abcdef\nabcde\nabcd", 3, 0, "abc"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The room is max less the offset: with offset 2, max 8 leaves 6 characters for Bypass,
        // while max 7 leaves 5 and Byp is taken.
        Buffer buffer(c.before);
        copyFittingText(buffer.bytes, c.src, c.max, c.offset);
        expectFitted(buffer, c.expected, c.max);
    }
}

TEST(FittingText, AppendFitsTheRoomBehindTheTextAndLeavesAFullBufferAlone)
{
    struct Case {
        const char* before;
        const char* src;
        uint32_t max;
        const char* expected;
    };
    // Here the room is max less the text already present: abcd at max 5 leaves one character, so
    // even the shortest variant is cut to B.
    const Case cases[] = {
        {"ab", "c", 5, "abc"},
        {"abc", kBypassName, 8, "abcByp"},
        {"", kBypassName, 13, "Master Bypass"},
        {"abcd", kBypassName, 5, "abcdB"},
    };
    for (const Case& c : cases) {
        Buffer buffer(c.before);
        EXPECT_EQ(appendFittingText(buffer.bytes, c.src, c.max), buffer.bytes);
        expectFitted(buffer, c.expected, c.max);
    }

    Buffer full("abcde");
    appendFittingText(full.bytes, "xy", 5);
    EXPECT_STREQ(full.bytes, "abcde");
    EXPECT_EQ(full.bytes[6], kUntouched) << "not even the zero fill is written";
}

TEST(ByteOrder, SwapReversesEachElementOfEveryWidthFromOneToEight)
{
    const bool little = machineIsLittleEndian();
    for (uint32_t width = 1; width <= 8; ++width) {
        std::vector<uint8_t> data;
        std::vector<uint8_t> reversed;
        for (uint32_t element = 0; element < 2; ++element) {
            for (uint32_t j = 0; j < width; ++j) {
                // The second element starts at 17, so a byte moved into the wrong element would
                // show. Width 3 gives 1 2 3 17 18 19, reversed to 3 2 1 19 18 17.
                data.push_back(static_cast<uint8_t>(element * 16 + j + 1));
                reversed.push_back(static_cast<uint8_t>(element * 16 + width - j));
            }
        }
        const std::vector<uint8_t> original = data;
        swapByteOrder(data.data(), 2, width);
        // On a big-endian machine the bytes are already in the order the swap aims for, so they
        // must not change.
        EXPECT_EQ(data, little ? reversed : original) << "width " << width;
        swapByteOrder(data.data(), 2, width);
        EXPECT_EQ(data, original) << "width " << width << ": the swap is its own inverse";
    }
}

TEST(ByteOrder, SwapGivesBigEndianWordsAndLeavesZeroCountsAlone)
{
    ASSERT_TRUE(machineIsLittleEndian()) << "these expectations are for the machines we build for";
    struct Case {
        std::vector<uint8_t> before;
        uint32_t count;
        uint32_t width;
        std::vector<uint8_t> after;
    };
    // With the odd widths 3 and 5 the middle byte stays in place. A count or a width of 0 changes
    // nothing.
    const Case cases[] = {
        {{0x01, 0x00, 0x00, 0x00}, 1, 4, {0x00, 0x00, 0x00, 0x01}},
        {{0x01, 0x02, 0x03}, 1, 3, {0x03, 0x02, 0x01}},
        {{0x01, 0x02, 0x03, 0x04, 0x05}, 1, 5, {0x05, 0x04, 0x03, 0x02, 0x01}},
        {{0x01, 0x02, 0x03, 0x04}, 2, 2, {0x02, 0x01, 0x04, 0x03}},
        {{0x01, 0x02, 0x03, 0x04}, 0, 4, {0x01, 0x02, 0x03, 0x04}},
        {{0x01, 0x02, 0x03, 0x04}, 4, 0, {0x01, 0x02, 0x03, 0x04}},
        {{0x01, 0x02, 0x03, 0x04}, 1, 2, {0x02, 0x01, 0x03, 0x04}}, // only count elements
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data = c.before;
        swapByteOrder(data.data(), c.count, c.width);
        EXPECT_EQ(data, c.after) << c.count << " x " << c.width;
    }
    // As an IEEE 754 float 1.0 is 0x3F800000, so 0x3F comes first once the bytes are big-endian.
    const float one = 1.0f;
    uint8_t bytes[4];
    std::memcpy(bytes, &one, 4);
    swapByteOrder(bytes, 1, 4);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x3F, 0x80, 0, 0}));
}
