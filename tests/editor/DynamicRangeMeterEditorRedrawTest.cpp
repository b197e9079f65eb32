// The editor's update passes draw only what changes: after each pass of a moving programme the
// window and the back buffer show what a whole redraw shows.
#include "DynamicRangeMeterEditorFixture.h"
#include "kit/Canvas.h"
#include "kit/HostWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
const long kRate = 48000;
const int kFramesPerPass = 960; // 20 ms: one update per block, as the editor's clock allows

// Repeatable noise in -1..1.
double noise(long frame, uint32_t seed)
{
    uint32_t x = static_cast<uint32_t>(frame) * 2654435761u ^ seed;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return x / 2147483648.0 - 1.0;
}

// Eight seconds that move every reading: hits over a low bed, a steady tone that swells, silence,
// a burst past full scale, then noise swinging between the channels.
void programme(long frame, float& left, float& right)
{
    const double t = static_cast<double>(frame) / kRate;
    double l = 0.0, r = 0.0;
    if (t < 2.0) {
        const double hit = std::exp(-std::fmod(t, 0.4) / 0.06);
        l = 0.05 * std::sin(2 * kPi * 220 * t) + 0.8 * hit * std::sin(2 * kPi * 60 * t);
        r = 0.04 * std::sin(2 * kPi * 330 * t) + 0.5 * hit * noise(frame, 7);
    } else if (t < 3.5) {
        const double swell = 0.1 + 0.3 * (1 - std::cos(2 * kPi * (t - 2.0) / 1.5));
        l = swell * std::sin(2 * kPi * 440 * t);
        r = 0.7 * swell * std::sin(2 * kPi * 550 * t);
    } else if (t < 4.5) {
    } else if (t < 4.75) {
        l = 1.3 * std::sin(2 * kPi * 100 * t);
        r = -l;
    } else {
        const double pan = 0.5 + 0.5 * std::sin(2 * kPi * 0.7 * t);
        const double level = 0.05 + 0.6 * std::fabs(std::sin(2 * kPi * 0.45 * t));
        l = level * pan * noise(frame, 11);
        r = level * (1 - pan) * noise(frame, 23);
    }
    left = static_cast<float>(l);
    right = static_cast<float>(r);
}

// The first pixel (of the first `rows` rows) where the two differ, as text; empty when none.
std::string firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, long width, long rows)
{
    for (long i = 0; i < width * rows; ++i)
        if (a[i] != b[i])
            return "(" + std::to_string(i % width) + ", " + std::to_string(i / width) + ")";
    return "";
}

std::vector<CDynamicRangeMeter*> bars(EditorProbe& editor)
{
    return {editor.drMeterL, editor.drMeterR, editor.drMeterStereo};
}

// A dynamic-range bar shows a new lower end or range only when it is drawn: when its value
// moves or it is marked dirty. (Its value stays at 1 while the peak follows a signal above
// full scale, and its lower end moves on.) So for a bar that the update pass does not draw, the
// whole redraw is given the lower end and range that the update passes drew last.
struct ShownBar {
    float lower = 0.0f;
    float range = 0.0f;

    void drawn(CDynamicRangeMeter* bar)
    {
        lower = DrMeterFields::lowerValueOf(bar);
        range = DrMeterFields::drValueOf(bar);
    }
    void follow(CDynamicRangeMeter* updated, CDynamicRangeMeter* redrawn)
    {
        if (updated->isDirty()) {
            drawn(updated);
            return;
        }
        redrawn->setLowerValue(lower);
        redrawn->setDrValue(range);
    }
};

class EditorRedraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        useProgramBitmaps();
        meter.setRateAndBlockSize(static_cast<float>(kRate), kFramesPerPass);
        ASSERT_NE(host.handle(), nullptr);
    }

    void play(long pass)
    {
        std::vector<float> left(kFramesPerPass), right(kFramesPerPass);
        for (int i = 0; i < kFramesPerPass; ++i)
            programme(pass * kFramesPerPass + i, left[i], right[i]);
        float* inputs[] = {left.data(), right.data()};
        float* outputs[] = {left.data(), right.data()};
        meter.processFrames(inputs, outputs, kFramesPerPass);
    }

    DynamicRangeMeter meter{kHostKindRTAS, kLayoutStereo};
    HostWindow host{DynamicRangeMeterEditor::kWidth, DynamicRangeMeterEditor::kHeight};
};

// Two editors on one effect: one drawn by its update passes alone, into its window, the other
// drawn whole after every pass. Link and Mono switch and the maxima are reset on the way.
TEST_F(EditorRedraw, AfterEveryUpdatePassTheWindowShowsWhatAWholeRedrawShows)
{
    const long width = DynamicRangeMeterEditor::kWidth;
    const long height = DynamicRangeMeterEditor::kHeight;
    // The window's surface holds only what lies on the screen.
    const long rowsOnScreen = std::min<long>(height, GetSystemMetrics(SM_CYSCREEN));
    EditorProbe passes(&meter);
    EditorProbe whole(&meter);
    passes.open(host.handle());
    whole.open(nullptr);
    CFrame* frame = passes.getFrame();
    ASSERT_NE(frame->getWindowHandle(), nullptr);
    frame->draw();
    COffscreenContext reference(whole.getFrame(), width, height, kBlackCColor);
    ShownBar shownBars[3];
    for (int i = 0; i < 3; ++i)
        shownBars[i].drawn(bars(passes)[i]);

    for (long pass = 0; pass < 400; ++pass) {
        if (pass == 120 || pass == 260)
            meter.setParameterValue(kParamLink, pass == 120 ? 1.0f : 0.0f, true, 0);
        if (pass == 170 || pass == 330)
            meter.setParameterValue(kParamMono, pass == 170 ? 1.0f : 0.0f, true, 0);
        if (pass == 230)
            meter.handleEditorCommand(0, 0, 0, 0);
        play(pass);
        passes.updateControls();
        whole.updateControls();
        for (int i = 0; i < 3; ++i)
            shownBars[i].follow(bars(passes)[i], bars(whole)[i]);
        frame->idle();
        whole.getFrame()->draw(&reference);

        const std::vector<uint32_t> expected = pixelsOf(reference.getSystemContext(), width, height);
        const std::vector<uint32_t> buffer = pixelsOf(frame->getBackBuffer()->getSystemContext(), width, height);
        const std::vector<uint32_t> window = windowPixelsOf(frame->getWindowHandle(), width, height);
        const std::string inBuffer = firstDifference(buffer, expected, width, height);
        const std::string inWindow = firstDifference(window, expected, width, rowsOnScreen);
        ASSERT_EQ(inBuffer, "") << "back buffer after pass " << pass;
        ASSERT_EQ(inWindow, "") << "window after pass " << pass;
    }
    passes.close();
    whole.close();
}

} // namespace
