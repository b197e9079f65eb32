/*
 * Opens the meter's editor over an effect with settable readings and a host that records its
 * calls, then compares views, layout and host traffic with tables of expected values. A test
 * changes a parameter or reading on the effect, runs updateControls (or idle, which does so once
 * enough time has passed) and reads the result back from the views. The layout follows the effect
 * only in such a pass, so the order of change, update and check matters. Positions in kLayout are
 * also the frame's view indices, by which later tests address the controls.
 */
#include "DynamicRangeMeterEditorFixture.h"
#include "TestEffect.h"
#include "kit/ScriptedInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Builds a new editor for each test but leaves it closed, so that a test can set parameters before
// opening or look at the editor as constructed.
class DynamicRangeMeterEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the constructor below: the editor already holds its background bitmap
        // when constructed, so the image source has to be chosen by then.
        useProgramBitmaps();
        editor = std::make_unique<EditorProbe>(&effect);
    }
    void TearDown() override
    {
        // Runs also after tests that closed the editor themselves or never opened it, so close has
        // to cope with an editor that has no frame.
        editor->close();
        editor.reset();
    }

    // The recorder is attached here rather than in SetUp, so what a test does before opening is
    // not recorded. A failed assertion leaves only this helper; the calling test carries on.
    void open()
    {
        effect.setHostCallback(&host, &KSHostRecorder::callback);
        editor->open(nullptr);
        ASSERT_NE(editor->getFrame(), nullptr);
    }
    // Sets the parameter on the effect itself, as a host would. The editor learns of it in its
    // next update pass, not from this call.
    void setLink(bool on) { effect.setParameterValue(kParamLink, on ? 1.0f : 0.0f, false, 0); }
    CFrame* frame() { return editor->getFrame(); }

    // Members are destroyed in reverse order, so the editor, declared last, goes before the effect
    // and the host that it refers to.
    FixedReadingsMeter effect;
    KSHostRecorder host;
    std::unique_ptr<EditorProbe> editor;
};

// Widened to long once, to match the tag field of the rows below, where the index of a reading is
// added to the meter base.
const long kMeter = static_cast<long>(kTagMeter);
const long kCommand = static_cast<long>(kTagCommand);

// One expected view. The rectangle is compared as text, so that a mismatch prints both rectangles
// in readable form.
struct ControlRow {
    const char* className;
    CRect size;
    long tag;
    // Resource IDs in the order in which bitmapsOf collects them; empty for a view that has no
    // background.
    std::vector<long> bitmaps;
    // False means that the listener is not this editor, as for the meters and labels, which only
    // display.
    bool listensToEditor;
};

