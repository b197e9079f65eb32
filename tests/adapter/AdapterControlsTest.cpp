// Host controls of a process whose effect has a Master Bypass control (control 1), then "Gain"
// (continuous, 2), "Mode" (5 steps, 3) and "Lock" (2 steps, not automatable, 4).
#include "AdapterProcessFixture.h"
#include "AdapterTestEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr long kBypass = 1;
constexpr long kGain = 2;
constexpr long kMode = 3;
constexpr long kLock = 4;

class AdapterControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        AdapterTestEffect::resetNext();
        process = MakeSetUpProcess();
    }

    AdapterTestEffect* effect() { return static_cast<AdapterTestEffect*>(process->processingEffect()); }

    // Decodes a length-prefixed text: the first byte is the count and the characters follow. The
    // count is read as unsigned so that a length above 127 would not turn negative. The 64-byte
    // buffer limits max to 63.
    std::string valueText(long control, long value, long max = 31)
    {
        char text[64] = {};
        EXPECT_EQ(process->CopyValueText(control, value, text, max), 0);
        return std::string(text + 1, static_cast<unsigned char>(text[0]));
    }

    std::unique_ptr<TestRTASProcess> process;
};

// A normalised value and the control value it pairs with; the conversion test checks each pair in
// both directions.
struct Conversion {
    float normalized;
    long control;
};

TEST(AdapterValueConversion, MapsTheNormalisedRangeOntoTheWholeControlRange)
{
    // The range 0 to 1 is spread over 2^32 steps starting at LONG_MIN: 0.25 gives 1073741824 -
    // 2147483648 = -1073741824, and 0.5 gives 0. At 1.0 the sum would be one above the largest
    // 32-bit long, so 0x7FFFFFFF is expected instead.
    const Conversion table[] = {{0.0f, LONG_MIN}, {0.25f, -1073741824L}, {0.5f, 0}, {1.0f, 0x7FFFFFFF}};
    for (const Conversion& c : table) {
        EXPECT_EQ(ControlValueFromNormalized(c.normalized), c.control) << c.normalized;
        EXPECT_EQ(NormalizedFromControlValue(c.control), c.normalized) << c.control;
    }
    // Not-a-number fails every ordered comparison, so a plain clamp could let it through; it has
    // to land on the low end.
    EXPECT_EQ(ControlValueFromNormalized(std::nanf("")), LONG_MIN);
}

TEST(AdapterLengthPrefix, MovesTheTextBehindItsLengthCappedAt255)
{
    struct Case {
        size_t length;
        unsigned char prefix;
    };
    // Only the count is capped. For 300 characters the prefix is 255, yet all 300 must still
    // follow it unchanged.
    const Case table[] = {{0, 0}, {15, 15}, {255, 255}, {256, 255}, {300, 255}};
    for (const Case& c : table) {
        std::string text(c.length, 'a');
        // A repeating alphabet shows up a copy that overwrites itself while shifting by one byte;
        // a run of equal letters would hide it.
        for (size_t k = 0; k < c.length; ++k)
            text[k] = static_cast<char>('a' + k % 26);
        std::vector<char> buffer(text.begin(), text.end());
        // The terminator's byte is the room the prefix needs: the text moves up by one in place,
        // and no terminator is left after it.
        buffer.push_back(0);
        EXPECT_EQ(CPTAdapterProcess::MakeLengthPrefixed(buffer.data()), buffer.data());
        EXPECT_EQ(static_cast<unsigned char>(buffer[0]), c.prefix) << c.length;
        EXPECT_EQ(std::string(buffer.begin() + 1, buffer.end()), text) << c.length;
    }
}

