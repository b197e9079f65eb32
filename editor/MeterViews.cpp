#include "MeterViews.h"

#include <algorithm>
#include <cstring>

namespace {

// Truncation toward zero; NaN and values outside the int32 range give INT32_MIN, as the x86
// conversion does, which the views' edge tests then treat as an empty bar.
int32_t truncate(double x)
{
    if (!(x > -2147483649.0 && x < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(x);
}

// The shown value falls by at most decay per draw and rises at once.
float nextShownValue(float shown, float value, float decay)
{
    const float fallen = shown - decay;
    return value > fallen ? value : fallen;
}

CRect normalized(CRect rect)
{
    return rect.normalize();
}

CRect offscreenArea(const CRect& size)
{
    return normalized(CRect(0, 0, size.right - size.left, size.bottom - size.top));
}

// An allocation failure propagates to the caller as everywhere else.
COffscreenContext* makeOffscreen(CFrame* frame, const CRect& size)
{
    return new COffscreenContext(frame, size.right - size.left, size.bottom - size.top, kBlackCColor);
}

// The steps every meter view shares. Each view keeps its own fields in its own order, so these
// take the view and the fields they work on.

// The value clamped into min..max, then the shown value, kept as the control's old value, one
// decay step nearer to it.
void stepShownValue(CControl& view, float decay)
{
    view.bounceValue();
    view.setOldValue(nextShownValue(view.getOldValue(), view.getValue(), decay));
}

// The shown value the next draw will take, without taking it.
float nextShown(const CControl& view, float decay)
{
    float value = view.getValue();
    if (value > view.getMax())
        value = view.getMax();
    else if (value < view.getMin())
        value = view.getMin();
    return nextShownValue(view.getOldValue(), value, decay);
}

// What drawing the strips of the given size into rect from source leaves inside the view (the
// frame clips each view to its rectangle). A strip laid on with alpha 0 leaves nothing.
MeterDrawing drawingOf(const CControl& view, const CRect& rect, const CPoint& source, long stripWidth, long stripHeight,
                       const uint8_t (&alphas)[3])
{
    MeterDrawing d = {};
    d.size = view.getViewSize();
    d.origin = CPoint(rect.left - source.h, rect.top - source.v);
    for (int i = 0; i < 3; ++i)
        d.alphas[i] = alphas[i];
    if (alphas[0] == 0 && alphas[1] == 0 && alphas[2] == 0)
        return d;
    // The strips' own extent, placed at the origin, cut to rect and the view.
    d.area = CRect(d.origin.h, d.origin.v, d.origin.h + stripWidth, d.origin.v + stripHeight);
    d.area.bound(rect).bound(normalized(d.size));
    return d;
}

constexpr uint8_t kKeyedStrip[3] = {255, 0, 0};

// The rows (or columns) of a that b does not share and those of b that a does not: two bands
// where a and b share their other edges and overlap, else none.
int symmetricBands(const CRect& a, const CRect& b, CRect (&parts)[2])
{
    int count = 0;
    auto add = [&](const CRect& r) {
        if (!r.isEmpty())
            parts[count++] = r;
    };
    if (a.left == b.left && a.right == b.right && a.top < b.bottom && b.top < a.bottom) {
        add(CRect(a.left, std::min(a.top, b.top), a.right, std::max(a.top, b.top)));
        add(CRect(a.left, std::min(a.bottom, b.bottom), a.right, std::max(a.bottom, b.bottom)));
        return count;
    }
    if (a.top == b.top && a.bottom == b.bottom && a.left < b.right && b.left < a.right) {
        add(CRect(std::min(a.left, b.left), a.top, std::max(a.left, b.left), a.bottom));
        add(CRect(std::min(a.right, b.right), a.top, std::max(a.right, b.right), a.bottom));
        return count;
    }
    return -1;
}

// The parts of the view whose pixels differ between what it drew into target and the next
// drawing; the whole view when what it drew there is not known.
int changedParts(const MeterDrawing& drawn, const CDrawContext* target, const MeterDrawing& next, CRect (&parts)[2])
{
    if (target == nullptr || drawn.context != target->getSerial() || drawn.size != next.size) {
        parts[0] = normalized(next.size);
        return 1;
    }
    const bool drewNothing = drawn.area.isEmpty();
    const bool drawsNothing = next.area.isEmpty();
    if (drewNothing && drawsNothing)
        return 0;
    if (drewNothing || drawsNothing) {
        parts[0] = drewNothing ? next.area : drawn.area;
        return 1;
    }
    const bool sameLook = drawn.origin == next.origin && std::equal(drawn.alphas, drawn.alphas + 3, next.alphas);
    if (sameLook) {
        if (drawn.area == next.area)
            return 0;
        const int bands = symmetricBands(drawn.area, next.area, parts);
        if (bands >= 0)
            return bands;
    }
    parts[0] = drawn.area;
    parts[1] = next.area;
    return 2;
}

// Marks what the next drawing changes for the frame's idle pass; false when nothing.
bool invalidDrawing(CControl& view, const MeterDrawing& drawn, const CDrawContext* target, const MeterDrawing& next)
{
    CRect parts[2];
    const int count = changedParts(drawn, target, next, parts);
    if (CFrame* frame = view.getFrame()) {
        for (int i = 0; i < count; ++i)
            frame->invalidRect(parts[i]);
    }
    return count > 0;
}

bool covers(const CRect& clip, const CRect& part)
{
    return part.isEmpty() ||
           (clip.left <= part.left && clip.top <= part.top && clip.right >= part.right && clip.bottom >= part.bottom);
}

// After a straight draw into target: what target now shows is known when the clip let through
// every pixel in which the drawing differs from the one known before (all of the view when none
// was known). Otherwise what is known of target is forgotten.
void rememberDrawing(MeterDrawing& drawn, const CDrawContext& target, const MeterDrawing& now)
{
    CRect parts[2];
    const int count = changedParts(drawn, &target, now, parts);
    CRect clip;
    target.getClipRect(clip);
    bool covered = true;
    for (int i = 0; i < count; ++i)
        covered = covered && covers(clip, parts[i]);
    if (covered) {
        drawn = now;
        drawn.context = target.getSerial();
    } else if (drawn.context == target.getSerial()) {
        drawn.context = 0;
    }
}

// A draw off screen replaces the whole view in the context, from a buffer that is not followed.
void forgetDrawing(MeterDrawing& drawn, const CDrawContext* context)
{
    if (context != nullptr && drawn.context == context->getSerial())
        drawn.context = 0;
}

// The drawing target of one draw. Off screen, the context is cleared to the black it was made
// with first, so nothing of an earlier draw remains.
CDrawContext* beginTarget(const CControl& view, CDrawContext* context, bool useOffscreen,
                          std::unique_ptr<COffscreenContext>& offscreen, CRect& drawRect)
{
    if (!useOffscreen)
        return context;
    const CRect& size = view.getViewSize();
    if (!offscreen) {
        offscreen.reset(makeOffscreen(view.getFrame(), size));
        drawRect = offscreenArea(size);
    }
    offscreen->setFillColor(kBlackCColor);
    offscreen->fillRect(offscreenArea(size));
    return offscreen.get();
}

// Only a picture drawn off screen is copied; a view switched to straight drawing since its last
// attach draws straight and leaves the old buffer alone. Then the view's own setDirty (false).
void endDraw(CControl& view, CDrawContext* context, CDrawContext* target,
             const std::unique_ptr<COffscreenContext>& offscreen)
{
    if (offscreen && target == offscreen.get())
        offscreen->copyFrom(context, view.getViewSize(), CPoint(0, 0));
    view.setDirty(false);
}

bool attachMeter(CControl& view, CView* parent, bool useOffscreen, std::unique_ptr<COffscreenContext>& offscreen,
                 CRect& drawRect)
{
    view.CControl::attached(parent);
    const CRect& size = view.getViewSize();
    offscreen.reset();
    if (useOffscreen) {
        offscreen.reset(makeOffscreen(view.getFrame(), size));
        drawRect = offscreenArea(size);
    } else {
        drawRect = normalized(size);
    }
    return true;
}

bool removeMeter(CControl& view, CView* parent, std::unique_ptr<COffscreenContext>& offscreen)
{
    offscreen.reset();
    view.CControl::removed(parent);
    return true;
}

bool isMeterType(const CControl& view, const char* name, const char* className)
{
    return std::strcmp(name, className) == 0 || view.CControl::isTypeOf(name);
}

// The step and pixel arithmetic is in 32-bit floats, the range converted to float: so the row
// of every step is the step itself on a strip as long as the range. In double, seven of the 483
// steps of a 482-pixel strip (31, 62, 123, 124, 246, 247, 248) land a row short.

// Steps of the shown value counted down from the maximum (vertical views).
int32_t stepsFromTop(float max, float shown, int32_t range)
{
    return truncate((max - shown) * static_cast<float>(range) + 0.5f);
}

int32_t stepsFromLeft(float shown, int32_t range)
{
    return truncate(static_cast<float>(range) * shown + 0.5f);
}

int32_t pixelOfStep(int32_t step, int32_t range, long pixels)
{
    return truncate(static_cast<float>(step) / static_cast<float>(range) * static_cast<float>(pixels));
}

uint8_t lowByte(double product)
{
    return static_cast<uint8_t>(truncate(product) & 0xFF);
}

void rememberBitmap(CBitmap* bitmap)
{
    if (bitmap != nullptr)
        bitmap->remember();
}

void forgetBitmap(CBitmap* bitmap)
{
    if (bitmap != nullptr)
        bitmap->forget();
}

} // namespace

// CLevelMeter

CLevelMeter::CLevelMeter(const CRect& size, CBitmap* bitmap, int32_t range, int32_t style)
    : CControl(size, nullptr, 0, nullptr), bitmap(bitmap), range(range), style(style), drawRect(normalized(size))
{
    rememberBitmap(bitmap);
}

CLevelMeter::~CLevelMeter()
{
    forgetBitmap(bitmap);
}

void CLevelMeter::setDecay(float value)
{
    decay = value;
}

void CLevelMeter::setOffscreen(bool use)
{
    useOffscreen = use;
}

void CLevelMeter::setDirty(bool dirty)
{
    CView::setDirty(dirty);
}

bool CLevelMeter::attached(CView* parent)
{
    return attachMeter(*this, parent, useOffscreen, offscreen, drawRect);
}

bool CLevelMeter::removed(CView* parent)
{
    return removeMeter(*this, parent, offscreen);
}

bool CLevelMeter::isTypeOf(const char* name) const
{
    return isMeterType(*this, name, "CLevelMeter");
}

CPoint CLevelMeter::place(float shown, bool straight, CRect& rect) const
{
    CPoint source(0, 0);
    if (style & kHorizontal) {
        const int32_t x = pixelOfStep(stepsFromLeft(shown, range), range, bitmap->getWidth());
        rect.right = x + (straight ? size.left : 0);
    } else {
        const int32_t y = pixelOfStep(stepsFromTop(getMax(), shown, range), range, bitmap->getHeight());
        rect.top = y + (straight ? size.top : 0);
        source.v = y;
    }
    return source;
}

void CLevelMeter::draw(CDrawContext* context)
{
    if (bitmap == nullptr)
        return;
    stepShownValue(*this, decay);
    CDrawContext* target = beginTarget(*this, context, useOffscreen, offscreen, drawRect);
    const CPoint source = place(oldValue, target == context, drawRect);
    // The kit draws only the part of a source region that lies inside the bitmap.
    bitmap->drawTransparent(target, drawRect, source);
    if (target == context && context != nullptr)
        rememberDrawing(drawn, *context,
                        drawingOf(*this, drawRect, source, bitmap->getWidth(), bitmap->getHeight(), kKeyedStrip));
    else
        forgetDrawing(drawn, context);
    endDraw(*this, context, target, offscreen);
}

bool CLevelMeter::invalidChanges(const CDrawContext* target)
{
    // Without a bitmap a draw changes nothing.
    if (bitmap == nullptr)
        return false;
    if (useOffscreen)
        return CControl::invalidChanges(target);
    CRect rect = drawRect;
    const CPoint source = place(nextShown(*this, decay), true, rect);
    return invalidDrawing(*this, drawn, target,
                          drawingOf(*this, rect, source, bitmap->getWidth(), bitmap->getHeight(), kKeyedStrip));
}

// CLineMeter

CLineMeter::CLineMeter(const CRect& size, CBitmap* bitmap, int32_t range, int32_t thickness, int32_t style)
    : CControl(size, nullptr, 0, nullptr),
      bitmap(bitmap),
      range(range),
      thickness(thickness),
      style(style),
      drawRect(normalized(size))
{
    rememberBitmap(bitmap);
}

CLineMeter::~CLineMeter()
{
    forgetBitmap(bitmap);
}

void CLineMeter::setDecay(float value)
{
    decay = value;
}

void CLineMeter::setOffscreen(bool use)
{
    useOffscreen = use;
}

void CLineMeter::setDirty(bool dirty)
{
    CView::setDirty(dirty);
}

bool CLineMeter::attached(CView* parent)
{
    return attachMeter(*this, parent, useOffscreen, offscreen, drawRect);
}

bool CLineMeter::removed(CView* parent)
{
    return removeMeter(*this, parent, offscreen);
}

bool CLineMeter::isTypeOf(const char* name) const
{
    return isMeterType(*this, name, "CLineMeter");
}

CPoint CLineMeter::place(float shown, bool straight, CRect& rect) const
{
    CPoint source(0, 0);
    if (style & kHorizontal) {
        // W - 1, so that the maximum puts the marker on the last column.
        const int32_t x = pixelOfStep(stepsFromLeft(shown, range), range, bitmap->getWidth() - 1);
        rect.left = x + (straight ? size.left : 0);
        rect.right = rect.left + thickness;
        source.h = x;
    } else {
        // The full height: at the lowest value the marker lies just below the view, and the kit
        // draws nothing of a source region below the bitmap.
        const int32_t y = pixelOfStep(stepsFromTop(getMax(), shown, range), range, bitmap->getHeight());
        rect.top = y + (straight ? size.top : 0);
        rect.bottom = rect.top + thickness;
        source.v = y;
    }
    return source;
}

void CLineMeter::draw(CDrawContext* context)
{
    if (bitmap == nullptr)
        return;
    stepShownValue(*this, decay);
    CDrawContext* target = beginTarget(*this, context, useOffscreen, offscreen, drawRect);
    const CPoint source = place(oldValue, target == context, drawRect);
    bitmap->drawTransparent(target, drawRect, source);
    if (target == context && context != nullptr)
        rememberDrawing(drawn, *context,
                        drawingOf(*this, drawRect, source, bitmap->getWidth(), bitmap->getHeight(), kKeyedStrip));
    else
        forgetDrawing(drawn, context);
    endDraw(*this, context, target, offscreen);
}

bool CLineMeter::invalidChanges(const CDrawContext* target)
{
    if (bitmap == nullptr)
        return false;
    if (useOffscreen)
        return CControl::invalidChanges(target);
    CRect rect = drawRect;
    const CPoint source = place(nextShown(*this, decay), true, rect);
    return invalidDrawing(*this, drawn, target,
                          drawingOf(*this, rect, source, bitmap->getWidth(), bitmap->getHeight(), kKeyedStrip));
}

// CDynamicRangeMeter

CDynamicRangeMeter::CDynamicRangeMeter(const CRect& size, CBitmap* bitmapHigh, CBitmap* bitmapMid, CBitmap* bitmapLow,
                                       int32_t range, int32_t style)
    : CControl(size, nullptr, 0, nullptr),
      bitmapHigh(bitmapHigh),
      bitmapMid(bitmapMid),
      bitmapLow(bitmapLow),
      range(range),
      style(style),
      drawRect(normalized(size))
{
    rememberBitmap(bitmapHigh);
    rememberBitmap(bitmapMid);
    rememberBitmap(bitmapLow);
}

CDynamicRangeMeter::~CDynamicRangeMeter()
{
    forgetBitmap(bitmapHigh);
    forgetBitmap(bitmapMid);
    forgetBitmap(bitmapLow);
}

void CDynamicRangeMeter::setDecay(float value)
{
    decay = value;
}

void CDynamicRangeMeter::setLowerValue(float value)
{
    lowerValue = value;
}

void CDynamicRangeMeter::setDrValue(float value)
{
    drValue = value;
}

void CDynamicRangeMeter::setOffscreen(bool use)
{
    useOffscreen = use;
}

void CDynamicRangeMeter::setDirty(bool dirty)
{
    CView::setDirty(dirty);
}

bool CDynamicRangeMeter::attached(CView* parent)
{
    return attachMeter(*this, parent, useOffscreen, offscreen, drawRect);
}

bool CDynamicRangeMeter::removed(CView* parent)
{
    return removeMeter(*this, parent, offscreen);
}

bool CDynamicRangeMeter::isTypeOf(const char* name) const
{
    return isMeterType(*this, name, "CDynamicRangeMeter");
}

namespace {

// The alphas (high, mid, low) of blend x; false, and the alphas untouched, outside 0..1.
bool alphasOfBlend(float x, uint8_t (&alphas)[3])
{
    const double v = x;
    if (v >= 0.0 && v <= 0.5) {
        alphas[0] = lowByte((1.0 - 2.0 * v) * 255.0);
        alphas[1] = lowByte(2.0 * v * 255.0);
        alphas[2] = 0;
        return true;
    }
    if (v > 0.5 && v <= 1.0) {
        alphas[0] = 0;
        alphas[1] = lowByte((2.0 - 2.0 * v) * 255.0);
        alphas[2] = lowByte((2.0 * v - 1.0) * 255.0);
        return true;
    }
    return false;
}

// The blend of a dynamic range in dB; false for one that is not a number.
bool blendOfRange(float drValue, float& x)
{
    const double d = drValue;
    double blend;
    if (d > 14.0)
        blend = 0.0;
    else if (d > 11.0)
        blend = 0.5 - (d - 11.0) / 6.0;
    else if (d > 8.0)
        blend = 1.0 - (d - 8.0) / 6.0;
    else if (d <= 8.0)
        blend = 1.0;
    else
        return false;
    x = static_cast<float>(blend);
    return true;
}

} // namespace

void CDynamicRangeMeter::setColorBlend(float x)
{
    uint8_t alphas[3] = {alphaHigh, alphaMid, alphaLow};
    if (!alphasOfBlend(x, alphas))
        return;
    alphaHigh = alphas[0];
    alphaMid = alphas[1];
    alphaLow = alphas[2];
}

void CDynamicRangeMeter::blendFromDrValue()
{
    float x = 0.0f;
    if (blendOfRange(drValue, x)) // not a number: the alphas stay
        setColorBlend(x);
}

CPoint CDynamicRangeMeter::place(float shown, bool straight, CRect& rect) const
{
    CPoint source(0, 0);
    if (style & kHorizontal) {
        // Larger values lie nearer the left edge; the bar takes the same columns of the strips.
        const long width = bitmapHigh->getWidth();
        const int32_t left = pixelOfStep(stepsFromTop(getMax(), shown, range), range, width);
        int32_t right = pixelOfStep(stepsFromTop(getMax(), lowerValue, range), range, width);
        if (right < left)
            right = left;
        rect.left = left + (straight ? size.left : 0);
        rect.right = right + (straight ? size.left : 0);
        source.h = left;
    } else {
        const long height = bitmapHigh->getHeight();
        const int32_t top = pixelOfStep(stepsFromTop(getMax(), shown, range), range, height);
        int32_t bottom = pixelOfStep(stepsFromTop(getMax(), lowerValue, range), range, height);
        if (bottom < top)
            bottom = top;
        rect.top = top + (straight ? size.top : 0);
        rect.bottom = bottom + (straight ? size.top : 0);
        source.v = top;
    }
    return source;
}

namespace {

bool sameSize(const CBitmap* a, const CBitmap* b)
{
    return a->getWidth() == b->getWidth() && a->getHeight() == b->getHeight();
}

} // namespace

void CDynamicRangeMeter::draw(CDrawContext* context)
{
    if (bitmapHigh == nullptr || bitmapMid == nullptr || bitmapLow == nullptr)
        return;
    stepShownValue(*this, decay);
    blendFromDrValue();
    CDrawContext* target = beginTarget(*this, context, useOffscreen, offscreen, drawRect);
    const CPoint source = place(oldValue, target == context, drawRect);
    // A bottom below the view (a lower value under 0) asks for rows below the strips; the kit
    // draws only rows inside them, so the bar is clipped at the view's bottom.
    bitmapHigh->drawAlphaBlend(target, drawRect, source, alphaHigh);
    bitmapMid->drawAlphaBlend(target, drawRect, source, alphaMid);
    bitmapLow->drawAlphaBlend(target, drawRect, source, alphaLow);
    const uint8_t alphas[3] = {alphaHigh, alphaMid, alphaLow};
    if (target == context && context != nullptr && sameSize(bitmapHigh, bitmapMid) && sameSize(bitmapHigh, bitmapLow))
        rememberDrawing(drawn, *context,
                        drawingOf(*this, drawRect, source, bitmapHigh->getWidth(), bitmapHigh->getHeight(), alphas));
    else
        forgetDrawing(drawn, context);
    endDraw(*this, context, target, offscreen);
}

bool CDynamicRangeMeter::invalidChanges(const CDrawContext* target)
{
    if (bitmapHigh == nullptr || bitmapMid == nullptr || bitmapLow == nullptr)
        return false;
    if (useOffscreen || !sameSize(bitmapHigh, bitmapMid) || !sameSize(bitmapHigh, bitmapLow))
        return CControl::invalidChanges(target);
    uint8_t alphas[3] = {alphaHigh, alphaMid, alphaLow};
    float x = 0.0f;
    if (blendOfRange(drValue, x))
        alphasOfBlend(x, alphas);
    CRect rect = drawRect;
    const CPoint source = place(nextShown(*this, decay), true, rect);
    return invalidDrawing(*this, drawn, target,
                          drawingOf(*this, rect, source, bitmapHigh->getWidth(), bitmapHigh->getHeight(), alphas));
}