// The window's controls in list and drawing order, as open builds them with Link off.
const ControlRow kLayout[] = {
    {"CMovieBitmap", {63, 95, 148, 122}, kParamLink, {kBitmapDrHeader}, true},
    {"CMovieBitmap", {79, 120, 133, 614}, kParamLink, {kBitmapDrFrame}, true},
    {"CMovieBitmap", {30, 612, 62, 631}, kMeter + kMeterSilenceL, {kBitmapSilence}, true},
    {"CMovieBitmap", {149, 612, 181, 631}, kMeter + kMeterSilenceR, {kBitmapSilence}, true},
    {"CLevelMeter", {35, 126, 40, 608}, kMeter + kMeterPeakL, {kBitmapPeakBar}, false},
    {"CLevelMeter", {170, 126, 175, 608}, kMeter + kMeterPeakR, {kBitmapPeakBar}, false},
    {"CLevelMeter", {42, 126, 56, 608}, kMeter + kMeterRmsL, {kBitmapRmsBar}, false},
    {"CLevelMeter", {155, 126, 169, 608}, kMeter + kMeterRmsR, {kBitmapRmsBar}, false},
    {"CLineMeter", {35, 126, 40, 608}, kMeter + kMeterPeakHoldL, {kBitmapPeakBar}, false},
    {"CLineMeter", {170, 126, 175, 608}, kMeter + kMeterPeakHoldR, {kBitmapPeakBar}, false},
    {"CLineMeter", {42, 126, 56, 608}, kMeter + kMeterRmsHoldL, {kBitmapRmsBar}, false},
    {"CLineMeter", {155, 126, 169, 608}, kMeter + kMeterRmsHoldR, {kBitmapRmsBar}, false},
    {"CLineMeter", {26, 64, 184, 77}, kMeter + kMeterCorrelation, {kBitmapCorrelation}, false},
    {"CDynamicRangeMeter", {86, 126, 106, 608}, kCommand, {kBitmapDrGreen, kBitmapDrAmber, kBitmapDrRed}, false},
    {"CDynamicRangeMeter", {107, 126, 127, 608}, kCommand, {kBitmapDrGreen, kBitmapDrAmber, kBitmapDrRed}, false},
    {"CDynamicRangeMeter", {0, 0, 0, 0}, kCommand, {kBitmapDrWideGreen, kBitmapDrWideAmber, kBitmapDrWideRed}, false},
    {"CTextLabel", {28, 102, 63, 116}, kMeter + kMeterMaxL, {}, false},
    {"CTextLabel", {150, 102, 185, 116}, kMeter + kMeterMaxR, {}, false},
    {"CTextLabel", {28, 646, 64, 660}, kMeter + kMeterRmsL, {}, false},
    {"CTextLabel", {147, 646, 183, 660}, kMeter + kMeterRmsR, {}, false},
    {"CTextLabel", {68, 100, 104, 117}, kMeter + kMeterDrL, {}, false},
    {"CTextLabel", {105, 100, 141, 117}, kMeter + kMeterDrR, {}, false},
    {"CTextLabel", {86, 100, 86, 100}, kMeter + kMeterDrStereo, {}, false},
    {"COnOffButton", {138, 686, 197, 725}, kParamLink, {kBitmapLinkButton}, true},
    {"COnOffButton", {78, 686, 137, 725}, kParamMono, {kBitmapMonoButton}, true},
    {"CKickButton", {18, 686, 77, 725}, kCommand, {kBitmapResetButton}, true},
    {"CKSVersionSplashScreen", {24, 746, 188, 759}, -1, {kBitmapSplash}, true},
};

// Meters keep their images in fields of their own, other views in the background, so the class
// decides where to look. A meter field without an image adds a 0, while another view without a
// background adds nothing; that is why the label rows hold an empty list.
std::vector<long> bitmapsOf(CView* view)
{
    std::vector<long> ids;
    auto add = [&ids](const CBitmap* b) { ids.push_back(b ? b->getResourceID() : 0); };
    if (view->isTypeOf("CLevelMeter"))
        add(LevelMeterFields::bitmapOf(static_cast<CLevelMeter*>(view)));
    else if (view->isTypeOf("CLineMeter"))
        add(LineMeterFields::bitmapOf(static_cast<CLineMeter*>(view)));
    else if (view->isTypeOf("CDynamicRangeMeter")) {
        auto* bar = static_cast<CDynamicRangeMeter*>(view);
        // High, middle, low: this order has to match the green, amber, red order in the rows of
        // kLayout.
        add(DrMeterFields::highOf(bar));
        add(DrMeterFields::midOf(bar));
        add(DrMeterFields::lowOf(bar));
    } else if (view->getBackground())
        add(view->getBackground());
    return ids;
}

TEST_F(DynamicRangeMeterEditorTest, OpenBuildsEveryControlWithItsClassRectangleTagAndBitmap)
{
    open();
    // Fatal on purpose: with fewer views the loop would ask for indices that do not exist.
    ASSERT_EQ(frame()->getNbViews(), 27);
    for (long i = 0; i < 27; ++i) {
        const ControlRow& row = kLayout[i];
        SCOPED_TRACE("control " + std::to_string(i + 1));
        CView* view = frame()->getView(i);
        EXPECT_TRUE(view->isTypeOf(row.className));
        EXPECT_EQ(describe(view->getViewSize()), describe(row.size));
        // The cast is unchecked and relies on each view in the frame being a control, the overlay
        // included.
        auto* control = static_cast<CControl*>(view);
        EXPECT_EQ(control->getTag(), row.tag);
        EXPECT_EQ(bitmapsOf(view), row.bitmaps);
        EXPECT_EQ(control->getListener() == editor.get(), row.listensToEditor);
    }
    // isTypeOf also answers to the names of base classes, so the loop alone would not notice if
    // one meter class derived from the other. Views 4 and 8 are the first level meter and the
    // first line meter.
    EXPECT_FALSE(frame()->getView(4)->isTypeOf("CLineMeter"));
    EXPECT_FALSE(frame()->getView(8)->isTypeOf("CLevelMeter"));
}

