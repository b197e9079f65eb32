/*
 * Checks how an effect saves and reloads its parameter table, and how its undo history replays
 * saved tables. A state block is a big-endian program index followed by one row of floats per
 * program. The helpers build such blocks by hand and decode what writeState produces, so layout
 * mistakes show up as wrong bytes or shifted values. Most tests power the effect on first, because
 * the first powerOn fills in the defaults and would overwrite anything loaded earlier. The undo
 * tests compare whole written blocks, and the last test feeds random blocks and checks that the
 * index, history and values stay in range.
 */
#include "KSTestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

// NaN compares unequal to itself, so a stored NaN has to be checked with std::isnan; EXPECT_EQ
// would fail even on the right result.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

void appendBigEndian(Bytes& bytes, uint32_t word)
{
    // Highest byte first, whatever the byte order of the machine: 0x3F800000 is appended as 3F 80
    // 00 00. The cast keeps the low eight bits of each shifted word.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(word >> shift));
}

uint32_t bitsOf(float value)
{
    // The bits are copied rather than read through a cast pointer, which would break the aliasing
    // rules. 1.0f gives 0x3F800000.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

Bytes stateBlock(int32_t program, const std::vector<float>& values)
{
    Bytes bytes;
    // A negative index converts modulo 2^32, so -5 is written as FF FF FF FB and reads back as -5.
    appendBigEndian(bytes, static_cast<uint32_t>(program));
    for (const float v : values)
        appendBigEndian(bytes, bitsOf(v));
    return bytes;
}

struct DecodedState {
    int32_t program;
    std::vector<float> values; // program by program
};

// Needs at least four bytes, since the index is read without a size check. Values stay in block
// order, so with n parameters per program, parameter j of program p is at p * n + j.
DecodedState decode(const Bytes& bytes)
{
    auto word = [&](size_t at) {
        // The bytes are widened to uint32_t before the shift; as plain ints, a first byte of 0x80
        // or more would be shifted into the sign bit.
        return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
               static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    DecodedState state{static_cast<int32_t>(word(0)), {}};
    for (size_t at = 4; at + 4 <= bytes.size(); at += 4) {
        const uint32_t bits = word(at);
        float value = 0.0f;
        std::memcpy(&value, &bits, 4);
        state.values.push_back(value);
    }
    return state;
}

// writeState takes no size, so the buffer must already hold getStateSize() bytes. Before the first
// powerOn nothing is written, and the result is simply the zeros the vector starts with.
Bytes writtenState(KSEffect& effect)
{
    Bytes bytes(static_cast<size_t>(effect.getStateSize()));
    effect.writeState(bytes.data());
    return bytes;
}

// Shaped like the plug-in: one program, a continuous and a 2-step parameter.
KSTestEffect smallEffect(int32_t options = 0)
{
    return KSTestEffect(options, kLayoutStereo, 1, 2);
}

// The block must hold at least size bytes, or the copy itself would run past its end. A negative
// size yields an empty copy but is still passed to readState unchanged, so the refusal of -1 is
// really exercised.
bool readExactly(KSEffect& effect, const Bytes& block, int32_t size, bool notify = false)
{
    // A copy of exactly size bytes, so the sanitizers see any read beyond it.
    Bytes exact(block.begin(), block.begin() + std::max(size, 0));
    return effect.readState(exact.data(), size, notify);
}

} // namespace

TEST(KSEffectState, WrittenBlockIsTheProgramThenEveryRowBigEndian)
{
    KSTestEffect small = smallEffect();
    small.powerOn();
    small.setParameterValue(kTestGain, 0.0f, false, 0);
    small.setParameterValue(kTestSwitch, 1.0f, false, 0);
    // Four bytes of index plus 1 program * 2 parameters * 4 bytes.
    EXPECT_EQ(small.getStateSize(), 12);
    EXPECT_EQ(writtenState(small), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00}));

    KSTestEffect effect;
    effect.powerOn();
    effect.selectProgram(2, false);
    // Set while program 2 is selected, yet the 1.0 lands in the fourth cell of program 0's row,
    // where the shared value lives. The same cells of programs 1 and 2 keep their default 0.75 and
    // are still written out, giving 4 + 3 * 4 * 4 = 52 bytes.
    effect.setParameterValue(kTestShared, 1.0f, false, 0);
    EXPECT_EQ(effect.getStateSize(), 52);
    const Bytes expected{
        0x00, 0x00, 0x00, 0x02,                         // program 2
        0x3E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // program 0: 0.125, 0.0,
        0x3F, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, //   0.5, 1.0 (the shared value)
        0x3E, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // program 1: 0.25, 0.0,
        0x3F, 0x00, 0x00, 0x00, 0x3F, 0x40, 0x00, 0x00, //   0.5, 0.75 (unused column)
        0x3E, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // program 2: 0.375, 0.0,
        0x3F, 0x00, 0x00, 0x00, 0x3F, 0x40, 0x00, 0x00, //   0.5, 0.75
    };
    EXPECT_EQ(writtenState(effect), expected);
}

