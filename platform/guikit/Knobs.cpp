// Knobs and the horizontal switch.
#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "Controls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const double kPi = 3.14159265358979323846;
// Value 0 points to the lower left, 1 to the lower right, through the top: 270 degrees.
const double kStartAngle = 1.25 * kPi;
const double kRangeAngle = 1.5 * kPi;
// Pixels of drag for the whole range; Shift makes it four times finer.
const float kDragSpan = 200.0f;
const float kFineDragSpan = 800.0f;

} // namespace

CKnob::CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, CBitmap* handle,
             const CPoint& offset)
    : CControl(size, listener, tag, background), offset(offset), handleBitmap(handle)
{
    if (handleBitmap)
        handleBitmap->remember();
}

CKnob::~CKnob()
{
    if (handleBitmap)
        handleBitmap->forget();
}

void CKnob::valueToPoint(CPoint& point) const
{
    const float range = vmax - vmin;
    const double fraction = range != 0.0f ? (value - vmin) / range : 0.0;
    const double angle = kStartAngle - fraction * kRangeAngle;
    const double radius = std::min(size.width(), size.height()) / 2.0 - 2.0;
    point.h = static_cast<CCoord>(std::lround(size.width() / 2.0 + std::cos(angle) * radius));
    point.v = static_cast<CCoord>(std::lround(size.height() / 2.0 - std::sin(angle) * radius));
}

float CKnob::valueFromPoint(const CPoint& point) const
{
    const double dx = point.h - size.width() / 2.0;
    const double dy = size.height() / 2.0 - point.v;
    double turned = kStartAngle - std::atan2(dy, dx);
    while (turned < 0.0)
        turned += 2.0 * kPi;
    while (turned >= 2.0 * kPi)
        turned -= 2.0 * kPi;
    // In the gap below the knob the nearer end counts.
    if (turned > kRangeAngle)
        turned = (turned - kRangeAngle < (2.0 * kPi - kRangeAngle) / 2.0) ? kRangeAngle : 0.0;
    return vmin + static_cast<float>(turned / kRangeAngle) * (vmax - vmin);
}

bool CKnob::isDirty() const
{
    CPoint point;
    valueToPoint(point);
    return CControl::isDirty() || point != lastDrawnPoint;
}

void CKnob::draw(CDrawContext* context)
{
    guikit::drawKeyedOrPlain(context, background, transparencyEnabled, size, offset);
    drawHandle(context);
    setDirty(false);
}

void CKnob::drawHandle(CDrawContext* context)
{
    CPoint point;
    valueToPoint(point);
    lastDrawnPoint = point;
    const CPoint where(size.left + point.h, size.top + point.v);
    if (handleBitmap) {
        const CCoord w = handleBitmap->getWidth();
        const CCoord h = handleBitmap->getHeight();
        const CRect rect(where.h - w / 2, where.v - h / 2, where.h - w / 2 + w, where.v - h / 2 + h);
        handleBitmap->drawTransparent(context, rect);
    } else if (context) {
        const CColor frame = context->getFrameColor();
        context->setFrameColor(handleColor);
        context->moveTo(CPoint(size.left + size.width() / 2, size.top + size.height() / 2));
        context->lineTo(where);
        context->setFrameColor(frame);
    }
}

void CKnob::mouse(CDrawContext* context, CPoint& where, long buttons)
{
    if (!mouseEnabled)
        return;
    buttons = resolveButtons(context, buttons);
    if (!(buttons & kLButton) || modifierClickHandled(context, buttons))
        return;
    if (checkDefaultValue(context, buttons))
        return;

    const bool linear = getFrame() && getFrame()->getKnobMode() == kLinearMode;
    const float range = vmax - vmin;
    const float half = range * 0.5f;
    const CPoint first = where;
    const float entry = value;
    float old = valueFromPoint(CPoint(where.h - size.left, where.v - size.top));
    CPoint point = where;
    CPoint lastPoint(-1, -1);
    beginEdit();
    long held = buttons;
    do {
        held = context ? context->getMouseButtons() : 0;
        if (point != lastPoint) {
            lastPoint = point;
            if (linear) {
                const float span = (held & kShift) ? kFineDragSpan : kDragSpan;
                const float diff = static_cast<float>((first.v - point.v) + (point.h - first.h));
                value = entry + diff * range / span;
                bounceValue();
            } else {
                value = valueFromPoint(CPoint(point.h - size.left, point.v - size.top));
                // A drag across the gap below the knob stops at the end it left.
                if (old - value > half)
                    value = vmax;
                else if (value - old > half)
                    value = vmin;
                else
                    old = value;
            }
            if (isDirty() && listener)
                listener->valueChanged(context, this);
        }
        getMouseLocation(context, point);
        doIdleStuff();
    } while (held & kLButton);
    endEdit();
}

