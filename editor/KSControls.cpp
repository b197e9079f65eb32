/*
 * Draws a knob, a slider and a two-state button from image strips, and turns clicks, drags and
 * wheel movements on the first two into values. A click passes clickStartsDrag, which may end it
 * early, and then runs inside trackMouse, where a small pass computes the value and
 * tellListenerIfDirty reports it. Wheel events go through wheelStep instead and form a short edit
 * of their own. Every draw picks an image from value, lays the highlight outline over it and
 * clears the dirty flag that the reporting code tests.
 */
#include "KSControls.h"

#include <cstring>

namespace {

constexpr long kModifierButtons = kShift | kControl | kAlt | kApple;
// For a range of 1 this gives 0.005 per pixel, and 0.00125 per pixel with Control.
constexpr float kKnobSpan = 200.0f;     // pixels for the whole range
constexpr float kKnobFineSpan = 800.0f; // with Control held

// The start every knob and slider click shares: true when the click goes on into a drag.
bool clickStartsDrag(CControl& control, CDrawContext* context, long& buttons)
{
    if (!control.getMouseEnabled())
        return false;
    // buttons is a reference so that the reading reaches the caller too: trackLinear needs the
    // real buttons, not -1, to choose its first step.
    if (buttons == -1)
        buttons = context->getMouseButtons();
    if (!(buttons & kLButton))
        return false;
    CControlListener* listener = control.getListener();
    // The listener is asked before the default is restored or a drag begins. Any answer other than
    // 0 means it took the click, and nothing further happens here.
    if (listener != nullptr && (buttons & kModifierButtons) &&
        listener->controlModifierClicked(context, &control, buttons) != 0)
        return false;
    // Alt and a click restores the default value.
    if ((buttons & kAlt) && control.checkDefaultValue(context, kControl | kLButton))
        return false;
    return true;
}

void tellListenerIfDirty(CControl& control, CDrawContext* context)
{
    if (control.isDirty() && control.getListener() != nullptr)
        control.getListener()->valueChanged(context, &control);
}

bool wheelStep(CControl& control, CDrawContext* context, float distance)
{
    if (!control.getMouseEnabled())
        return false;
    // The step is in units of the value and is not scaled by the range: a distance of 2 adds 0.07,
    // or 0.0175 with Control, and a negative distance lowers the value.
    const double step = (context->getMouseButtons() & kControl) ? kKnobWheelFineStep : kKnobWheelStep;
    control.setValue(static_cast<float>(control.getValue() + distance * step));
    // Limits the value before the listener can see it, since the addition above may pass either
    // end.
    control.bounceValue();
    if (control.isDirty() && control.getListener() != nullptr) {
        // One wheel movement is one complete edit. It is opened only when there is something to
        // report, so turning the wheel at an end stop need not produce an empty edit.
        control.beginEdit();
        control.getListener()->valueChanged(context, &control);
        control.endEdit();
    }
    return true;
}

void drawImage(CBitmap* bitmap, CDrawContext* context, const CRect& size, const CPoint& source, bool transparent)
{
    if (transparent)
        bitmap->drawTransparent(context, size, source);
    else
        bitmap->draw(context, size, source);
}

long nearestImage(long count, double value)
{
    // Adding 0.5 before the cast rounds to the nearest image for values from 0 to 1. With 64
    // images, 0.5 gives 31.5 + 0.5 = 32, and 1 gives 63.5, cut to 63, the last image.
    return static_cast<long>((count - 1) * value + 0.5);
}

// Mouse points share the coordinates of size, while the knob's valueFromPoint is given points
// measured from the control's own corner.
CPoint relativeTo(const CPoint& point, const CRect& size)
{
    return CPoint(point.h - size.left, point.v - size.top);
}

// The tracking loop every drag shares, between beginEdit and endEdit: one pass for each reading
// of the buttons, then the mouse's point read again and the editor idled, until the left button
// is up.
template <typename Pass>
void trackMouse(CControl& control, CDrawContext* context, CPoint& point, Pass pass)
{
    // Declared outside the loop because the while condition cannot see names from inside the body.
    long buttons;
    control.beginEdit();
    // The pass runs before the test, so even the shortest click gets one pass with its own point.
    // The reading that finds the button up still gets a pass, using the last point read.
    do {
        buttons = context->getMouseButtons();
        pass(buttons);
        control.getMouseLocation(context, point);
        control.doIdleStuff();
    } while (buttons & kLButton);
    control.endEdit();
}

} // namespace

// The mix-in

void CKSHighlightableControl::setHighlightArea(bool enable, const CRect& rect, int form)
{
    enabled = enable;
    area = rect;
    shape = form;
}

