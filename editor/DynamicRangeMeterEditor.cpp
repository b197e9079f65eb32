/*
 * Builds the meter's window and keeps it in step with the effect. Opening makes the frame, fills
 * it through buildControls and ends with a first updateControls; each later update switches the
 * layout when Link has changed, feeds the three DR bars and leaves the rest to KSEditor. The add
 * functions each make one control and return null when its bitmap or memory is lacking, so a
 * control field may be null and must be checked before use. The layout on screen and linkShown
 * have to agree, and both start out as separate left and right bars.
 */
#include "DynamicRangeMeterEditor.h"

#include "DynamicRangeMeter.h"
#include "KSVersionSplashScreen.h"
#include "MeterViews.h"
#include "vstgui.h"

#include <algorithm>
#include <cmath>
#include <new>

// The editor reads this effect on each update, so the effect has to stay alive as long as its
// editor is in use.
KSEditor* DynamicRangeMeter::makeEditor()
{
    return new DynamicRangeMeterEditor(this);
}

namespace {

// One reference to a newly loaded bitmap, held while its control is made; the control
// remembers its own, so the release at the end leaves the control the only holder.
class BitmapHold {
public:
    explicit BitmapHold(long resourceID) : bitmap(new CBitmap(resourceID)) {}
    // Runs on every way out of an add function, early returns and exceptions included, so no path
    // needs a release of its own.
    ~BitmapHold() { bitmap->forget(); }
    // A copy would release the same reference a second time.
    BitmapHold(const BitmapHold&) = delete;
    BitmapHold& operator=(const BitmapHold&) = delete;

    CBitmap* get() const { return bitmap; }
    bool loaded() const { return bitmap->isLoaded(); }

private:
    CBitmap* bitmap;
};

// (x, y, x + width, y + height), with height the height of one of `images` stacked images.
CRect rectAt(long x, long y, const CBitmap* bitmap, long images)
{
    // For example, a bitmap 40 high with two stacked images gives a control 20 high.
    return CRect(x, y, x + bitmap->getWidth(), y + bitmap->getHeight() / images);
}

// An empty rectangle takes a view off the screen while it stays in the frame, so a later place can
// bring it back.
const CRect kHidden(0, 0, 0, 0);
const CRect kDrLabelL(68, 100, 104, 117);
const CRect kDrLabelR(105, 100, 141, 117);
// No width and no height: the combined label opens unseen and gets its real rectangle from
// showLinkedLayout.
const CRect kDrLabelStereoAtOpen(86, 100, 86, 100);
const CRect kDrLabelStereo(86, 100, 122, 117);
// The separate bars are 19 wide with a gap of 2 between them, and the combined bar covers exactly
// that span: 19 + 2 + 19 = 40. The left corners repeat those given to addDrMeter in buildControls;
// change them together, or the bars will jump when Link is switched.
const CRect kDrMeterL(86, 126, 105, 609);
const CRect kDrMeterR(107, 126, 126, 609);
const CRect kDrMeterStereo(86, 126, 126, 609);
const CRect kAboutControl(24, 746, 188, 759);
const CPoint kAboutTextOffset(52, 0);

// Every meter view draws straight into the frame's context and shows each reading as it comes:
// the effect's display stage does the smoothing.
template <typename Meter>
void drawStraightAsRead(Meter* meter, long tag)
{
    meter->setTag(tag);
    meter->setOffscreen(false);
    meter->setDecay(1.0f);
}

// Moves a view (a control left out at open is skipped).
void place(CView* view, const CRect& rect)
{
    if (view)
        view->setViewSize(rect);
}

float decibels(float ratio)
{
    // A ratio of 1 gives 0 dB and 4 gives about 12.04 dB; 0 gives minus infinity and a negative
    // ratio NaN, neither of which is caught here.
    return 20.0f * static_cast<float>(std::log10(static_cast<double>(ratio)));
}

} // namespace

DynamicRangeMeterEditor::DynamicRangeMeterEditor(DynamicRangeMeter* effect) : KSEditor(effect)
{
    // Loaded once and kept until the destructor, so that each opening can hand the same bitmap to
    // a new frame.
    backgroundBitmap = new CBitmap(kBitmapBackground);
    // The size is known from the constants before the window is ever opened; open sets it again
    // from the bitmap.
    rect.top = 0;
    rect.left = 0;
    rect.bottom = kHeight;
    rect.right = kWidth;
    linkShown = false;
}

