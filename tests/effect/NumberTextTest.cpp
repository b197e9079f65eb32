/*
 * Pins the exact characters that the number, decibel and integer formatters write, together with
 * their effect on the buffer around the text. Each formatter has a case table, and each case
 * writes into a marked buffer that is then checked for the expected text, zero fill and overrun.
 * The integer power function is tested directly, with exact results. Rounding, sign and cut-off
 * rules are spelled out by the cases, so a change in any of them shows up as a changed string.
 */
#include "NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <cstring>
#include <limits>
#include <string>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A buffer of maxLength + 1 bytes, prefilled with a marker so that the zero fill shows.
struct Text {
    // The limit may be at most 30, because the overrun check reads the byte at maxLength + 1. The
    // largest used here is 15.
    char bytes[32];
    int32_t maxLength;

    explicit Text(int32_t max) : maxLength(max) { std::memset(bytes, '#', sizeof bytes); }

    std::string str() const { return std::string(bytes); }

    // Every byte from the end of the text through position maxLength is zero, and nothing
    // beyond it is touched.
    void expectZeroFilled() const
    {
        const size_t length = std::strlen(bytes);
        EXPECT_LE(length, static_cast<size_t>(maxLength));
        // The loop starts at the terminator and includes maxLength. With "12" and a limit of 2 it
        // checks position 2 alone; with "0.0" and a limit of 15 it checks positions 3 to 15.
        for (int32_t i = static_cast<int32_t>(length); i <= maxLength; ++i)
            EXPECT_EQ(bytes[i], '\0') << "position " << i;
        EXPECT_EQ(bytes[maxLength + 1], '#');
    }
};

// The limit counts characters without the terminating zero, so 123.456 with a limit of 5 fills
// positions 0 to 4 with "123.4" and puts the zero at 5.
struct NumberCase {
    float value;
    int32_t maxLength;
    // Asks for a plus sign on positive results. Zero gets none, while infinity and NaN do and read
    // "+oo".
    bool showPlus;
    int32_t decimals;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the type. Without it a failing case would be shown as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.value << ", max " << c.maxLength << (c.showPlus ? ", plus" : "") << ", " << c.decimals << " decimals";
}

class FormatNumberTest : public ::testing::TestWithParam<NumberCase> {};

// Rounding adds half a unit of the last place to the magnitude and then cuts. So -0.04 becomes
// 0.04 + 0.05 = 0.09, is cut to 0.0 and keeps its minus, whereas -0.0 itself prints without one.
// Seven integer digits are the most that are written: 9999999 is printed in full and 10000000
// becomes "oo".
TEST_P(FormatNumberTest, WritesRoundedTextWithinTheLimit)
{
    const NumberCase& c = GetParam();
    Text text(c.maxLength);
    formatNumber(c.value, text.bytes, c.maxLength, c.showPlus, c.decimals);
    EXPECT_EQ(text.str(), c.expected);
    text.expectZeroFilled();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatNumberTest,
    ::testing::Values(NumberCase{0.0f, 15, false, 1, "0.0"},
                      NumberCase{0.0f, 15, true, 1, "0.0"},
                      NumberCase{0.0f, 15, true, 2, "0.00"},
                      NumberCase{-0.0f, 15, true, 1, "0.0"},
                      NumberCase{1.0f, 15, true, 1, "+1.0"},
                      NumberCase{-0.04f, 15, false, 1, "-0.0"},
                      NumberCase{0.96f, 15, false, 1, "1.0"},
                      NumberCase{0.05f, 15, false, 1, "0.1"},
                      NumberCase{0.15f, 15, false, 1, "0.2"},
                      NumberCase{0.25f, 15, false, 1, "0.3"},
                      // The single-precision 0.35 lies just below 0.35.
                      NumberCase{0.35f, 15, false, 1, "0.3"},
                      // 3.25 + 0.05 rounds to 3.2999999999999998 in double precision.
                      NumberCase{-3.25f, 15, false, 1, "-3.2"},
                      NumberCase{2.5f, 15, false, 0, "3"},
                      NumberCase{1.5f, 15, true, 0, "+2"},
                      NumberCase{123.456f, 15, false, 2, "123.46"},
                      NumberCase{9999999.0f, 15, false, 0, "9999999"},
                      NumberCase{10000000.0f, 15, false, 0, "oo"},
                      NumberCase{10000000.0f, 15, true, 0, "+oo"},
                      NumberCase{-1e8f, 15, false, 0, "-oo"},
                      NumberCase{-1e8f, 15, true, 1, "-oo"},
                      // Rounded at the requested place, digits beyond the seventh dropped.
                      NumberCase{3.14159f, 15, false, 9, "3.1415901"},
                      NumberCase{3.14159f, 15, false, 7, "3.1415901"},
                      NumberCase{kNaN, 15, false, 1, "oo"},
                      NumberCase{kNaN, 15, true, 1, "+oo"},
                      NumberCase{kInf, 15, false, 1, "oo"},
                      NumberCase{kInf, 15, true, 1, "+oo"},
                      NumberCase{-kInf, 15, true, 1, "-oo"},
                      // At the limit: cut, and never a lone decimal point.
                      NumberCase{123.456f, 5, false, 3, "123.4"},
                      NumberCase{123.456f, 4, false, 3, "123"},
                      NumberCase{123.456f, 2, false, 3, "12"},
                      NumberCase{-12.5f, 4, false, 2, "-12"},
                      NumberCase{123.456f, 0, false, 3, ""},
                      NumberCase{-1e8f, 2, false, 0, "-o"},
                      // A negative count: no decimals, half of 10^|decimals| added before the integer part.
                      NumberCase{5.0f, 15, false, -1, "10"},
                      NumberCase{123.0f, 15, false, -1, "128"},
                      NumberCase{5.0f, 15, false, std::numeric_limits<int32_t>::min(), "oo"}));
