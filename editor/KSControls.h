// The maker's controls: a knob and a horizontal slider drawn from image strips and a two-state
// button, each with an outline the host can switch on to highlight the control's parameter.
#pragma once

#include "vstgui.h"

#include <cstdint>

enum KSHighlightShape : int32_t {
    kHighlightShapeRect = 0,
    kHighlightShapeEllipse = 1
};

// Added to the value per wheel notch; the fine step while Control is held.
constexpr float kKnobWheelStep = 0.035f;
constexpr float kKnobWheelFineStep = 0.00875f;

// Mix-in: the outline over a control while the host highlights its parameter.
class CKSHighlightableControl {
public:
    CKSHighlightableControl() = default;
    virtual ~CKSHighlightableControl() = default;

    // area is relative to the control's top-left corner.
    virtual void setHighlightArea(bool enabled, const CRect& area, int shape);
    virtual void setHighlight(bool on, CColor color);
    virtual void drawHighlight(CDrawContext* context, const CPoint& origin);

protected:
    bool enabled = false;
    bool highlighted = false;
    CRect area;
    int32_t shape = kHighlightShapeRect;
    CColor color = kBlackCColor;
};

// Alt and a click restore the default, Control drags finely, the wheel moves in fixed steps.
class CKSAnimKnob : public CAnimKnob, public CKSHighlightableControl {
public:
    CKSAnimKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, const CPoint& offset);
    CKSAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps, long heightOfOneImage,
                CBitmap* background, const CPoint& offset);
    ~CKSAnimKnob() override = default;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    bool isTypeOf(const char* name) const override;

private:
    void trackLinear(CDrawContext* context, const CPoint& where, long buttons);
    void trackCircular(CDrawContext* context, const CPoint& where);
};

// The thumb travels over travelFraction of the background's width, centred in it.
class CKSHorizontalAnimSlider : public CHorizontalSwitch, public CKSHighlightableControl {
public:
    CKSHorizontalAnimSlider(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                            const CPoint& offset, float travelFraction);
    CKSHorizontalAnimSlider(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
                            long heightOfOneImage, long iMaxPositions, CBitmap* background, const CPoint& offset,
                            float travelFraction);
    ~CKSHorizontalAnimSlider() override = default;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    bool isTypeOf(const char* name) const override;

protected:
    float travelFraction;
};

// The upper half of the background shows off, the lower half on.
class CKSOnOffButton : public COnOffButton, public CKSHighlightableControl {
public:
    CKSOnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style = 0);
    ~CKSOnOffButton() override = default;

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;
};
