// Views that draw a normalised reading out of bitmap strips: a bar (CLevelMeter), a marker
// (CLineMeter) and the dynamic-range bar between two levels, coloured by a blend of three
// strips (CDynamicRangeMeter). The shown value falls by at most `decay` per draw.
#pragma once

#include "vstgui.h"

#include <cstdint>
#include <memory>

// What a view's straight draw left in a context: enough for the view to tell the frame's idle
// pass which of its pixels its next draw there changes.
struct MeterDrawing {
    CRect area;            // the strips' part that landed inside the view; empty: nothing drawn
    CPoint origin;         // where the strips' pixel (0, 0) lay
    uint8_t alphas[3];     // how the strips were laid on; a keyed strip: 255, 0, 0
    CRect size;            // the view's rectangle then
    unsigned long context; // the context's serial; 0: nothing known
};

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
    // Only the rows (columns) between the bar's drawn end and its next one.
    bool invalidChanges(const CDrawContext* target) override;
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

private:
    // Writes the edges along the axis into rect for the shown value; returns the source offset.
    CPoint place(float shown, bool straight, CRect& rect) const;

    MeterDrawing drawn = {};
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
    // Only the marker's drawn place and its next one.
    bool invalidChanges(const CDrawContext* target) override;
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

private:
    CPoint place(float shown, bool straight, CRect& rect) const;

    MeterDrawing drawn = {};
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
    // Only the rows between the bar's drawn ends and its next ones, while its colour stays; the
    // whole bar, drawn and next, when the colour changes.
    bool invalidChanges(const CDrawContext* target) override;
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

private:
    void blendFromDrValue();
    // Writes both edges along the axis into rect; returns the source offset.
    CPoint place(float shown, bool straight, CRect& rect) const;

    MeterDrawing drawn = {};
};
