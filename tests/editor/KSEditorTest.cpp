/*
 * Drives a KSEditor with a scripted tick count, a real but hidden parent window and a recording
 * host, and checks what reaches the controls, the effect and the host. The fixture connects the
 * recorder to the effect and gives the effect to a TestEditor, whose open builds the frame the
 * controls are added to. Tests that depend on time move the tick count and call idle; the others
 * call updateControls directly. Results are read back from control values, from the hooks
 * TestEditor records and from host.calls, which keeps calls in order. A control's tag holds an
 * index in its low bits, while higher bits make it a meter, clip indicator or command, or invert
 * it.
 */
#include "KSControls.h"
#include "KSEditor.h"
#include "KitTestSupport.h"
#include "TestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

// An editor whose open builds an empty frame of 211 x 776 and that records its hooks.
class TestEditor : public KSEditor {
public:
    using KSEditor::KSEditor;

    // The base open runs first; the frame is then built whatever it returned, and its result is
    // passed on unchanged.
    bool open(void* window) override
    {
        const bool result = KSEditor::open(window);
        frame = new CFrame(CRect(0, 0, 211, 776), nullptr, this);
        return result;
    }

    void updateControls() override
    {
        // Counted before the base does its work, so an update that finds no frame counts too.
        ++updates;
        KSEditor::updateControls();
    }

    // Records instead of calling the base. An update that refreshes parameters adds one pair for
    // each parameter of the effect, four with TestEffect.
    void setParameter(long index, float value) override { parameters.emplace_back(index, value); }
    // The index arrives without its class bits: a change of the control tagged kTagCommand | 4 is
    // recorded as 4.
    void commandControlChanged(int index, CControl*) override { commands.push_back(index); }
    void updateCommandControl(int index, CControl*) override { commandUpdates.push_back(index); }

    // A frame without open, as a derived editor might build one.
    void attachFrame() { frame = new CFrame(CRect(0, 0, 211, 776), nullptr, this); }
    // Sets the flag inherited from the base; the next timed update acts on it and clears it.
    void requestRedraw() { redrawRequested = true; }
    bool redrawPending() const { return redrawRequested; }

    int updates = 0;
    std::vector<std::pair<long, float>> parameters;
    std::vector<int> commands;
    std::vector<int> commandUpdates;
};

// A control that records its draws, so a test can see what a redraw covered.
class DrawCounter : public CControl {
public:
    // With the default tag the control is a meter, so it takes no part in parameter refreshes.
    explicit DrawCounter(const CRect& size, long tag = kTagMeter) : CControl(size, nullptr, tag) {}
    void draw(CDrawContext*) override
    {
        ++draws;
        // A control has to mark itself clean after drawing, or the kit goes on treating it as due
        // for a draw.
        setDirty(false);
    }
    int draws = 0;
};

// The control has no listener. Once added to the editor's frame it belongs to that frame, so tests
// don't release it.
CControl* control(long tag, const CRect& size = CRect(0, 0, 10, 10))
{
    return new CControl(size, nullptr, tag);
}

// A window that stands for the host's: the editor opens in it.
struct HostWindow {
    // STATIC is a window class Windows predefines, so nothing needs registering. Without
    // WS_VISIBLE the popup stays off the screen.
    HWND handle = CreateWindowA("STATIC", "host", WS_POPUP, 0, 0, 211, 776, nullptr, nullptr, nullptr, nullptr);
    ~HostWindow() { DestroyWindow(handle); }
};

class EditorBase : public testing::Test {
protected:
    void SetUp() override
    {
        // Tests that add to ticks count from this value: opened at 5000, the editor first updates
        // on an idle at 5021 or later.
        input.ticks = 5000;
        // The callback goes to the effect, not the editor, so the editor's host calls reach the
        // recorder through the effect.
        effect.setHostCallback(&host, KSHostRecorder::callback);
    }

    // Takes the frame down while the window still exists. It also runs after tests that closed the
    // editor themselves or never opened it, so close must accept both.
    void TearDown() override { editor.close(); }

    // Opens the editor and adds the controls in order.
    void openWith(std::vector<CControl*> list)
    {
        // open has to come first, because it creates the frame that addControl is given.
        editor.open(window.handle);
        for (CControl* c : list)
            editor.addControl(editor.getFrame(), c);
    }