bool CKnob::onWheel(CDrawContext* context, const CPoint&, float distance)
{
    if (!mouseEnabled)
        return false;
    value += distance * wheelInc;
    bounceValue();
    if (isDirty() && listener) {
        beginEdit();
        listener->valueChanged(context, this);
        endEdit();
    }
    return true;
}

bool CKnob::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CKnob") == 0 || CControl::isTypeOf(name);
}

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, const CPoint& offset)
    : CKnob(size, listener, tag, background, nullptr, offset), subPixmaps(0), heightOfOneImage(size.height())
{
    if (background && heightOfOneImage > 0)
        subPixmaps = background->getHeight() / heightOfOneImage;
}

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps, CCoord heightOfOneImage,
                     CBitmap* background, const CPoint& offset)
    : CKnob(size, listener, tag, background, nullptr, offset),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage)
{
}

void CAnimKnob::draw(CDrawContext* context)
{
    const double shown = inverseBitmap ? 1.0 - value : value;
    const long image = static_cast<long>((subPixmaps - 1) * shown + 0.5);
    guikit::drawKeyedOrPlain(context, background, transparencyEnabled, size,
                             CPoint(offset.h, offset.v + image * heightOfOneImage));
    valueToPoint(lastDrawnPoint);
    setDirty(false);
}

bool CAnimKnob::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CAnimKnob") == 0 || CKnob::isTypeOf(name);
}

CHorizontalSwitch::CHorizontalSwitch(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                                     const CPoint& offset)
    : CControl(size, listener, tag, background),
      offset(offset),
      subPixmaps(0),
      heightOfOneImage(size.height()),
      iMaxPositions(0)
{
    if (background && heightOfOneImage > 0)
        subPixmaps = background->getHeight() / heightOfOneImage;
    iMaxPositions = subPixmaps;
}

CHorizontalSwitch::CHorizontalSwitch(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
                                     CCoord heightOfOneImage, long iMaxPositions, CBitmap* background,
                                     const CPoint& offset)
    : CControl(size, listener, tag, background),
      offset(offset),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage),
      iMaxPositions(iMaxPositions)
{
}

void CHorizontalSwitch::draw(CDrawContext* context)
{
    const long image = static_cast<long>((iMaxPositions - 1) * static_cast<double>(value) + 0.5);
    guikit::drawKeyedOrPlain(context, background, transparencyEnabled, size,
                             CPoint(offset.h, offset.v + image * heightOfOneImage));
    setDirty(false);
}

void CHorizontalSwitch::mouse(CDrawContext* context, CPoint& where, long buttons)
{
    if (!mouseEnabled)
        return;
    buttons = resolveButtons(context, buttons);
    if (!(buttons & kLButton) || modifierClickHandled(context, buttons))
        return;
    if (checkDefaultValue(context, buttons))
        return;
    if (iMaxPositions < 1 || size.width() <= 0)
        return;
    CPoint point = where;
    float told = value;
    bool first = true;
    beginEdit();
    long held = buttons;
    do {
        held = context ? context->getMouseButtons() : 0;
        long position = (point.h - size.left) * iMaxPositions / size.width();
        if (position < 0)
            position = 0;
        if (position > iMaxPositions - 1)
            position = iMaxPositions - 1;
        value = iMaxPositions > 1 ? static_cast<float>(position) / static_cast<float>(iMaxPositions - 1) : 0.0f;
        if ((first || value != told) && listener)
            listener->valueChanged(context, this);
        first = false;
        told = value;
        getMouseLocation(context, point);
        doIdleStuff();
    } while (held & kLButton);
    endEdit();
}

bool CHorizontalSwitch::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CHorizontalSwitch") == 0 || CControl::isTypeOf(name);
}