TEST(KSEffectState, WriteBeforeThePowerOnLeavesTheBufferUntouched)
{
    KSTestEffect effect = smallEffect();
    // A non-zero fill makes even a write of zeros visible.
    Bytes buffer(12, 0xA5);
    effect.writeState(buffer.data());
    EXPECT_EQ(buffer, Bytes(12, 0xA5));
}

TEST(KSEffectState, ReadLoadsOnlyWholeValuesOfTheShareAndRefusesLessThanFourBytes)
{
    // gain and toggle are the values expected after the read; 0.125 and 0 are the defaults,
    // meaning nothing was loaded there. Size 11 leaves 7 payload bytes, which is one whole value:
    // gain becomes 0.25 and the switch keeps 0. From size 12 on both are loaded, and further
    // values have no parameter to go to.
    struct Case {
        int32_t size;
        bool accepted;
        float gain;
        float toggle;
    };
    // clang-format off
    const Case cases[] = {
        {-1, false, 0.125f, 0.0f},
        {0, false, 0.125f, 0.0f},
        {3, false, 0.125f, 0.0f},
        {4, true, 0.125f, 0.0f},
        {7, true, 0.125f, 0.0f},
        {8, true, 0.25f, 0.0f},
        {11, true, 0.25f, 0.0f},
        {12, true, 0.25f, 1.0f},
        {14, true, 0.25f, 1.0f},
        {16, true, 0.25f, 1.0f},
        {19, true, 0.25f, 1.0f},
    };
    // clang-format on
    Bytes block = stateBlock(0, {0.25f, 1.0f, 0.75f, 0.5f});
    block.resize(block.size() + 2, 0x3F);
    for (const Case& c : cases) {
        // A new effect per case, so that a value left over from a longer read cannot pass for a
        // default.
        KSTestEffect effect = smallEffect();
        effect.powerOn();
        effect.events.clear();

        EXPECT_EQ(readExactly(effect, block, c.size), c.accepted) << c.size;

        EXPECT_EQ(effect.getParameterValue(kTestGain), c.gain) << c.size;
        EXPECT_EQ(effect.getParameterValue(kTestSwitch), c.toggle) << c.size;
        // An accepted read counts as one change and announces both parameters, however many values
        // it carried. Size 4 brings an index and no values and still does both; a refused read
        // does neither.
        EXPECT_EQ(effect.getChangeCounter(), c.accepted ? 1 : 0) << c.size;
        const std::vector<KSRecordedEvent> announced{{kEventParameterChanged, 0}, {kEventParameterChanged, 1}};
        EXPECT_EQ(effect.events, c.accepted ? announced : std::vector<KSRecordedEvent>{});
    }
}