    // Members are destroyed in reverse order: the editor, which holds the effect's address, goes
    // before the effect and the window.
    InputSteppedByPointerReads input;
    HostWindow window;
    TestEffect effect;
    KSHostRecorder host;
    TestEditor editor{&effect};
};

// The editor opens at openTick and idles once at idleTick; updates tells whether that idle must
// refresh.
struct ThrottleCase {
    unsigned long openTick;
    unsigned long idleTick;
    bool updates;
};

class EditorThrottle : public EditorBase, public testing::WithParamInterface<ThrottleCase> {};

TEST_P(EditorThrottle, UpdatesOnlyWhenMoreThanTwentyMillisecondsPassed)
{
    const ThrottleCase c = GetParam();
    input.ticks = c.openTick;
    editor.open(window.handle);
    input.ticks = c.idleTick;
    editor.idle();
    // Opening does not update by itself, so the count comes from the single idle.
    EXPECT_EQ(editor.updates, c.updates ? 1 : 0);
}

// The limit is strict: 20 ticks are too few, 21 are enough. unsigned long has 32 bits on Windows,
// so the difference wraps correctly: 5 - 0xFFFFFFF0 is 21, although 5 is the smaller number.
INSTANTIATE_TEST_SUITE_P(Ticks, EditorThrottle,
                         testing::Values(ThrottleCase{1000, 1020, false}, ThrottleCase{1000, 1021, true},
                                         ThrottleCase{0xFFFFFFF0ul, 4, false},  // 20 ms across the wrap
                                         ThrottleCase{0xFFFFFFF0ul, 5, true})); // 21 ms across the wrap

// The idle at 30 updates. The one at 50 is only 20 ticks after it, so it must not, although 50
// have passed since open. One more tick makes 21.
TEST_F(EditorBase, TimesEachUpdateFromTheTickItRan)
{
    editor.open(window.handle);
    input.ticks += 30;
    editor.idle();
    input.ticks += 20;
    editor.idle();
    EXPECT_EQ(editor.updates, 1);
    input.ticks += 1;
    editor.idle();
    EXPECT_EQ(editor.updates, 2);
}

TEST_F(EditorBase, RedrawRequestRedrawsTheWholeFrameAtTheNextTimedUpdateOnly)
{
    auto* view = new DrawCounter(CRect(0, 0, 50, 50));
    openWith({view});
    input.ticks += 21;
    editor.idle(); // draws what was added
    // Later counts are compared with this one, so the test does not depend on how many draws the
    // first update took.
    const int drawn = view->draws;

    editor.requestRedraw();
    // Only 10 ticks since the last update, so the request stays pending. The 11 added below make
    // 21, which draws once and uses the request up.
    input.ticks += 10;
    editor.idle();
    EXPECT_EQ(view->draws, drawn);
    EXPECT_TRUE(editor.redrawPending());

    input.ticks += 11;
    editor.idle();
    EXPECT_EQ(view->draws, drawn + 1);
    EXPECT_FALSE(editor.redrawPending());
}

// TestEffect's parameters 0 to 3 start at 0.1, 0.2, 0.3 and 0.4.
TEST_F(EditorBase, FirstUpdateAfterOpenRefreshesEveryParameterWhateverTheCounter)
{
    // Set before open, so the counter does not move between open and the first update.
    effect.setChangeCounter(7);
    CControl* p0 = control(0);
    CControl* p2 = control(2);
    openWith({p0, p2});
    editor.updateControls();
    EXPECT_FLOAT_EQ(p0->getValue(), 0.1f);
    EXPECT_FLOAT_EQ(p2->getValue(), 0.3f);
    // setParameter runs for all four parameters, including 1 and 3, which have no control here.
    EXPECT_EQ(editor.parameters.size(), 4u);

    // The counter did not move: parameter controls and setParameter are left alone.
    effect.storeQuietly(0, 0.9f);
    // Emptied so that the check below sees only calls made by the second update.
    editor.parameters.clear();
    editor.updateControls();
    EXPECT_FLOAT_EQ(p0->getValue(), 0.1f);
    EXPECT_TRUE(editor.parameters.empty());

    // A reopened editor forgets the counter it saw.
    editor.close();
    // The old controls went with the frame on close, so p0 and p2 must not be used any more.
    CControl* again = control(0);
    openWith({again});
    editor.updateControls();
    EXPECT_FLOAT_EQ(again->getValue(), 0.9f);
    ASSERT_EQ(editor.parameters.size(), 4u);
    EXPECT_EQ(editor.parameters[0], std::make_pair(0L, 0.9f));
}

