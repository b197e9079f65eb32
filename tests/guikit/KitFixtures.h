// Shared helpers of the kit's tests: generated bitmaps, pixel reads and views that record what is
// done to them. The scripted mouse and clock are shared with the editor's tests.
#pragma once

#include "kit/ScriptedInput.h"
#include "vstgui.h"

#include <string>
#include <vector>

// A 32-bit top-down bitmap whose pixel (x, y) is colour(x, y).
template <typename ColourOf>
HBITMAP makeBitmap(long width, long height, ColourOf colour);

HBITMAP makeBitmapFromRows(long width, long height, const std::vector<COLORREF>& pixels);

inline HBITMAP makeSolidBitmap(long width, long height, COLORREF colour)
{
    return makeBitmapFromRows(width, height, std::vector<COLORREF>(static_cast<size_t>(width * height), colour));
}

template <typename ColourOf>
HBITMAP makeBitmap(long width, long height, ColourOf colour)
{
    std::vector<COLORREF> pixels;
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            pixels.push_back(colour(x, y));
    return makeBitmapFromRows(width, height, pixels);
}

inline COLORREF pixelAt(CDrawContext* context, long x, long y)
{
    return GetPixel(context->getSystemContext(), x, y);
}

// A view that fills its rectangle with one colour and logs its name when drawn.
class PaintView : public CView {
public:
    PaintView(const CRect& size, COLORREF colour, std::string name, std::vector<std::string>* log)
        : CView(size), colour(colour), name(std::move(name)), log(log)
    {
    }
    ~PaintView() override
    {
        if (destroyed)
            *destroyed = true;
    }

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext*, CPoint& where, long buttons) override
    {
        clicks.push_back(where);
        lastButtons = buttons;
    }
    bool onWheel(CDrawContext*, const CPoint&, float distance) override
    {
        wheel += distance;
        return true;
    }
    long onKeyDown(VstKeyCode& key) override
    {
        keys.push_back(key.character);
        return 1;
    }
    void takeFocus() override { ++focusTaken; }
    void looseFocus() override { ++focusLost; }
    bool attached(CView* parent) override
    {
        ++attachCount;
        return CView::attached(parent);
    }
    bool removed(CView* parent) override
    {
        ++removeCount;
        return CView::removed(parent);
    }

    COLORREF colour;
    std::string name;
    std::vector<std::string>* log;
    std::vector<CPoint> clicks;
    long lastButtons = 0;
    float wheel = 0.0f;
    std::vector<long> keys;
    int focusTaken = 0;
    int focusLost = 0;
    int attachCount = 0;
    int removeCount = 0;
    bool* destroyed = nullptr;
};

// Records what the controls tell their listener.
class RecordingListener : public CControlListener {
public:
    void valueChanged(CDrawContext*, CControl* control) override { values.push_back(control->getValue()); }
    long controlModifierClicked(CDrawContext*, CControl*, long button) override
    {
        modifierClicks.push_back(button);
        return answerModifierClicks;
    }

    std::vector<float> values;
    std::vector<long> modifierClicks;
    long answerModifierClicks = 0;
};

// An editor base that records the edits its frame reports.
class RecordingEditor : public PluginGUIEditor {
public:
    RecordingEditor() : PluginGUIEditor(nullptr) {}
    void beginEdit(long tag) override { log.push_back("begin " + std::to_string(tag)); }
    void endEdit(long tag) override { log.push_back("end " + std::to_string(tag)); }
    void doIdleStuff() override { ++idleStuff; }
    void idle() override
    {
        ++idles;
        PluginGUIEditor::idle();
    }
    void setFrame(CFrame* newFrame) { frame = newFrame; }

    std::vector<std::string> log;
    int idleStuff = 0;
    int idles = 0;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The frame's picture: its back buffer.
inline COLORREF framePixel(CFrame& frame, long x, long y)
{
    return pixelAt(frame.getBackBuffer(), x, y);
}