TEST_F(DynamicRangeMeterEditorTest, ControlListHoldsTheFirstTwentySixControlsButNotTheOverlay)
{
    open();
    ASSERT_EQ(editor->controls.size(), 26u);
    // The order is compared as well, so an index into the list and an index into the frame name
    // the same control.
    for (long i = 0; i < 26; ++i)
        EXPECT_EQ(editor->controls[i], frame()->getView(i)) << "control " << i + 1;
    EXPECT_EQ(frame()->getBackground(), editor->backgroundBitmap);
}

// Walks the views by their kLayout index: 4 to 7 are level meters, 8 to 12 line meters, 13 to 15
// dynamic-range bars, 16 to 22 labels, 23 to 25 buttons and 26 the overlay. Inserting a control
// shifts these numbers.
TEST_F(DynamicRangeMeterEditorTest, ViewsCarryTheirSettings)
{
    open();
    for (long i = 4; i < 8; ++i) {
        auto* meter = static_cast<CLevelMeter*>(frame()->getView(i));
        // The range is the height of the strip in pixels: 608 - 126 = 482.
        EXPECT_EQ(LevelMeterFields::rangeOf(meter), 482);
        EXPECT_EQ(LevelMeterFields::styleOf(meter), kVertical);
        EXPECT_EQ(LevelMeterFields::decayOf(meter), 1.0f);
        EXPECT_FALSE(LevelMeterFields::offscreenOf(meter));
    }
    // The hold lines travel down the bars' strips, the correlation line across its own.
    const struct {
        long index;
        int32_t range;
        // The style picks the side that the range measures: 608 - 126 = 482 for the vertical
        // lines, 184 - 26 = 158 for the horizontal one.
        int32_t style;
    } lines[] = {
        {8, 482, kVertical}, {9, 482, kVertical}, {10, 482, kVertical}, {11, 482, kVertical}, {12, 158, kHorizontal}};
    for (const auto& row : lines) {
        auto* line = static_cast<CLineMeter*>(frame()->getView(row.index));
        EXPECT_EQ(LineMeterFields::rangeOf(line), row.range) << "control " << row.index + 1;
        EXPECT_EQ(LineMeterFields::styleOf(line), row.style) << "control " << row.index + 1;
        EXPECT_EQ(LineMeterFields::thicknessOf(line), 1);
        EXPECT_EQ(LineMeterFields::decayOf(line), 1.0f);
        EXPECT_FALSE(LineMeterFields::offscreenOf(line));
    }
    for (long i = 13; i < 16; ++i) {
        auto* bar = static_cast<CDynamicRangeMeter*>(frame()->getView(i));
        // The stereo bar has an empty rectangle at this point and still carries the full range, so
        // its range cannot come from its size.
        EXPECT_EQ(DrMeterFields::rangeOf(bar), 482);
        EXPECT_EQ(DrMeterFields::styleOf(bar), kVertical);
        EXPECT_EQ(DrMeterFields::decayOf(bar), 1.0f);
        EXPECT_FALSE(DrMeterFields::offscreenOf(bar));
    }
    for (long i = 16; i < 23; ++i) {
        auto* label = static_cast<CTextLabel*>(frame()->getView(i));
        EXPECT_EQ(label->getStyle(), kNoFrame);
        EXPECT_EQ(label->getFont(), kNormalFontSmaller);
        EXPECT_EQ(label->getFontColor(), kWhiteCColor);
        EXPECT_EQ(label->getBackColor(), kGreyCColor);
        EXPECT_EQ(label->getFrameColor(), kTransparentCColor);
        EXPECT_TRUE(label->getTransparency());
    }
    // Keyed images: the bitmap leaves magenta out and the control draws transparently.
    for (long i : {0, 1, 2, 3, 23, 24, 25}) {
        CView* keyed = frame()->getView(i);
        EXPECT_TRUE(keyed->getTransparency()) << "control " << i + 1;
        EXPECT_EQ(keyed->getBackground()->getTransparentColor(), kMagentaCColor) << "control " << i + 1;
    }
    auto* header = static_cast<CMovieBitmap*>(frame()->getView(0));
    EXPECT_EQ(header->getNumSubPixmaps(), 2);
    // One image is as high as the control's rectangle: 122 - 95 = 27 here, 614 - 120 = 494 for the
    // backdrop and 725 - 686 = 39 for the reset button.
    EXPECT_EQ(header->getHeightOfOneImage(), 27);
    auto* backdrop = static_cast<CMovieBitmap*>(frame()->getView(1));
    EXPECT_EQ(backdrop->getNumSubPixmaps(), 2);
    EXPECT_EQ(backdrop->getHeightOfOneImage(), 494);
    EXPECT_EQ(static_cast<COnOffButton*>(frame()->getView(23))->getStyle(), 0);
    EXPECT_EQ(KickButtonFields::imageHeightOf(static_cast<CKickButton*>(frame()->getView(25))), 39);

    auto* about = static_cast<CKSVersionSplashScreen*>(frame()->getView(26));
    char text[256];
    about->getText(text, 255);
    EXPECT_STREQ(text, DynamicRangeMeterEditor::kAboutText);
    // The copy above is limited to 255 characters plus the terminator, so a longer text would be
    // cut and the comparison would fail for that reason alone.
    EXPECT_LE(std::strlen(DynamicRangeMeterEditor::kAboutText), 255u);
    EXPECT_EQ(about->getTextOffset(), CPoint(52, 0));
    EXPECT_EQ(about->getFont(), kNormalFontSmall);
    EXPECT_EQ(about->getTextStyle(), kBoldFace);
    // The overlay is clicked on one small strip but displays over the full width of the window's
    // lowest 142 pixels (776 - 634).
    EXPECT_EQ(describe(about->getDisplayArea()), describe(CRect(0, 634, 211, 776)));
    EXPECT_EQ(about->getOffset(), CPoint(0, 0));
    EXPECT_FALSE(about->getTransparency());
}