TEST_F(EditorBase, RefreshesParameterControlsWhenTheCounterMoves)
{
    CControl* p1 = control(1);
    openWith({p1});
    // Uses up the refresh that follows every open. The second update then refreshes only because
    // setParameterValue moved the counter.
    editor.updateControls();
    effect.setParameterValue(1, 0.65f, false, 0);
    editor.updateControls();
    EXPECT_FLOAT_EQ(p1->getValue(), 0.65f);
}

TEST_F(EditorBase, WithoutFrameUpdatesRecordNoCounterAndDropARedrawRequest)
{
    editor.requestRedraw();
    // The editor was never opened, yet idle still calls updateControls once enough ticks have
    // passed.
    input.ticks += 21;
    editor.idle();
    EXPECT_EQ(editor.updates, 1);
    EXPECT_FALSE(editor.redrawPending());
    EXPECT_TRUE(editor.parameters.empty());

    // Had the frameless update recorded the counter, this one would refresh nothing.
    editor.attachFrame();
    CControl* p0 = control(0);
    editor.addControl(editor.getFrame(), p0);
    editor.updateControls();
    EXPECT_FLOAT_EQ(p0->getValue(), 0.1f);
}

TEST_F(EditorBase, RefreshesMeterClipAndCommandControlsOnEveryUpdate)
{
    effect.meters[2] = 0.25f;
    effect.clipStates[1] = 2;
    // The low bits select the reading: kTagMeter | 2 shows meters[2]. With kTagInverted the
    // control shows one minus it, here 1 - 0.25 = 0.75.
    CControl* meter = control(static_cast<long>(kTagMeter | 2));
    CControl* invertedMeter = control(static_cast<long>(kTagMeter | kTagInverted | 2));
    CControl* clip = control(static_cast<long>(kTagClipIndicator | 1));
    CControl* invertedClip = control(static_cast<long>(kTagClipIndicator | kTagInverted | 1));
    CControl* command = control(static_cast<long>(kTagCommand | 9));
    openWith({meter, invertedMeter, clip, invertedClip, command});
    editor.updateControls();
    // The counter has not moved since the first update, yet the command control is visited again,
    // which gives the second 9.
    editor.updateControls();
    EXPECT_FLOAT_EQ(meter->getValue(), 0.25f);
    EXPECT_FLOAT_EQ(invertedMeter->getValue(), 0.75f);
    EXPECT_FLOAT_EQ(clip->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(invertedClip->getValue(), 0.0f);
    EXPECT_EQ(editor.commandUpdates, (std::vector<int>{9, 9}));

    // Plain assignments, with no setParameterValue behind them: the new readings must show without
    // a parameter change.
    effect.meters[2] = 0.5f;
    effect.clipStates[1] = 1; // lit only at state 2
    editor.updateControls();
    EXPECT_FLOAT_EQ(meter->getValue(), 0.5f);
    EXPECT_FLOAT_EQ(clip->getValue(), 0.0f);
}

TEST_F(EditorBase, TextControlsShowTheEffectsTextWithUnit)
{
    effect.meters[3] = 0.5f;
    auto* parameterLabel = new CTextLabel(CRect(0, 0, 40, 10));
    parameterLabel->setTag(1);
    auto* meterLabel = new CTextLabel(CRect(0, 20, 40, 30));
    meterLabel->setTag(static_cast<long>(kTagMeter | 3));
    auto* edit = new CTextEdit(CRect(0, 40, 40, 50), &editor, 2);
    openWith({parameterLabel, meterLabel, edit});
    editor.updateControls();
    // TestEffect writes two decimals after a p for parameters or an m for meters, so parameter 1
    // at 0.2 reads p0.20.
    EXPECT_STREQ(parameterLabel->getText(), "p0.20");
    EXPECT_STREQ(meterLabel->getText(), "m0.50");
    EXPECT_STREQ(edit->getText(), "p0.30");
    // Without the dirty flag the new text would be set but not drawn.
    EXPECT_TRUE(parameterLabel->isDirty());

    // A text edit's value comes from its text.
    edit->setText("0.7");
    editor.valueChanged(nullptr, edit);
    // One call in all: setText itself must not reach the host.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, kHostParameterFromEditor);
    EXPECT_EQ(host.calls[0].index, 2);
    EXPECT_FLOAT_EQ(host.calls[0].value, 0.7f);
}

TEST_F(EditorBase, InvertedTagShowsSendsAndDefaultsToOneMinusTheValue)
{
    // Written out instead of built from kTagInverted, this also pins the tag layout: bit 28
    // inverts, and the low bits give index 3.
    const long tag = 0x10000003;
    CControl* inverted = control(tag);
    openWith({inverted});
    EXPECT_FLOAT_EQ(inverted->getDefaultValue(), 0.6f); // 1 - the effect's 0.4
    effect.setParameterValue(3, 0.2f, false, 0);
    editor.updateControls();
    EXPECT_FLOAT_EQ(inverted->getValue(), 0.8f);

    inverted->setValue(0.25f);
    // One complete edit. The host gets index 3 without the inverted bit, and the value turned back
    // to the effect's sense: 1 - 0.25 = 0.75.
    editor.beginEdit(tag);
    editor.valueChanged(nullptr, inverted);
    editor.endEdit(tag);
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[0].opcode, kHostEditStart);
    EXPECT_EQ(host.calls[0].index, 3);
    EXPECT_EQ(host.calls[1].opcode, kHostParameterFromEditor);
    EXPECT_EQ(host.calls[1].index, 3);
    EXPECT_FLOAT_EQ(host.calls[1].value, 0.75f);
    EXPECT_EQ(host.calls[2].opcode, kHostEditEnd);
    EXPECT_EQ(host.calls[2].index, 3);
}

