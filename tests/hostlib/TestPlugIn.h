// A small plug-in on the host library: a group with three types, a real-time and an offline
// process that record what the library asks of them, and a custom view.
#pragma once

#include <HostLibrary.h>

#include <string>
#include <vector>

// Everything the test plug-in was asked, in order.
extern std::vector<std::string> gEvents;

enum class FactoryMode {
    Normal,
    ReturnNull,
    ThrowBadAlloc,
    ThrowOther,
    SetUpThrows
};
extern FactoryMode gFactoryMode;
extern int gProcessesDestroyed;

constexpr short kTestControls = 3;

class TestGroup : public CEffectGroup {
public:
    TestGroup();
    ~TestGroup() override;
    void SetUpGroup() override;
    void BuildEffectTypes() override;
    long CopyPageTableDocument(OSType plugInID, long arg, char* destination, long* length) override;
    long PageTableDocumentSize(OSType plugInID, long arg, long* length) override;
};

class TestRealTimeProcess : public virtual CEffectProcess, public CEffectProcessRTAS {
public:
    ~TestRealTimeProcess() override;
    long PrepareInstance() override;
    void RenderBlock(float** inputs, float** outputs, long frames) override;
    long CountControls(short* out) override;
    long StoreControlValue(long control, long value) override;
    long RefreshControlView(long control, long value) override;
    long StartTouch(long control) override;
    long EndTouch(long control) override;
    long IdlePass() override;
    long AttachViewPort(HostPort port) override;
    CPlugInView* MakeEditorView() override;

    long prepareCount = 0;
    long prepareAnswer = kHostNoError; // what PrepareInstance answers
    long preparedRate = 0, preparedInputs = 0, preparedOutputs = 0;
    float** renderedInputs = nullptr;
    float** renderedOutputs = nullptr;
    float* renderedKey = nullptr;
    long renderedFrames = -1, renderedKeyIndex = 0, renderCount = 0;
    bool portThrows = false;
};

class TestOfflineProcess : public virtual CEffectProcess, public CEffectProcessAS {
public:
    long PrepareInstance() override;
    long RenderOffline(bool bypassed) override;

    long preparedInputs = 0, preparedOutputs = 0;
    bool renderedBypassed = false;
};

class TestView : public CCustomView {
public:
    ~TestView() override;
    void PaintArea(const Rect& area) override;
    Rect painted = {0, 0, 0, 0};
    int paintCount = 0;
};

CEffectProcess* MakeTestRealTimeProcess();
CEffectProcess* MakeTestOfflineProcess();
CPlugInView* MakeTestView();

// The resource file beside the test program, written or removed for a test.
std::string ResourceFilePathOfTest();
void WriteResourceFile(const char* content);
void RemoveResourceFile();

// Brings the library back to a closed module, no message service and no tokens.
void ResetLibrary();
