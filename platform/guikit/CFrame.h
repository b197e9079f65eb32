// The frame: the top container of an editor, with its own child window of the system window
// (or none, for drawing off screen), a back buffer, focus and modal views, and the way back to
// the editor.
//
// How the frame draws. Every pixel a pass writes is written by a GDI32, USER32 or msimg32 call
// into the back buffer or the window: nothing writes pixels by hand, and what a bitmap needs to
// be drawn is made when the bitmap is made, never in a draw. Every pass redraws whole areas from
// the views' state, the frame's background and every view that meets them; nothing it draws
// comes from the back buffer's earlier content. After every pass the window shows what the back
// buffer holds; so the idle pass, which redraws the rectangles of the dirty views, copies to the
// window only the pixels that its redraw changed in the back buffer.
#pragma once

#include "CView.h"
#include "GdiHelpers.h"

#include <windows.h>

class COffscreenContext;
class PluginGUIEditor;

class CFrame : public CViewContainer {
public:
    // With a system window the frame opens its own child window in it (initFrame).
    CFrame(const CRect& size, void* systemWindow, PluginGUIEditor* editor);
    ~CFrame() override;

    // The window layer: creates the frame window in systemWindow; false for a null one.
    bool initFrame(void* systemWindow);

    // Redraws the whole frame into context.
    void draw(CDrawContext* context) override;
    // Redraws view's rectangle, or the whole frame without a view, now, on the frame's window.
    void draw(CView* view = nullptr);
    // Redraws updateRect into context through the back buffer, and onto the frame's window.
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // While a modal view is shown only clicks inside it count; they go to it.
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    // To the modal view, else to the focus view; -1 when none handles the key.
    long onKeyDown(VstKeyCode& keyCode) override;
    long onKeyUp(VstKeyCode& keyCode) override;
    bool isTypeOf(const char* name) const override;
    void removeView(CView* view, bool withForget = true) override;
    void removeAll(bool withForget = true) override;

    // The frame's own dirty flag asks for a redraw of the whole frame at the next idle.
    void setDirty(bool dirty = true) override { CView::setDirty(dirty); }
    bool isDirty() const override { return CView::isDirty(); }

    // Redraws the rectangles made invalid and those of the dirty views, with everything beneath
    // and above them. Areas that overlap are redrawn as one, so each dirty view is drawn once per
    // idle; a view that no area meets, as one with an empty rectangle, is not drawn.
    void idle();
    // Toward the editor.
    void doIdleStuff();
    void beginEdit(long tag);
    void endEdit(long tag);
    PluginGUIEditor* getEditor() const { return editor; }

    // The knob mode set on the editor base (kCircularMode, kLinearMode).
    long getKnobMode() const;

    // The old focus view loses focus, the new one takes it.
    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }
    // Refused (false) while a modal view is shown; the accepted view is added to the frame, which
    // takes over the caller's reference. Null takes the modal view out without forgetting it.
    bool setModalView(CView* view);
    CView* getModalView() const { return modalView; }

    // rect is redrawn at the next idle. Allocates nothing, so moving a view cannot fail.
    void invalidRect(const CRect& rect);

    COffscreenContext* getBackBuffer() const { return backBuffer; }
    HWND getWindowHandle() const { return windowHandle; }
    void* getSystemWindow() const { return systemWindow; }
    void setSystemWindow(void* window) { systemWindow = window; }
    void setOpenFlag(bool open) { openFlag = open; }
    bool isOpen() const { return openFlag; }
    // Only a flag: no drop target is registered, as nothing in the editor takes drops.
    void setDropActive(bool active) { dropActive = active; }
    bool isDropActive() const { return dropActive; }

private:
    void releaseKitResources();
    void clearUncovered(CDrawContext* context, const CRect& area);
    // Draws area into the back buffer (or straight into context without one) in the current pass.
    void redrawArea(CDrawContext* context, const CRect& area);
    void copyToWindow(const CRect* areas, int count);
    // Redraws the areas and copies to the window what that changed in the back buffer.
    void redrawChanges(const CRect* areas, int count);
    // The rectangles of an idle pass that go to the window, in fixed room.
    static constexpr int kMaxChangedRuns = 128;
    struct ChangedRuns {
        CRect rects[kMaxChangedRuns];
        int count = 0;
        void add(const CRect& run);
    };
    void findChangedRuns(const CRect& area, ChangedRuns& runs) const;

    PluginGUIEditor* editor;
    void* systemWindow = nullptr;
    HWND windowHandle = nullptr;
    bool openFlag = false;
    bool dropActive = false;
    HMODULE alphaBlendLibrary = nullptr;
    bool oleInitialized = false;
    COffscreenContext* backBuffer = nullptr;
    CView* focusView = nullptr;
    CView* modalView = nullptr;
    // The areas to redraw at the next idle, none overlapping another, in fixed room.
    static constexpr int kMaxInvalidAreas = 64;
    CRect invalidAreas[kMaxInvalidAreas];
    int invalidAreaCount = 0;
    // While the frame has a window: the back buffer's pixels before an idle's redraw, then their
    // exclusive or with the pixels after it, zero where nothing changed.
    guikit::MemoryBitmap changes;
};
