// The dynamic-range editor drawn off screen: a full redraw of the window, and one timed update
// pass (the effect's readings into the controls, then the frame's idle redraw of what changed)
// with every meter moving. The module's bitmaps are compiled into this program.

#include "DynamicRangeMeter.h"
#include "DynamicRangeMeterEditor.h"
#include "vstgui.h"

#include <windows.h>

#include <chrono>
#include <cstdio>

namespace {

// Readings that swing between two states on every pass, so that each meter, marker, bar, lamp
// and label changes.
class SwingingMeter : public DynamicRangeMeter {
public:
    SwingingMeter() : DynamicRangeMeter(kHostKindRTAS, kLayoutStereo) {}

    float getMeterValue(int32_t meter) override
    {
        if (meter == kMeterDrL || meter == kMeterDrR || meter == kMeterDrStereo)
            return high ? 6.0f : 2.5f;
        return high ? 0.9f : 0.2f;
    }
    float getMeterNormalized(int32_t meter) override
    {
        if (meter == kMeterSilenceL || meter == kMeterSilenceR)
            return high ? 1.0f : 0.0f;
        return high ? 0.95f : 0.35f;
    }
    void copyMeterText(int32_t, char* buffer, int32_t max) override
    {
        std::snprintf(buffer, static_cast<size_t>(max) + 1, "%s", high ? "-0.9" : "-14.0");
    }

    bool high = false;
};

template <typename Step>
double microsecondsPer(int runs, Step step)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        step(i);
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / runs;
}

} // namespace

int main()
{
    gAdapterModuleInstance = GetModuleHandleA(nullptr);
    SwingingMeter effect;
    DynamicRangeMeterEditor editor(&effect);
    editor.open(nullptr);
    CFrame* frame = editor.getFrame();
    COffscreenContext target(frame, DynamicRangeMeterEditor::kWidth, DynamicRangeMeterEditor::kHeight);

    const int runs = 2000;
    frame->draw(&target);
    const double redraw = microsecondsPer(runs, [&](int) { frame->draw(&target); });
    const double update = microsecondsPer(runs, [&](int i) {
        effect.high = (i & 1) != 0;
        editor.updateControls();
        frame->idle();
    });
    std::printf("editor full redraw (211 x 776):          %8.1f us\n", redraw);
    std::printf("editor update pass, every meter moving: %8.1f us\n", update);
    editor.close();
    return 0;
}