void CKSHighlightableControl::setHighlight(bool on, CColor colour)
{
    highlighted = on;
    color = colour;
}

void CKSHighlightableControl::drawHighlight(CDrawContext* context, const CPoint& origin)
{
    // Works on a copy: area has to stay relative to the control, or the outline would wander
    // further with each draw.
    CRect outline = area;
    outline.offset(origin.h, origin.v);
    if (!highlighted || !enabled)
        return;
    // The frame colour belongs to the context and outlives this call, so it is put back for
    // whatever is drawn next.
    const CColor previous = context->getFrameColor();
    context->setFrameColor(color);
    // A shape that is neither of the two known values draws nothing.
    if (shape == kHighlightShapeRect)
        context->drawRect(outline, kDrawStroked);
    else if (shape == kHighlightShapeEllipse)
        context->drawEllipse(outline, kDrawStroked);
    context->setFrameColor(previous);
}

// The knob

CKSAnimKnob::CKSAnimKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                         const CPoint& offset)
    : CAnimKnob(size, listener, tag, background, offset)
{
}

CKSAnimKnob::CKSAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
                         long heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CAnimKnob(size, listener, tag, subPixmaps, heightOfOneImage, background, offset)
{
}

void CKSAnimKnob::draw(CDrawContext* context)
{
    // Only the picture is reversed: a value of 0.25 shows the image for 0.75, while value itself
    // stays as it is.
    const double shown = inverseBitmap ? 1.0 - value : value;
    if (background != nullptr) {
        // The images are stacked vertically, so the index becomes a row: with 64 images of 40
        // pixels, a value of 0.5 picks image 32 and starts at row 1280.
        const CPoint source(0, nearestImage(subPixmaps, shown) * heightOfOneImage);
        drawImage(background, context, size, source, transparencyEnabled);
    }
    valueToPoint(lastDrawnPoint);
    // Comes after the image, which would otherwise paint over the outline.
    drawHighlight(context, CPoint(size.left, size.top));
    setDirty(false);
}

void CKSAnimKnob::mouse(CDrawContext* context, CPoint& where, long buttons)
{
    if (!clickStartsDrag(*this, context, buttons))
        return;
    // Every frame reports the knob mode set on the editor base.
    const long mode = getFrame() != nullptr ? getFrame()->getKnobMode() : PluginGUIEditor::getKnobMode();
    // Any mode other than linear is tracked as circular.
    if (mode == kLinearMode)
        trackLinear(context, where, buttons);
    else
        trackCircular(context, where);
}

void CKSAnimKnob::trackLinear(CDrawContext* context, const CPoint& where, long buttons)
{
    // In double, rounded once where the value is stored.
    const double range = static_cast<double>(vmax) - vmin;
    // Each pass works from this entry value and the whole distance since the click, not from the
    // previous value, so rounding errors do not add up over a long drag.
    double entry = value;
    double step = range / ((buttons & kControl) ? kKnobFineSpan : kKnobSpan);
    long oldButtons = buttons;
    const CPoint first = where;
    CPoint point = where;
    // Stands for "no point yet", so that the first pass is not taken for a mouse that has not
    // moved.
    CPoint lastPoint(-1, -1);
    trackMouse(*this, context, point, [&](long now) {
        if (point != lastPoint) {
            lastPoint = point;
            // Up and right both raise the value: 30 pixels up and 10 right make 40, a fifth of the
            // range at the normal step.
            const double diff = static_cast<double>((first.v - point.v) + (point.h - first.h));
            // A change of Control mid-drag moves the entry point, so the value does not jump.
            if (now != oldButtons) {
                const double newStep = range / ((now & kControl) ? kKnobFineSpan : kKnobSpan);
                // Keeps entry + diff * step the same across the switch. With a range of 1, entry 0
                // and diff 100, the value is 0.5; pressing Control makes entry 0.375, and 0.375 +
                // 100 * 0.00125 is 0.5 again.
                entry = entry + diff * (step - newStep);
                step = newStep;
                oldButtons = now;
            }
            value = static_cast<float>(entry + diff * step);
            // Limits value only. entry and the distance run on, so a mouse that overshot an end
            // has to travel back the same way before the value moves again.
            bounceValue();
            tellListenerIfDirty(*this, context);
        }
    });
}

void CKSAnimKnob::trackCircular(CDrawContext* context, const CPoint& where)
{
    const float half = (vmax - vmin) * 0.5f;
    float old = valueFromPoint(relativeTo(where, size));
    CPoint point = where;
    CPoint lastPoint(-1, -1);
    trackMouse(*this, context, point, [&](long) {
        if (point != lastPoint) {
            lastPoint = point;
            // With a range of 0 to 1, a move from 0.95 to 0.05 drops by 0.9, so the value is held
            // at 1 and old stays 0.95. The knob follows again once the mouse points within half a
            // range of old, say at 0.6.
            value = valueFromPoint(relativeTo(point, size));
            // A jump of more than half the range means the drag went past an end: stay there.
            if (old - value > half)
                value = vmax;
            else if (value - old > half)
                value = vmin;
            else
                old = value;
            tellListenerIfDirty(*this, context);
        }
    });
}

