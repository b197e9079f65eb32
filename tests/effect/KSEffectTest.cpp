/*
 * Checks the effect base class through a test subclass that records its events, and a host
 * recorder that logs callback calls. The tests go from construction and power-on through parameter
 * edits, program changes, undo grouping, channel setup and text formatting to the host callback.
 * Much of the checking is about side effects: which events are sent and in what order, whether the
 * change counter moves, and whether the host is called. Tests that compare events clear the list
 * after powerOn, which sends a sequence of its own. Before the first powerOn there are no values
 * to read or store.
 */
#include "KSTestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The order matters, because the tests compare whole lists: the power-on event, then one
// announcement per parameter, then the start of the run with its meter and clip resets.
std::vector<KSRecordedEvent> powerOnEvents()
{
    return {{kEventPoweredOn, 0},        {kEventParameterChanged, 0}, {kEventParameterChanged, 1},
            {kEventParameterChanged, 2}, {kEventParameterChanged, 3}, {kEventRunStarting, 0},
            {kEventMetersReset, 0},      {kEventClipsCleared, 0}};
}

// What any change of a whole program announces: all four parameters in index order, including
// those whose value stayed the same.
std::vector<KSRecordedEvent> announceAll()
{
    return {{kEventParameterChanged, 0},
            {kEventParameterChanged, 1},
            {kEventParameterChanged, 2},
            {kEventParameterChanged, 3}};
}

// Each test gets a new effect, powered on with undo history and an empty event list. The change
// counter and the history count both start at 0, which the tests rely on when they compare
// absolute numbers.
struct PoweredEffect : ::testing::Test {
    KSTestEffect effect{kOptionUndoHistory};
    KSHostRecorder host;

    void SetUp() override
    {
        effect.powerOn();
        effect.events.clear();
    }

    // Not part of SetUp, so a test without this call runs with no host at all. The recorder's
    // address is the user data through which the static callback finds it.
    void installHost() { effect.setHostCallback(&host, &KSHostRecorder::callback); }
};

} // namespace

TEST(KSEffectConstruction, ChannelsFollowTheLayoutAndEverythingElseStartsAtItsDefault)
{
    struct Case {
        int32_t layout;
        int32_t channels;
    };
    // Layouts 7 and -1 are unknown: they give no channels, but getChannelLayout still answers with
    // the number passed in.
    for (const Case c :
         {Case{kLayoutStereo, 2}, Case{kLayoutMono, 1}, Case{kLayoutUnset, 0}, Case{7, 0}, Case{-1, 0}}) {
        KSTestEffect effect(0, c.layout);
        EXPECT_EQ(effect.countInputs(), c.channels) << c.layout;
        EXPECT_EQ(effect.countOutputs(), c.channels) << c.layout;
        EXPECT_EQ(effect.getChannelLayout(), c.layout);
    }
    KSTestEffect effect;
    EXPECT_EQ(effect.getHostKind(), kHostKindRTAS);
    EXPECT_EQ(effect.countPrograms(), 3);
    EXPECT_EQ(effect.countParameters(), 4);
    EXPECT_EQ(effect.getSamplingRate(), 44100.0f);
    EXPECT_EQ(effect.getMaxBlockSize(), 2048);
    EXPECT_EQ(effect.getChangeCounter(), 0);
    EXPECT_EQ(effect.getProgramIndex(), 0);
    EXPECT_FALSE(effect.getBypassState());
    EXPECT_TRUE(effect.events.empty()) << "the base constructor does not power on";
}

