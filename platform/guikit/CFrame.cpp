#include "CFrame.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "GdiHelpers.h"
#include "PluginGUIEditor.h"

#include <algorithm>
#include <cstring>
#include <ole2.h>

CFrame::CFrame(const CRect& size, void* systemWindow, PluginGUIEditor* editor)
    : CViewContainer(size, this, nullptr), editor(editor)
{
    // Views, the back buffer and the window share one coordinate system, that of the window.
    this->size.moveTo(0, 0);
    oleInitialized = SUCCEEDED(OleInitialize(nullptr));
    alphaBlendLibrary = LoadLibraryA("msimg32.dll");
    guikit::loadBlendFunction();
    backBuffer = new COffscreenContext(this, this->size.width(), this->size.height(), kBlackCColor);
    this->systemWindow = systemWindow;
    initFrame(systemWindow);
}

void CFrame::releaseKitResources()
{
    // No one else holds a modal view still shown: the frame releases it.
    if (CView* modal = modalView) {
        setModalView(nullptr);
        modal->forget();
    }
    focusView = nullptr;
    // The kit never changes the cursor, so there is none to restore.
    setDropActive(false);
    if (oleInitialized)
        OleUninitialize();
    oleInitialized = false;
    delete backBuffer;
    backBuffer = nullptr;
    if (alphaBlendLibrary)
        FreeLibrary(alphaBlendLibrary);
    alphaBlendLibrary = nullptr;
}

bool CFrame::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CFrame") == 0 || CViewContainer::isTypeOf(name);
}

// Where the frame's background leaves an area's pixels as they were, they are first made the
// black the back buffer starts with: a redraw never shows what the buffer held before it.
void CFrame::clearUncovered(CDrawContext* context, const CRect& area)
{
    const bool covered = background ? background->isLoaded() && !transparencyEnabled &&
                                          background->getWidth() >= area.right && background->getHeight() >= area.bottom
                                    : backgroundColor.alpha != 0;
    if (covered)
        return;
    const CColor fill = context->getFillColor();
    context->setFillColor(kBlackCColor);
    context->fillRect(area);
    context->setFillColor(fill);
}

void CFrame::redrawArea(CDrawContext* context, const CRect& area)
{
    CRect clipped = area;
    clipped.normalize().bound(size);
    if (clipped.isEmpty())
        return;
    if (backBuffer && backBuffer->getSystemContext()) {
        clearUncovered(backBuffer, clipped);
        CViewContainer::drawRect(backBuffer, clipped);
        if (context && context != backBuffer)
            backBuffer->copyFrom(context, clipped, CPoint(clipped.left, clipped.top));
    } else if (context) {
        clearUncovered(context, clipped);
        CViewContainer::drawRect(context, clipped);
    }
}

void CFrame::copyToWindow(const CRect* areas, int count)
{
    if (!windowHandle || !backBuffer || count <= 0)
        return;
    // One device context of the window for every area of the pass.
    CDrawContext window(this, nullptr, windowHandle);
    for (int i = 0; i < count; ++i) {
        CRect clipped = areas[i];
        clipped.normalize().bound(size);
        if (!clipped.isEmpty())
            backBuffer->copyFrom(&window, clipped, CPoint(clipped.left, clipped.top));
    }
}

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect)
{
    redrawArea(context, updateRect);
    // A context on another window (the system window) does not reach the frame's own window,
    // which lies over it: that one is brought up to date too.
    if (!context || context->getWindow() != windowHandle)
        copyToWindow(&updateRect, 1);
}

void CFrame::draw(CDrawContext* context)
{
    invalidAreaCount = 0;
    redrawArea(context, size);
    if (!context || context->getWindow() != windowHandle)
        copyToWindow(&size, 1);
    CView::setDirty(false);
}

void CFrame::draw(CView* view)
{
    if (view && view->getFrame() != this)
        return;
    const CRect area = view ? view->getViewSize() : size;
    if (!view)
        invalidAreaCount = 0;
    redrawArea(nullptr, area);
    copyToWindow(&area, 1);
    if (!view)
        CView::setDirty(false);
}

void CFrame::idle()
{
    if (CView::isDirty()) {
        invalidAreaCount = 0;
        redrawArea(nullptr, size);
        copyToWindow(&size, 1);
        CView::setDirty(false);
        return;
    }
    invalidDirtyViews();
    // Taken out first: what is drawn now may mark areas for the next idle.
    CRect areas[kMaxInvalidAreas];
    const int count = invalidAreaCount;
    std::copy(invalidAreas, invalidAreas + count, areas);
    invalidAreaCount = 0;
    redrawChanges(areas, count);
}

