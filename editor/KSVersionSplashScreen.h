// The about overlay: a click on the control shows its picture with one line of text over the
// display area as the frame's modal view; a click on that view closes it.
#pragma once

#include "vstgui.h"

#include <cstdint>

class CKSVersionSplashScreen : public CSplashScreen {
public:
    CKSVersionSplashScreen(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                           const CRect& toDisplay, const CPoint& offset);

    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool isTypeOf(const char* name) const override;

    // out holds maxLength + 1 characters: the text, then zeros.
    virtual void getText(char* out, long maxLength);
    // Keeps the first '\n'-separated variant that fits 255 characters, cut to 255.
    virtual void setText(const char* text);
    virtual CPoint getTextOffset();
    virtual void setTextOffset(CPoint offset);
    virtual CColor getTextColor();
    virtual void setTextColor(CColor color);
    virtual long getFont();
    virtual void setFont(long font);
    virtual long getTextStyle();
    virtual void setTextStyle(long style);

protected:
    char text[256] = {};
    CPoint textOffset;
    CColor textColor = kWhiteCColor;
    int32_t font = kNormalFont;
    int32_t textStyle = 0;
};

// The open overlay; it holds the only reference to itself and releases it when clicked.
class CKSVersionSplashScreenView : public CView {
public:
    CKSVersionSplashScreenView(const CRect& size, CKSVersionSplashScreen* owner);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

private:
    CKSVersionSplashScreen* owner; // not owned
};