TEST(KSEffectConstruction, BeforeTheFirstPowerOnNothingIsReadOrStored)
{
    KSTestEffect effect;
    // Goes one index past each end, so bad indices and valid ones must give the same zeros while
    // no values exist.
    for (int32_t i = -1; i <= kTestParameterCount; ++i) {
        EXPECT_EQ(effect.getParameterValue(i), 0.0f) << i;
        EXPECT_EQ(effect.getParameterStep(i), 0) << i;
    }
    EXPECT_FALSE(effect.canProcessFrames(0));

    // The value is dropped, but the event is sent and the counter moves from 0 to 1 all the same.
    effect.setParameterValue(kTestGain, 0.6f, false, 0);
    EXPECT_EQ(effect.getParameterValue(kTestGain), 0.0f);
    EXPECT_EQ(effect.events, (std::vector<KSRecordedEvent>{{kEventParameterChanged, 0}}));
    EXPECT_EQ(effect.getChangeCounter(), 1);

    // Unlike the set above, a program change before powerOn is ignored completely: no new index
    // and no count.
    effect.selectProgram(1, false);
    EXPECT_EQ(effect.getProgramIndex(), 0);
    EXPECT_EQ(effect.getChangeCounter(), 1);
}

TEST(KSEffectLifecycle, FirstPowerOnFillsEveryProgramWithItsDefaultsAndLaterOnesKeepValues)
{
    KSTestEffect effect;
    effect.powerOn();
    EXPECT_EQ(effect.events, powerOnEvents());
    EXPECT_TRUE(effect.canProcessFrames(0));
    for (int32_t p = 0; p < kTestProgramCount; ++p) {
        effect.selectProgram(p, false);
        // The gain default depends on the program, 0.125, 0.25 and 0.375, which shows that each
        // row was filled with its own defaults. The products are exact in a float.
        EXPECT_EQ(effect.getParameterValue(kTestGain), 0.125f * (p + 1)) << p;
        EXPECT_EQ(effect.getParameterValue(kTestSwitch), 0.0f);
        EXPECT_EQ(effect.getParameterValue(kTestMode), 0.5f);
        EXPECT_EQ(effect.getParameterValue(kTestShared), 0.75f);
    }
    // Program 2 is still selected after the loop. Its default would be 0.375, so reading 0.9 after
    // the second powerOn proves the defaults were not filled in again.
    effect.setParameterValue(kTestGain, 0.9f, false, 0);
    effect.powerOff();
    effect.powerOn();
    EXPECT_EQ(effect.getParameterValue(kTestGain), 0.9f);
    EXPECT_TRUE(effect.canProcessFrames(0)) << "powerOff does not clear readiness";
}

TEST(KSEffectLifecycle, RateAndBlockSizeRunTheWholeEventSequenceWithNewValuesInPlace)
{
    // The rows build on each other, because one effect runs through all of them. A rate or block
    // size that is zero, negative or NaN keeps the previous one, and the two are judged
    // separately: {NaN, 32} leaves 48000 but changes the block to 32.
    struct Case {
        float rate;
        int32_t block;
        float expectedRate;
        int32_t expectedBlock;
    };
    // clang-format off
    const Case cases[] = {
        {48000.0f, 64, 48000.0f, 64},
        {0.0f, 0, 48000.0f, 64},
        {-1.0f, -5, 48000.0f, 64},
        {kNaN, 32, 48000.0f, 32},
        {96000.0f, 0, 96000.0f, 32},
    };
    // clang-format on
    KSTestEffect effect;
    effect.powerOn();
    for (const Case& c : cases) {
        effect.events.clear();
        effect.setRateAndBlockSize(c.rate, c.block);
        // The power-off event comes first, then the full power-on sequence, even when neither
        // value changes.
        std::vector<KSRecordedEvent> expected{{kEventPoweredOff, 0}};
        for (const KSRecordedEvent& e : powerOnEvents())
            expected.push_back(e);
        EXPECT_EQ(effect.events, expected) << c.rate << " " << c.block;
        EXPECT_EQ(effect.getSamplingRate(), c.expectedRate);
        EXPECT_EQ(effect.getMaxBlockSize(), c.expectedBlock);
        // Recorded during the power-on itself, so the new rate and block size must be set before
        // it runs.
        EXPECT_EQ(effect.rateAtPowerOn, c.expectedRate);
        EXPECT_EQ(effect.blockAtPowerOn, c.expectedBlock);
    }
}