TEST(KSEffectState, ReadCutsThePayloadIntoOneEqualSharePerProgram)
{
    struct Case {
        int32_t valuesPerProgram;
        int32_t extraBytes;
    };
    // Shorter shares keep the missing parameters; longer ones drop their surplus and still
    // line up program by program; trailing bytes that make no whole value are ignored.
    for (const Case c : {Case{2, 0}, Case{2, 1}, Case{2, 3}, Case{4, 0}, Case{5, 0}, Case{5, 2}}) {
        KSTestEffect effect;
        effect.powerOn();
        // Taken from the written block rather than getParameterValue, so the shared parameter's
        // unused cells in rows 1 and 2 are compared too.
        const std::vector<float> defaults = decode(writtenState(effect)).values;
        std::vector<float> values;
        // p * 5 + j differs for each cell, as j stays below 5, so a value landing in the wrong row
        // or column is noticed. The largest is 14 / 16, inside the unit range, and sixteenths are
        // exact in a float.
        for (int32_t p = 0; p < kTestProgramCount; ++p)
            for (int32_t j = 0; j < c.valuesPerProgram; ++j)
                values.push_back(static_cast<float>(p * 5 + j) / 16.0f);
        Bytes block = stateBlock(1, values);
        // Two values per program and 3 extra bytes make 27 payload bytes, or 9 per program. Unless
        // that is rounded down to 8, program 1 would start one byte late and all its values would
        // be garbage.
        block.resize(block.size() + static_cast<size_t>(c.extraBytes), 0x3F);

        ASSERT_TRUE(readExactly(effect, block, static_cast<int32_t>(block.size())));

        const DecodedState state = decode(writtenState(effect));
        EXPECT_EQ(state.program, 1);
        for (int32_t p = 0; p < kTestProgramCount; ++p) {
            for (int32_t j = 0; j < kTestParameterCount; ++j) {
                const size_t at = static_cast<size_t>(p * kTestParameterCount + j);
                const float expected = j < c.valuesPerProgram ? static_cast<float>(p * 5 + j) / 16.0f : defaults[at];
                EXPECT_EQ(state.values[at], expected)
                    << c.valuesPerProgram << "+" << c.extraBytes << " p" << p << " j" << j;
            }
        }
    }
}

TEST(KSEffectState, ReadClampsTheProgramIndexIntoRange)
{
    struct Case {
        int32_t program;
        int32_t selected;
    };
    for (const Case c : {Case{-5, 0}, Case{INT32_MIN, 0}, Case{1, 1}, Case{3, 2}, Case{INT32_MAX, 2}}) {
        KSTestEffect effect;
        effect.powerOn();
        // Four bytes are a complete request to change program: the index is clamped and taken
        // over, and no value is loaded.
        EXPECT_TRUE(readExactly(effect, stateBlock(c.program, {}), 4));
        EXPECT_EQ(effect.getProgramIndex(), c.selected) << c.program;
    }
}

TEST(KSEffectState, ReadClampsValuesIntoTheUnitRangeButLetsNaNThrough)
{
    KSTestEffect effect = smallEffect();
    effect.powerOn();
    struct Case {
        float loaded;
        float stored;
    };
    // The same value goes into both parameters. On the 2-step switch 0.3 stays 0.3, whereas
    // setParameterValue would snap it to 0.
    for (const Case c :
         {Case{1.5f, 1.0f}, Case{-0.1f, 0.0f}, Case{kInfinity, 1.0f}, Case{-kInfinity, 0.0f}, Case{0.3f, 0.3f}}) {
        ASSERT_TRUE(readExactly(effect, stateBlock(0, {c.loaded, c.loaded}), 12));
        EXPECT_EQ(effect.getParameterValue(kTestGain), c.stored) << c.loaded;
        EXPECT_EQ(effect.getParameterValue(kTestSwitch), c.stored) << "no snapping on load";
    }
    ASSERT_TRUE(readExactly(effect, stateBlock(0, {kNaN, 0.5f}), 12));
    EXPECT_TRUE(std::isnan(effect.getParameterValue(kTestGain)));
}

TEST(KSEffectState, NotifiedReadSendsEveryStoredValueAndTheFirstPowerOnOverwritesAnEarlyLoad)
{
    KSTestEffect effect = smallEffect();
    KSHostRecorder host;
    effect.setHostCallback(&host, &KSHostRecorder::callback);
    const Bytes block = stateBlock(0, {0.25f, 1.0f});

    // A load before the first powerOn is accepted and notifies the host, but the host is told 0
    // for both parameters. The powerOn below then fills in the defaults, so gain ends at 0.125 and
    // not at the loaded 0.25.
    ASSERT_TRUE(readExactly(effect, block, 12, true));
    ASSERT_EQ(host.calls.size(), 2u);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(host.calls[i].opcode, kHostParameterUpdated);
        EXPECT_EQ(host.calls[i].index, i);
        EXPECT_EQ(host.calls[i].value, 0.0f) << "nothing is readable before the first powerOn";
    }
    effect.powerOn();
    EXPECT_EQ(effect.getParameterValue(kTestGain), 0.125f);

    host.calls.clear();
    ASSERT_TRUE(readExactly(effect, block, 12, true));
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].value, 0.25f);
    EXPECT_EQ(host.calls[1].value, 1.0f);

    host.calls.clear();
    ASSERT_TRUE(readExactly(effect, block, 12, false));
    EXPECT_TRUE(host.calls.empty());
}