TEST_F(AdapterControls, NumbersTheBypassControlFirstAndTheParametersAfterIt)
{
    short count = 0;
    long bypass = -1;
    EXPECT_EQ(process->CountControls(&count), 0);
    EXPECT_EQ(process->BypassControlIndex(&bypass), 0);
    // One bypass control and three parameters. A parameter's control number is its index plus 2,
    // so index 0 is control 2 and index 2 is control 4.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(bypass, 1);
    EXPECT_FALSE(process->IsValidControl(0));
    EXPECT_TRUE(process->IsValidControl(kBypass));
    EXPECT_TRUE(process->IsValidControl(kLock));
    EXPECT_FALSE(process->IsValidControl(5));

    char name[32];
    process->CopyControlName(kBypass, name);
    EXPECT_STREQ(name, "Master Bypass");
    process->CopyControlName(kGain, name);
    EXPECT_STREQ(name, "Gain");
    process->CopyControlName(kLock, name);
    EXPECT_STREQ(name, "Lock");
}

TEST_F(AdapterControls, ShortenedNamesTakeTheLongestVariantThatFits)
{
    struct Case {
        long control;
        long max;
        const char* name;
    };
    // A short form is preferred to a plain cut: "Gain" in 3 characters becomes "Gn", not "Gai".
    // The limit counts characters without the terminator, since "Gain" still fits in 4.
    const Case table[] = {{kBypass, 31, "Master Bypass"},
                          {kBypass, 6, "Bypass"},
                          {kBypass, 3, "Byp"},
                          {kBypass, 2, "By"},
                          {kGain, 4, "Gain"},
                          {kGain, 3, "Gn"},
                          {kMode, 2, "Mo"}};
    for (const Case& c : table) {
        char name[40];
        // Filled with a non-zero character so that a name written without its terminator fails the
        // comparison.
        std::memset(name, 'x', sizeof name);
        short status = -1;
        EXPECT_EQ(process->CopyShortenedName(c.control, name, c.max, 7, &status), 0);
        EXPECT_STREQ(name, c.name) << c.control << " max " << c.max;
        EXPECT_EQ(status, 0);
    }
}

TEST_F(AdapterControls, ReportsStepsContinuityAndAutomationPerControl)
{
    struct Case {
        long control;
        short automatable;
        long steps;
        long continuous;
    };
    // The continuous control reports 255 steps, while the stepped ones report their real number.
    // Lock is the only control here that refuses automation.
    const Case table[] = {{kBypass, 1, 2, 0}, {kGain, 1, 255, 1}, {kMode, 1, 5, 0}, {kLock, 0, 2, 0}};
    for (const Case& c : table) {
        short automatable = -1;
        long steps = -1, continuous = -1;
        process->AllowsAutomation(c.control, &automatable);
        process->ControlStepCount(c.control, &steps);
        process->QueryContinuous(c.control, &continuous);
        EXPECT_EQ(automatable, c.automatable) << c.control;
        EXPECT_EQ(steps, c.steps) << c.control;
        EXPECT_EQ(continuous, c.continuous) << c.control;
    }
}

TEST_F(AdapterControls, ReadsValuesAndDefaultsAsControlValues)
{
    struct Case {
        long control;
        long defaultValue;
    };
    // The defaults are the normalised values 0.25 for Gain, 0.5 for Mode and 1.0 for Lock,
    // converted to control values; bypass starts off, at the low end.
    const Case table[] = {{kBypass, LONG_MIN}, {kGain, -1073741824L}, {kMode, 0}, {kLock, 0x7FFFFFFF}};
    for (const Case& c : table) {
        // Both start at 1, which no row expects, so a call that leaves its output alone is
        // noticed.
        long value = 1, defaultValue = 1;
        process->ReadControlValue(c.control, &value);
        process->ReadControlDefault(c.control, &defaultValue);
        EXPECT_EQ(defaultValue, c.defaultValue) << c.control;
        EXPECT_EQ(value, c.defaultValue) << c.control; // every value is at its default
    }
    const Conversion gains[] = {{0.0f, LONG_MIN}, {0.5f, 0}, {1.0f, 0x7FFFFFFF}};
    for (const Conversion& c : gains) {
        // The effect is changed directly, without a store by the host, to show that reading asks
        // the effect and not the last stored value.
        effect()->setParameterValue(kTestGain, c.normalized, false, 0);
        long value = 1;
        process->ReadControlValue(kGain, &value);
        EXPECT_EQ(value, c.control) << c.normalized;
    }
}