// A stepped value becomes the step value * (steps - 1) + 0.5, cut to an integer. For the 3-step
// mode 0.74 gives 1.98, so step 1 and 0.5, while 0.75 gives 2, so 1.0. Continuous values are
// clamped instead.
TEST_F(PoweredEffect, SetValueSnapsToStepsAndClampsButLetsNaNThrough)
{
    // before is picked to tell a kept value from a clamped one: 1.6 on the switch starts at 0,
    // where clamping would have given 1.
    struct Case {
        int32_t index;
        float before;
        float value;
        float stored;
    };
    // clang-format off
    const Case cases[] = {
        {kTestSwitch, 0.0f, 0.49f, 0.0f},
        {kTestSwitch, 0.0f, 0.5f, 1.0f},
        {kTestSwitch, 0.0f, 1.4f, 1.0f},
        {kTestSwitch, 1.0f, -0.7f, 0.0f}, // step -0.2 truncates to 0
        {kTestSwitch, 0.0f, 1.6f, 0.0f},  // step 2 is out of range: value kept
        {kTestSwitch, 1.0f, -1.6f, 1.0f}, // step -1 is out of range: value kept
        {kTestSwitch, 1.0f, kNaN, 1.0f},  // no step at all: value kept
        {kTestSwitch, 0.0f, 1e30f, 0.0f}, // step beyond int32: value kept
        {kTestMode, 1.0f, 0.24f, 0.0f},
        {kTestMode, 0.0f, 0.25f, 0.5f},
        {kTestMode, 0.0f, 0.74f, 0.5f},
        {kTestMode, 0.0f, 0.75f, 1.0f},
        {kTestGain, 0.5f, -0.2f, 0.0f},
        {kTestGain, 0.5f, 1.5f, 1.0f},
        {kTestGain, 0.5f, 0.3f, 0.3f},
        {kTestGain, 0.5f, -std::numeric_limits<float>::infinity(), 0.0f},
        {kTestGain, 0.5f, kNaN, kNaN},
    };
    // clang-format on
    for (const Case& c : cases) {
        effect.setParameterValue(c.index, c.before, false, 0);
        // Stops the test if the starting value did not take; otherwise a kept value would prove
        // nothing.
        ASSERT_EQ(effect.getParameterValue(c.index), c.before);
        const int32_t counter = effect.getChangeCounter();
        effect.events.clear();

        effect.setParameterValue(c.index, c.value, false, 0);

        const float stored = effect.getParameterValue(c.index);
        if (std::isnan(c.stored))
            EXPECT_TRUE(std::isnan(stored)) << c.index << " " << c.value;
        else
            EXPECT_EQ(stored, c.stored) << c.index << " " << c.value;
        // Sent and counted even when the old value was kept, so an event does not mean that the
        // value changed.
        EXPECT_EQ(effect.events, (std::vector<KSRecordedEvent>{{kEventParameterChanged, c.index}}));
        EXPECT_EQ(effect.getChangeCounter(), counter + 1);
    }
}

TEST_F(PoweredEffect, StepConversionsClampValuesAndAnswerBadStepsWithTheCurrentValue)
{
    struct ToStep {
        int32_t index;
        float value;
        int32_t step;
    };
    // Here the value is clamped first, unlike in setParameterValue: 2.0 and 1e30 give the last
    // step, 2, and NaN gives 0. The continuous gain has no steps and answers 0 for 0.9.
    for (const ToStep c : {ToStep{kTestMode, -1.0f, 0}, ToStep{kTestMode, 0.24f, 0}, ToStep{kTestMode, 0.25f, 1},
                           ToStep{kTestMode, 2.0f, 2}, ToStep{kTestMode, 1e30f, 2}, ToStep{kTestMode, kNaN, 0},
                           ToStep{kTestSwitch, 0.5f, 1}, ToStep{kTestGain, 0.9f, 0}}) {
        EXPECT_EQ(effect.valueToStep(c.index, c.value), c.step) << c.index << " " << c.value;
    }

    // Differs from the default 0.125, so the 0.3 expected for gain below can only be the current
    // value.
    effect.setParameterValue(kTestGain, 0.3f, false, 0);
    struct ToValue {
        int32_t index;
        int32_t step;
        float value;
    };
    // Steps 3 and -1 do not exist for the mode, so the answer is its current value, still the
    // default 0.5. For gain no step is valid, not even 0.
    for (const ToValue c : {ToValue{kTestMode, 0, 0.0f}, ToValue{kTestMode, 1, 0.5f}, ToValue{kTestMode, 2, 1.0f},
                            ToValue{kTestMode, 3, 0.5f}, ToValue{kTestMode, -1, 0.5f}, ToValue{kTestGain, 0, 0.3f}}) {
        EXPECT_EQ(effect.stepToValue(c.index, c.step), c.value) << c.index << " " << c.step;
    }
    EXPECT_EQ(effect.getParameterStep(kTestMode), 1);
}