TEST(KSEffectUndo, WithoutTheOptionThereIsNoHistory)
{
    KSTestEffect effect = smallEffect();
    effect.powerOn();
    EXPECT_FALSE(effect.hasUndoRing());
    // Without kOptionUndoHistory the push stores nothing, so the undo has no state to load and the
    // edited 0.9 stays.
    effect.pushUndoState();
    effect.setParameterValue(kTestGain, 0.9f, false, 0);
    effect.undo(false);
    EXPECT_EQ(effect.historyCount(), 0);
    EXPECT_EQ(effect.getParameterValue(kTestGain), 0.9f);
}

TEST(KSEffectUndo, HistoryCountsStopAt32AndANewPushDropsTheUndoneSteps)
{
    KSTestEffect effect = smallEffect(kOptionUndoHistory);
    effect.powerOn();
    ASSERT_TRUE(effect.hasUndoRing());
    effect.pushUndoState();
    effect.pushUndoState();
    effect.undo(false);
    EXPECT_EQ(effect.undoneSteps(), 1);
    // Of two steps one is undone; the push discards that one and adds its own, so the count is 2
    // and not 3, and there is nothing left to redo.
    effect.pushUndoState();
    EXPECT_EQ(effect.historyCount(), 2);
    EXPECT_EQ(effect.undoneSteps(), 0);

    for (int32_t i = 0; i < 33; ++i)
        effect.pushUndoState();
    EXPECT_EQ(effect.historyCount(), 32);
}

TEST(KSEffectUndo, EmptyHistoryUndoAndRedoWithoutUndoDoNothing)
{
    KSTestEffect effect = smallEffect(kOptionUndoHistory);
    effect.powerOn();
    // Drops the events of powerOn, so the list stays empty only if neither undo nor redo ran a
    // load. The push itself sends no event and leaves the change counter alone.
    effect.events.clear();
    effect.undo(false);
    effect.pushUndoState();
    effect.redo(false);
    EXPECT_TRUE(effect.events.empty());
    EXPECT_EQ(effect.getChangeCounter(), 0);
    EXPECT_EQ(effect.undoneSteps(), 0);
}

TEST(KSEffectUndo, UndoAndRedoWalkTheWholeRingAndGiveBackExactStates)
{
    KSTestEffect effect = smallEffect(kOptionUndoHistory);
    effect.powerOn();
    // 40 edits, each pushing the state before it: the ring keeps the states before the last 32.
    std::vector<Bytes> states{writtenState(effect)};
    // states[k] is the state after k edits. The pushes save states 0 to 39, of which the last 32,
    // states 8 to 39, survive. Multiples of 1/64 up to 40/64 are exact and in range, so whole
    // blocks can be compared for equality.
    for (int32_t edit = 1; edit <= 40; ++edit) {
        effect.pushUndoState();
        effect.setParameterValue(kTestGain, static_cast<float>(edit) / 64.0f, false, 0);
        effect.setParameterValue(kTestSwitch, static_cast<float>(edit % 2), false, 0);
        states.push_back(writtenState(effect));
    }
    for (int32_t back = 1; back <= 32; ++back) {
        effect.undo(false);
        ASSERT_EQ(writtenState(effect), states[40 - back]) << back;
    }
    const int32_t counter = effect.getChangeCounter();
    // A 33rd undo finds nothing older, and must not count as a change either.
    effect.undo(false);
    EXPECT_EQ(writtenState(effect), states[8]) << "the oldest state stays";
    EXPECT_EQ(effect.getChangeCounter(), counter);

    // State 40 was never pushed by the loop above, yet the last redo must return it, so undo has
    // to keep the state it leaves.
    for (int32_t forward = 9; forward <= 40; ++forward) {
        effect.redo(false);
        ASSERT_EQ(writtenState(effect), states[forward]) << forward;
    }
    effect.redo(false);
    EXPECT_EQ(writtenState(effect), states[40]);
    EXPECT_EQ(effect.undoneSteps(), 0);
}

