/*
 * Drives the knob, the horizontal slider and the on/off button with scripted pointer and key
 * states, then checks their values, the pixels they draw and the host calls they cause. An edit
 * runs from the control's mouse or onWheel to its listener, the editor, on to the effect and into
 * the host recorder. The script must be loaded before the control is called, because the control's
 * tracking loop reads it until the button is up. Most cases are rows of a table whose numbers
 * follow from a few fixed spans and steps.
 */
#include "KSControls.h"
#include "KSEditor.h"
#include "KitTestSupport.h"
#include "TestEffect.h"

#include <gtest/gtest.h>

namespace {

// Controls in a frame whose editor is also their listener, so that every begin, change and end
// of an edit shows up as a host call.
class Controls : public testing::Test {
protected:
    // The callback is set once the members exist, so host calls are recorded from the start of the
    // test body.
    Controls() { effect.setHostCallback(&host, KSHostRecorder::callback); }

    // The frame takes over the control, so tests do not delete what they add. The control comes
    // back in its own type for calls that its base does not have.
    template <typename Control>
    Control* add(Control* control)
    {
        frame.addView(control);
        return control;
    }

    // The knob has 31 images of 40 pixels but no bitmap, which is enough for tests that look at
    // values only.
    CKSAnimKnob* knob() { return add(new CKSAnimKnob(CRect(0, 0, 40, 40), &editor, 0, 31, 40, nullptr, CPoint())); }

    // The host calls of the edits, without the idle requests of the tracking loop.
    std::vector<KSRecordedHostCall> edits() const
    {
        std::vector<KSRecordedHostCall> found;
        for (const KSRecordedHostCall& call : host.calls)
            if (call.opcode != kHostIdleRequest)
                found.push_back(call);
        return found;
    }

