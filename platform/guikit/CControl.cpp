#include "CControl.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"

#include <cstring>

long CControlListener::controlModifierClicked(CDrawContext*, CControl*, long)
{
    return 0;
}

CControl::CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* bitmap)
    : CView(size), listener(listener), tag(tag)
{
    // Not through setBackground: a new control keeps its old value of 1.
    if (bitmap)
        bitmap->remember();
    background = bitmap;
}

CControl::~CControl() = default;

bool CControl::isDirty() const
{
    return oldValue != value || CView::isDirty();
}

void CControl::setDirty(bool dirty)
{
    CView::setDirty(dirty);
    // A dirty control's old value is moved off its value, so that the value test agrees.
    if (dirty)
        oldValue = (value == -1.0f) ? 0.0f : -1.0f;
    else
        oldValue = value;
}

bool CControl::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CControl") == 0 || CView::isTypeOf(name);
}

void CControl::bounceValue()
{
    if (value > vmax)
        value = vmax;
    else if (value < vmin)
        value = vmin;
}

bool CControl::checkDefaultValue(CDrawContext* context, long button)
{
    if (button != (kControl | kLButton))
        return false;
    beginEdit();
    const float before = value;
    value = defaultValue;
    if (value != before && listener)
        listener->valueChanged(context, this);
    endEdit();
    return true;
}

void CControl::beginEdit()
{
    if (!parentFrame)
        return;
    parentFrame->setFocusView(this);
    parentFrame->beginEdit(tag);
}

void CControl::endEdit()
{
    if (parentFrame)
        parentFrame->endEdit(tag);
}

void CControl::doIdleStuff()
{
    if (parentFrame)
        parentFrame->doIdleStuff();
}

bool CControl::modifierClickHandled(CDrawContext* context, long buttons)
{
    if (!listener || !(buttons & (kShift | kControl | kAlt | kApple)))
        return false;
    return listener->controlModifierClicked(context, this, buttons) != 0;
}

long CControl::resolveButtons(CDrawContext* context, long buttons)
{
    if (buttons != -1)
        return buttons;
    return context ? context->getMouseButtons() : 0;
}