TEST_F(AdapterControls, ValueTextsComeFromTheEffectLengthPrefixed)
{
    // The bypass switch turns at the middle of the range: 0 already reads as on and -1 still as
    // off.
    EXPECT_EQ(valueText(kBypass, 0), "On");
    EXPECT_EQ(valueText(kBypass, -1), "Off");
    EXPECT_EQ(valueText(kBypass, 0, 2), "On");
    EXPECT_EQ(valueText(kGain, 0), "0.50 dB");
    EXPECT_EQ(valueText(kGain, 0, 4), "0.50"); // the unit is never cut
    EXPECT_EQ(valueText(kLock, LONG_MIN), "Free");
    EXPECT_EQ(valueText(kLock, 0), "Locked");
}

TEST_F(AdapterControls, ValueTextsTheEffectCannotFormatUseTheScratchEffect)
{
    // The top of the range is the last of five steps numbered from 0, hence "Mode 4".
    EXPECT_EQ(valueText(kMode, 0x7FFFFFFF), "Mode 4");
    EXPECT_EQ(valueText(kMode, LONG_MIN), "Mode 0");
    EXPECT_EQ(effect()->getParameterValue(kTestMode), 0.5f);
    EXPECT_EQ(process->scratchEffect()->getParameterValue(kTestMode), 0.0f);
}

TEST_F(AdapterControls, ConvertsTextToAControlValueAndAcceptsOnlyNumberKeys)
{
    long value = 1;
    // The text is taken as a normalised value, so "0.25" gives the same control value as in the
    // conversion table.
    process->ValueFromText(kGain, &value, "0.25");
    EXPECT_EQ(value, -1073741824L);
    // For bypass, the text "1" gives 0, the lowest value that counts as on, and not the top of the
    // range.
    process->ValueFromText(kBypass, &value, "1");
    EXPECT_EQ(value, 0);

    // The first and last character of each accepted range, then the signs and separators a number
    // may contain.
    for (char key : std::string("09AZaz.,+-")) {
        char accepted = 0;
        process->AcceptsKey(kGain, key, &accepted);
        EXPECT_EQ(accepted, 1) << key;
    }
    // Mostly the direct neighbours of those ranges in ASCII: '/' and ':' enclose the digits, '@'
    // and '[' the capitals, '`' and '{' the small letters. A range check that is off by one fails
    // here.
    for (char key : std::string(" /:@[`{*")) {
        char accepted = 1;
        process->AcceptsKey(kGain, key, &accepted);
        EXPECT_EQ(accepted, 0) << key;
    }
}

TEST_F(AdapterControls, StoringAValueCommitsWhatTheEffectStoredAndRecordsThePosition)
{
    EXPECT_EQ(process->StoreControlValue(kGain, 0), 0);
    EXPECT_EQ(effect()->getParameterValue(kTestGain), 0.5f);
    // A position is a coarser number kept beside the value; the middle of a continuous control is
    // 1023. Later requests are compared with it.
    EXPECT_EQ(process->lastPosition(kTestGain), 1023);
    EXPECT_EQ(process->StoredControlValue(kGain), 0);
    EXPECT_EQ(process->StoredCount(kGain), 1);

    // The switch stores its snapped value; the position comes from the value handed in.
    EXPECT_EQ(process->StoreControlValue(kLock, -1073741824L), 0);
    // The value handed in is 0.25 normalised, which the switch snaps to 0.0. What is kept for the
    // host is therefore LONG_MIN and not the number that was sent.
    EXPECT_EQ(effect()->getParameterValue(kTestLock), 0.0f);
    EXPECT_EQ(process->lastPosition(kTestLock), 0);
    EXPECT_EQ(process->StoredControlValue(kLock), LONG_MIN);

    EXPECT_EQ(process->StoreControlValue(kMode, 0x7FFFFFFF), 0);
    // A stepped control counts its positions from 0, so the top of five steps is 4.
    EXPECT_EQ(process->lastPosition(kTestMode), 4);
}

