#include "CView.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"

#include <algorithm>
#include <cstring>

CView::CView(const CRect& size) : size(size) {}

CView::~CView()
{
    if (background)
        background->forget();
}

void CView::draw(CDrawContext* context)
{
    guikit::drawKeyedOrPlain(context, background, transparencyEnabled, size);
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect&)
{
    draw(context);
}

void CView::mouse(CDrawContext*, CPoint&, long) {}

bool CView::onWheel(CDrawContext*, const CPoint&, float)
{
    return false;
}

long CView::onKeyDown(VstKeyCode&)
{
    return -1;
}

long CView::onKeyUp(VstKeyCode&)
{
    return -1;
}

bool CView::attached(CView*)
{
    return true;
}

bool CView::removed(CView*)
{
    return true;
}

bool CView::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CView") == 0;
}

void CView::setViewSize(const CRect& rect, bool invalidate)
{
    if (invalidate && parentFrame) {
        parentFrame->invalidRect(size);
        parentFrame->invalidRect(rect);
    }
    size = rect;
    if (invalidate)
        setDirty();
}

void CView::getMouseLocation(CDrawContext* context, CPoint& point)
{
    if (context)
        context->getMouseLocation(point);
}

void CView::setBackground(CBitmap* bitmap)
{
    if (bitmap)
        bitmap->remember();
    if (background)
        background->forget();
    background = bitmap;
    setDirty();
}

void CView::invalid()
{
    if (parentFrame)
        parentFrame->invalidRect(size);
}

CViewContainer::CViewContainer(const CRect& size, CFrame* frame, CBitmap* background) : CView(size)
{
    containerFlag = true;
    parentFrame = frame;
    if (background)
        setBackground(background);
}

CViewContainer::~CViewContainer()
{
    CViewContainer::removeAll(true);
}

void CViewContainer::addView(CView* view)
{
    if (!view)
        return;
    views.push_back(view);
    view->setParentFrame(parentFrame);
    view->setParentView(this);
    view->attached(this);
    if (parentFrame)
        parentFrame->invalidRect(view->getViewSize());
}

void CViewContainer::removeView(CView* view, bool withForget)
{
    auto found = std::find(views.begin(), views.end(), view);
    if (found == views.end())
        return;
    if (parentFrame)
        parentFrame->invalidRect(view->getViewSize());
    views.erase(found);
    view->removed(this);
    view->setParentView(nullptr);
    view->setParentFrame(nullptr);
    if (withForget)
        view->forget();
}

void CViewContainer::removeAll(bool withForget)
{
    // Last first, so that each view still sees the ones beneath it while it goes.
    while (!views.empty())
        CViewContainer::removeView(views.back(), withForget);
}

void CViewContainer::setParentFrame(CFrame* frame)
{
    CView::setParentFrame(frame);
    for (CView* view : views)
        view->setParentFrame(frame);
}

bool CViewContainer::isChild(const CView* view) const
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

CView* CViewContainer::getView(long index) const
{
    return (index >= 0 && index < getNbViews()) ? views[static_cast<size_t>(index)] : nullptr;
}

// The part of a view that it and its containers let be drawn.
CRect CViewContainer::visiblePart(const CView& view) const
{
    CRect visible = view.getViewSize();
    visible.normalize();
    for (const CView* container = this; container; container = container->getParentView())
        visible.bound(container->getViewSize());
    return visible;
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect)
{
    if (background) {
        guikit::drawKeyedOrPlain(context, background, transparencyEnabled, rect,
                                 CPoint(rect.left - size.left, rect.top - size.top));
    } else if (backgroundColor.alpha != 0) {
        const CColor fill = context->getFillColor();
        context->setFillColor(backgroundColor);
        context->fillRect(rect);
        context->setFillColor(fill);
    }
}

void CViewContainer::draw(CDrawContext* context)
{
    drawRect(context, size);
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect)
{
    CRect outer;
    context->getClipRect(outer);
    CRect area = updateRect;
    area.bound(size).bound(outer);
    if (area.isEmpty())
        return;
    context->setClipRect(area);
    drawBackgroundRect(context, area);
    for (CView* view : views) {
        CRect clip = view->getViewSize();
        clip.normalize().bound(area);
        if (clip.isEmpty())
            continue;
        const bool cut = view->isDirty() && clip != visiblePart(*view);
        context->setClipRect(clip);
        view->drawRect(context, clip);
        if (cut && parentFrame)
            parentFrame->invalidRect(visiblePart(*view));
    }
    // Only a redraw of the whole container answers its own dirty flag.
    if (area == size)
        CView::setDirty(false);
    context->setClipRect(outer);
}

CView* CViewContainer::getViewAt(const CPoint& where) const
{
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        CView* view = *it;
        if (!view->getMouseEnabled() || !view->hitTest(where))
            continue;
        if (auto* container = view->asContainer()) {
            if (CView* inner = container->getViewAt(where))
                return inner;
        }
        return view;
    }
    return nullptr;
}

void CViewContainer::mouse(CDrawContext* context, CPoint& where, long buttons)
{
    if (CView* view = getViewAt(where))
        view->mouse(context, where, buttons);
}

bool CViewContainer::onWheel(CDrawContext* context, const CPoint& where, float distance)
{
    CView* view = getViewAt(where);
    return view && view->onWheel(context, where, distance);
}

bool CViewContainer::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CViewContainer") == 0 || CView::isTypeOf(name);
}

void CViewContainer::invalidDirtyViews() const
{
    if (!parentFrame)
        return;
    for (CView* view : views) {
        if (view->isDirty())
            parentFrame->invalidRect(view->getViewSize());
        else if (auto* container = view->asContainer())
            container->invalidDirtyViews();
    }
}
