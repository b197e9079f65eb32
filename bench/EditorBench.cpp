// The dynamic-range editor drawn off screen: a full redraw of the window, and one timed update
// pass (the effect's readings into the controls, then the frame's idle redraw of what changed)
// with every meter moving, and with every meter creeping a row or two as music moves them, off
// screen; and the moving passes in a window. The module's bitmaps are compiled into this program.

#include "DynamicRangeMeter.h"
#include "DynamicRangeMeterEditor.h"
#include "vstgui.h"

#include <windows.h>

#include <chrono>
#include <cstdio>

namespace {

// Readings that swing between two states on every pass, so that each meter, marker, bar, lamp
// and label changes; or, creeping, that move every bar and marker by a step or two per pass and
// leave the lamps and texts alone.
class SwingingMeter : public DynamicRangeMeter {
public:
    SwingingMeter() : DynamicRangeMeter(kHostKindRTAS, kLayoutStereo) {}

    float getMeterValue(int32_t meter) override
    {
        if (meter == kMeterDrL || meter == kMeterDrR || meter == kMeterDrStereo)
            return creep >= 0 ? 4.0f : (high ? 6.0f : 2.5f);
        return creep >= 0 ? 0.5f + 0.002f * static_cast<float>(creep % 40) : (high ? 0.9f : 0.2f);
    }
    float getMeterNormalized(int32_t meter) override
    {
        if (meter == kMeterSilenceL || meter == kMeterSilenceR)
            return creep >= 0 ? 0.0f : (high ? 1.0f : 0.0f);
        return creep >= 0 ? 0.6f + 0.003f * static_cast<float>((creep + meter) % 40) : (high ? 0.95f : 0.35f);
    }
    void copyMeterText(int32_t, char* buffer, int32_t max) override
    {
        std::snprintf(buffer, static_cast<size_t>(max) + 1, "%s", creep >= 0 ? "-7.5" : (high ? "-0.9" : "-14.0"));
    }

    bool high = false;
    int creep = -1; // from 0: the pass number of a creeping run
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
    const double creeping = microsecondsPer(runs, [&](int i) {
        effect.creep = i;
        editor.updateControls();
        frame->idle();
    });
    std::printf("editor full redraw (211 x 776):          %8.1f us\n", redraw);
    std::printf("editor update pass, every meter moving: %8.1f us\n", update);
    std::printf("editor update pass, every meter creeping: %6.1f us\n", creeping);
    editor.close();

    // The moving passes once more in a window, as a host shows the editor: what they change is
    // copied there too.
    HWND host = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, DynamicRangeMeterEditor::kWidth,
                                DynamicRangeMeterEditor::kHeight, nullptr, nullptr, nullptr, nullptr);
    editor.open(host);
    editor.getFrame()->draw();
    effect.creep = -1;
    const double windowed = microsecondsPer(runs, [&](int i) {
        effect.high = (i & 1) != 0;
        editor.updateControls();
        editor.getFrame()->idle();
    });
    editor.close();
    DestroyWindow(host);

    std::printf("editor update pass, moving, in a window:   %6.1f us\n", windowed);
    return 0;
}