DynamicRangeMeterEditor::~DynamicRangeMeterEditor()
{
    if (backgroundBitmap)
        backgroundBitmap->forget();
    backgroundBitmap = nullptr;
}

bool DynamicRangeMeterEditor::open(void* systemWindow)
{
    KSEditor::open(systemWindow);
    // This class has no close of its own, so the fields may still point to the controls of an
    // earlier opening. They are reset before anything can fail, and a control that is left out
    // this time then reads as null.
    clearControlFields();

    // Without memory for the frame the editor stays empty rather than failing the host's call.
    CFrame* newFrame = nullptr;
    try {
        newFrame = new CFrame(CRect(0, 0, kWidth, kHeight), systemWindow, this);
    } catch (const std::bad_alloc&) {
        newFrame = nullptr;
    }
    if (newFrame) {
        newFrame->setBackground(backgroundBitmap);
        // The new frame is passed along because the frame member is not set yet; updateControls
        // takes a frame that is not null as the sign that the controls are in place.
        buildControls(newFrame);
    }
    // Matches the separate layout that buildControls leaves. If Link is already on, the
    // updateControls below sees the difference and switches to the combined layout.
    linkShown = false;
    frame = newFrame;

    // A background that did not load still gives the window its size.
    const bool sized = backgroundBitmap->isLoaded();
    setSize(sized ? backgroundBitmap->getWidth() : kWidth, sized ? backgroundBitmap->getHeight() : kHeight, false);
    // Comes last, as it needs both frame and linkShown; it puts the first readings into the
    // controls before the host gets its answer.
    updateControls();
    return true;
}

// Only a hook: this editor has no idle work of its own; KSEditor's idle runs updateControls.
void DynamicRangeMeterEditor::idle()
{
    KSEditor::idle();
}

void DynamicRangeMeterEditor::updateControls()
{
    if (frame) {
        const bool on = pluginEffect->getParameterStep(kParamLink) != 0;
        // The views are moved only when Link changes, not on every pass.
        if (on != linkShown) {
            showLinkedLayout(on);
            linkShown = pluginEffect->getParameterStep(kParamLink) != 0;
        }
        // All three bars are fed, the hidden ones too, so a change of layout shows current
        // readings at once. The combined bar hangs from the peak-follow maximum instead of one
        // channel's level.
        feedDrBar(drMeterL, kMeterDrL, kMeterPeakFollowL);
        feedDrBar(drMeterR, kMeterDrR, kMeterPeakFollowR);
        feedDrBar(drMeterStereo, kMeterDrStereo, kMeterPeakFollowMax);
    }
    KSEditor::updateControls();
}

void DynamicRangeMeterEditor::valueChanged(CDrawContext* context, CControl* control)
{
    // Recognised by its address because its tag, kTagCommand, is also that of the DR bars. The
    // test for null matters: without it a null control would match a reset button that was left
    // out. The return keeps the click from reaching the base as a parameter change.
    if (control && control == resetButton) {
        pluginEffect->handleEditorCommand(kCommandResetMaxima, 0, 0, 0);
        return;
    }
    KSEditor::valueChanged(context, control);
}

// Both layouts use the same area, so the outgoing views are emptied before the incoming ones get
// their rectangles. Each rectangle is set outright, which makes a repeated call with the same
// value harmless.
void DynamicRangeMeterEditor::showLinkedLayout(bool linked)
{
    if (linked) {
        place(drLabelL, kHidden);
        place(drLabelR, kHidden);
        place(drMeterL, kHidden);
        place(drMeterR, kHidden);
        place(drLabelStereo, kDrLabelStereo);
        place(drMeterStereo, kDrMeterStereo);
    } else {
        place(drLabelStereo, kHidden);
        place(drMeterStereo, kHidden);
        place(drLabelL, kDrLabelL);
        place(drLabelR, kDrLabelR);
        place(drMeterL, kDrMeterL);
        place(drMeterR, kDrMeterR);
    }
}

