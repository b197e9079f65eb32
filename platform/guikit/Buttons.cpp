// Movie bitmaps, on/off buttons and kick buttons.
#include "CBitmap.h"
#include "CDrawContext.h"
#include "Controls.h"

#include <cstring>

CMovieBitmap::CMovieBitmap(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
                           CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background),
      offset(offset),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage)
{
}

// Derives the number of images from the bitmap's height, where the other constructor takes it from
// the caller. One image is as tall as the control.
CMovieBitmap::CMovieBitmap(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                           const CPoint& offset)
    : CControl(size, listener, tag, background), offset(offset), subPixmaps(0), heightOfOneImage(size.height())
{
    // Without a bitmap or a positive height the count stays 0, which also keeps the division from
    // dividing by zero. A part image at the bottom is not counted: 130 rows at 40 per image give
    // 3.
    if (background && heightOfOneImage > 0)
        subPixmaps = background->getHeight() / heightOfOneImage;
}

void CMovieBitmap::draw(CDrawContext* context)
{
    // Computed in double and truncated once, so a value just below a half step never rounds up.
    const long image = static_cast<long>((subPixmaps - 1) * static_cast<double>(value) + 0.5);
    // With 5 images, value 0.5 gives 4 * 0.5 + 0.5 = 2.5, so image 2, and value 1 gives image 4. A
    // count of 0 still selects image 0 for values from 0 to 1.
    guikit::drawKeyedOrPlain(context, background, transparencyEnabled, size,
                             CPoint(offset.h, offset.v + image * heightOfOneImage));
    setDirty(false);
}

bool CMovieBitmap::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CMovieBitmap") == 0 || CControl::isTypeOf(name);
}

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style)
    : CControl(size, listener, tag, background), style(style)
{
}

void COnOffButton::draw(CDrawContext* context)
{
    // The bitmap holds the off image above the on image. At 60 rows, any nonzero value draws from
    // row 30.
    const CCoord source = (value != 0.0f && background) ? background->getHeight() / 2 : 0;
    guikit::drawKeyedOrPlain(context, background, transparencyEnabled, size, CPoint(0, source));
    setDirty(false);
}

void COnOffButton::mouse(CDrawContext* context, CPoint&, long buttons)
{
    if (!mouseEnabled)
        return;
    buttons = resolveButtons(context, buttons);
    // The modifier check runs only for a left click; when it handles the click, the value stays as
    // it was and no edit begins.
    if (!(buttons & kLButton) || modifierClickHandled(context, buttons))
        return;
    // The switch flips on the press; the release is not waited for.
    value = (value == 0.0f) ? 1.0f : 0.0f;
    beginEdit();
    if (listener)
        listener->valueChanged(context, this);
    endEdit();
}

bool COnOffButton::isTypeOf(const char* name) const
{
    return std::strcmp(name, "COnOffButton") == 0 || CControl::isTypeOf(name);
}

CKickButton::CKickButton(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage,
                         CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), offset(offset), heightOfOneImage(heightOfOneImage)
{
}

void CKickButton::draw(CDrawContext* context)
{
    const CCoord source = offset.v + (value != 0.0f ? heightOfOneImage : 0);
    guikit::drawKeyedOrPlain(context, background, transparencyEnabled, size, CPoint(offset.h, source));
    setDirty(false);
}

// Keeps control from press to release, and leaves the value at 0 whatever happened in between.
void CKickButton::mouse(CDrawContext* context, CPoint&, long buttons)
{
    if (!mouseEnabled)
        return;
    buttons = resolveButtons(context, buttons);
    if (!(buttons & kLButton) || modifierClickHandled(context, buttons))
        return;
    beginEdit();
    value = 1.0f;
    if (listener)
        listener->valueChanged(context, this);
    // While held, the value follows whether the pointer is over the button.
    for (;;) {
        // Without a context no button reads as held, so the loop ends at once and the listener
        // hears 1, then 0.
        const long held = context ? context->getMouseButtons() : 0;
        if (!(held & kLButton))
            break;
        CPoint point;
        getMouseLocation(context, point);
        const float now = hitTest(point) ? 1.0f : 0.0f;
        // The listener is told only when the pointer crosses the button's edge, not on each pass.
        if (now != value) {
            value = now;
            if (listener)
                listener->valueChanged(context, this);
        }
        doIdleStuff();
    }
    // Sent even if the pointer had already left the button, so a release outside it reports 0
    // twice in a row.
    value = 0.0f;
    if (listener)
        listener->valueChanged(context, this);
    endEdit();
}

bool CKickButton::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CKickButton") == 0 || CControl::isTypeOf(name);
}
