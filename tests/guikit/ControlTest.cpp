/*
 * Checks the value, dirty-state and type-name rules of the basic control, first alone and then
 * inside a frame. The frame tests connect a control to a recording editor and a recording
 * listener, so edits show up as begin and end entries with the control's tag, and reported values
 * land in a list. The parameterised suites run one body over a table of cases, and the PrintTo
 * overloads make a failing case readable.
 */
#include "KitFixtures.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct BounceCase {
    float min, max, value, expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failing case is printed as raw bytes.
void PrintTo(const BounceCase& c, std::ostream* out)
{
    *out << c.value << " in " << c.min << ".." << c.max;
}

class Bounce : public ::testing::TestWithParam<BounceCase> {};

TEST_P(Bounce, ClampsTheValueIntoItsRange)
{
    CControl control(CRect(0, 0, 1, 1));
    control.setMin(GetParam().min);
    control.setMax(GetParam().max);
    control.setValue(GetParam().value);
    // The clamp is asked for after limits and value are set: 1.7 in 0..1 ends at 1.0 and -3 in
    // -2..2 at -2, while values inside or on a limit stay as they are.
    control.bounceValue();
    EXPECT_FLOAT_EQ(control.getValue(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Control, Bounce,
                         ::testing::Values(BounceCase{0, 1, 1.7f, 1.0f}, BounceCase{0, 1, -0.2f, 0.0f},
                                           BounceCase{0, 1, 0.4f, 0.4f}, BounceCase{0, 1, 1.0f, 1.0f},
                                           BounceCase{-2, 2, -3.0f, -2.0f}, BounceCase{-2, 2, 1.5f, 1.5f}));

TEST(Control, StartsInRangeZeroToOneWithOldValueOneSoItIsDirty)
{
    CControl control(CRect(0, 0, 1, 1), nullptr, 7);
    EXPECT_EQ(control.getTag(), 7);
    EXPECT_FLOAT_EQ(control.getMin(), 0.0f);
    EXPECT_FLOAT_EQ(control.getMax(), 1.0f);
    EXPECT_FLOAT_EQ(control.getValue(), 0.0f);
    EXPECT_FLOAT_EQ(control.getOldValue(), 1.0f);
    EXPECT_TRUE(control.isDirty());
}

TEST(Control, DirtyWhileTheValueDiffersFromTheOldValueOrTheFlagIsSet)
{
    CControl control(CRect(0, 0, 1, 1));
    // Clearing the flag leaves the old value equal to the value, so the change to 0.25 below is
    // enough on its own to make the control dirty again.
    control.setDirty(false);
    EXPECT_FLOAT_EQ(control.getOldValue(), control.getValue());
    EXPECT_FALSE(control.isDirty());

    control.setValue(0.25f);
    EXPECT_TRUE(control.isDirty());
    control.setOldValue(0.25f);
    EXPECT_FALSE(control.isDirty());

    control.setDirty(true);
    EXPECT_TRUE(control.isDirty());
    EXPECT_NE(control.getOldValue(), control.getValue());
    control.setDirty(false);
    EXPECT_FALSE(control.isDirty());

    control.setValue(-1.0f); // a value equal to the marker still makes the control dirty
    control.setDirty(false);
    // With the value at -1, an old value of -1 would compare equal and the flag would be lost, so
    // a different one has to be chosen.
    control.setDirty(true);
    EXPECT_NE(control.getOldValue(), control.getValue());
}

class ControlInFrame : public ::testing::Test {
protected:
    ControlInFrame()
    {
        control->setListener(&listener);
        control->setDefaultValue(0.75f);
        frame.addView(control);
    }
    // Editor and listener are declared ahead of the frame and so are destroyed after it, which
    // keeps them reachable while the frame is torn down.
    RecordingEditor editor;
    RecordingListener listener;
    CFrame frame{CRect(0, 0, 10, 10), nullptr, &editor};
    CControl* control = new CControl(CRect(0, 0, 5, 5), nullptr, 42);
};

TEST_F(ControlInFrame, EditsAndIdleWorkReachTheEditorThroughTheFrame)
{
    control->beginEdit();
    EXPECT_EQ(frame.getFocusView(), control);
    control->doIdleStuff();
    control->endEdit();
    EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 42", "end 42"}));
    EXPECT_EQ(editor.idleStuff, 1);
}

// Here edits is the expected editor log and told the values the listener should hear. They can
// differ: starting at 0.75, already the default, the click is still taken and wrapped in an edit,
// but no value is reported.
struct DefaultCase {
    long buttons;
    float valueBefore;
    bool taken;
    std::vector<std::string> edits;
    std::vector<float> told;
};

void PrintTo(const DefaultCase& c, std::ostream* out)
{
    *out << "buttons " << c.buttons << " from " << c.valueBefore;
}

// WithParamInterface is used because the fixture already derives from Test; TestWithParam would
// bring in a second Test base.
class DefaultValue : public ControlInFrame, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultValue, ComesOnlyWithExactlyControlAndLeftButton)
{
    control->setValue(GetParam().valueBefore);
    EXPECT_EQ(control->checkDefaultValue(nullptr, GetParam().buttons), GetParam().taken);
    EXPECT_FLOAT_EQ(control->getValue(), GetParam().taken ? 0.75f : GetParam().valueBefore);
    EXPECT_EQ(editor.log, GetParam().edits);
    EXPECT_EQ(listener.values, GetParam().told);
}

const std::vector<std::string> kOneEdit = {"begin 42", "end 42"};

INSTANTIATE_TEST_SUITE_P(Control, DefaultValue,
                         ::testing::Values(DefaultCase{kControl | kLButton, 0.2f, true, kOneEdit, {0.75f}},
                                           DefaultCase{kControl | kLButton, 0.75f, true, kOneEdit, {}},
                                           DefaultCase{kLButton, 0.2f, false, {}, {}},
                                           DefaultCase{kControl | kLButton | kShift, 0.2f, false, {}, {}},
                                           DefaultCase{kAlt | kLButton, 0.2f, false, {}, {}},
                                           DefaultCase{kControl, 0.2f, false, {}, {}}));

struct TypeCase {
    const char* name;
    bool label, edit, display, control, view;
};

void PrintTo(const TypeCase& c, std::ostream* out)
{
    *out << c.name;
}

class TypeNames : public ::testing::TestWithParam<TypeCase> {};

// Label and edit both answer to CParamDisplay but not to each other's name. The last two rows rule
// out a comparison that ignores case and one that accepts a longer name with a matching start.
TEST_P(TypeNames, AnswerForTheClassAndItsBasesOnlyWithTheExactName)
{
    CTextLabel label(CRect(0, 0, 1, 1));
    CTextEdit edit(CRect(0, 0, 1, 1), nullptr, 0);
    CParamDisplay display(CRect(0, 0, 1, 1));
    CControl control(CRect(0, 0, 1, 1));
    const char* name = GetParam().name;
    EXPECT_EQ(label.isTypeOf(name), GetParam().label) << name;
    EXPECT_EQ(edit.isTypeOf(name), GetParam().edit) << name;
    EXPECT_EQ(display.isTypeOf(name), GetParam().display) << name;
    EXPECT_EQ(control.isTypeOf(name), GetParam().control) << name;
    EXPECT_EQ(CView(CRect()).isTypeOf(name), GetParam().view) << name;
}

INSTANTIATE_TEST_SUITE_P(Control, TypeNames,
                         ::testing::Values(TypeCase{"CTextLabel", true, false, false, false, false},
                                           TypeCase{"CTextEdit", false, true, false, false, false},
                                           TypeCase{"CParamDisplay", true, true, true, false, false},
                                           TypeCase{"CControl", true, true, true, true, false},
                                           TypeCase{"CView", true, true, true, true, true},
                                           TypeCase{"ccontrol", false, false, false, false, false},
                                           TypeCase{"CControlX", false, false, false, false, false}));

} // namespace