TEST_F(AdapterControls, ControlNumbersThatNameNoParameterChangeNothing)
{
    // Zero and 5 lie just outside the valid range. 40000 does not fit in a signed 16-bit number
    // and would turn negative if narrowed, and taking an offset from LONG_MIN would overflow.
    for (long control : {0L, 5L, -3L, 40000L, LONG_MIN, LONG_MAX}) {
        // The change counter and the event list are sampled before the calls, so even a change
        // that ends at the same value would be seen.
        int32_t counter = effect()->getChangeCounter();
        size_t events = effect()->events.size();
        EXPECT_NE(process->StoreControlValue(control, 0), 0) << control;
        EXPECT_NE(process->RequestControlChange(control, 0), 0) << control;
        EXPECT_EQ(effect()->getChangeCounter(), counter) << control;
        EXPECT_EQ(effect()->events.size(), events) << control;
    }
    // A position of -1 means that none has been recorded yet.
    for (int32_t i = 0; i < kTestParameterCount; ++i)
        EXPECT_EQ(process->lastPosition(i), -1);
}

TEST_F(AdapterControls, BypassControlSetsTheEffectsBypassState)
{
    EXPECT_EQ(process->StoreControlValue(kBypass, 0), 0);
    EXPECT_TRUE(effect()->getBypassState());
    // The stored value keeps the 0 that was sent, while reading the control gives the state as an
    // end of the range, here the top.
    EXPECT_EQ(process->StoredControlValue(kBypass), 0);
    long value = 0;
    process->ReadControlValue(kBypass, &value);
    EXPECT_EQ(value, 0x7FFFFFFF);

    bool bypassed = true;
    // The first argument makes no difference here: 99 and 0 both act on the same bypass state.
    // Unlike a store, this path keeps an end of the range as the stored value.
    EXPECT_EQ(process->ApplyBypass(99, false), 0);
    EXPECT_FALSE(effect()->getBypassState());
    EXPECT_EQ(process->StoredControlValue(kBypass), LONG_MIN);
    process->QueryBypassed(99, &bypassed);
    EXPECT_FALSE(bypassed);

    EXPECT_EQ(process->ApplyBypass(0, true), 0);
    process->QueryBypassed(0, &bypassed);
    EXPECT_TRUE(bypassed);
    EXPECT_EQ(process->StoredControlValue(kBypass), 0x7FFFFFFF);
}

TEST_F(AdapterControls, HostTouchOfAParameterBeginsAndEndsAnEdit)
{
    effect()->events.clear();
    // Bypass is not one of the effect's parameters, so touching it must add no edit event; only
    // the two Mode events are expected.
    process->OnHostTouch(kBypass, true);
    process->OnHostTouch(kMode, true);
    process->OnHostTouch(kMode, false);
    std::vector<KSRecordedEvent> expected = {{kEventEditStart, kTestMode}, {kEventEditEnd, kTestMode}};
    EXPECT_EQ(effect()->events, expected);
}

