// Views and view containers. Every view's rectangle is in frame coordinates, also inside a
// nested container: a container groups, draws and clips its views but does not move them.
#pragma once

#include "CReferenceCounter.h"
#include "KitTypes.h"

#include <vector>

class CBitmap;
class CDrawContext;
class CFrame;
class CViewContainer;

class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);
    ~CView() override;

    virtual void draw(CDrawContext* context);
    // Draws the part of the view inside updateRect; the plain view draws itself whole.
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);
    // buttons -1: read them from the context.
    virtual void mouse(CDrawContext* context, CPoint& where, long buttons = -1);
    virtual bool onWheel(CDrawContext* context, const CPoint& where, float distance);
    // 1 when handled, -1 when not.
    virtual long onKeyDown(VstKeyCode& keyCode);
    virtual long onKeyUp(VstKeyCode& keyCode);

    virtual void setDirty(bool dirty = true) { dirtyFlag = dirty; }
    virtual bool isDirty() const { return dirtyFlag; }

    // Called by the container before it drops the view.
    virtual bool removed(CView* parent);
    // Called by the container right after it has set the view's parent and frame.
    virtual bool attached(CView* parent);

    // The class names of the view's line of classes ("CView" here).
    virtual bool isTypeOf(const char* name) const;
    // The view as a container of views, or null. Asked of every view on each idle pass, where a
    // dynamic_cast would compare class names as strings.
    CViewContainer* asContainer();

    // Moves the view; with invalid, the frame redraws the old and the new rectangle.
    virtual void setViewSize(const CRect& rect, bool invalid = true);
    const CRect& getViewSize() const { return size; }
    CRect& getViewSize(CRect& rect) const
    {
        rect = size;
        return rect;
    }
    virtual bool hitTest(const CPoint& where) const { return size.pointInside(where); }

    virtual void takeFocus() {}
    virtual void looseFocus() {}

    void getMouseLocation(CDrawContext* context, CPoint& point);

    // Remembers the new background and forgets the old one.
    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }
    virtual void setTransparency(bool transparent) { transparencyEnabled = transparent; }
    bool getTransparency() const { return transparencyEnabled; }
    virtual void setMouseEnabled(bool enabled) { mouseEnabled = enabled; }
    bool getMouseEnabled() const { return mouseEnabled; }

    CFrame* getFrame() const { return parentFrame; }
    CView* getParentView() const { return parentView; }
    // Set by the container that holds the view.
    virtual void setParentFrame(CFrame* frame) { parentFrame = frame; }
    void setParentView(CView* parent) { parentView = parent; }

    // Asks the frame to redraw the view's rectangle at its next idle.
    void invalid();

protected:
    CRect size;
    CFrame* parentFrame = nullptr;
    CView* parentView = nullptr;
    CBitmap* background = nullptr;
    bool mouseEnabled = true;
    bool transparencyEnabled = false;

private:
    friend class CViewContainer;

    bool dirtyFlag = false;
    bool containerFlag = false; // set by CViewContainer
};

class CViewContainer : public CView {
public:
    CViewContainer(const CRect& size, CFrame* frame, CBitmap* background = nullptr);
    // Removes and forgets every view it still holds.
    ~CViewContainer() override;

    // Takes over the caller's reference: the container forgets the view when it drops it.
    virtual void addView(CView* view);
    // With withForget the container's reference is released; otherwise it goes back to the caller.
    virtual void removeView(CView* view, bool withForget = true);
    virtual void removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    long getNbViews() const { return static_cast<long>(views.size()); }
    CView* getView(long index) const;

    // Filled under the views when there is no background bitmap; alpha 0 fills nothing.
    void setBackgroundColor(const CColor& color) { backgroundColor = color; }
    CColor getBackgroundColor() const { return backgroundColor; }

    void draw(CDrawContext* context) override;
    // Background, then every view that meets updateRect in order, each clipped to its rectangle.
    // A dirty view that the update shows only in part is marked for the frame's next idle: its
    // draw has taken its dirty mark, and the rest of it is still to be drawn.
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // The topmost view under the point that takes the mouse gets the click.
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    bool isTypeOf(const char* name) const override;

    // The topmost view under where that takes the mouse, looking into nested containers.
    CView* getViewAt(const CPoint& where) const;
    // Marks the rectangle of each dirty view for the frame's next idle; a dirty container stands
    // for all of its views.
    void invalidDirtyViews() const;
    // The views inside take the same frame.
    void setParentFrame(CFrame* frame) override;

protected:
    void drawBackgroundRect(CDrawContext* context, const CRect& rect);
    CRect visiblePart(const CView& view) const;

    std::vector<CView*> views;
    CColor backgroundColor = kTransparentCColor;
};

inline CViewContainer* CView::asContainer()
{
    return containerFlag ? static_cast<CViewContainer*>(this) : nullptr;
}
