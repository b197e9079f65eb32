// What the dynamic-range editor's tests share: the module's bitmaps (compiled into each of these
// programs), a meter whose channels read what the test sets, a look inside the editor and its
// views, and a scripted mouse.
#pragma once

#include "DynamicRangeMeter.h"
#include "DynamicRangeMeterEditor.h"
#include "KSVersionSplashScreen.h"
#include "MeterViews.h"
#include "vstgui.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

// The bitmaps come from this program's own resources.
inline void useProgramBitmaps()
{
    gAdapterModuleInstance = GetModuleHandleA(nullptr);
}

// The plug-in's effect with readings fixed by the test, and a record of its editor commands.
class FixedReadingsMeter : public DynamicRangeMeter {
public:
    FixedReadingsMeter() : DynamicRangeMeter(kHostKindRTAS, kLayoutStereo) {}

    float getMeterValue(int32_t meter) override { return inRange(meter) ? raw[meter] : 0.0f; }
    float getMeterNormalized(int32_t meter) override { return inRange(meter) ? normalized[meter] : 0.0f; }
    void copyMeterText(int32_t meter, char* buffer, int32_t max) override
    {
        const std::string& text = inRange(meter) ? texts[meter] : std::string();
        std::strncpy(buffer, text.c_str(), static_cast<size_t>(max));
        buffer[max] = '\0';
    }
    bool handleEditorCommand(int32_t command, int32_t a, int32_t b, int32_t c) override
    {
        commands.push_back(command);
        commandValues.push_back(watched ? watched->getValue() : -1.0f);
        return DynamicRangeMeter::handleEditorCommand(command, a, b, c);
    }

    float raw[kMeterChannelCount] = {};
    float normalized[kMeterChannelCount] = {};
    std::string texts[kMeterChannelCount];
    std::vector<int32_t> commands;
    std::vector<float> commandValues; // the watched control's value at each command
    CControl* watched = nullptr;

private:
    static bool inRange(int32_t meter) { return meter >= 0 && meter < kMeterChannelCount; }
};

// The editor with its control fields and list in reach.
class EditorProbe : public DynamicRangeMeterEditor {
public:
    using DynamicRangeMeterEditor::backgroundBitmap;
    using DynamicRangeMeterEditor::controls;
    using DynamicRangeMeterEditor::drLabelL;
    using DynamicRangeMeterEditor::drLabelR;
    using DynamicRangeMeterEditor::drLabelStereo;
    using DynamicRangeMeterEditor::drMeterL;
    using DynamicRangeMeterEditor::drMeterR;
    using DynamicRangeMeterEditor::drMeterStereo;
    using DynamicRangeMeterEditor::DynamicRangeMeterEditor;
    using DynamicRangeMeterEditor::linkButton;
    using DynamicRangeMeterEditor::linkShown;
    using DynamicRangeMeterEditor::maxLabelL;
    using DynamicRangeMeterEditor::monoButton;
    using DynamicRangeMeterEditor::peakMeterL;
    using DynamicRangeMeterEditor::rect;
    using DynamicRangeMeterEditor::resetButton;
    using DynamicRangeMeterEditor::rmsLabelL;
};

// The views keep their bitmaps and settings protected. A member pointer named through a derived
// class reads them without adding getters to the views.
struct LevelMeterFields : CLevelMeter {
    static CBitmap* bitmapOf(const CLevelMeter* v) { return v->*(&LevelMeterFields::bitmap); }
    static int32_t rangeOf(const CLevelMeter* v) { return v->*(&LevelMeterFields::range); }
    static int32_t styleOf(const CLevelMeter* v) { return v->*(&LevelMeterFields::style); }
    static float decayOf(const CLevelMeter* v) { return v->*(&LevelMeterFields::decay); }
    static bool offscreenOf(const CLevelMeter* v) { return v->*(&LevelMeterFields::useOffscreen); }
};

struct LineMeterFields : CLineMeter {
    static CBitmap* bitmapOf(const CLineMeter* v) { return v->*(&LineMeterFields::bitmap); }
    static int32_t rangeOf(const CLineMeter* v) { return v->*(&LineMeterFields::range); }
    static int32_t thicknessOf(const CLineMeter* v) { return v->*(&LineMeterFields::thickness); }
    static int32_t styleOf(const CLineMeter* v) { return v->*(&LineMeterFields::style); }
    static float decayOf(const CLineMeter* v) { return v->*(&LineMeterFields::decay); }
    static bool offscreenOf(const CLineMeter* v) { return v->*(&LineMeterFields::useOffscreen); }
};

struct DrMeterFields : CDynamicRangeMeter {
    static CBitmap* highOf(const CDynamicRangeMeter* v) { return v->*(&DrMeterFields::bitmapHigh); }
    static CBitmap* midOf(const CDynamicRangeMeter* v) { return v->*(&DrMeterFields::bitmapMid); }
    static CBitmap* lowOf(const CDynamicRangeMeter* v) { return v->*(&DrMeterFields::bitmapLow); }
    static int32_t rangeOf(const CDynamicRangeMeter* v) { return v->*(&DrMeterFields::range); }
    static int32_t styleOf(const CDynamicRangeMeter* v) { return v->*(&DrMeterFields::style); }
    static float decayOf(const CDynamicRangeMeter* v) { return v->*(&DrMeterFields::decay); }
    static bool offscreenOf(const CDynamicRangeMeter* v) { return v->*(&DrMeterFields::useOffscreen); }
    static float lowerValueOf(const CDynamicRangeMeter* v) { return v->*(&DrMeterFields::lowerValue); }
    static float drValueOf(const CDynamicRangeMeter* v) { return v->*(&DrMeterFields::drValue); }
};

struct KickButtonFields : CKickButton {
    static CCoord imageHeightOf(const CKickButton* v) { return v->*(&KickButtonFields::heightOfOneImage); }
};

// A rectangle as text, so that a failed comparison shows both.
inline std::string describe(const CRect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}