void CFrame::redrawChanges(const CRect* areas, int count)
{
    HDC buffer = backBuffer ? backBuffer->getSystemContext() : nullptr;
    if (!windowHandle || !buffer || !changes.isValid()) {
        for (int i = 0; i < count; ++i)
            redrawArea(nullptr, areas[i]);
        copyToWindow(areas, count);
        return;
    }
    // The areas (as invalidRect keeps them: inside the frame, none empty) do not overlap, so each
    // one's redraw leaves the others' pixels alone.
    for (int i = 0; i < count; ++i) {
        const CRect& a = areas[i];
        BitBlt(changes.dc(), a.left, a.top, a.width(), a.height(), buffer, a.left, a.top, SRCCOPY);
        redrawArea(nullptr, a);
        BitBlt(changes.dc(), a.left, a.top, a.width(), a.height(), buffer, a.left, a.top, SRCINVERT);
    }
    GdiFlush();
    ChangedRuns runs;
    for (int i = 0; i < count; ++i)
        findChangedRuns(areas[i], runs);
    copyToWindow(runs.rects, runs.count);
}

void CFrame::ChangedRuns::add(const CRect& run)
{
    // Without room the last rectangle takes the run in: more is copied, never less.
    if (count == kMaxChangedRuns)
        rects[count - 1].unite(run);
    else
        rects[count++] = run;
}

// Each run of rows with a changed pixel is one rectangle, as wide as the changes in those rows
// reach.
void CFrame::findChangedRuns(const CRect& area, ChangedRuns& runs) const
{
    const long stride = size.width();
    CRect run;
    bool inRun = false;
    for (long y = area.top; y < area.bottom; ++y) {
        const uint32_t* row = changes.pixels() + y * stride;
        long first = area.left;
        while (first < area.right && (row[first] & 0xFFFFFF) == 0)
            ++first;
        if (first == area.right) {
            if (inRun)
                runs.add(run);
            inRun = false;
            continue;
        }
        long last = area.right - 1;
        while ((row[last] & 0xFFFFFF) == 0)
            --last;
        if (!inRun) {
            run = CRect(first, y, last + 1, y + 1);
            inRun = true;
        } else {
            run.left = std::min(run.left, first);
            run.right = std::max(run.right, last + 1);
            run.bottom = y + 1;
        }
    }
    if (inRun)
        runs.add(run);
}

void CFrame::invalidRect(const CRect& rect)
{
    CRect area = rect;
    area.normalize().bound(size);
    if (area.isEmpty())
        return;
    // Every area it meets is merged in, until it meets none; without room the last one is merged
    // in too, which redraws more but never less.
    for (;;) {
        int i = 0;
        while (i < invalidAreaCount && !area.rectOverlap(invalidAreas[i]))
            ++i;
        if (i == invalidAreaCount) {
            if (invalidAreaCount < kMaxInvalidAreas)
                break;
            i = invalidAreaCount - 1;
        }
        area.unite(invalidAreas[i]);
        invalidAreas[i] = invalidAreas[--invalidAreaCount];
    }
    invalidAreas[invalidAreaCount++] = area;
}

void CFrame::mouse(CDrawContext* context, CPoint& where, long buttons)
{
    if (buttons == -1)
        buttons = context ? context->getMouseButtons() : 0;
    if (modalView) {
        if (modalView->hitTest(where))
            modalView->mouse(context, where, buttons);
        return;
    }
    CView* view = getViewAt(where);
    // A click elsewhere ends the focus view's focus (a text being typed is taken).
    if (focusView && view != focusView)
        setFocusView(nullptr);
    if (view)
        view->mouse(context, where, buttons);
}

bool CFrame::onWheel(CDrawContext* context, const CPoint& where, float distance)
{
    if (modalView)
        return modalView->hitTest(where) && modalView->onWheel(context, where, distance);
    CView* view = getViewAt(where);
    return view && view->onWheel(context, where, distance);
}

long CFrame::onKeyDown(VstKeyCode& keyCode)
{
    CView* target = modalView ? modalView : focusView;
    return target ? target->onKeyDown(keyCode) : -1;
}

long CFrame::onKeyUp(VstKeyCode& keyCode)
{
    CView* target = modalView ? modalView : focusView;
    return target ? target->onKeyUp(keyCode) : -1;
}

void CFrame::doIdleStuff()
{
    if (editor)
        editor->doIdleStuff();
}

void CFrame::beginEdit(long tag)
{
    if (editor)
        editor->beginEdit(tag);
}

void CFrame::endEdit(long tag)
{
    if (editor)
        editor->endEdit(tag);
}

long CFrame::getKnobMode() const
{
    return PluginGUIEditor::getKnobMode();
}

void CFrame::setFocusView(CView* view)
{
    if (view == focusView)
        return;
    CView* old = focusView;
    focusView = view;
    if (old)
        old->looseFocus();
    if (view && view == focusView)
        view->takeFocus();
}

bool CFrame::setModalView(CView* view)
{
    if (!view) {
        if (CView* old = modalView) {
            modalView = nullptr;
            CViewContainer::removeView(old, false);
        }
        return true;
    }
    if (modalView)
        return false;
    modalView = view;
    addView(view);
    return true;
}

void CFrame::removeView(CView* view, bool withForget)
{
    if (view == focusView)
        focusView = nullptr;
    if (view == modalView)
        modalView = nullptr;
    CViewContainer::removeView(view, withForget);
}

void CFrame::removeAll(bool withForget)
{
    focusView = nullptr;
    modalView = nullptr;
    CViewContainer::removeAll(withForget);
}
