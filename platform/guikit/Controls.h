// The kit's controls. Each draws from its background bitmap; with transparency on, the bitmap's
// transparent colour is left out.
#pragma once

#include "CControl.h"

#include <windows.h>

#include <string>
#include <vector>

// Shows image (int)((subPixmaps - 1) * value + 0.5) of a vertical stack of images.
class CMovieBitmap : public CControl {
public:
    CMovieBitmap(const CRect& size, CControlListener* listener, long tag, long subPixmaps, CCoord heightOfOneImage,
                 CBitmap* background, const CPoint& offset);
    // The image height is the view's, the number of images the bitmap's height / that.
    CMovieBitmap(const CRect& size, CControlListener* listener, long tag, CBitmap* background, const CPoint& offset);

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;

    long getNumSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }

protected:
    CPoint offset;
    long subPixmaps;
    CCoord heightOfOneImage;
};

// Two images stacked: the upper one for value 0, the lower one for any other value. A click
// toggles the value between 0 and 1.
class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style = 0);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool isTypeOf(const char* name) const override;

    long getStyle() const { return style; }

protected:
    long style;
};

// Value 1 while pressed with the pointer over it, back to 0 on release. The listener hears the
// press, every change while held, and the release.
class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage, CBitmap* background,
                const CPoint& offset);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool isTypeOf(const char* name) const override;

protected:
    CPoint offset;
    CCoord heightOfOneImage;
};

// Shows its value as text, on its back colour (or bitmap) inside a frame line unless kNoFrame.
// A colour with alpha 0 is not painted.
class CParamDisplay : public CControl {
public:
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, long style = 0);

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;

    virtual void setFont(CFont font)
    {
        fontID = font;
        setDirty();
    }
    CFont getFont() const { return fontID; }
    virtual void setFontColor(const CColor& color)
    {
        fontColor = color;
        setDirty();
    }
    CColor getFontColor() const { return fontColor; }
    virtual void setBackColor(const CColor& color)
    {
        backColor = color;
        setDirty();
    }
    CColor getBackColor() const { return backColor; }
    virtual void setFrameColor(const CColor& color)
    {
        frameColor = color;
        setDirty();
    }
    CColor getFrameColor() const { return frameColor; }
    virtual void setHoriAlign(CHoriTxtAlign align)
    {
        horiAlign = align;
        setDirty();
    }
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    virtual void setTxtFace(long face)
    {
        txtFace = face;
        setDirty();
    }
    long getTxtFace() const { return txtFace; }
    virtual void setStyle(long style)
    {
        this->style = style;
        setDirty();
    }
    long getStyle() const { return style; }

protected:
    // Background, frame and string, as this display draws them.
    void drawText(CDrawContext* context, const char* text);

    CFont fontID = kNormalFontSmall;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    long txtFace = kNormalFace;
    long style;
};

// Texts hold at most kMaxTextLength characters; longer ones are cut.
constexpr long kMaxTextLength = 255;

class CTextLabel : public CParamDisplay {
public:
    CTextLabel(const CRect& size, const char* text = nullptr, CBitmap* background = nullptr, long style = 0);

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;
    // Marks the label dirty when the text changes.
    virtual void setText(const char* text);
    const char* getText() const { return text; }

protected:
    char text[kMaxTextLength + 1] = {};
};

// A text display that a click opens for typing (in an edit window over it, while the frame has
// a window). Return or leaving it takes the text and tells the listener; Escape keeps the old.
class CTextEdit : public CParamDisplay {
public:
    CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text = nullptr,
              CBitmap* background = nullptr, long style = 0);
    ~CTextEdit() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool isTypeOf(const char* name) const override;
    void takeFocus() override;
    void looseFocus() override;

    virtual void setText(const char* text);
    const char* getText() const { return text; }
    // Copies the text with its terminator: out holds kMaxTextLength + 1 characters.
    void getText(char* out) const;

    HWND getEditWindow() const { return editWindow; }
    // The brush that colours the edit window; the view keeps it and deletes the one it replaces.
    void replaceEditBrush(HBRUSH brush);

private:
    static LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void closeEditWindow(bool keepText);

    char text[kMaxTextLength + 1] = {};
    HWND editWindow = nullptr;
    WNDPROC originalEditProc = nullptr;
    HFONT editFont = nullptr;
    HBRUSH editBrush = nullptr;
    bool editing = false;
};

// A click shows the bitmap over the display area as the frame's modal view; a click on that
// view closes it. Value 1 while shown.
class CSplashScreen : public CControl {
public:
    CSplashScreen(const CRect& size, CControlListener* listener, long tag, CBitmap* background, const CRect& toDisplay,
                  const CPoint& offset);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool isTypeOf(const char* name) const override;

