#pragma once

// A real-time adapter process with a stand-in editor UI and counters on the operations that the
// process calls through its own table, set up as the host library sets up an instance.

#include "CPTAdapterProcessRTAS.h"
#include "IPTAdapterUI.h"

#include <HostLibrary.h>

#include <memory>
#include <utility>
#include <vector>

class FakeAdapterUI : public IPTAdapterUI {
public:
    FakeAdapterUI() : IPTAdapterUI(nullptr) {}

    int32_t tagAtPoint = -1;
    std::vector<std::pair<int32_t, int32_t>> points;
    std::vector<std::pair<int32_t, int32_t>> highlights; // (index, code)
    int refreshes = 0;

    bool RegisterWindowClass() override { return true; }
    bool OpenWindow(HWND, short, short) override { return true; }
    bool CloseWindow() override { return false; }
    void IdleEditor() override {}
    void DrawEditor(short, short, short, short) override {}
    void GetEditorRect(short*, short*, short*, short*) override {}
    void SetEditorRect(short, short, short, short) override {}
    int32_t ControlTagAt(int32_t x, int32_t y) override
    {
        points.push_back({x, y});
        return tagAtPoint;
    }
    void SetControlHighlight(int32_t index, int32_t code) override { highlights.push_back({index, code}); }
    void RefreshEditor() override { ++refreshes; }
};

class TestRTASProcess : public CPTAdapterProcessRTAS {
public:
    explicit TestRTASProcess(int32_t layout) : CPTAdapterProcessRTAS(layout) {}

    std::vector<std::pair<int32_t, int32_t>> resizes;
    int refreshes = 0;
    int idlePasses = 0;

    KSEffect* processingEffect() { return effect.get(); }
    KSEffect* scratchEffect() { return formatEffect.get(); }
    int32_t lastPosition(int32_t parameter) const { return lastPositions[parameter]; }
    const float* silence() const { return silentBuffer.get(); }

    FakeAdapterUI* attachFakeUI()
    {
        auto* ui = new FakeAdapterUI;
        adapterUI.reset(ui);
        return ui;
    }

    long ResizeView(int32_t width, int32_t height) override
    {
        resizes.push_back({width, height});
        return 0;
    }
    long RefreshControlView(long control, long value) override
    {
        ++refreshes;
        return CPTAdapterProcessRTAS::RefreshControlView(control, value);
    }
    long IdlePass() override
    {
        ++idlePasses;
        return CPTAdapterProcessRTAS::IdlePass();
    }
};

// The host's message service on or off for one test; off again afterwards.
class MessageService {
public:
    explicit MessageService(bool on)
    {
        DAESetMessageService(on);
        DAEClearTokens();
        gSDSServer = on ? FicSDSServer() : nullptr;
    }
    ~MessageService()
    {
        DAESetMessageService(false);
        DAEClearTokens();
        gSDSServer = nullptr;
    }
    MessageService(const MessageService&) = delete;
    MessageService& operator=(const MessageService&) = delete;
};

// A stereo real-time process set up at 44.1 kHz with two inputs and two outputs.
inline std::unique_ptr<TestRTASProcess> MakeSetUpProcess(int32_t layout = kLayoutStereo, long inputs = 2,
                                                         long outputs = 2)
{
    std::unique_ptr<TestRTASProcess> process(new TestRTASProcess(layout));
    process->SetUpInstance(44100, inputs, outputs);
    return process;
}
