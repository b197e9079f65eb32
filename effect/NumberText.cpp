/*
 * Turns a float into short decimal text: formatNumber rounds the magnitude once, writes the sign
 * and integer digits, then appends the decimals if room remains. formatDecibels and formatInteger
 * only prepare a value and pass it on, so formatNumber's rounding and range rules hold for them
 * too.
 */
#include "NumberText.h"

#include "FittingText.h"

#include <cmath>

namespace {

constexpr int kMaxDigits = 7;
constexpr float kDecibelFloor = 1e-6f;

void writeText(char* buffer, const char* text, int32_t maxLength)
{
    copyFittingText(buffer, text, static_cast<uint32_t>(maxLength), 0);
}

// 10^-decimals. The most negative count has no int32 negation; its power is +infinity, as is
// 10^INT32_MAX.
double tenToMinus(int32_t decimals)
{
    return integerPower(10.0, decimals > INT32_MIN ? -decimals : INT32_MAX);
}

const char* tooLargeText(float value, bool showPlus)
{
    if (value < 0.0f)
        return "-oo";
    return showPlus ? "+oo" : "oo";
}

} // namespace

double integerPower(double x, int32_t n)
{
    // Unsigned, so that the most negative n has a magnitude too.
    uint32_t k = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    double result = 1.0;
    double base = x;
    for (;;) {
        // For n = 13, binary 1101, this multiplies in x, x^4 and x^8 and skips x^2.
        if (k & 1u)
            result *= base;
        k >>= 1;
        if (k == 0)
            break;
        base *= base;
    }
    return n < 0 ? 1.0 / result : result;
}

void formatNumber(float value, char* buffer, int32_t maxLength, bool showPlus, int32_t decimals)
{
    const double magnitude = std::fabs(static_cast<double>(value));
    // Rounding comes before the split so that a carry reaches the integer digits: 9.96 with one
    // decimal becomes 10.01 and reads "10.0".
    const double rounded = magnitude + 0.5 * tenToMinus(decimals);
    const double integerPart = std::floor(rounded);

    // Sign and integer digits, assembled last first in front of the terminator.
    char text[kMaxDigits + 2];
    int start = kMaxDigits + 1;
    text[start] = '\0';
    // A non-finite number has no digits; it cannot fit.
    bool tooLarge = !std::isfinite(integerPart);
    if (!tooLarge) {
        double q = integerPart;
        int count = 0;
        // q keeps its fraction, which the cast to int drops: 123 gives 3, then 12.3 gives 2 and
        // 1.23 gives 1. If q is still 1 or more after seven digits, there is an eighth.
        do {
            text[--start] = static_cast<char>('0' + static_cast<int>(std::fmod(q, 10.0)));
            q = q / 10.0;
            ++count;
        } while (!(q < 1.0) && count < kMaxDigits);
        tooLarge = q >= 1.0;
    }
    if (tooLarge) {
        writeText(buffer, tooLargeText(value, showPlus), maxLength);
        return;
    }
    if (value < 0.0f)
        text[--start] = '-';
    else if (showPlus && value > 0.0f)
        text[--start] = '+';
    writeText(buffer, text + start, maxLength);

    const int32_t length = kMaxDigits + 1 - start;
    if (maxLength - length < 2 || decimals <= 0)
        return; // never a lone decimal point

    // Rounding used the full count, so decimals past the seventh are cut off, not rounded.
    const int32_t shown = decimals < kMaxDigits ? decimals : kMaxDigits;
    double fraction = std::fmod(rounded, 1.0) * integerPower(10.0, shown);
    char decimalText[kMaxDigits + 2];
    decimalText[0] = '.';
    decimalText[shown + 1] = '\0';
    for (int32_t i = shown; i >= 1; --i) {
        decimalText[i] = static_cast<char>('0' + static_cast<int>(std::fmod(fraction, 10.0)));
        fraction = fraction / 10.0;
    }
    appendFittingText(buffer, decimalText, static_cast<uint32_t>(maxLength));
}

void formatDecibels(float linear, char* buffer, int32_t maxLength, bool showPlus, int32_t decimals)
{
    // The negated test also catches not-a-number, along with zero and negative amplitudes.
    if (!(linear > kDecibelFloor)) {
        writeText(buffer, "-oo", maxLength);
        return;
    }
    const float logarithm = static_cast<float>(std::log10(static_cast<double>(linear)));
    const float decibels = static_cast<float>(20.0 * logarithm);
    formatNumber(decibels, buffer, maxLength, showPlus, decimals);
}

void formatInteger(int32_t value, char* buffer, int32_t maxLength, bool showPlus)
{
    // A float holds integers up to 2^24 exactly, beyond what seven digits can show, so the cast
    // alters no printed digits.
    formatNumber(static_cast<float>(value), buffer, maxLength, showPlus, 0);
}