// The same check runs before and after opening, since the rectangle has to be right before there
// is a frame and opening must not alter it.
TEST_F(DynamicRangeMeterEditorTest, EditorRectangleIsTheWindowFromConstructionOn)
{
    auto check = [this](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(editor->rect.top, 0);
        EXPECT_EQ(editor->rect.left, 0);
        EXPECT_EQ(editor->rect.bottom, 776);
        EXPECT_EQ(editor->rect.right, 211);
    };
    check("constructed");
    open();
    check("open");
    EXPECT_EQ(describe(frame()->getViewSize()), describe(CRect(0, 0, 211, 776)));
    // The size is fixed from construction, so opening is expected to send no resize request.
    EXPECT_TRUE(host.withOpcode(kHostResizeEditor).empty());
}

// The rectangles that change with Link. A bar or label is hidden by giving it an empty rectangle;
// it stays in the frame and keeps its index.
struct LayoutRects {
    CRect drMeterL, drMeterR, drMeterStereo, drLabelL, drLabelR, drLabelStereo;
};

// The stereo label is empty here but already has its corner at 86, 100, unlike in the relayouts,
// which hide by setting zeros.
const LayoutRects kAtOpen = {{86, 126, 106, 608}, {107, 126, 127, 608}, {0, 0, 0, 0},
                             {68, 100, 104, 117}, {105, 100, 141, 117}, {86, 100, 86, 100}};
// One bar 40 pixels wide replaces the two, starting at the same left edge.
const LayoutRects kLinked = {{0, 0, 0, 0}, {0, 0, 0, 0}, {86, 126, 126, 609},
                             {0, 0, 0, 0}, {0, 0, 0, 0}, {86, 100, 122, 117}};
// Reached only by turning Link off again. The bars are 19 by 483 pixels here, against 20 by 482 in
// kAtOpen.
const LayoutRects kSeparate = {{86, 126, 105, 609}, {107, 126, 126, 609}, {0, 0, 0, 0},
                               {68, 100, 104, 117}, {105, 100, 141, 117}, {0, 0, 0, 0}};

// linkShown is the editor's record of the layout it has applied. It is checked together with the
// rectangles because it lags behind the effect's parameter until the next update.
void expectLayout(EditorProbe& e, const LayoutRects& want, bool linkShown)
{
    EXPECT_EQ(describe(e.drMeterL->getViewSize()), describe(want.drMeterL));
    EXPECT_EQ(describe(e.drMeterR->getViewSize()), describe(want.drMeterR));
    EXPECT_EQ(describe(e.drMeterStereo->getViewSize()), describe(want.drMeterStereo));
    EXPECT_EQ(describe(e.drLabelL->getViewSize()), describe(want.drLabelL));
    EXPECT_EQ(describe(e.drLabelR->getViewSize()), describe(want.drLabelR));
    EXPECT_EQ(describe(e.drLabelStereo->getViewSize()), describe(want.drLabelStereo));
    EXPECT_EQ(e.linkShown, linkShown);
}