// The bar's top is the peak-follow level; its bottom lies the DR lower, at p / d on the same
// 48 dB scale; its colour follows the DR. Readings go in unchecked: a DR of 0 gives infinities.
void DynamicRangeMeterEditor::feedDrBar(CDynamicRangeMeter* bar, int drChannel, int peakFollowChannel)
{
    // The bar is missing when one of its bitmaps did not load.
    if (!bar)
        return;
    const float dr = pluginEffect->getMeterValue(drChannel);
    bar->setDrValue(decibels(dr));
    const float peak = pluginEffect->getMeterValue(peakFollowChannel);
    // Dividing the levels subtracts their decibels. With a peak of 0.5 and a DR of 4 the ratio is
    // 0.125, or -18.06 dB, and the lower end comes to (-18.06 + 48) / 48, about 0.62. The DR
    // itself, 12.04 dB, takes up about 0.25 of the scale between there and the top.
    const float ratio = peak / pluginEffect->getMeterValue(drChannel);
    const float range = static_cast<float>(kMeterRangeDb);
    bar->setLowerValue((decibels(ratio) + range) / range);
    bar->setValue(pluginEffect->getMeterNormalized(peakFollowChannel));
}

// Drops the addresses and releases nothing. A new control field has to be added here as well, or
// it would keep its old address when the editor is opened again.
void DynamicRangeMeterEditor::clearControlFields()
{
    peakMeterL = peakMeterR = rmsMeterL = rmsMeterR = nullptr;
    peakHoldLineL = peakHoldLineR = rmsHoldLineL = rmsHoldLineR = correlationLine = nullptr;
    drMeterL = drMeterR = drMeterStereo = nullptr;
    maxLabelL = maxLabelR = rmsLabelL = rmsLabelR = drLabelL = drLabelR = drLabelStereo = nullptr;
    linkButton = monoButton = nullptr;
    resetButton = nullptr;
    drHeaderImage = silenceImageL = silenceImageR = drFrameImage = nullptr;
    versionSplash = nullptr;
}

// The controls in the order of the list and of drawing: later ones are drawn over earlier ones.
// A control whose bitmap does not load, or that cannot be allocated, is left out.
void DynamicRangeMeterEditor::buildControls(CFrame* f)
{
    // Header and DR frame carry the Link parameter's tag, the same as linkButton, and have two
    // images each. The frame picture is added ahead of the DR bars, which would otherwise be
    // covered by it.
    drHeaderImage = addImage(f, kBitmapDrHeader, 63, 95, kParamLink, true);
    drFrameImage = addImage(f, kBitmapDrFrame, 79, 120, kParamLink, false);
    silenceImageL = addImage(f, kBitmapSilence, 30, 612, kTagMeter + kMeterSilenceL, false);
    // The lamp starts on the first of its two images.
    if (silenceImageL)
        silenceImageL->setValue(0.0f);
    silenceImageR = addImage(f, kBitmapSilence, 149, 612, kTagMeter + kMeterSilenceR, false);
    if (silenceImageR)
        silenceImageR->setValue(0.0f);

    peakMeterL = addLevelMeter(f, kBitmapPeakBar, 35, 126, kTagMeter + kMeterPeakL);
    peakMeterR = addLevelMeter(f, kBitmapPeakBar, 170, 126, kTagMeter + kMeterPeakR);
    rmsMeterL = addLevelMeter(f, kBitmapRmsBar, 42, 126, kTagMeter + kMeterRmsL);
    rmsMeterR = addLevelMeter(f, kBitmapRmsBar, 155, 126, kTagMeter + kMeterRmsR);
    // Each hold line has the bitmap and corner of its bar, so the same reading falls on the same
    // row in both; it is added after the bar to be drawn on top.
    peakHoldLineL = addLineMeter(f, kBitmapPeakBar, 35, 126, kTagMeter + kMeterPeakHoldL, kVertical, 0.0f);
    peakHoldLineR = addLineMeter(f, kBitmapPeakBar, 170, 126, kTagMeter + kMeterPeakHoldR, kVertical, 0.0f);
    rmsHoldLineL = addLineMeter(f, kBitmapRmsBar, 42, 126, kTagMeter + kMeterRmsHoldL, kVertical, 0.0f);
    rmsHoldLineR = addLineMeter(f, kBitmapRmsBar, 155, 126, kTagMeter + kMeterRmsHoldR, kVertical, 0.0f);
    // Starts at 0.5, halfway along its horizontal track, whereas the level lines start at 0.
    correlationLine = addLineMeter(f, kBitmapCorrelation, 26, 64, kTagMeter + kMeterCorrelation, kHorizontal, 0.5f);

    drMeterL = addDrMeter(f, kBitmapDrGreen, kBitmapDrAmber, kBitmapDrRed, 86, 126);
    drMeterR = addDrMeter(f, kBitmapDrGreen, kBitmapDrAmber, kBitmapDrRed, 107, 126);
    drMeterStereo = addDrMeter(f, kBitmapDrWideGreen, kBitmapDrWideAmber, kBitmapDrWideRed, 86, 126);
    // Made at full size and then emptied, to agree with the separate layout that open assumes.
    place(drMeterStereo, kHidden);

    maxLabelL = addLabel(f, 28, 102, 63, 116, kTagMeter + kMeterMaxL);
    maxLabelR = addLabel(f, 150, 102, 185, 116, kTagMeter + kMeterMaxR);
    // Same tags as the RMS bars, so number and bar belong to one reading.
    rmsLabelL = addLabel(f, 28, 646, 64, 660, kTagMeter + kMeterRmsL);
    rmsLabelR = addLabel(f, 147, 646, 183, 660, kTagMeter + kMeterRmsR);
    drLabelL = addLabel(f, kDrLabelL.left, kDrLabelL.top, kDrLabelL.right, kDrLabelL.bottom, kTagMeter + kMeterDrL);
    drLabelR = addLabel(f, kDrLabelR.left, kDrLabelR.top, kDrLabelR.right, kDrLabelR.bottom, kTagMeter + kMeterDrR);
    drLabelStereo = addLabel(f, kDrLabelStereoAtOpen.left, kDrLabelStereoAtOpen.top, kDrLabelStereoAtOpen.right,
                             kDrLabelStereoAtOpen.bottom, kTagMeter + kMeterDrStereo);

    linkButton = addSwitch(f, kBitmapLinkButton, 138, 686, kParamLink);
    monoButton = addSwitch(f, kBitmapMonoButton, 78, 686, kParamMono);
    resetButton = addKickButton(f, kBitmapResetButton, 18, 686);
    // Added last so that the overlay is drawn above all the other controls.
    versionSplash = addAboutOverlay(f, kBitmapSplash);
}