TEST_F(AdapterControls, HighlightsMapTheHostColoursToEditorCodes)
{
    FakeAdapterUI* ui = process->attachFakeUI();
    struct Case {
        short on;
        short colour;
        int32_t code;
    };
    // Colours 0 to 3 become codes 1, 3, 2 and 4. Any other colour gives 0, and so does a highlight
    // that is off, whatever its colour.
    const Case table[] = {{1, 0, 1}, {1, 1, 3}, {1, 2, 2}, {1, 3, 4}, {1, 4, 0}, {1, -1, 0}, {0, 1, 0}, {0, 0, 0}};
    for (const Case& c : table) {
        ui->highlights.clear();
        EXPECT_EQ(process->HighlightControl(kMode, c.on, c.colour), 0);
        ASSERT_EQ(ui->highlights.size(), 1u);
        EXPECT_EQ(ui->highlights[0], std::make_pair(int32_t(kTestMode), c.code)) << c.on << " " << c.colour;
    }

    // Bypass has no parameter the editor could highlight, so the editor hears nothing, but the
    // process must still remember the state for the host to read back.
    ui->highlights.clear();
    process->HighlightControl(kBypass, 1, 2);
    EXPECT_TRUE(ui->highlights.empty());
    short on = 0, colour = 0;
    process->ReadHighlight(kBypass, &on, &colour);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(colour, 2);
}

TEST_F(AdapterControls, ControlAtPointAsksTheEditorAndNumbersItsParameter)
{
    long control = -1;
    // The point is packed with the first coordinate in the high 16 bits and the second in the low
    // 16. Without an editor the answer is control 0, meaning none.
    process->ControlAtPoint((30 << 16) | 20, &control);
    EXPECT_EQ(control, 0); // no editor yet

    FakeAdapterUI* ui = process->attachFakeUI();
    struct Case {
        int32_t tag;
        long control;
    };
    // The editor answers with a parameter index, which becomes a control number by adding 2: tag 2
    // is control 4. Tag 3 is one past the last parameter and gives 0, as does -1.
    const Case table[] = {{0, kGain}, {2, kLock}, {3, 0}, {-1, 0}};
    for (const Case& c : table) {
        ui->tagAtPoint = c.tag;
        control = -1;
        process->ControlAtPoint((30 << 16) | 20, &control);
        EXPECT_EQ(control, c.control) << c.tag;
    }
    // Both halves are signed: 0xFFFB is -5 and 0xFFF9 is -7. Reading them as unsigned would put
    // the point far outside the editor.
    process->ControlAtPoint(static_cast<long>(0xFFFBFFF9u), &control);
    EXPECT_EQ(ui->points.front(), std::make_pair(30, 20));
    EXPECT_EQ(ui->points.back(), std::make_pair(-5, -7));
}

TEST_F(AdapterControls, RefreshingAControlRefreshesTheEditor)
{
    FakeAdapterUI* ui = process->attachFakeUI();
    EXPECT_EQ(process->RefreshControlView(kGain, 0), 0);
    EXPECT_EQ(ui->refreshes, 1);
}

TEST_F(AdapterControls, MeterLevelsAreClampedToTheHostsFullScale)
{
    long count = 0;
    process->CountMeters(&count);
    EXPECT_EQ(count, kTestMeterCount);
    const float values[kTestMeterCount] = {1.5f, -0.1f, 1.0f, 0.5f};
    // Within the range the level is the value times 2^31, so 1.0 gives 0x80000000 and 0.5 gives
    // 0x40000000. Anything above 1.0 jumps to the largest number, and a negative value becomes 0.
    const unsigned long levels[kTestMeterCount] = {0xFFFFFFFFu, 0, 0x80000000u, 0x40000000u};
    std::copy(std::begin(values), std::end(values), effect()->meterValues);
    for (long meter = 1; meter <= kTestMeterCount; ++meter) {
        long level = 7;
        process->ReadMeterLevel(meter, &level);
        // Compared as unsigned, because from 0x80000000 upwards the level is negative when held in
        // a 32-bit long.
        EXPECT_EQ(static_cast<unsigned long>(level), levels[meter - 1]) << meter;
    }
}