bool CKSAnimKnob::onWheel(CDrawContext* context, const CPoint&, float distance)
{
    return wheelStep(*this, context, distance);
}

bool CKSAnimKnob::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CKSAnimKnob") == 0 || CAnimKnob::isTypeOf(name);
}

// The slider

CKSHorizontalAnimSlider::CKSHorizontalAnimSlider(const CRect& size, CControlListener* listener, long tag,
                                                 CBitmap* background, const CPoint& offset, float travelFraction)
    : CHorizontalSwitch(size, listener, tag, background, offset), travelFraction(travelFraction)
{
}

CKSHorizontalAnimSlider::CKSHorizontalAnimSlider(const CRect& size, CControlListener* listener, long tag,
                                                 long subPixmaps, long heightOfOneImage, long iMaxPositions,
                                                 CBitmap* background, const CPoint& offset, float travelFraction)
    : CHorizontalSwitch(size, listener, tag, subPixmaps, heightOfOneImage, iMaxPositions, background, offset),
      travelFraction(travelFraction)
{
}

void CKSHorizontalAnimSlider::draw(CDrawContext* context)
{
    if (background != nullptr) {
        // Here iMaxPositions gives the number of images in the strip, where the knob uses
        // subPixmaps.
        const CPoint source(0, nearestImage(iMaxPositions, value) * heightOfOneImage);
        drawImage(background, context, size, source, transparencyEnabled);
    }
    drawHighlight(context, CPoint(size.left, size.top));
    setDirty(false);
}

void CKSHorizontalAnimSlider::mouse(CDrawContext* context, CPoint& where, long buttons)
{
    // The travel is measured from the background's width, so without a bitmap there is nothing to
    // track. The shared click handling comes first and still runs in that case.
    if (!clickStartsDrag(*this, context, buttons) || background == nullptr)
        return;
    // In double, rounded once where the value is stored.
    const double width = static_cast<double>(background->getWidth());
    const double travel = travelFraction * width;
    // A background 100 pixels wide with a travelFraction of 0.8 gives a travel of 80 and a margin
    // of 10 at each side.
    const double margin = (width - travel) * 0.5;
    // Starts at the thumb's present place, so a drag begun with Control held moves away from there
    // instead of jumping to the mouse.
    long lastX = static_cast<long>(size.left + margin + travel * value);
    CPoint point = where;
    trackMouse(*this, context, point, [&](long now) {
        // With Control the thumb follows a quarter of the mouse's way from where Control took over.
        if (now & kControl) {
            // With travel 80, margin 10 and lastX 50 pixels from the left edge, a mouse at 70
            // gives (20 * 0.25 + 50 - 10) / 80 = 0.5625; without Control it would be 0.75.
            value = static_cast<float>(((point.h - lastX) * 0.25 + lastX - size.left - margin) / travel);
        } else {
            value = static_cast<float>((point.h - size.left - margin) / travel);
            // Moves only while Control is up, which fixes the anchor for the fine drag. Letting go
            // of Control takes the thumb straight to the mouse.
            lastX = point.h;
        }
        bounceValue();
        tellListenerIfDirty(*this, context);
    });
}

bool CKSHorizontalAnimSlider::onWheel(CDrawContext* context, const CPoint&, float distance)
{
    return wheelStep(*this, context, distance);
}

bool CKSHorizontalAnimSlider::isTypeOf(const char* name) const
{
    // The name the framework's editors test for, not the class name.
    return std::strcmp(name, "CKSHorizontalSlider") == 0 || CHorizontalSwitch::isTypeOf(name);
}

// The button

CKSOnOffButton::CKSOnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style)
    : COnOffButton(size, listener, tag, background, style)
{
}

void CKSOnOffButton::draw(CDrawContext* context)
{
    if (background != nullptr) {
        // Any value other than 0 counts as on: a bitmap 60 pixels high is then drawn from row 30.
        const long offset = value != 0.0f ? background->getHeight() / 2 : 0;
        drawImage(background, context, size, CPoint(0, offset), transparencyEnabled);
    }
    drawHighlight(context, CPoint(size.left, size.top));
    setDirty(false);
}

bool CKSOnOffButton::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CKSOnOffButton") == 0 || COnOffButton::isTypeOf(name);
}