    // The order matters: the editor needs the effect, and the frame needs the editor. Destruction
    // runs backwards, so the frame and its controls go before the editor they report to.
    InputSteppedByPointerReads input;
    TestEffect effect;
    KSHostRecorder host;
    KSEditor editor{&effect}; // sets the linear knob mode for every test
    CFrame frame{CRect(0, 0, 211, 776), nullptr, &editor};
    COffscreenContext context{nullptr, 211, 776, kBlackCColor};
};

// Each move gives the buttons and the pointer position of one read. The last one has no left
// button, which ends the drag.
struct DragCase {
    const char* name;
    long clickButtons;
    std::vector<MouseStep> moves;
    float expected;
};

class KnobLinearDrag : public Controls, public testing::WithParamInterface<DragCase> {};

// The knob starts at 0, so its final value is the distance moved. The control is called directly,
// so the click may lie outside its rectangle.
TEST_P(KnobLinearDrag, MovesByTheDistanceUpAndRightOverTheSpan)
{
    const DragCase& c = GetParam();
    CKSAnimKnob* k = knob();
    k->setValue(0.0f);
    input.script(c.moves);
    CPoint click(20, 200);
    k->mouse(&context, click, c.clickButtons);
    EXPECT_EQ(k->getValue(), c.expected) << c.name;

    const std::vector<KSRecordedHostCall> sent = edits();
    // At least a start, one change and an end. A drag may send several changes, so only the last
    // one, just before the end, has to carry the final value.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.front().opcode, kHostEditStart);
    EXPECT_EQ(sent.back().opcode, kHostEditEnd);
    EXPECT_EQ(sent[sent.size() - 2].value, c.expected);
}

// The span is 200 pixels for the whole range, and Control divides the movement by four. 100 px up
// gives 100 / 200 = 0.5, with Control 0.125. Pressing Control midway keeps what was reached: 0.5 +
// 100 / 800 = 0.625. 400 px up would be 2 and stops at 1.
INSTANTIATE_TEST_SUITE_P(
    Moves, KnobLinearDrag,
    testing::Values(DragCase{"100 px up", kLButton, {{kLButton, {20, 100}}, {0, {20, 100}}}, 0.5f},
                    DragCase{"100 px right", kLButton, {{kLButton, {120, 200}}, {0, {120, 200}}}, 0.5f},
                    DragCase{"100 px up with Control",
                             kLButton | kControl,
                             {{kLButton | kControl, {20, 100}}, {kControl, {20, 100}}},
                             0.125f},
                    DragCase{"Control pressed after 100 px, then 100 px more",
                             kLButton,
                             {{kLButton, {20, 100}}, {kLButton | kControl, {20, 0}}, {0, {20, 0}}},
                             0.625f},
                    DragCase{"past the top end", kLButton, {{kLButton, {20, -200}}, {0, {20, -200}}}, 1.0f},
                    // Rounded once to float: single-precision steps would end at 0.049999997.
                    DragCase{"10 px up", kLButton, {{kLButton, {20, 190}}, {0, {20, 190}}}, 0.05f},
                    DragCase{"10 px up with Control",
                             kLButton | kControl,
                             {{kLButton | kControl, {20, 190}}, {kControl, {20, 190}}},
                             0.0125f}));

TEST_F(Controls, KnobCircularDragPastTheLowerGapStaysAtTheMaximum)
{
    // Replaces the linear mode that the fixture's editor has set.
    editor.setKnobMode(kCircularMode);
    CKSAnimKnob* k = knob();
    // From the lower right (just below the maximum) to the lower left (just above the minimum).
    input.script({{kLButton, {8, 30}}, {0, {8, 30}}});
    // The knob's centre is 20, 20, so this point and the scripted one lie on either side of the
    // gap at the bottom. Following the angle alone would drop the value from near 1 to near 0.
    CPoint click(31, 30);
    k->mouse(&context, click, kLButton);
    EXPECT_EQ(k->getValue(), 1.0f);
}

TEST_F(Controls, KnobCircularDragFollowsThePointerWithinTheArc)
{
    editor.setKnobMode(kCircularMode);
    CKSAnimKnob* k = knob();
    // Compared with a tolerance below, as the value comes from an angle.
    input.script({{kLButton, {20, 5}}, {0, {20, 5}}}); // straight up: the middle of the arc
    CPoint click(8, 30);
    k->mouse(&context, click, kLButton);
    EXPECT_NEAR(k->getValue(), 0.5f, 1e-6f);
}

struct DefaultCase {
    const char* name;
    bool slider;
};

class AltClick : public Controls, public testing::WithParamInterface<DefaultCase> {};

TEST_P(AltClick, RestoresTheDefaultInOneEditAndStartsNoDrag)
{
    CControl* control =
        GetParam().slider
            ? static_cast<CControl*>(add(new CKSHorizontalAnimSlider(
                  CRect(10, 0, 210, 20), &editor, 0, makeSolidBitmap(200, 20, kWhiteCColor), CPoint(), 0.5f)))
            : knob();
    control->setDefaultValue(0.3f);
    control->setValue(0.8f);
    // Moves the pointer away from the click, so a drag started by mistake would change the value.
    input.script({{kLButton | kAlt, {20, 0}}, {0, {20, 0}}});
    CPoint click(20, 10);
    control->mouse(&context, click, kLButton | kAlt);

    EXPECT_FLOAT_EQ(control->getValue(), 0.3f);
    // Uses the unfiltered calls and not edits(): even an idle request from a tracking loop would
    // make the count exceed three.
    const std::vector<KSRecordedHostCall> sent = host.calls;
    ASSERT_EQ(sent.size(), 3u) << GetParam().name;
    EXPECT_EQ(sent[0].opcode, kHostEditStart);
    EXPECT_EQ(sent[1].opcode, kHostParameterFromEditor);
    EXPECT_FLOAT_EQ(sent[1].value, 0.3f);
    EXPECT_EQ(sent[2].opcode, kHostEditEnd);
    EXPECT_EQ(input.next, 0u); // the pointer was never read
}

INSTANTIATE_TEST_SUITE_P(Controls, AltClick, testing::Values(DefaultCase{"knob", false}, DefaultCase{"slider", true}));

// A listener that takes every modifier click itself.
struct ModifierTaker : CControlListener {
    void valueChanged(CDrawContext*, CControl*) override { ++changes; }
    // A result other than 0 tells the control that the click is dealt with, so it neither restores
    // its default nor starts a drag.
    long controlModifierClicked(CDrawContext*, CControl*, long) override { return 1; }
    int changes = 0;
};

TEST_F(Controls, ModifierClickTakenByTheListenerEndsTheClick)
{
    ModifierTaker taker;
    // The listener is the taker instead of the fixture's editor, so changes are counted there.
    CKSAnimKnob* k = add(new CKSAnimKnob(CRect(0, 0, 40, 40), &taker, 0, 31, 40, nullptr, CPoint()));
    k->setValue(0.8f);
    input.script({{kLButton | kAlt, {20, 0}}, {0, {20, 0}}});
    CPoint click(20, 10);
    k->mouse(&context, click, kLButton | kAlt);
    EXPECT_FLOAT_EQ(k->getValue(), 0.8f);
    EXPECT_EQ(taker.changes, 0);
}

// One unit of distance moves the value by 0.035, a quarter of that with Control: 0.5 + 0.00875 =
// 0.50875. The sign gives the direction, so -2 leads to 0.5 - 0.07 = 0.43. Results are held within
// 0 to 1, as for 0.98 + 0.035.
struct WheelCase {
    float start;
    float distance;
    long buttons;
    float expected;
};

class Wheel : public Controls, public testing::WithParamInterface<WheelCase> {};

TEST_P(Wheel, MovesTheKnobAndTheSliderInFixedStepsWithinTheRange)
{
    const WheelCase c = GetParam();
    // The slider has no bitmap. That stops it from taking clicks, but not the wheel, whose step
    // does not depend on the width of an image.
    CControl* controls[] = {
        knob(), add(new CKSHorizontalAnimSlider(CRect(10, 0, 210, 20), &editor, 1, nullptr, CPoint(), 0.5f))};
    // onWheel is not given the buttons, so the state of Control has to come from the scripted
    // input.
    input.script({{c.buttons, {0, 0}}});
    for (CControl* control : controls) {
        control->setValue(c.start);
        control->draw(&context); // shown as it starts: only a change makes it dirty
        // Drops the calls of the control before, so the count of three holds for each one
        // separately.
        host.calls.clear();
        EXPECT_TRUE(control->onWheel(&context, CPoint(), c.distance));
        EXPECT_NEAR(control->getValue(), c.expected, 1e-6f);
        ASSERT_EQ(host.calls.size(), 3u);
        EXPECT_EQ(host.calls[0].opcode, kHostEditStart);
        EXPECT_EQ(host.calls[2].opcode, kHostEditEnd);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Steps, Wheel,
                         testing::Values(WheelCase{0.5f, 1.0f, 0, 0.535f},
                                         WheelCase{0.5f, 1.0f, kControl, 0.50875f},
                                         WheelCase{0.5f, -2.0f, 0, 0.43f},
                                         WheelCase{0.98f, 1.0f, 0, 1.0f},
                                         WheelCase{0.01f, -1.0f, 0, 0.0f}));
// clang-format on

TEST_F(Controls, ControlsThatDoNotTakeTheMouseIgnoreTheWheelAndClicks)
{
    CKSAnimKnob* k = knob();
    k->setMouseEnabled(false);
    k->setValue(0.5f);
    EXPECT_FALSE(k->onWheel(&context, CPoint(), 1.0f));
    CPoint click(20, 10);
    // With Alt held this would restore the default if the control took the mouse; the value and
    // the empty call list show that nothing was begun.
    k->mouse(&context, click, kLButton | kAlt);
    EXPECT_EQ(k->getValue(), 0.5f);
    EXPECT_TRUE(host.calls.empty());
}

// x is in frame coordinates and the slider starts at 10, so x = 83 is 73 pixels into it.
struct TravelCase {
    float fraction;
    long x;
    float expected;
};

class SliderTravel : public Controls, public testing::WithParamInterface<TravelCase> {};

// The thumb travels over the given fraction of the bitmap's width, centred. With 0.5 of 200 pixels
// the travel is 100 and the margin 50 on each side, so 0 lies at x = 10 + 50 = 60 and 1 at x =
// 160. Positions further out stop at the ends.
TEST_P(SliderTravel, MapsTheMiddleFractionOfTheBitmapWidthOntoTheRange)
{
    CBitmap* strip = makeSolidBitmap(200, 20, kWhiteCColor);
    auto* slider =
        add(new CKSHorizontalAnimSlider(CRect(10, 0, 210, 20), &editor, 0, strip, CPoint(), GetParam().fraction));
    // The slider holds its own reference to the bitmap, so the test gives up the one from creating
    // it.
    strip->forget();
    slider->setValue(0.5f);
    // The button is already up at the first read, so the value comes from a single position.
    input.script({{0, {GetParam().x, 10}}});
    CPoint click(GetParam().x, 10);
    slider->mouse(&context, click, kLButton);
    EXPECT_EQ(slider->getValue(), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Positions, SliderTravel,
                         testing::Values(TravelCase{0.5f, 60, 0.0f},
                                         TravelCase{0.5f, 110, 0.5f},
                                         TravelCase{0.5f, 160, 1.0f},
                                         TravelCase{0.5f, 20, 0.0f},
                                         TravelCase{0.5f, 200, 1.0f},
                                         // Travel 0.3f x 200 = 60.0000024 px, margin 69.9999988, in
                                         // double: (73 - margin) / travel; single precision gives 0.049999997.
                                         TravelCase{0.3f, 83, 0.0500000194f}));
// clang-format on

TEST_F(Controls, SliderWithControlMovesAQuarterOfThePointersWay)
{
    CBitmap* strip = makeSolidBitmap(200, 20, kWhiteCColor);
    auto* slider = add(new CKSHorizontalAnimSlider(CRect(10, 0, 210, 20), &editor, 0, strip, CPoint(), 0.5f));
    strip->forget();
    slider->setValue(0.5f); // the thumb at x = 10 + 50 + 50
    input.script({{kLButton | kControl, {150, 10}}, {kControl, {150, 10}}});
    // The click is on the thumb's own position, so the change comes from the movement alone: 40 /
    // 4 = 10 pixels of a travel of 100 add 0.1.
    CPoint click(110, 10);
    slider->mouse(&context, click, kLButton | kControl);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.6f); // 40 px of pointer, 10 px of thumb
}

// The travel is derived from the bitmap's width, so without a bitmap there is nothing to map a
// position onto, and not even the start of an edit is sent.
TEST_F(Controls, SliderWithoutBitmapIgnoresTheMouse)
{
    auto* slider = add(new CKSHorizontalAnimSlider(CRect(10, 0, 210, 20), &editor, 0, nullptr, CPoint(), 0.5f));
    slider->setValue(0.5f);
    CPoint click(60, 10);
    slider->mouse(&context, click, kLButton);
    EXPECT_EQ(slider->getValue(), 0.5f);
    EXPECT_TRUE(host.calls.empty());
}

// Gives each of the 31 images its own colour; the last one, 30 x 8 = 240, still fits into a byte.
CColor imageColour(long image)
{
    return CColor{static_cast<unsigned char>(image * 8), 100, 100, 255};
}

struct ImageCase {
    float value;
    bool inverse;
    long image;
};

class KnobImage : public Controls, public testing::WithParamInterface<ImageCase> {};

TEST_P(KnobImage, IsTheNearestOfTheStrip)
{
    const ImageCase c = GetParam();
    // The images are stacked downwards, so the row divided by 40 is the image number.
    CBitmap* strip = makeBitmap(40, 31 * 40, [](long, long y) { return imageColour(y / 40); });
    auto* k = add(new CKSAnimKnob(CRect(0, 0, 40, 40), &editor, 0, 31, 40, strip, CPoint()));
    strip->forget();
    k->setInverseBitmap(c.inverse);
    k->setValue(c.value);
    k->draw(&context);
    EXPECT_EQ(pixelAt(context, 20, 20), imageColour(c.image));
    EXPECT_FALSE(k->isDirty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, KnobImage,
                         testing::Values(ImageCase{0.5f, false, 15},
                                         ImageCase{0.49f, false, 15},
                                         ImageCase{0.48f, false, 14},
                                         ImageCase{1.0f, false, 30},
                                         ImageCase{0.2f, true, 24},
                                         // 30 x (1 - 0.35f) + 0.5 is just above 20; 1 - 0.35f rounded
                                         // to a float would give image 19.
                                         ImageCase{0.35f, true, 20}));
// clang-format on

struct HalfCase {
    // Only exactly 0 counts as off, which is why 0.3 expects the lower half.
    float value;
    bool lower;
};

class OnOffHalves : public Controls, public testing::WithParamInterface<HalfCase> {};

TEST_P(OnOffHalves, UpperHalfShowsOffAnyOtherValueTheLowerHalf)
{
    const CColor off = {10, 20, 30, 255};
    const CColor on = {200, 210, 220, 255};
    CBitmap* halves = makeBitmap(20, 40, [&](long, long y) { return y < 20 ? off : on; });
    auto* button = add(new CKSOnOffButton(CRect(5, 5, 25, 25), &editor, 0, halves));
    halves->forget();
    button->setValue(GetParam().value);
    button->draw(&context);
    // The pixel is 10 right of and 10 below the button's corner, so it shows row 10 of the bitmap
    // when off and row 30 when on.
    EXPECT_EQ(pixelAt(context, 15, 15), GetParam().lower ? on : off);
}

INSTANTIATE_TEST_SUITE_P(Values, OnOffHalves,
                         testing::Values(HalfCase{0.0f, false}, HalfCase{0.3f, true}, HalfCase{1.0f, true}));

// The two flags are independent conditions for drawing, and a shape that is neither rectangle nor
// ellipse draws nothing.
struct OutlineCase {
    const char* name;
    bool areaSet;
    bool on;
    int shape;
    bool corner;    // the outline's top-left pixel
    bool topMiddle; // the middle of its top edge
};

class HighlightOutline : public Controls, public testing::WithParamInterface<OutlineCase> {};

TEST_P(HighlightOutline, IsDrawnOnlyWithAnAreaAndTheHighlightOnInItsShape)
{
    const OutlineCase c = GetParam();
    auto* button = add(new CKSOnOffButton(CRect(40, 40, 80, 80), &editor, 0, nullptr));
    // The area is relative to the button at 40, 40, so the outline runs from 42, 42 to 72, 62 and
    // its top edge has its middle at x = 57. An ellipse touches that point but misses the corner.
    button->setHighlightArea(c.areaSet, CRect(2, 2, 32, 22), c.shape);
    button->setHighlight(c.on, CColor{255, 0, 0, 255});
    const CColor before = context.getFrameColor();
    button->draw(&context);

    const CColor red = {255, 0, 0, 255};
    EXPECT_EQ(pixelAt(context, 42, 42) == red, c.corner) << c.name;
    EXPECT_EQ(pixelAt(context, 57, 42) == red, c.topMiddle) << c.name;
    // The context is shared with whatever is drawn next, so the button has to put the frame colour
    // back.
    EXPECT_EQ(context.getFrameColor(), before);
}

INSTANTIATE_TEST_SUITE_P(States, HighlightOutline,
                         testing::Values(OutlineCase{"rectangle", true, true, kHighlightShapeRect, true, true},
                                         OutlineCase{"ellipse", true, true, kHighlightShapeEllipse, false, true},
                                         OutlineCase{"unknown shape", true, true, 2, false, false},
                                         OutlineCase{"highlight off", true, false, kHighlightShapeRect, false, false},
                                         OutlineCase{"area not enabled", false, true, kHighlightShapeRect, false,
                                                     false}));

TEST(HighlightableControls, AnswerTheirTypeNamesAndTheirBasesNames)
{
    // These controls never enter a frame, so the test has to release them itself at the end.
    CKSAnimKnob* knob = new CKSAnimKnob(CRect(0, 0, 4, 4), nullptr, 0, nullptr, CPoint());
    CKSHorizontalAnimSlider* slider =
        new CKSHorizontalAnimSlider(CRect(0, 0, 4, 4), nullptr, 0, nullptr, CPoint(), 0.5f);
    CKSOnOffButton* button = new CKSOnOffButton(CRect(0, 0, 4, 4), nullptr, 0, nullptr);
    struct Case {
        CControl* control;
        const char* name;
        bool answer;
    };
    // The slider answers to CKSHorizontalSlider and not to its own class name, so a lookup by name
    // has to use the former.
    const Case cases[] = {{knob, "CKSAnimKnob", true},
                          {knob, "CAnimKnob", true},
                          {knob, "CKnob", true},
                          {knob, "CControl", true},
                          {slider, "CKSHorizontalSlider", true},
                          {slider, "CHorizontalSwitch", true},
                          {slider, "CView", true},
                          {slider, "CKSHorizontalAnimSlider", false},
                          {button, "CKSOnOffButton", true},
                          {button, "COnOffButton", true},
                          {button, "CKSAnimKnob", false}};
    // Has to run before the controls are released, since the table holds plain pointers to them.
    for (const Case& c : cases)
        EXPECT_EQ(c.control->isTypeOf(c.name), c.answer) << c.name;
    // Deleting through the mix-in part deletes the whole control.
    CKSHighlightableControl* part = knob;
    // Needs a virtual destructor in the mix-in. The knob is gone after this line, so it gets no
    // forget like the other two.
    delete part;
    slider->forget();
    button->forget();
}

} // namespace