TEST_F(PoweredEffect, NotifiedSetCallsTheHostWithTheStoredValueOnlyForParametersInRange)
{
    installHost();
    // 0.3 * 2 + 0.5 is 1.1, so step 1. The host must hear the stored 0.5 and not the 0.3 asked
    // for.
    effect.setParameterValue(kTestMode, 0.3f, true, 1);
    ASSERT_EQ(host.calls.size(), 1u);
    const KSRecordedHostCall call = host.calls[0];
    EXPECT_EQ(call.userData, &host);
    EXPECT_EQ(call.opcode, kHostParameterUpdated);
    EXPECT_EQ(call.index, kTestMode);
    EXPECT_EQ(call.value, 0.5f);
    EXPECT_EQ(call.aux1, 0);
    EXPECT_EQ(call.aux2, 0);

    effect.setParameterValue(kTestGain, 0.3f, false, 0);
    EXPECT_EQ(host.calls.size(), 1u);

    const int32_t counter = effect.getChangeCounter();
    effect.events.clear();
    // An index outside the table still sends its event, with the index unchanged, and advances the
    // counter. The host is not called, although notification was asked for.
    effect.setParameterValue(-1, 0.3f, true, 0);
    effect.setParameterValue(kTestParameterCount, 0.3f, true, 0);
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(effect.events, (std::vector<KSRecordedEvent>{{kEventParameterChanged, -1}, {kEventParameterChanged, 4}}));
    EXPECT_EQ(effect.getChangeCounter(), counter + 2);
    EXPECT_EQ(effect.getParameterValue(-1), 0.0f);
    EXPECT_EQ(effect.getParameterValue(kTestParameterCount), 0.0f);
}

TEST_F(PoweredEffect, SharedParameterHasOneValueForAllProgramsAndSurvivesReset)
{
    effect.selectProgram(1, false);
    effect.setParameterValue(kTestShared, 0.4f, false, 0);
    effect.setParameterValue(kTestGain, 0.9f, false, 0);
    effect.setParameterValue(kTestSwitch, 1.0f, false, 0);
    effect.selectProgram(0, false);
    // Set while program 1 was selected and read from program 0: the shared parameter ignores the
    // selected program, while gain shows program 0's own untouched default.
    EXPECT_EQ(effect.getParameterValue(kTestShared), 0.4f);
    EXPECT_EQ(effect.getParameterValue(kTestGain), 0.125f);

    effect.selectProgram(1, false);
    // Resets the selected program 1, so gain returns to 0.25. The shared value stays at 0.4 rather
    // than going back to 0.75, because the other programs use it too.
    effect.resetProgramToDefaults(false);
    EXPECT_EQ(effect.getParameterValue(kTestShared), 0.4f);
    EXPECT_EQ(effect.getParameterValue(kTestGain), 0.25f);
    EXPECT_EQ(effect.getParameterValue(kTestSwitch), 0.0f);
    EXPECT_EQ(effect.historyCount(), 0) << "a reset pushes no undo state";
}

