/*
 * Shows a splash picture with a line of text over it when the control is clicked, and takes it
 * down at the next left click on the picture. The control holds the text and its style, and its
 * mouse method creates the view and hands it to the frame as the modal view. The view reads the
 * text settings back from its owner at each draw, so the control must outlive it. Closing runs
 * through the view's mouse method, which resets the owner, clears the modal view and drops the
 * view's own reference.
 */
#include "KSVersionSplashScreen.h"

#include "FittingText.h"

#include <cstring>

namespace {

constexpr long kModifierButtons = kShift | kControl | kAlt | kApple;
constexpr CCoord kTextWidth = 200;
constexpr CCoord kTextHeight = 16;

} // namespace

CKSVersionSplashScreen::CKSVersionSplashScreen(const CRect& size, CControlListener* listener, long tag,
                                               CBitmap* background, const CRect& toDisplay, const CPoint& offset)
    : CSplashScreen(size, listener, tag, background, toDisplay, offset)
{
}

void CKSVersionSplashScreen::mouse(CDrawContext* context, CPoint&, long buttons)
{
    if (!getMouseEnabled())
        return;
    // Without a context there is nothing to read, so buttons becomes 0 and the call ends at the
    // left-button test.
    if (buttons == -1)
        buttons = context != nullptr ? context->getMouseButtons() : 0;
    // Asked before the left-button test, so the listener is also offered modified clicks of other
    // buttons.
    if (listener != nullptr && (buttons & kModifierButtons) &&
        listener->controlModifierClicked(context, this, buttons) != 0)
        return;
    if (!(buttons & kLButton))
        return;
    // Works as a toggle: from 0 the click goes on to open the view, from any other value it only
    // returns to 0 and opens nothing.
    value = value == 0.0f ? 1.0f : 0.0f;
    if (value == 0.0f)
        return;
    // Placed at toDisplay, the picture's rectangle, and not at the clickable area in size.
    auto* view = new CKSVersionSplashScreenView(toDisplay, this);
    if (getFrame() != nullptr && getFrame()->setModalView(view)) {
        if (listener != nullptr)
            listener->valueChanged(context, this);
    } else {
        // Nobody holds a refused view: release it now. The value stays 1 all the same.
        view->forget();
    }
    setDirty(true);
}

bool CKSVersionSplashScreen::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CKSVersionSplashScreen") == 0 || CSplashScreen::isTypeOf(name);
}

void CKSVersionSplashScreen::getText(char* out, long maxLength)
{
    copyFittingText(out, text, static_cast<uint32_t>(maxLength), 0);
}

void CKSVersionSplashScreen::setText(const char* newText)
{
    // Passes one less than the array's size, as the view does with its line buffer; callers of
    // getText should leave the same spare byte.
    copyFittingText(text, newText, sizeof text - 1, 0);
}

CPoint CKSVersionSplashScreen::getTextOffset()
{
    return textOffset;
}

// Like the other setters here, it only stores the value and marks nothing dirty, so an open view
// shows the change at its next draw.
void CKSVersionSplashScreen::setTextOffset(CPoint offset)
{
    textOffset = offset;
}

CColor CKSVersionSplashScreen::getTextColor()
{
    return textColor;
}

void CKSVersionSplashScreen::setTextColor(CColor color)
{
    textColor = color;
}

long CKSVersionSplashScreen::getFont()
{
    return font;
}

void CKSVersionSplashScreen::setFont(long newFont)
{
    font = newFont;
}

long CKSVersionSplashScreen::getTextStyle()
{
    return textStyle;
}

void CKSVersionSplashScreen::setTextStyle(long style)
{
    textStyle = style;
}

CKSVersionSplashScreenView::CKSVersionSplashScreenView(const CRect& size, CKSVersionSplashScreen* owner)
    : CView(size), owner(owner)
{
    // Transparency and picture are taken once, at creation; later changes to them on the owner do
    // not reach this view.
    setTransparency(owner->getTransparency());
    setBackground(owner->getBackground());
}

void CKSVersionSplashScreenView::draw(CDrawContext* context)
{
    if (CBitmap* picture = getBackground()) {
        const CPoint& source = owner->getOffset();
        // An opaque picture ignores the alpha. For a transparent one, an alpha of 0 does not mean
        // invisible: it selects drawTransparent in place of blending.
        if (!getTransparency())
            picture->draw(context, size, source);
        else if (owner->getBitmapAlpha() != 0)
            picture->drawAlphaBlend(context, size, source, owner->getBitmapAlpha());
        else
            picture->drawTransparent(context, size, source);
    }
    const CPoint offset = owner->getTextOffset();
    // With the view at (0, 0) and an offset of (10, 20), the text box runs from (10, 20) to (210,
    // 36). It is drawn even when there is no picture.
    const CRect textRect(size.left + offset.h, size.top + offset.v, size.left + offset.h + kTextWidth,
                         size.top + offset.v + kTextHeight);
    char line[512];
    owner->getText(line, sizeof line - 1);
    context->setFont(static_cast<CFont>(owner->getFont()), 0, owner->getTextStyle());
    context->setFontColor(owner->getTextColor());
    context->drawString(line, textRect, 0, kLeftText);
    setDirty(false);
}

void CKSVersionSplashScreenView::mouse(CDrawContext* context, CPoint&, long buttons)
{
    if (buttons == -1)
        buttons = context != nullptr ? context->getMouseButtons() : 0;
    if (!(buttons & kLButton))
        return;
    // Comes first, while the view and its owner pointer are certain to be alive.
    owner->unSplash(context);
    CFrame* frame = getFrame();
    if (frame != nullptr) {
        // The whole frame is redrawn, because the picture may have covered other controls.
        frame->setDirty(true);
        frame->setModalView(nullptr);
    }
    forget(); // the last reference: the view is gone after this
}