bool DynamicRangeMeterEditor::hand(CFrame* f, CControl* control)
{
    try {
        addControl(f, control);
    } catch (const std::bad_alloc&) {
        // The failure came after the frame had taken the control. That counts as success, because
        // releasing it now would leave the frame with a dangling pointer.
        if (f->isChild(control))
            return true;
        // Listed but not in the frame: take it out of the list again before it goes.
        controls.erase(std::remove(controls.begin(), controls.end(), control), controls.end());
        // Gives up the reference from its creation, so after a false result the caller must not
        // touch the control again.
        control->forget();
        return false;
    }
    return true;
}

CMovieBitmap* DynamicRangeMeterEditor::addImage(CFrame* f, long bitmapID, long x, long y, long tag, bool explicitImages)
{
    try {
        BitmapHold bitmap(bitmapID);
        if (!bitmap.loaded())
            return nullptr;
        // The key colour on the bitmap and the transparency switch on the control work together:
        // magenta pixels then let the background show through.
        bitmap.get()->setTransparentColor(kMagentaCColor);
        const CRect size = rectAt(x, y, bitmap.get(), 2);
        // Both forms get a rectangle one image high; the first is also told the number of images
        // and their height outright.
        CMovieBitmap* image = explicitImages
                                  ? new CMovieBitmap(size, this, tag, 2, size.height(), bitmap.get(), CPoint(0, 0))
                                  : new CMovieBitmap(size, this, tag, bitmap.get(), CPoint(0, 0));
        image->setTransparency(true);
        return hand(f, image) ? image : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CLevelMeter* DynamicRangeMeterEditor::addLevelMeter(CFrame* f, long bitmapID, long x, long y, long tag)
{
    try {
        BitmapHold bitmap(bitmapID);
        if (!bitmap.loaded())
            return nullptr;
        // The bitmap's height is also the number of steps, so the bar moves by single pixel rows.
        auto* meter =
            new CLevelMeter(rectAt(x, y, bitmap.get(), 1), bitmap.get(), bitmap.get()->getHeight(), kVertical);
        drawStraightAsRead(meter, tag);
        if (!hand(f, meter))
            return nullptr;
        // Only after hand has succeeded, since a failed hand has already released the meter.
        meter->setValue(0.0f);
        return meter;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CLineMeter* DynamicRangeMeterEditor::addLineMeter(CFrame* f, long bitmapID, long x, long y, long tag, long style,
                                                  float value)
{
    try {
        BitmapHold bitmap(bitmapID);
        if (!bitmap.loaded())
            return nullptr;
        // The line travels along the bitmap's longer use: its width when horizontal, its height
        // otherwise, one step per pixel.
        const long range = style == kHorizontal ? bitmap.get()->getWidth() : bitmap.get()->getHeight();
        auto* line = new CLineMeter(rectAt(x, y, bitmap.get(), 1), bitmap.get(), range, 1, style);
        drawStraightAsRead(line, tag);
        if (!hand(f, line))
            return nullptr;
        line->setValue(value);
        return line;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CDynamicRangeMeter* DynamicRangeMeterEditor::addDrMeter(CFrame* f, long highID, long midID, long lowID, long x, long y)
{
    try {
        BitmapHold high(highID);
        BitmapHold mid(midID);
        BitmapHold low(lowID);
        // The colour changes with the reading, so a bar lacking any of its three pictures is not
        // made at all.
        if (!high.loaded() || !mid.loaded() || !low.loaded())
            return nullptr;
        // Rectangle and number of steps come from the first bitmap alone; the other two need the
        // same size to line up with it.
        auto* bar = new CDynamicRangeMeter(rectAt(x, y, high.get(), 1), high.get(), mid.get(), low.get(),
                                           high.get()->getHeight(), kVertical);
        // The bar shows two readings at once and so has no meter tag; feedDrBar reaches it through
        // its field.
        drawStraightAsRead(bar, static_cast<long>(kTagCommand));
        if (!hand(f, bar))
            return nullptr;
        bar->setValue(0.0f);
        bar->setLowerValue(0.0f);
        return bar;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CTextLabel* DynamicRangeMeterEditor::addLabel(CFrame* f, long left, long top, long right, long bottom, long tag)
{
    try {
        // Needs no bitmap, so running out of memory is the only way a label gets left out.
        auto* label = new CTextLabel(CRect(left, top, right, bottom), nullptr, nullptr, kNoFrame);
        label->setTag(tag);
        label->setFont(kNormalFontSmaller);
        label->setFontColor(kWhiteCColor);
        label->setBackColor(kGreyCColor);
        label->setFrameColor(kTransparentCColor);
        label->setTransparency(true);
        return hand(f, label) ? label : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

COnOffButton* DynamicRangeMeterEditor::addSwitch(CFrame* f, long bitmapID, long x, long y, long tag)
{
    try {
        BitmapHold bitmap(bitmapID);
        if (!bitmap.loaded())
            return nullptr;
        bitmap.get()->setTransparentColor(kMagentaCColor);
        // One image high, as the bitmap stacks the two states of the switch.
        auto* button = new COnOffButton(rectAt(x, y, bitmap.get(), 2), this, tag, bitmap.get(), 0);
        button->setTransparency(true);
        return hand(f, button) ? button : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CKickButton* DynamicRangeMeterEditor::addKickButton(CFrame* f, long bitmapID, long x, long y)
{
    try {
        BitmapHold bitmap(bitmapID);
        if (!bitmap.loaded())
            return nullptr;
        bitmap.get()->setTransparentColor(kMagentaCColor);
        const CRect size = rectAt(x, y, bitmap.get(), 2);
        // The editor is the listener, so a click arrives in valueChanged, which tells this button
        // from the others.
        auto* button =
            new CKickButton(size, this, static_cast<long>(kTagCommand), size.height(), bitmap.get(), CPoint(0, 0));
        button->setTransparency(true);
        return hand(f, button) ? button : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Only in the frame, not in the control list: the base's update and hit test never see it.
CKSVersionSplashScreen* DynamicRangeMeterEditor::addAboutOverlay(CFrame* f, long bitmapID)
{
    try {
        BitmapHold bitmap(bitmapID);
        if (!bitmap.loaded())
            return nullptr;
        const CRect frameSize = f->getViewSize();
        // Places the picture at the left edge and flush with the bottom of the frame: in a frame
        // 776 high, a picture 200 high would start at 576.
        const CRect display(0, frameSize.height() - bitmap.get()->getHeight(), bitmap.get()->getWidth(),
                            frameSize.height());
        auto* splash = new CKSVersionSplashScreen(kAboutControl, this, -1, bitmap.get(), display, CPoint(0, 0));
        splash->setText(kAboutText);
        splash->setTextOffset(kAboutTextOffset);
        splash->setFont(kNormalFontSmall);
        splash->setTextStyle(kBoldFace);
        // Needs its own handler: the outer one cannot see splash and so could not release it.
        try {
            f->addView(splash);
        } catch (const std::bad_alloc&) {
            // The same rule as in hand: once the frame has the view it stays, otherwise it is
            // released here. There is no list entry to undo.
            if (f->isChild(splash))
                return splash;
            splash->forget();
            return nullptr;
        }
        return splash;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