TEST_F(EditorBase, ClassBitsDecideWhatAChangeDoes)
{
    // -1 has every class bit set, so the order in which the editor tests the bits decides. A
    // change treats it as a clip indicator, not as a command; an update treats it as a meter.
    CControl* allBits = control(-1);
    CControl* meter = control(static_cast<long>(kTagMeter | 2));
    CControl* clip = control(static_cast<long>(kTagClipIndicator | 1));
    CControl* command = control(static_cast<long>(kTagCommand | 4));
    openWith({allBits, meter, clip, command});
    // A meter only displays, so its change neither calls the host nor clears the clip indicators.
    editor.valueChanged(nullptr, meter);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(effect.clipClears, 0);

    editor.valueChanged(nullptr, allBits);
    editor.valueChanged(nullptr, clip);
    EXPECT_EQ(effect.clipClears, 2);
    editor.valueChanged(nullptr, command);
    EXPECT_EQ(editor.commands, std::vector<int>{4});
    EXPECT_TRUE(host.calls.empty());

    // Refreshed as an inverted meter: index 0xFFFF reads 0, shown as 1.
    allBits->setValue(0.5f);
    editor.updateControls();
    EXPECT_FLOAT_EQ(allBits->getValue(), 1.0f);
}

// begin chooses between beginEdit and endEdit, which then gets the tag.
struct EditStep {
    bool begin;
    long tag;
};

struct EditCase {
    const char* name;
    std::vector<EditStep> steps;
    std::vector<std::pair<int32_t, int32_t>> sent; // opcode, index
};

class EditFlag : public EditorBase, public testing::WithParamInterface<EditCase> {};