TEST_F(AdapterControls, MeterKindsMapTheHostsMeterTypes)
{
    // Meter kinds 1, 3, 1, 0 for meters 1 to 4.
    struct Case {
        long type;
        long count;
        long first;
        long second;
    };
    // Type 0 finds the meters of kind 1, which are 1 and 3; type 2 finds kind 3, meter 2; type 5
    // finds kind 0, meter 4. The other types listed match nothing and must give 0, not an error
    // value.
    const Case table[] = {{0, 2, 1, 3}, {1, 0, 0, 0}, {2, 1, 2, 0}, {3, 0, 0, 0},
                          {4, 0, 0, 0}, {5, 1, 4, 0}, {6, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const Case& c : table) {
        long count = -1, first = -1, second = -1, none = -1;
        process->CountMetersOfKind(c.type, &count);
        process->FindMeterOfKind(c.type, 1, &first);
        process->FindMeterOfKind(c.type, 2, &second);
        // No type has a third meter here, so asking for one checks what is answered past the last
        // match.
        process->FindMeterOfKind(c.type, 3, &none);
        EXPECT_EQ(count, c.count) << c.type;
        EXPECT_EQ(first, c.first) << c.type;
        EXPECT_EQ(second, c.second) << c.type;
        EXPECT_EQ(none, 0) << c.type;
    }
    long orientation[kTestMeterCount];
    for (long meter = 1; meter <= kTestMeterCount; ++meter)
        process->ReadMeterOrientation(meter, &orientation[meter - 1]);
    // Only meter 2, the one of kind 3, reports orientation 1.
    EXPECT_EQ(std::vector<long>(orientation, orientation + 4), (std::vector<long>{0, 1, 0, 0}));
}

TEST_F(AdapterControls, ClipIndicatorsReportAnyLitOneAndResetTogether)
{
    bool clipped = true;
    process->QueryClipped(&clipped);
    EXPECT_FALSE(clipped);
    // A single lit indicator is enough, and its state is 2 rather than 1, so any non-zero state
    // has to count as clipped.
    effect()->clipStates[1] = 2;
    process->QueryClipped(&clipped);
    EXPECT_TRUE(clipped);
    EXPECT_EQ(process->ResetClip(), 0);
    process->QueryClipped(&clipped);
    EXPECT_FALSE(clipped);
}

TEST_F(AdapterControls, LatencyIsTheEffectsProcessingDelay)
{
    effect()->latency = 100;
    long latency = 0;
    process->LatencySamples(&latency);
    EXPECT_EQ(latency, 100);
}

// Requests from the host and the editor: through the host's message service, or stored at once.
class AdapterRequests : public ::testing::TestWithParam<bool> {};

TEST_P(AdapterRequests, TheFirstRequestGoesThroughTheMessageServiceWhenThereIsOne)
{
    // Declared before the process, so it is destroyed after it and outlasts every request the
    // process makes.
    MessageService service(GetParam());
    AdapterTestEffect::resetNext();
    auto process = MakeSetUpProcess();
    KSEffect* effect = process->processingEffect();

    EXPECT_EQ(process->RequestControlChange(kGain, 0), 0);
    if (GetParam()) {
        // With the service a request only queues a message. The effect keeps its default of 0.25
        // and no position is recorded until the idle pass delivers it.
        EXPECT_GT(DAECountTokens(), 0);
        EXPECT_EQ(effect->getParameterValue(kTestGain), 0.25f);
        EXPECT_EQ(process->lastPosition(kTestGain), -1);
        process->IdlePass(); // the host stores what it was sent
    } else {
        EXPECT_EQ(DAECountTokens(), 0);
    }
    EXPECT_EQ(effect->getParameterValue(kTestGain), 0.5f);
    EXPECT_EQ(process->lastPosition(kTestGain), 1023);
    // Both ways must end in the same state, with exactly one refresh of the view.
    EXPECT_EQ(process->refreshes, 1);
}

TEST_P(AdapterRequests, ASwitchWhosePositionHoldsIsStoredDirectly)
{
    MessageService service(GetParam());
    AdapterTestEffect::resetNext();
    auto process = MakeSetUpProcess();
    KSEffect* effect = process->processingEffect();
    process->StoreControlValue(kLock, 0x7FFFFFFF);
    ASSERT_EQ(process->lastPosition(kTestLock), 1);
    DAEClearTokens();

    // All three values lie in the upper half, so the switch stays at position 1. Nothing moves for
    // the host to record, yet the view is refreshed each time so that the editor falls back into
    // line.
    for (long value : {0L, 5L, 0x7FFFFFFFL}) {
        process->refreshes = 0;
        EXPECT_EQ(process->RequestControlChange(kLock, value), 0);
        EXPECT_EQ(DAECountTokens(), 0) << value;
        EXPECT_EQ(process->refreshes, 1) << value;
        EXPECT_EQ(effect->getParameterValue(kTestLock), 1.0f);
    }

    // The low end is position 0, a real move away from 1, so with the service the request is
    // queued and the effect still holds 1.0.
    EXPECT_EQ(process->RequestControlChange(kLock, LONG_MIN), 0);
    if (GetParam()) {
        EXPECT_GT(DAECountTokens(), 0);
        EXPECT_EQ(effect->getParameterValue(kTestLock), 1.0f);
    } else {
        EXPECT_EQ(effect->getParameterValue(kTestLock), 0.0f);
    }
}

TEST_P(AdapterRequests, ASwitchKeptAtOffIsStoredDirectlyWithoutAHostTouch)
{
    MessageService service(GetParam());
    AdapterTestEffect::resetNext();
    auto process = MakeSetUpProcess();
    KSEffect* effect = process->processingEffect();
    process->StoreControlValue(kLock, LONG_MIN);
    ASSERT_EQ(process->lastPosition(kTestLock), 0);
    DAEClearTokens();

    // These are 0.0 and 0.25 normalised; both snap to off, so the recorded position 0 does not
    // change. The value kept is the snapped LONG_MIN in either case.
    for (long value : {LONG_MIN, -1073741824L}) {
        process->refreshes = 0;
        EXPECT_EQ(process->RequestControlChange(kLock, value), 0);
        EXPECT_EQ(DAECountTokens(), 0) << value;
        EXPECT_FALSE(process->IsTouched(kLock)) << value;
        EXPECT_EQ(process->refreshes, 1) << value;
        EXPECT_EQ(effect->getParameterValue(kTestLock), 0.0f);
        EXPECT_EQ(process->StoredControlValue(kLock), LONG_MIN);
    }
}

// A value the effect commits by itself (a loaded chunk announces each one) is the host's now:
// a request to move away from it goes to the host.
TEST_P(AdapterRequests, AValueTheEffectCommitsIsTheRecordedPosition)
{
    MessageService service(GetParam());
    AdapterTestEffect::resetNext();
    auto process = MakeSetUpProcess();
    KSEffect* effect = process->processingEffect();
    process->StoreControlValue(kLock, 0x7FFFFFFF);
    // The effect announces 0.0 for a switch that was stored as on, and the recorded position must
    // follow from 1 to 0.
    ASSERT_TRUE(effect->callHost(kHostParameterUpdated, kTestLock, 0.0f, 0, 0));
    EXPECT_EQ(process->lastPosition(kTestLock), 0);
    DAEClearTokens();

    // Moving from 0 to 1 is now a change, so it goes to the service when there is one. Had the
    // position stayed at 1, the request would have been stored directly and no token sent.
    EXPECT_EQ(process->RequestControlChange(kLock, 0x7FFFFFFF), 0);
    EXPECT_EQ(DAECountTokens() > 0, GetParam());
}

INSTANTIATE_TEST_SUITE_P(AdapterMessageService, AdapterRequests, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "With" : "Without"; });

