#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "Controls.h"

#include <cstring>

void COptionMenuScheme::getItemSize(const char* text, CDrawContext* context, CPoint& size)
{
    const long width = context ? context->getStringWidth(text) : 0;
    size = CPoint(width + 20, 18);
}

void COptionMenuScheme::drawItem(const char* text, long, long state, CDrawContext* context, const CRect& rect)
{
    if (!context)
        return;
    const bool selected = (state & ODS_SELECTED) != 0;
    context->setFillColor(selected ? CColor{0, 120, 215, 255} : kWhiteCColor);
    context->fillRect(rect);
    context->setFont(kNormalFontSmall);
    context->setFontColor(selected ? kWhiteCColor : kBlackCColor);
    CRect inner = rect;
    inner.left += 4;
    context->drawString(text, inner, 0, kLeftText);
}

COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                         CBitmap* bgWhenClick, long style)
    : CParamDisplay(size, background, style), bgWhenClick(bgWhenClick)
{
    this->listener = listener;
    this->tag = tag;
    vmax = 0.0f;
    if (bgWhenClick)
        bgWhenClick->remember();
}

COptionMenu::~COptionMenu()
{
    if (scheme)
        scheme->forget();
    if (bgWhenClick)
        bgWhenClick->forget();
}

bool COptionMenu::addEntry(const char* text, long index)
{
    if (!text)
        return false;
    if (index < 0 || index > getNbEntries())
        index = getNbEntries();
    entries.insert(entries.begin() + index, text);
    vmax = static_cast<float>(getNbEntries() - 1);
    return true;
}

bool COptionMenu::removeEntry(long index)
{
    if (index < 0 || index >= getNbEntries())
        return false;
    entries.erase(entries.begin() + index);
    vmax = static_cast<float>(getNbEntries() > 0 ? getNbEntries() - 1 : 0);
    bounceValue();
    setDirty();
    return true;
}

void COptionMenu::removeAllEntry()
{
    entries.clear();
    vmax = 0.0f;
    value = 0.0f;
    setDirty();
}

const char* COptionMenu::getEntry(long index) const
{
    return (index >= 0 && index < getNbEntries()) ? entries[static_cast<size_t>(index)].c_str() : nullptr;
}

bool COptionMenu::setCurrent(long index)
{
    if (index < 0 || index >= getNbEntries())
        return false;
    value = static_cast<float>(index);
    setDirty();
    return true;
}

long COptionMenu::getCurrent() const
{
    const long index = static_cast<long>(value + 0.5f);
    return (index >= 0 && index < getNbEntries()) ? index : -1;
}

void COptionMenu::setScheme(COptionMenuScheme* newScheme)
{
    if (newScheme)
        newScheme->remember();
    if (scheme)
        scheme->forget();
    scheme = newScheme;
}

void COptionMenu::draw(CDrawContext* context)
{
    CBitmap* face = background;
    if (menuOpen && bgWhenClick)
        background = bgWhenClick;
    const char* text = getEntry(getCurrent());
    drawText(context, text ? text : "");
    background = face;
    setDirty(false);
}

void COptionMenu::mouse(CDrawContext* context, CPoint&, long buttons)
{
    if (!mouseEnabled)
        return;
    buttons = resolveButtons(context, buttons);
    if (!(buttons & kLButton) || modifierClickHandled(context, buttons))
        return;
    HWND window = parentFrame ? parentFrame->getWindowHandle() : nullptr;
    if (!window || entries.empty())
        return;
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    const long current = getCurrent();
    for (long i = 0; i < getNbEntries(); ++i) {
        // An owner-drawn item carries its text as item data, for the scheme to measure and draw.
        UINT flags = (scheme ? MF_OWNERDRAW : MF_STRING) | (i == current ? MF_CHECKED : 0);
        AppendMenuA(menu, flags, static_cast<UINT_PTR>(i + 1), entries[static_cast<size_t>(i)].c_str());
    }
    beginEdit(); // the menu is the focus view while it is open, so the window finds its scheme
    menuOpen = true;
    if (bgWhenClick)
        parentFrame->draw(this);
    POINT corner = {size.left, size.bottom};
    ClientToScreen(window, &corner);
    const int chosen = static_cast<int>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, corner.x, corner.y, 0, window, nullptr));
    DestroyMenu(menu);
    menuOpen = false;
    if (bgWhenClick && parentFrame)
        parentFrame->draw(this);
    if (chosen > 0 && setCurrent(chosen - 1) && listener)
        listener->valueChanged(context, this);
    endEdit();
    if (parentFrame && parentFrame->getFocusView() == this)
        parentFrame->setFocusView(nullptr);
}

bool COptionMenu::isTypeOf(const char* name) const
{
    return std::strcmp(name, "COptionMenu") == 0 || CParamDisplay::isTypeOf(name);
}