TEST_F(PoweredEffect, ChangeCounterRunsUpTo1023AndWrapsToZero)
{
    for (int32_t i = 0; i < 1023; ++i)
        effect.advanceChangeCounter();
    EXPECT_EQ(effect.getChangeCounter(), 1023);
    effect.advanceChangeCounter();
    EXPECT_EQ(effect.getChangeCounter(), 0);

    effect.setParameterValue(kTestGain, 0.1f, false, 0);
    const int32_t start = effect.getChangeCounter();
    // A full round of 1024 steps ends where it began, from any start. Two equal readings therefore
    // mean no change only if fewer than 1024 changes lie between them.
    for (int32_t i = 0; i < 1024; ++i)
        effect.advanceChangeCounter();
    EXPECT_EQ(effect.getChangeCounter(), start);
}

TEST_F(PoweredEffect, SelectProgramIgnoresBadIndicesAndReannouncesEvenTheCurrentProgram)
{
    installHost();
    // A bad program index is ignored without a trace, whereas setParameterValue with a bad
    // parameter index still sends its event and counts.
    for (int32_t bad : {-1, kTestProgramCount}) {
        effect.selectProgram(bad, true);
        EXPECT_EQ(effect.getProgramIndex(), 0);
        EXPECT_TRUE(effect.events.empty()) << bad;
        EXPECT_TRUE(host.calls.empty()) << bad;
        EXPECT_EQ(effect.getChangeCounter(), 0);
    }

    // Choosing the program that is already selected is not a shortcut: all parameters are
    // announced and the change is counted.
    effect.selectProgram(0, false);
    EXPECT_EQ(effect.events, announceAll());
    EXPECT_EQ(effect.getChangeCounter(), 1);
    EXPECT_TRUE(host.calls.empty());

    effect.selectProgram(2, true);
    EXPECT_EQ(effect.getProgramIndex(), 2);
    EXPECT_EQ(effect.getChangeCounter(), 2);
    ASSERT_EQ(host.calls.size(), 4u);
    // Program 2's row, with gain 0.375, so the index must have changed before the host is called.
    const float values[] = {0.375f, 0.0f, 0.5f, 0.75f};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(host.calls[i].opcode, kHostParameterUpdated);
        EXPECT_EQ(host.calls[i].index, i);
        EXPECT_EQ(host.calls[i].value, values[i]);
    }
}

TEST_F(PoweredEffect, RecallBringsBackTheStoredRowAndPushesOneUndoState)
{
    // Nothing was stored yet, so there is no undo state, no event and no count.
    effect.recallReferenceProgram(false);
    EXPECT_TRUE(effect.events.empty()) << "recall before any store does nothing";
    EXPECT_EQ(effect.historyCount(), 0);
    EXPECT_EQ(effect.getChangeCounter(), 0);

    effect.selectProgram(1, false);
    // Keeps a copy of the selected row. The counter still shows the 1 from selectProgram.
    effect.storeReferenceProgram();
    EXPECT_EQ(effect.getChangeCounter(), 1) << "a store leaves the counter alone";
    effect.setParameterValue(kTestGain, 0.9f, false, 0);
    effect.setParameterValue(kTestMode, 1.0f, false, 0);
    effect.setParameterValue(kTestShared, 0.1f, false, 0);
    effect.events.clear();

    effect.recallReferenceProgram(false);
    EXPECT_EQ(effect.getParameterValue(kTestGain), 0.25f);
    EXPECT_EQ(effect.getParameterValue(kTestMode), 0.5f);
    EXPECT_EQ(effect.getParameterValue(kTestShared), 0.1f)
        << "the shared value lives in row 0, which program 1's recall does not touch";
    EXPECT_EQ(effect.historyCount(), 1);
    EXPECT_EQ(effect.events, announceAll());

    effect.selectProgram(0, false);
    // With program 0 the stored row includes the cell of the shared parameter, then 0.1. The
    // recall therefore does undo the change to 0.2 here, which it could not do for program 1.
    effect.storeReferenceProgram();
    effect.setParameterValue(kTestShared, 0.2f, false, 0);
    effect.recallReferenceProgram(false);
    EXPECT_EQ(effect.getParameterValue(kTestShared), 0.1f);
}