// clang-format on

struct DecibelCase {
    // An amplitude, not a decibel value: 2.0 is about 6.0206 dB and reads "+6.02" with two
    // decimals.
    float linear;
    bool showPlus;
    int32_t decimals;
    const char* expected;
};

void PrintTo(const DecibelCase& c, std::ostream* os)
{
    *os << c.linear << (c.showPlus ? ", plus" : "") << ", " << c.decimals << " decimals";
}

class FormatDecibelsTest : public ::testing::TestWithParam<DecibelCase> {};

// Amplitudes up to and including 1e-6, negative ones and NaN all read "-oo". NaN thus differs from
// the plain number formatter, which writes "oo", so a rewritten floor comparison must still send
// NaN to the minus side. The next float above 1e-6 already gets "-120.0".
TEST_P(FormatDecibelsTest, WritesTwentyLogTenOrMinusInfinity)
{
    const DecibelCase& c = GetParam();
    Text text(15);
    formatDecibels(c.linear, text.bytes, 15, c.showPlus, c.decimals);
    EXPECT_EQ(text.str(), c.expected);
    text.expectZeroFilled();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Levels, FormatDecibelsTest,
                         ::testing::Values(DecibelCase{1.0f, false, 1, "0.0"},
                                           DecibelCase{0.5f, true, 1, "-6.0"},
                                           DecibelCase{2.0f, true, 2, "+6.02"},
                                           DecibelCase{1e6f, true, 1, "+120.0"},
                                           DecibelCase{1e-6f, false, 1, "-oo"},
                                           DecibelCase{0.0f, true, 1, "-oo"},
                                           DecibelCase{-0.5f, false, 1, "-oo"},
                                           DecibelCase{kNaN, false, 1, "-oo"},
                                           DecibelCase{1.1e-6f, false, 1, "-119.2"},
                                           // The first amplitude above the floor gets a number.
                                           DecibelCase{std::nextafter(1e-6f, 1.0f), false, 1, "-120.0"}));
// clang-format on

struct IntegerCase {
    int32_t value;
    bool showPlus;
    const char* expected;
};

void PrintTo(const IntegerCase& c, std::ostream* os)
{
    *os << c.value << (c.showPlus ? ", plus" : "");
}

class FormatIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

// Integers keep to the same seven-digit range as the number formatter, so 12345678 reads "oo"
// although an int32_t holds it exactly. Zero stays "0" even when a plus is requested.
TEST_P(FormatIntegerTest, WritesTheIntegerWithoutDecimals)
{
    const IntegerCase& c = GetParam();
    Text text(15);
    formatInteger(c.value, text.bytes, 15, c.showPlus);
    EXPECT_EQ(text.str(), c.expected);
    text.expectZeroFilled();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Integers, FormatIntegerTest,
                         ::testing::Values(IntegerCase{0, true, "0"},
                                           IntegerCase{5, true, "+5"},
                                           IntegerCase{-42, true, "-42"},
                                           IntegerCase{9999999, true, "+9999999"},
                                           IntegerCase{-9999999, false, "-9999999"},
                                           IntegerCase{12345678, false, "oo"}));
// clang-format on

TEST(IntegerPowerTest, SquaresFromTheLowestBit)
{
    struct Case {
        double x;
        int32_t n;
        double expected;
    };
    // The edge cases matter most here. Any base to the power 0 is 1, even 0. A negative exponent
    // gives the reciprocal, so 0 to the -1 is infinity. The lowest int32_t has no positive
    // counterpart in that type, so its magnitude needs care; the result underflows to 0.
    const Case cases[] = {{10.0, 3, 1000.0},
                          {2.0, -2, 0.25},
                          {3.0, 0, 1.0},
                          {0.0, 0, 1.0},
                          {1.5, 5, 7.59375},
                          {0.0, -1, std::numeric_limits<double>::infinity()},
                          {2.0, std::numeric_limits<int32_t>::min(), 0.0},
                          {-2.0, 31, -2147483648.0}};
    // Equality is exact because these results are representable in double precision, and infinity
    // compares equal to itself.
    for (const Case& c : cases)
        EXPECT_EQ(integerPower(c.x, c.n), c.expected) << c.x << "^" << c.n;
}

} // namespace