TEST_F(DynamicRangeMeterEditorTest, LinkRelayoutFollowsTheEffectsLinkStep)
{
    open();
    SCOPED_TRACE("Link off at open: no relayout");
    expectLayout(*editor, kAtOpen, false);
    // A pass without a change of Link must leave the opening layout alone. A relayout on each pass
    // would show up here as kSeparate.
    editor->updateControls();
    expectLayout(*editor, kAtOpen, false);

    setLink(true);
    editor->updateControls();
    {
        SCOPED_TRACE("Link turned on");
        expectLayout(*editor, kLinked, true);
    }
    setLink(false);
    editor->updateControls();
    {
        SCOPED_TRACE("Link turned off: the separate layout is one pixel off the one open builds");
        expectLayout(*editor, kSeparate, false);
    }
}

// Link is set before the editor opens, so open itself has to end in the linked layout with no
// update pass in between. The second round shows that linkShown, left from the first opening, does
// not keep the new controls from being laid out.
TEST_F(DynamicRangeMeterEditorTest, LinkAlreadyOnGivesTheLinkedLayoutAtEveryOpen)
{
    setLink(true);
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        open();
        expectLayout(*editor, kLinked, true);
        editor->close();
    }
    setLink(false);
    // After a close, Link off gives the rectangles of a fresh build and not those of the relayout,
    // because the controls are built anew.
    open();
    expectLayout(*editor, kAtOpen, false);
}

TEST_F(DynamicRangeMeterEditorTest, IdleRunsThisEditorsUpdateOnlyAfterMoreThanTwentyMilliseconds)
{
    // In place before open, so that a time noted while opening comes from the same scripted clock.
    ScriptedInput clock;
    open();
    setLink(true);
    // Exactly 20 ms is not enough, 21 ms is. The skipped call at 20 must not restart the interval
    // either, or the next one would see only 1 ms.
    clock.ticks += 20;
    editor->idle();
    EXPECT_FALSE(editor->linkShown);
    clock.ticks += 1;
    editor->idle();
    expectLayout(*editor, kLinked, true);
}

TEST_F(DynamicRangeMeterEditorTest, ClickingLinkChangesItsImageAtOnceAndTheLayoutOnlyAfterTheHostApplied)
{
    open();
    // Inside the Link button, which covers 138 to 197 across and 686 to 725 down.
    CPoint where(150, 700);
    COffscreenContext context(frame(), 1, 1);
    editor->linkButton->mouse(&context, where, kLButton);
    EXPECT_EQ(editor->linkButton->getValue(), 1.0f);
    ASSERT_EQ(host.withOpcode(kHostParameterFromEditor).size(), 1u);
    EXPECT_EQ(host.withOpcode(kHostParameterFromEditor)[0].index, kParamLink);
    EXPECT_EQ(host.withOpcode(kHostParameterFromEditor)[0].value, 1.0f);

    // The recorder only notes the request and does not pass it on, so the effect still has Link
    // off and this pass finds nothing to lay out.
    editor->updateControls();
    expectLayout(*editor, kAtOpen, false);
    // Plays the host's part: it applies the value that the click asked for.
    setLink(true);
    editor->updateControls();
    expectLayout(*editor, kLinked, true);
}

TEST_F(DynamicRangeMeterEditorTest, ResetButtonSendsTheCommandAtPressAndAtRelease)
{
    open();
    // Lets the effect note the button's value along with the commands, which the checks on
    // commandValues below read.
    effect.watched = editor->resetButton;
    CPoint where(30, 700);
    InputSteppedByButtonReads mouse;
    mouse.where = where;
    mouse.script(std::vector<MouseStep>(3, {kLButton, where})); // held for three reads, then let go
    COffscreenContext context(frame(), 1, 1);
    editor->resetButton->mouse(&context, where, kLButton);

    // A lower bound, not an exact count: the tracking loop may send more between press and
    // release, so only the first and last values are pinned down.
    ASSERT_GE(effect.commands.size(), 2u);
    for (int32_t command : effect.commands)
        EXPECT_EQ(command, 0);
    EXPECT_EQ(effect.commandValues.front(), 1.0f);
    EXPECT_EQ(effect.commandValues.back(), 0.0f);
    // The host hears nothing of it but the tracking loop's idle requests.
    for (const KSRecordedHostCall& call : host.calls)
        EXPECT_EQ(call.opcode, kHostIdleRequest);
}