// A begin-edit pushes an undo state unless it continues a gesture: same continuous parameter, at
// most 1000 ms after the previous begin-edit. One slow drag thus becomes one undo step.
TEST_F(PoweredEffect, BeginEditMergesContinuousGesturesWithinExactly1000Milliseconds)
{
    struct Step {
        uint32_t tick;
        int32_t index;
        int32_t historyAfter;
    };
    // clang-format off
    const Step steps[] = {
        {5000, kTestGain, 1},    // the first begin-edit always pushes
        {6000, kTestGain, 1},    // exactly 1000 ms: merged
        {7001, kTestGain, 2},    // 1001 ms after the previous begin-edit
        {7001, kTestShared, 3},  // another parameter
        {7002, kTestShared, 3},
        {7002, kTestSwitch, 4},  // a stepped parameter pushes every time
        {7002, kTestSwitch, 5},
        {0xFFFFFF00u, kTestGain, 6},
        {0x000002E7u, kTestGain, 6}, // 999 ms across the tick's wrap
        {0x000006D0u, kTestGain, 7}, // 1001 ms
    };
    // clang-format on
    for (const Step& s : steps) {
        // The effect takes the time from this field. Across the wrap, 0xFFFFFF00 to 0x2E7 is 256 +
        // 743 = 999 ms; the difference must be taken in unsigned 32-bit arithmetic, or the later
        // tick would seem to lie far in the past.
        effect.tick = s.tick;
        effect.events.clear();
        effect.beginParameterEdit(s.index);
        EXPECT_EQ(effect.historyCount(), s.historyAfter) << s.tick << " " << s.index;
        // The start event is sent for a merged begin-edit too; merging affects the history alone.
        EXPECT_EQ(effect.events, (std::vector<KSRecordedEvent>{{kEventEditStart, s.index}}));
    }
    effect.events.clear();
    effect.endParameterEdit(kTestGain);
    EXPECT_EQ(effect.events, (std::vector<KSRecordedEvent>{{kEventEditEnd, kTestGain}}));
}

TEST(KSEffectProcessing, CanProcessFramesNeedsReadinessChannelsAndABlockWithinTheLargest)
{
    KSTestEffect effect;
    effect.powerOn();
    // Lowers the largest block from 2048 to 64, so 64 frames are the last accepted count and 65
    // the first refused. Zero frames are valid, a negative count is not.
    effect.setRateAndBlockSize(48000.0f, 64);
    struct Case {
        int32_t frames;
        bool accepted;
    };
    for (const Case c : {Case{-1, false}, Case{0, true}, Case{64, true}, Case{65, false}})
        EXPECT_EQ(effect.canProcessFrames(c.frames), c.accepted) << c.frames;

    // Powered on but without channels, so even one frame is refused. Setting up 8 channels is
    // enough to change that, with no second powerOn.
    KSTestEffect unset(0, kLayoutUnset);
    unset.powerOn();
    EXPECT_FALSE(unset.canProcessFrames(1));
    EXPECT_TRUE(unset.applyChannelConfig(8, 8));
    EXPECT_TRUE(unset.canProcessFrames(1));
}

TEST(KSEffectProcessing, OnlyEqualInputAndOutputCountsFromOneToEightAreAccepted)
{
    struct Case {
        int32_t inputs;
        int32_t outputs;
        bool accepted;
    };
    // Covers both rules: {2, 1} is in range but unequal, while {9, 9}, {0, 0} and {-2, -2} are
    // equal but out of range.
    const Case cases[] = {{2, 1, false}, {9, 9, false}, {8, 8, true}, {1, 1, true}, {0, 0, false}, {-2, -2, false}};
    for (const Case& c : cases) {
        KSTestEffect effect;
        EXPECT_EQ(effect.acceptsChannelConfig(c.inputs, c.outputs), c.accepted);
        EXPECT_EQ(effect.applyChannelConfig(c.inputs, c.outputs), c.accepted);
        // A refused setup changes nothing: the two channels of the stereo layout stay, and no
        // event is sent.
        EXPECT_EQ(effect.countInputs(), c.accepted ? c.inputs : 2);
        EXPECT_EQ(effect.countOutputs(), c.accepted ? c.outputs : 2);
        const std::vector<KSRecordedEvent> event{{kEventChannelsChanged, 0}};
        EXPECT_EQ(effect.events, c.accepted ? event : std::vector<KSRecordedEvent>{});
    }
}

