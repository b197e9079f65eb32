#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "Controls.h"

#include <cstring>

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                             const CRect& toDisplay, const CPoint& offset)
    : CControl(size, listener, tag, background), toDisplay(toDisplay), offset(offset)
{
}

// The clickable area shows nothing of its own: the picture belongs to the modal view.
void CSplashScreen::draw(CDrawContext*)
{
    setDirty(false);
}

void CSplashScreen::mouse(CDrawContext* context, CPoint&, long buttons)
{
    if (!mouseEnabled)
        return;
    buttons = resolveButtons(context, buttons);
    if (modifierClickHandled(context, buttons) || !(buttons & kLButton))
        return;
    value = (value == 0.0f) ? 1.0f : 0.0f;
    if (value == 0.0f)
        return;
    auto* view = new CSplashScreenView(toDisplay, this);
    if (parentFrame && parentFrame->setModalView(view)) {
        if (listener)
            listener->valueChanged(context, this);
    } else {
        view->forget(); // refused: no one else would release it
    }
    setDirty();
}

void CSplashScreen::unSplash(CDrawContext* context)
{
    if (value == 0.0f)
        return;
    value = 0.0f;
    if (listener)
        listener->valueChanged(context, this);
}

bool CSplashScreen::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CSplashScreen") == 0 || CControl::isTypeOf(name);
}

CSplashScreenView::CSplashScreenView(const CRect& size, CSplashScreen* owner) : CView(size), owner(owner)
{
    setTransparency(owner->getTransparency());
    setBackground(owner->getBackground());
}

void CSplashScreenView::draw(CDrawContext* context)
{
    if (background) {
        const unsigned char alpha = owner->getBitmapAlpha();
        if (alpha != 255)
            background->drawAlphaBlend(context, size, owner->getOffset(), alpha);
        else if (transparencyEnabled)
            background->drawTransparent(context, size, owner->getOffset());
        else
            background->draw(context, size, owner->getOffset());
    }
    setDirty(false);
}

void CSplashScreenView::mouse(CDrawContext* context, CPoint&, long buttons)
{
    buttons = buttons == -1 ? (context ? context->getMouseButtons() : 0) : buttons;
    if (!(buttons & kLButton))
        return;
    CFrame* frame = parentFrame;
    owner->unSplash(context);
    if (frame) {
        frame->setDirty(true);
        frame->setModalView(nullptr);
    }
    forget();
}

bool CSplashScreenView::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CSplashScreenView") == 0 || CView::isTypeOf(name);
}