TEST_F(DynamicRangeMeterEditorTest, OtherControlsGoToTheBase)
{
    open();
    // Called directly, without a click. The Mono button carries a parameter tag, so the change
    // goes to the host; the command path is kept for the reset button.
    editor->valueChanged(nullptr, editor->monoButton);
    ASSERT_EQ(host.withOpcode(kHostParameterFromEditor).size(), 1u);
    EXPECT_EQ(host.withOpcode(kHostParameterFromEditor)[0].index, kParamMono);
    EXPECT_TRUE(effect.commands.empty());
}

// The answer is a parameter index or -1. A bar or label lying over a Link image does not hide it:
// the point 95, 400 is inside the left bar, which has the command tag, yet Link is expected from
// the backdrop beneath. The point 148, 122 shows that the right and bottom edges count as inside.
TEST_F(DynamicRangeMeterEditorTest, HostHitTestFindsOnlyTheLinkedImagesAndTheSwitches)
{
    open();
    const struct {
        const char* what;
        int x, y;
        int parameter;
    } points[] = {
        {"DR field, top left corner", 63, 95, kParamLink},
        {"DR field, bottom right edge", 148, 122, kParamLink},
        {"DR text over the DR field", 80, 108, kParamLink},
        {"DR backdrop", 80, 400, kParamLink},
        {"DR bar over the backdrop", 95, 400, kParamLink},
        {"Link button", 150, 700, kParamLink},
        {"Mono button", 100, 700, kParamMono},
        {"Reset button", 30, 700, -1},
        {"left peak bar", 37, 300, -1},
        {"right RMS bar", 160, 300, -1},
        {"correlation meter", 60, 70, -1},
        {"maximum label", 40, 108, -1},
        {"RMS label", 40, 650, -1},
        {"silence lamp", 40, 620, -1},
        {"about overlay", 30, 750, -1},
        {"bare face", 5, 5, -1},
    };
    for (const auto& p : points)
        EXPECT_EQ(editor->getParameterAt(p.x, p.y), p.parameter) << p.what;
}

// Infinities and not-a-number exactly, finite values to float precision.
void expectReading(float actual, float expected)
{
    // Tested first because not-a-number equals nothing, itself included. Infinities need plain
    // equality, since the difference of two equal infinities is not a number and would fail a
    // tolerance check.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else if (std::isinf(expected))
        EXPECT_EQ(actual, expected);
    else
        EXPECT_NEAR(actual, expected, 2e-6f);
}