TEST(KSEffectTexts, UnitIsAppendedWithASpaceOnlyWhenItFitsWhole)
{
    // max counts characters without the terminator, so a buffer needs max + 1 bytes. "ab dB" takes
    // exactly 5 and fits; with 4 the unit and its space are dropped together. For "abc" the full
    // unit would need 6, and although "abc d" would fit in 5, the shorter variant is not tried.
    // Text that is too long by itself is cut.
    struct Case {
        bool formats;
        const char* text;
        const char* unit;
        int32_t max;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {true, "ab", "dB", 5, "ab dB"},
        {true, "ab", "dB", 4, "ab"},
        {true, "ab", "", 5, "ab"},
        {true, "abc", "dB\nd", 5, "abc"}, // the unit's variant is chosen for its own 63, never cut
        {true, "abcdef", "dB", 4, "abcd"},
        {false, "ab", "dB", 5, " dB"}, // the unit follows the empty text of a failed format
        {false, "ab", "", 5, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        KSTestEffect effect;
        effect.powerOn();
        effect.formatSucceeds = c.formats;
        effect.valueText = c.text;
        effect.unitText = c.unit;
        // Parameters and meters must follow the same rules, so both run through the same table.
        for (const bool meter : {false, true}) {
            char buffer[16];
            std::memset(buffer, 'x', sizeof buffer);
            if (meter)
                effect.copyMeterTextWithUnit(0, buffer, c.max);
            else
                effect.copyParameterTextWithUnit(0, buffer, c.max);
            EXPECT_STREQ(buffer, c.expected) << c.text << " " << c.unit << " " << c.max;
            // Checks that the rest is filled with zeros up to and including index max, not just
            // ended by one terminator.
            for (int32_t i = static_cast<int32_t>(std::strlen(c.expected)); i <= c.max; ++i)
                EXPECT_EQ(buffer[i], '\0') << i;
            EXPECT_EQ(buffer[c.max + 1], 'x') << "nothing is written past max";
        }
    }
}

// The format functions differ from the copy functions above when formatting fails: they return
// false and write nothing, with no unit and no terminator.
TEST(KSEffectTexts, FormatWithUnitReportsAFailedFormatAndLeavesTheBufferAlone)
{
    KSTestEffect effect;
    effect.unitText = "dB";
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    effect.formatSucceeds = false;
    EXPECT_FALSE(effect.formatParameterValueWithUnit(0, buffer, 6, 0.3f));
    EXPECT_FALSE(effect.formatMeterValueWithUnit(0, buffer, 6, 0.3f));
    // Built with an explicit length, because the untouched buffer has no terminator to stop at.
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(8, 'x'));

    effect.formatSucceeds = true;
    EXPECT_TRUE(effect.formatParameterValueWithUnit(0, buffer, 6, 0.3f));
    EXPECT_STREQ(buffer, "ab dB");
    EXPECT_EQ(effect.lastFormattedValue, 0.3f);
    // Dropping a unit that does not fit, 5 characters into 4, is not a failure: the result is
    // still true.
    EXPECT_TRUE(effect.formatMeterValueWithUnit(0, buffer, 4, 0.3f));
    EXPECT_STREQ(buffer, "ab");
}