// The editor has one flag for all parameters, not one each. A begin sets it; an end is sent only
// while it is set, and clears it.
TEST_P(EditFlag, OneSharedFlagPairsBeginAndEnd)
{
    // No controls are needed, since beginEdit and endEdit work from the tag alone.
    openWith({});
    for (const EditStep& step : GetParam().steps) {
        if (step.begin)
            editor.beginEdit(step.tag);
        else
            editor.endEdit(step.tag);
    }
    std::vector<std::pair<int32_t, int32_t>> sent;
    for (const KSRecordedHostCall& call : host.calls)
        sent.emplace_back(call.opcode, call.index);
    // Compares the complete list, so an extra call fails as surely as a missing one.
    EXPECT_EQ(sent, GetParam().sent) << GetParam().name;
}

const long kCommandTag = static_cast<long>(kTagCommand | 1);

// In the third sequence both begins are sent and share the flag. End 0 is sent and clears it, so
// end 1 sends nothing. In the fourth, the meter's end comes while parameter 2 is being edited and
// must leave the flag set, or end 2 would be lost.
INSTANTIATE_TEST_SUITE_P(
    Sequences, EditFlag,
    testing::Values(
        EditCase{"command begin sends nothing and sets no flag", {{true, kCommandTag}, {false, 0}}, {}},
        EditCase{"end without begin", {{false, 0}}, {}},
        EditCase{"begin 0, begin 1, end 0, end 1",
                 {{true, 0}, {true, 1}, {false, 0}, {false, 1}},
                 {{kHostEditStart, 0}, {kHostEditStart, 1}, {kHostEditEnd, 0}}},
        EditCase{"meter tags take no part",
                 {{true, static_cast<long>(kTagMeter)}, {true, 2}, {false, static_cast<long>(kTagMeter)}, {false, 2}},
                 {{kHostEditStart, 2}, {kHostEditEnd, 2}}}));

TEST_F(EditorBase, EditFromATextDisplaySendsMinusOne)
{
    auto* label = new CTextLabel(CRect(0, 0, 40, 10));
    label->setTag(1);
    CControl* plain = control(2, CRect(0, 20, 10, 30));
    openWith({label, plain});
    struct Case {
        CControl* focus;
        float value;
    };
    for (const Case& c : {Case{label, -1.0f}, Case{plain, 1.0f}}) {
        host.calls.clear();
        // beginEdit gets only a tag, so the frame's focus view has to tell it whether the edit
        // comes from a text display. A text display gives -1, another control 1.
        editor.getFrame()->setFocusView(c.focus);
        editor.beginEdit(c.focus->getTag());
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0].value, c.value);
        // Clears the shared flag, so the next case starts without an open edit.
        editor.endEdit(c.focus->getTag());
    }
}

TEST_F(EditorBase, ResizeAsksTheHostOnlyWhileOpenAndSetsTheRectangleAlways)
{
    ERect* rect = nullptr;
    // While closed the call returns false and the host is not asked, but the rectangle is stored,
    // as getRect shows below.
    EXPECT_FALSE(editor.setSize(211, 776, true)); // closed
    EXPECT_TRUE(host.calls.empty());
    editor.getRect(&rect);
    EXPECT_EQ(rect->right - rect->left, 211);
    EXPECT_EQ(rect->bottom - rect->top, 776);

    openWith({});
    EXPECT_TRUE(editor.setSize(211, 776, true));
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, kHostResizeEditor);
    // Width and height share one number, the width in the upper 16 bits: 211 is 0xD3 and 776 is
    // 0x308.
    EXPECT_EQ(host.calls[0].index, 0x00D30308);

    // A refusal by the host makes setSize return false. With false as last argument the host is
    // not asked, so the call succeeds and the count stays at 2.
    host.answer = false;
    EXPECT_FALSE(editor.setSize(100, 50, true));
    EXPECT_TRUE(editor.setSize(100, 50, false));
    EXPECT_EQ(host.calls.size(), 2u);
}

