// Views that draw a normalised reading out of bitmap strips: a bar (CLevelMeter), a marker
// (CLineMeter) and the dynamic-range bar between two levels, coloured by a blend of three
// strips (CDynamicRangeMeter). The shown value falls by at most `decay` per draw.
#pragma once

#include "vstgui.h"

#include <cstdint>
#include <memory>

class CLevelMeter : public CControl {
public:
    // range: the steps the shown value is quantised to (the strip's length along the meter).
    CLevelMeter(const CRect& size, CBitmap* bitmap, int32_t range, int32_t style);
    ~CLevelMeter() override;

    void draw(CDrawContext* context) override;
    // Only the flag: the old value holds the shown value and must not be overwritten.
    void setDirty(bool dirty = true) override;
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;
    bool isTypeOf(const char* name) const override;
    virtual void setDecay(float decay);

    void setOffscreen(bool useOffscreen);

protected:
    CBitmap* bitmap;
    std::unique_ptr<COffscreenContext> offscreen; // made by attached or draw, freed by removed
    int32_t range;
    int32_t style;
    float decay = 0.1f;
    bool useOffscreen = true;
    CRect drawRect;
};

class CLineMeter : public CControl {
public:
    CLineMeter(const CRect& size, CBitmap* bitmap, int32_t range, int32_t thickness, int32_t style);
    ~CLineMeter() override;

    void draw(CDrawContext* context) override;
    void setDirty(bool dirty = true) override;
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;
    bool isTypeOf(const char* name) const override;
    virtual void setDecay(float decay);

    void setOffscreen(bool useOffscreen);

protected:
    CBitmap* bitmap;
    std::unique_ptr<COffscreenContext> offscreen; // made by attached or draw, freed by removed
    int32_t range;
    int32_t thickness;
    int32_t style;
    float decay = 0.1f;
    bool useOffscreen = true;
    CRect drawRect;
};

// From 14 dB up only bitmapHigh shows, at 11 dB only bitmapMid, from 8 dB down only bitmapLow;
// in between two neighbours cross-fade.
class CDynamicRangeMeter : public CControl {
public:
    CDynamicRangeMeter(const CRect& size, CBitmap* bitmapHigh, CBitmap* bitmapMid, CBitmap* bitmapLow, int32_t range,
                       int32_t style);
    ~CDynamicRangeMeter() override;

    void draw(CDrawContext* context) override;
    void setDirty(bool dirty = true) override;
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;
    bool isTypeOf(const char* name) const override;
    virtual void setDecay(float decay);
    // The normalised level of the bar's bottom; not limited to 0..1.
    virtual void setLowerValue(float lowerValue);
    // The dynamic range in dB that picks the colour.
    virtual void setDrValue(float drValue);

    void setOffscreen(bool useOffscreen);
    // x 0 shows bitmapHigh alone, 0.5 bitmapMid, 1 bitmapLow; outside 0..1 nothing changes.
    void setColorBlend(float x);

protected:
    CBitmap* bitmapHigh;
    CBitmap* bitmapMid;
    CBitmap* bitmapLow;
    std::unique_ptr<COffscreenContext> offscreen; // made by attached or draw, freed by removed
    int32_t range;
    // Set by the editor before the first draw; zero until then.
    float lowerValue = 0.0f;
    float drValue = 0.0f;
    int32_t style;
    float decay = 0.1f;
    bool useOffscreen = true;
    uint8_t alphaHigh = 0;
    uint8_t alphaMid = 0;
    uint8_t alphaLow = 0;
    CRect drawRect;
};