TEST(KSEffectTexts, MeterTextFormatsTheNormalisedValueAndBaseNamesAreEmpty)
{
    KSTestEffect effect;
    char buffer[8];
    effect.copyMeterText(0, buffer, 7);
    // The meter's normalised value, 0.25 in the test effect, is what reaches the formatter.
    EXPECT_EQ(effect.lastFormattedValue, 0.25f);
    EXPECT_STREQ(buffer, "ab");

    KSEffect base(kHostKindDescription, kLayoutStereo, 1, 2, 0, 0);
    using Copy = void (KSEffect::*)(int32_t, char*, int32_t);
    // Called on a plain KSEffect, so the base versions run. With max 6 they must clear 7 bytes and
    // leave the eighth alone, even though they have no text to give.
    for (const Copy copy :
         {&KSEffect::copyParameterName, &KSEffect::copyParameterText, &KSEffect::copyParameterUnit,
          &KSEffect::copyParameterTextWithUnit, &KSEffect::copyMeterName, &KSEffect::copyMeterText,
          &KSEffect::copyMeterUnit, &KSEffect::copyMeterTextWithUnit, &KSEffect::copyClipIndicatorName}) {
        std::memset(buffer, 'x', sizeof buffer);
        (base.*copy)(0, buffer, 6);
        EXPECT_EQ(std::string(buffer, 7), std::string(7, '\0'));
        EXPECT_EQ(buffer[7], 'x');
    }
}

TEST(KSEffectHost, CallHostAnswersFalseWithoutACallbackAndPassesTheCallbacksAnswerOn)
{
    KSTestEffect effect;
    // With no callback installed there is nobody to ask, and the answer is false. These two
    // requests are not recorded, which is why two calls are counted at the end and not four.
    EXPECT_FALSE(effect.callHost(kHostEditStart, 1, 1.0f, 0, 0));
    EXPECT_FALSE(effect.requestHostIdle());

    KSHostRecorder host;
    effect.setHostCallback(&host, &KSHostRecorder::callback);
    EXPECT_TRUE(effect.requestHostIdle());
    // Turns the recorder's answer round, to show that callHost returns what the callback said and
    // not merely that one was called.
    host.answer = false;
    EXPECT_FALSE(effect.callHost(kHostEditStart, 1, -1.0f, 0, 0));
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].opcode, kHostIdleRequest);
    EXPECT_EQ(host.calls[0].index, 0);
    EXPECT_EQ(host.calls[0].value, 0.0f);
    EXPECT_EQ(host.calls[1].opcode, kHostEditStart);
    EXPECT_EQ(host.calls[1].index, 1);
    EXPECT_EQ(host.calls[1].value, -1.0f);
}

TEST(KSEffectHost, BaseDescriptionAnswersAndHostIdLookup)
{
    KSTestEffect effect;
    EXPECT_EQ(effect.findParameterByHostId(2), 2);
    // The test effect has four parameters, so 4 is the first id without a match; -1 means not
    // found.
    EXPECT_EQ(effect.findParameterByHostId(4), -1);
    EXPECT_EQ(effect.findParameterByHostId(-1), -1);
    EXPECT_EQ(effect.makeEditor(), nullptr);
    EXPECT_EQ(effect.getPageLayout(0, 8, nullptr), 0);
    EXPECT_EQ(effect.getMeterNormalized(3), 0.25f);

    // Built without the test subclass to see the defaults a subclass inherits: no meter level, no
    // flags and no editor command handled.
    KSEffect base(kHostKindDescription, kLayoutStereo, 1, 2, 0, 0);
    EXPECT_EQ(base.getMeterNormalized(0), 0.0f);
    EXPECT_EQ(base.getOptionFlags(), 0);
    EXPECT_EQ(base.getTypeFlags(), 0);
    EXPECT_FALSE(base.handleEditorCommand(0, 0, 0, 0));

    effect.setBypassState(true);
    EXPECT_TRUE(effect.getBypassState());
    // The effect was never powered on and none of the queries above sends an event, so the bypass
    // change is the whole list.
    EXPECT_EQ(effect.events, (std::vector<KSRecordedEvent>{{kEventBypassChanged, 0}}));
}