TEST_F(AdapterControls, CallbackWithoutAProcessIsNotHandled)
{
    EXPECT_FALSE(CPTAdapterProcess::ForwardEffectCallback(nullptr, kHostEditStart, 0, 1.0f, 0, 0));
}

TEST_F(AdapterControls, CallbackOpcodesReachTheHostsControls)
{
    KSEffect* e = effect();
    EXPECT_TRUE(e->callHost(kHostParameterFromEditor, kTestGain, 1.0f, 0, 0));
    EXPECT_EQ(e->getParameterValue(kTestGain), 1.0f);
    EXPECT_EQ(process->StoredControlValue(kGain), 0x7FFFFFFF);

    EXPECT_TRUE(e->callHost(kHostEditStart, kTestMode, 1.0f, 0, 0));
    EXPECT_TRUE(process->IsTouched(kMode));
    EXPECT_TRUE(e->callHost(kHostEditEnd, kTestMode, 0.0f, 0, 0));
    EXPECT_FALSE(process->IsTouched(kMode));

    // The count is taken first so that the check below sees exactly one more store, whatever
    // happened earlier in the test.
    long stored = process->StoredCount(kLock);
    EXPECT_TRUE(e->callHost(kHostParameterUpdated, kTestLock, 0.0f, 0, 0));
    EXPECT_EQ(process->StoredControlValue(kLock), LONG_MIN);
    EXPECT_EQ(process->StoredCount(kLock), stored + 1);
    EXPECT_EQ(e->getParameterValue(kTestLock), 1.0f); // only the host's control follows

    // The size is packed like a point, in two signed halves: 211 and 776 here. In the next call
    // 0xFFFF8000 splits into -1 and -32768.
    EXPECT_TRUE(e->callHost(kHostResizeEditor, (211 << 16) | 776, 0.0f, 0, 0));
    EXPECT_TRUE(e->callHost(kHostResizeEditor, static_cast<int32_t>(0xFFFF8000u), 0.0f, 0, 0));
    EXPECT_EQ(process->resizes, (std::vector<std::pair<int32_t, int32_t>>{{211, 776}, {-1, -32768}}));

    EXPECT_TRUE(e->requestHostIdle());
    EXPECT_EQ(process->idlePasses, 1);
}