TEST_F(EditorBase, CallHostTriesItsOwnCallbackFirstThenTheEffects)
{
    KSHostRecorder own;
    editor.setHostCallback(&own, KSHostRecorder::callback);
    // The editor's own callback answers true, so the effect's callback is not tried.
    EXPECT_TRUE(editor.callHost(kHostEditEnd, 1, 0.0f, 0, 0));
    EXPECT_EQ(own.calls.size(), 1u);
    EXPECT_TRUE(host.calls.empty());

    // Now both refuse: each is asked once more, and the result is false only after the second
    // refusal.
    own.answer = false;
    host.answer = false;
    EXPECT_FALSE(editor.callHost(kHostEditEnd, 1, 0.0f, 0, 0));
    EXPECT_EQ(own.calls.size(), 2u);
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(EditorBase, IdleWorkAsksTheHostForAnIdlePass)
{
    openWith({});
    editor.doIdleStuff();
    // Opening made no host call, so the one recorded comes from doIdleStuff.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, kHostIdleRequest);
}

TEST_F(EditorBase, HitTestIncludesEdgesAndPassesOverClassBits)
{
    // Lies inside the parameter's area and is added before it, so at (30, 20) the search has to
    // pass over it and still find parameter 2.
    CControl* meterOver = control(static_cast<long>(kTagMeter | 1), CRect(20, 15, 40, 25));
    CControl* parameter = control(2, CRect(10, 10, 50, 30));
    CControl* meterAlone = control(static_cast<long>(kTagMeter | 3), CRect(100, 100, 120, 120));
    CControl* command = control(static_cast<long>(kTagCommand | 4), CRect(130, 130, 140, 140));
    openWith({meterOver, parameter, meterAlone, command});
    struct Case {
        int x, y, expected;
    };
    // Right and bottom edges count as inside: the area 10 to 50 by 10 to 30 contains (50, 30) but
    // not (51, 30). The last two points hit only a meter and a command, which give -1.
    const Case cases[] = {{30, 20, 2},  {10, 10, 2}, {50, 30, 2},    {51, 30, -1},
                          {50, 31, -1}, {9, 10, -1}, {110, 110, -1}, {135, 135, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(editor.getParameterAt(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

// Exposes the highlight state of a button.
class ProbeButton : public CKSOnOffButton {
public:
    ProbeButton(long tag) : CKSOnOffButton(CRect(0, 0, 10, 10), nullptr, tag, nullptr) {}
    bool isHighlighted() const { return highlighted; }
    CColor highlightColor() const { return color; }
};

TEST_F(EditorBase, HighlightsColourControlsAndSurviveForControlsAddedLater)
{
    auto* label = new CTextLabel(CRect(0, 0, 40, 10));
    label->setTag(1);
    auto* button = new ProbeButton(1);
    openWith({label, button});
    editor.setParameterHighlight(1, kHighlightGreen);
    EXPECT_EQ(label->getFontColor(), (CColor{0, 255, 0, 255}));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->highlightColor(), (CColor{0, 255, 0, 255}));

    // The highlight is kept for each parameter, so addControl can apply it to a control that was
    // not there when it was set.
    auto* later = new ProbeButton(1);
    editor.addControl(editor.getFrame(), later);
    EXPECT_TRUE(later->isHighlighted());

    // Clearing is also a highlight code: the label gets the colour of kHighlightNone, which is
    // white.
    editor.setParameterHighlight(1, kHighlightNone);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(label->getFontColor(), kWhiteCColor);
}

TEST_F(EditorBase, HighlightOfAnUnknownIndexColoursItsControlsButIsNotStored)
{
    auto* five = new ProbeButton(5);
    openWith({five});
    // Valid indexes are 0 to 3. Controls already added are still found by their tag, but a control
    // added afterwards finds no stored highlight for 5.
    editor.setParameterHighlight(5, kHighlightRed); // the effect has 4 parameters
    EXPECT_TRUE(five->isHighlighted());
    auto* later = new ProbeButton(5);
    editor.addControl(editor.getFrame(), later);
    EXPECT_FALSE(later->isHighlighted());
}

TEST(EditorHighlight, ColoursByCodeAndWhiteForUnknownCodes)
{
    TestEffect effect;
    // The colour depends only on the code, so the editor needs no window or frame.
    KSEditor editor(&effect);
    const std::pair<int, CColor> cases[] = {{kHighlightNone, kWhiteCColor},
                                            {kHighlightRed, CColor{255, 0, 0, 255}},
                                            {kHighlightGreen, CColor{0, 255, 0, 255}},
                                            {kHighlightBlue, CColor{0, 153, 255, 255}},
                                            {kHighlightYellow, CColor{255, 204, 0, 255}},
                                            {7, kWhiteCColor},
                                            {-1, kWhiteCColor}};
    for (const auto& c : cases)
        EXPECT_EQ(editor.getHighlightColor(c.first), c.second) << c.first;
}

TEST_F(EditorBase, DrawRedrawsTheRectangleOnlyWhenItLiesInsideTheEditor)
{
    auto* top = new DrawCounter(CRect(0, 0, 50, 50));
    auto* bottom = new DrawCounter(CRect(0, 700, 50, 750));
    openWith({top, bottom});
    // Sets the size that draw compares with, without asking the host.
    editor.setSize(211, 776, false);

    // ERect lists top, left, bottom, right: full width and the top 60 rows. The control at 700
    // lies outside and is not drawn.
    ERect inside = {0, 0, 60, 211};
    editor.draw(&inside);
    EXPECT_EQ(top->draws, 1);
    EXPECT_EQ(bottom->draws, 0);

    // The right edge is 212, one past the width of 211. The whole frame is drawn instead, so the
    // bottom control draws too.
    ERect beyond = {0, 0, 60, 212};
    editor.draw(&beyond);
    EXPECT_EQ(top->draws, 2);
    EXPECT_EQ(bottom->draws, 1);

    // Without a rectangle the whole frame is drawn.
    editor.draw(nullptr);
    EXPECT_EQ(bottom->draws, 2);
}

// Records the clicks it gets.
class ClickCounter : public CControl {
public:
    explicit ClickCounter(const CRect& size) : CControl(size, nullptr, 0) {}
    void mouse(CDrawContext*, CPoint& where, long buttons) override { clicks.push_back({buttons, where}); }
    std::vector<MouseStep> clicks;
};

TEST_F(EditorBase, MouseGoesToTheFrameWithTheButtonsTheKitReads)
{
    auto* target = new ClickCounter(CRect(0, 0, 50, 50));
    openWith({target});
    // The scripted position differs from the one passed to mouse. The click arrives at (5, 6), so
    // the position comes from the arguments and only the buttons from the kit.
    input.script({{kLButton | kShift, {0, 0}}});
    EXPECT_EQ(editor.mouse(5, 6), 1);
    ASSERT_EQ(target->clicks.size(), 1u);
    EXPECT_EQ(target->clicks[0].buttons, kLButton | kShift);
    EXPECT_EQ(target->clicks[0].where, CPoint(5, 6));
}

TEST_F(EditorBase, KeysAreHandledOnlyWhenTheFrameSaysSo)
{
    // The character a, with no virtual key and no modifiers.
    VstKeyCode key = {'a', 0, 0};
    EXPECT_FALSE(editor.onKeyDown(key)); // no frame
    openWith({});
    EXPECT_FALSE(editor.onKeyDown(key)); // the frame answers -1
    EXPECT_FALSE(editor.onKeyUp(key));
}

TEST_F(EditorBase, CloseEmptiesTheListAndForgetsFrameAndWindow)
{
    openWith({control(2, CRect(10, 10, 50, 30))});
    EXPECT_TRUE(editor.isOpen());
    editor.close();
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(editor.getFrame(), nullptr);
    // The closed control covered (20, 20), so a list that still held it would answer 2.
    EXPECT_EQ(editor.getParameterAt(20, 20), -1);
    // The answer is 1 even with no frame to take the click.
    EXPECT_EQ(editor.mouse(20, 20), 1);
}

TEST_F(EditorBase, AddControlIgnoresNullsAndSetsTheDefaultNotTheValue)
{
    openWith({});
    editor.addControl(nullptr, control(0));
    editor.addControl(editor.getFrame(), nullptr);
    CControl* p1 = control(1);
    p1->setValue(0.9f);
    editor.addControl(editor.getFrame(), p1);
    // The default comes from the effect, 0.2 for parameter 1. The value keeps its 0.9, since
    // adding a control does not refresh it.
    EXPECT_FLOAT_EQ(p1->getDefaultValue(), 0.2f);
    EXPECT_FLOAT_EQ(p1->getValue(), 0.9f);
    // Only p1 counts: neither call with a null added a view.
    EXPECT_EQ(editor.getFrame()->getNbViews(), 1);
}

} // namespace