TEST_F(DynamicRangeMeterEditorTest, DrBarsAreFedFromTheirDrAndPeakFollowReadings)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The range is 20 log10(dr), the lower end (20 log10(peakFollow) - range + 48) / 48. For DR 4
    // under 0.5 that is (-6.0206 - 12.0412 + 48) / 48 = 0.6237126. With both readings 0 it
    // subtracts -infinity from -infinity, hence not a number. The last row shows that the raw peak
    // is used: its normalized peak is 0, which would give a finite result.
    const struct {
        const char* what;
        float dr, peakFollow, peakFollowNormalized;
        float drDb, lower; // lower NaN: not a number expected
    } cases[] = {
        {"DR 4 (12 dB) under a -6 dB peak", 4.0f, 0.5f, 0.87457f, 12.041200f, 0.6237126f},
        {"DR 10 (20 dB) at full scale", 10.0f, 1.0f, 1.0f, 20.0f, 28.0f / 48.0f},
        {"DR 1 (0 dB): the bar is empty", 1.0f, 0.25f, 0.7491417f, 0.0f, 0.7491417f},
        {"DR 0 with a peak: +infinity at the bottom", 0.0f, 0.5f, 0.87457f, -inf, inf},
        {"DR 0 and no peak: not a number", 0.0f, 0.0f, 0.0f, -inf, std::nanf("")},
        {"no peak under a DR: -infinity", 2.0f, 0.0f, 0.0f, 6.0205999f, -inf},
    };
    open();
    // Link on hides the left and right bars, so the loop also shows that a bar with an empty
    // rectangle keeps receiving its readings.
    setLink(true);
    editor->updateControls();
    ASSERT_EQ(editor->drMeterL->getViewSize().width(), 0) << "hidden bars are fed as well";

    const struct {
        // A pointer to member, so that one loop can pick each bar out of the editor together with
        // the readings that belong to it.
        CDynamicRangeMeter* EditorProbe::*bar;
        int dr, peakFollow;
    } bars[] = {{&EditorProbe::drMeterL, kMeterDrL, kMeterPeakFollowL},
                {&EditorProbe::drMeterR, kMeterDrR, kMeterPeakFollowR},
                {&EditorProbe::drMeterStereo, kMeterDrStereo, kMeterPeakFollowMax}};
    for (const auto& c : cases) {
        for (const auto& b : bars) {
            SCOPED_TRACE(std::string(c.what) + ", channel " + std::to_string(b.dr));
            for (auto& value : effect.raw)
                value = 3.0f; // the other bars' readings must not leak in
            // Written after the flood of 3s. A bar reading the wrong entry would show 20 log10(3)
            // = 9.54 dB, a value that no case expects.
            effect.raw[b.dr] = c.dr;
            effect.raw[b.peakFollow] = c.peakFollow;
            effect.normalized[b.peakFollow] = c.peakFollowNormalized;
            editor->updateControls();
            CDynamicRangeMeter* bar = (*editor).*(b.bar);
            expectReading(DrMeterFields::drValueOf(bar), c.drDb);
            expectReading(DrMeterFields::lowerValueOf(bar), c.lower);
            // The bar's own value is the normalized peak unchanged; only the lower end is worked
            // out from the raw reading.
            EXPECT_EQ(bar->getValue(), c.peakFollowNormalized);
        }
    }
}

TEST_F(DynamicRangeMeterEditorTest, ClosedEditorRunsOnlyTheBaseUpdate)
{
    editor->updateControls(); // never opened: no frame, no controls
    open();
    editor->close();
    // Changed after the close, so a pass that still reached the relayout would set linkShown.
    setLink(true);
    editor->updateControls(); // stale fields are not touched
    EXPECT_FALSE(editor->linkShown);
    EXPECT_EQ(editor->getFrame(), nullptr);
}

TEST_F(DynamicRangeMeterEditorTest, WithoutItsBitmapsTheEditorOpensWithTheTextLabelsOnly)
{
    // A system module without the program's bitmaps, so loading them fails. The handle is not
    // counted and needs no release. A second editor is built because the fixture's own was
    // constructed with the bitmaps available.
    gAdapterModuleInstance = GetModuleHandleA("kernel32.dll");
    auto bare = std::make_unique<EditorProbe>(&effect);
    ASSERT_FALSE(bare->backgroundBitmap->isLoaded());
    EXPECT_TRUE(bare->open(nullptr));
    ASSERT_NE(bare->getFrame(), nullptr);
    // What remains are the seven labels, the controls whose rows in kLayout name no bitmap.
    ASSERT_EQ(bare->getFrame()->getNbViews(), 7);
    for (long i = 0; i < 7; ++i)
        EXPECT_TRUE(bare->getFrame()->getView(i)->isTypeOf("CTextLabel"));
    // The window size does not depend on the background image having loaded.
    EXPECT_EQ(bare->rect.right, 211);
    EXPECT_EQ(bare->rect.bottom, 776);
    EXPECT_EQ(bare->drMeterL, nullptr);
    EXPECT_EQ(bare->resetButton, nullptr);

    // The relayout now meets null bars beside existing labels: it has to skip the former and still
    // move the latter.
    setLink(true);
    bare->updateControls();
    EXPECT_TRUE(bare->linkShown);
    EXPECT_EQ(describe(bare->drLabelStereo->getViewSize()), describe(CRect(86, 100, 122, 117)));
    // Drawing has to work without a background and without the missing controls; the pixels are
    // not looked at.
    COffscreenContext context(bare->getFrame(), 211, 776);
    bare->getFrame()->draw(&context);
    // resetButton is null here, and a change from some other control must not be mistaken for the
    // reset.
    bare->valueChanged(nullptr, bare->maxLabelL);
    EXPECT_TRUE(effect.commands.empty());
    bare->close();
}

} // namespace