TEST_F(AdapterControls, CallbacksForParametersThatDoNotExistAreHandledAndDoNothing)
{
    KSEffect* e = effect();
    for (int32_t opcode : {kHostParameterFromEditor, kHostEditStart, kHostEditEnd, kHostParameterUpdated}) {
        // The indexes just below and just above the valid range, then the extremes, where adding
        // the control offset to INT32_MAX would overflow.
        for (int32_t index : {int32_t(-1), int32_t(kTestParameterCount), INT32_MIN, INT32_MAX}) {
            int32_t counter = e->getChangeCounter();
            // A known opcode counts as handled even when its index names no parameter; only the
            // effect and the host's controls must stay untouched.
            EXPECT_TRUE(e->callHost(opcode, index, 1.0f, 0, 0)) << opcode << " " << index;
            EXPECT_EQ(e->getChangeCounter(), counter);
        }
    }
    // Covers the bypass control too: parameter index -1 plus the offset of 2 would otherwise land
    // on control 1.
    for (long control = kBypass; control <= kLock; ++control) {
        EXPECT_EQ(process->StoredCount(control), 0) << control;
        EXPECT_FALSE(process->IsTouched(control)) << control;
    }
}

TEST_F(AdapterControls, UnknownCallbackOpcodesAreNotHandled)
{
    // An unknown opcode answers false, unlike a known one with a bad index, so the caller can tell
    // the two apart.
    for (int32_t opcode : {4, 7, 8, 1000, -1, INT32_MIN})
        EXPECT_FALSE(effect()->callHost(opcode, 0, 1.0f, 0, 0)) << opcode;
    EXPECT_TRUE(process->resizes.empty());
    EXPECT_EQ(process->idlePasses, 0);
}

} // namespace
