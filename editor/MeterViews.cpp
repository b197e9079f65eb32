#include "MeterViews.h"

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

// The draw of a view that lays one keyed strip. place(shown, straight) writes the strip's edges
// along the axis into drawRect, relative to the view's top-left corner unless the view draws
// straight into the given context, and gives the source offset.
template <typename Place>
void drawStrip(CControl& view, CDrawContext* context, CBitmap* bitmap, float decay, bool useOffscreen,
               std::unique_ptr<COffscreenContext>& offscreen, CRect& drawRect, Place place)
{
    if (bitmap == nullptr)
        return;
    stepShownValue(view, decay);
    CDrawContext* target = beginTarget(view, context, useOffscreen, offscreen, drawRect);
    const CPoint source = place(view.getOldValue(), target == context);
    // The kit draws only the part of a source region that lies inside the bitmap.
    bitmap->drawTransparent(target, drawRect, source);
    endDraw(view, context, target, offscreen);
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

void CLevelMeter::draw(CDrawContext* context)
{
    drawStrip(*this, context, bitmap, decay, useOffscreen, offscreen, drawRect, [this](float shown, bool straight) {
        CPoint source(0, 0);
        if (style & kHorizontal) {
            const int32_t x = pixelOfStep(stepsFromLeft(shown, range), range, bitmap->getWidth());
            drawRect.right = x + (straight ? size.left : 0);
        } else {
            const int32_t y = pixelOfStep(stepsFromTop(getMax(), shown, range), range, bitmap->getHeight());
            drawRect.top = y + (straight ? size.top : 0);
            source.v = y;
        }
        return source;
    });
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

void CLineMeter::draw(CDrawContext* context)
{
    drawStrip(*this, context, bitmap, decay, useOffscreen, offscreen, drawRect, [this](float shown, bool straight) {
        CPoint source(0, 0);
        if (style & kHorizontal) {
            // W - 1, so that the maximum puts the marker on the last column.
            const int32_t x = pixelOfStep(stepsFromLeft(shown, range), range, bitmap->getWidth() - 1);
            drawRect.left = x + (straight ? size.left : 0);
            drawRect.right = drawRect.left + thickness;
            source.h = x;
        } else {
            // The full height: at the lowest value the marker lies just below the view, and the
            // kit draws nothing of a source region below the bitmap.
            const int32_t y = pixelOfStep(stepsFromTop(getMax(), shown, range), range, bitmap->getHeight());
            drawRect.top = y + (straight ? size.top : 0);
            drawRect.bottom = drawRect.top + thickness;
            source.v = y;
        }
        return source;
    });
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

// The colour blend of a dynamic range in dB; false for one that is not a number.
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
    const double v = x;
    if (v >= 0.0 && v <= 0.5) {
        alphaLow = 0;
        alphaHigh = lowByte((1.0 - 2.0 * v) * 255.0);
        alphaMid = lowByte(2.0 * v * 255.0);
    } else if (v > 0.5 && v <= 1.0) {
        alphaHigh = 0;
        alphaMid = lowByte((2.0 - 2.0 * v) * 255.0);
        alphaLow = lowByte((2.0 * v - 1.0) * 255.0);
    }
}

void CDynamicRangeMeter::draw(CDrawContext* context)
{
    if (bitmapHigh == nullptr || bitmapMid == nullptr || bitmapLow == nullptr)
        return;
    stepShownValue(*this, decay);
    float x = 0.0f;
    if (blendOfRange(drValue, x)) // not a number: the alphas stay
        setColorBlend(x);
    CDrawContext* target = beginTarget(*this, context, useOffscreen, offscreen, drawRect);
    const bool straight = target == context;
    CPoint source(0, 0);
    if (style & kHorizontal) {
        // Larger values lie nearer the left edge; the bar takes the same columns of the strips.
        const long width = bitmapHigh->getWidth();
        const int32_t left = pixelOfStep(stepsFromTop(getMax(), oldValue, range), range, width);
        int32_t right = pixelOfStep(stepsFromTop(getMax(), lowerValue, range), range, width);
        if (right < left)
            right = left;
        drawRect.left = left + (straight ? size.left : 0);
        drawRect.right = right + (straight ? size.left : 0);
        source.h = left;
    } else {
        const long height = bitmapHigh->getHeight();
        const int32_t top = pixelOfStep(stepsFromTop(getMax(), oldValue, range), range, height);
        int32_t bottom = pixelOfStep(stepsFromTop(getMax(), lowerValue, range), range, height);
        if (bottom < top)
            bottom = top;
        drawRect.top = top + (straight ? size.top : 0);
        drawRect.bottom = bottom + (straight ? size.top : 0);
        source.v = top;
    }
    // A bottom below the view (a lower value under 0) asks for rows below the strips; the kit
    // draws only rows inside them, so the bar is clipped at the view's bottom.
    bitmapHigh->drawAlphaBlend(target, drawRect, source, alphaHigh);
    bitmapMid->drawAlphaBlend(target, drawRect, source, alphaMid);
    bitmapLow->drawAlphaBlend(target, drawRect, source, alphaLow);
    endDraw(*this, context, target, offscreen);
}