    // When the value is not 0: value 0 and the listener told.
    virtual void unSplash(CDrawContext* context = nullptr);

    const CRect& getDisplayArea() const { return toDisplay; }
    const CPoint& getOffset() const { return offset; }
    // The constant alpha of the shown picture; 255 (opaque) at construction.
    void setBitmapAlpha(unsigned char alpha) { bitmapAlpha = alpha; }
    unsigned char getBitmapAlpha() const { return bitmapAlpha; }

protected:
    CRect toDisplay;
    CPoint offset;
    unsigned char bitmapAlpha = 255;
};

// The modal view a CSplashScreen shows. It holds the only reference to itself.
class CSplashScreenView : public CView {
public:
    CSplashScreenView(const CRect& size, CSplashScreen* owner);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool isTypeOf(const char* name) const override;

private:
    CSplashScreen* owner;
};

// A round knob: value 0 at the lower left, 1 at the lower right, clockwise over the top.
class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, CBitmap* handle,
          const CPoint& offset);
    ~CKnob() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    // Also dirty while the handle's point differs from where it was drawn last.
    bool isDirty() const override;
    bool isTypeOf(const char* name) const override;

    // Points are relative to the control's top-left corner.
    virtual void valueToPoint(CPoint& point) const;
    virtual float valueFromPoint(const CPoint& point) const;

    void setWheelInc(float increment) { wheelInc = increment; }
    float getWheelInc() const { return wheelInc; }
    void setHandleColor(const CColor& color) { handleColor = color; }

protected:
    void drawHandle(CDrawContext* context);

    CPoint offset;
    CBitmap* handleBitmap;
    CPoint lastDrawnPoint{-1, -1};
    CColor handleColor = kWhiteCColor;
    float wheelInc = 0.1f;
};

// A knob drawn from a vertical stack of images, image (int)((subPixmaps - 1) * value + 0.5).
class CAnimKnob : public CKnob {
public:
    // The image height is the view's, the number of images the bitmap's height / that.
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, const CPoint& offset);
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps, CCoord heightOfOneImage,
              CBitmap* background, const CPoint& offset);

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;

    void setInverseBitmap(bool inverse) { inverseBitmap = inverse; }
    bool getInverseBitmap() const { return inverseBitmap; }
    long getNumSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }

protected:
    long subPixmaps;
    CCoord heightOfOneImage;
    bool inverseBitmap = false;
};

// A row of iMaxPositions positions; the click's column picks one, shown by image
// (int)((iMaxPositions - 1) * value + 0.5).
class CHorizontalSwitch : public CControl {
public:
    CHorizontalSwitch(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                      const CPoint& offset);
    CHorizontalSwitch(const CRect& size, CControlListener* listener, long tag, long subPixmaps, CCoord heightOfOneImage,
                      long iMaxPositions, CBitmap* background, const CPoint& offset);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool isTypeOf(const char* name) const override;

    long getNumSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    long getMaxPositions() const { return iMaxPositions; }

protected:
    CPoint offset;
    long subPixmaps;
    CCoord heightOfOneImage;
    long iMaxPositions;
};

// How an option menu with a scheme measures and draws its items (owner-drawn menu items).
class COptionMenuScheme : public CReferenceCounter {
public:
    virtual void getItemSize(const char* text, CDrawContext* context, CPoint& size);
    virtual void drawItem(const char* text, long itemId, long state, CDrawContext* context, const CRect& rect);
};

// A list of entries; the value is the current entry's index. A click pops the list up as a
// menu of the frame's window.
class COptionMenu : public CParamDisplay {
public:
    COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
                CBitmap* bgWhenClick = nullptr, long style = 0);
    ~COptionMenu() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool isTypeOf(const char* name) const override;

    // index -1 appends.
    virtual bool addEntry(const char* text, long index = -1);
    virtual bool removeEntry(long index);
    virtual void removeAllEntry();
    long getNbEntries() const { return static_cast<long>(entries.size()); }
    // Null when index is out of range.
    const char* getEntry(long index) const;
    virtual bool setCurrent(long index);
    long getCurrent() const;

    // Remembers the new scheme, forgets the old one.
    void setScheme(COptionMenuScheme* scheme);
    COptionMenuScheme* getScheme() const { return scheme; }

private:
    std::vector<std::string> entries;
    COptionMenuScheme* scheme = nullptr;
    CBitmap* bgWhenClick; // shown in place of the background while the menu is open
    bool menuOpen = false;
};