TEST(KSEffectUndo, UndoRunsTheWholeLoadWithItsNotifications)
{
    KSTestEffect effect = smallEffect(kOptionUndoHistory);
    effect.powerOn();
    KSHostRecorder host;
    effect.setHostCallback(&host, &KSHostRecorder::callback);
    effect.pushUndoState();
    // Made without notifying, so the two host calls checked below can only come from the undo.
    // Both parameters are announced although the switch never changed, and the whole load advances
    // the counter once.
    effect.setParameterValue(kTestGain, 0.5f, false, 0);
    effect.events.clear();
    const int32_t counter = effect.getChangeCounter();

    effect.undo(true);

    EXPECT_EQ(effect.getParameterValue(kTestGain), 0.125f);
    EXPECT_EQ(effect.events, (std::vector<KSRecordedEvent>{{kEventParameterChanged, 0}, {kEventParameterChanged, 1}}));
    EXPECT_EQ(effect.getChangeCounter(), counter + 1);
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].value, 0.125f);
}

TEST(KSEffectStateFuzz, AnySizeAndContentStaysInsideTheBlockAndTheValueTable)
{
    struct Shape {
        int32_t programs;
        int32_t parameters;
    };
    std::mt19937 random(20270101u);
    // Shape{2, 0} has no parameters at all: its state is the four index bytes, and a payload has
    // nowhere to go.
    for (const Shape shape : {Shape{1, 2}, Shape{3, 4}, Shape{2, 1}, Shape{2, 0}, Shape{5, 3}}) {
        KSTestEffect effect(kOptionUndoHistory, kLayoutStereo, shape.programs, shape.parameters);
        effect.powerOn();
        const int32_t stateSize = effect.getStateSize();
        // Runs from an empty block to more than twice the full size, so refused, cut-off and
        // oversized blocks all occur.
        std::uniform_int_distribution<int32_t> sizes(0, 2 * stateSize + 9);
        std::uniform_int_distribution<int32_t> bytes(0, 255);
        std::uniform_int_distribution<int32_t> actions(0, 3);
        for (int32_t round = 0; round < 2000; ++round) {
            const int32_t size = sizes(random);
            Bytes data(static_cast<size_t>(size));
            for (uint8_t& b : data)
                b = static_cast<uint8_t>(bytes(random));
            // A program index near the range now and then, so the loads land in every program.
            if (size >= 4 && round % 2 == 0) {
                // With the three high bytes zero the index is the last byte, from 0 to programs +
                // 1. With 3 programs that gives 0 to 4, where 3 and 4 have to be clamped to 2.
                data[0] = data[1] = data[2] = 0;
                data[3] = static_cast<uint8_t>(bytes(random) % (shape.programs + 2));
            }

            EXPECT_EQ(effect.readState(data.data(), size, false), size >= 4);

            // The effect lives through all 2000 rounds of its shape, so loads, pushes, undos and
            // redos meet in many orders and the checks below must hold after each of them.
            switch (actions(random)) {
            case 0:
                effect.pushUndoState();
                break;
            case 1:
                effect.undo(false);
                break;
            case 2:
                effect.redo(false);
                break;
            default:
                break;
            }
            ASSERT_GE(effect.getProgramIndex(), 0);
            ASSERT_LT(effect.getProgramIndex(), shape.programs);
            ASSERT_GE(effect.undoneSteps(), 0);
            ASSERT_LE(effect.undoneSteps(), effect.historyCount());
            ASSERT_LE(effect.historyCount(), kUndoDepth);
            // Random bits can form a NaN, which a load lets through; anything else must have been
            // clamped.
            for (const float v : decode(writtenState(effect)).values)
                ASSERT_TRUE(std::isnan(v) || (v >= 0.0f && v <= 1.0f)) << v;
        }
    }
}
