#include "TestPlugIn.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

std::vector<std::string> gEvents;
FactoryMode gFactoryMode = FactoryMode::Normal;
int gProcessesDestroyed = 0;

namespace {

void Log(const std::string& event)
{
    gEvents.push_back(event);
}

std::string Text(long value)
{
    return std::to_string(value);
}

} // namespace

CEffectGroup* MakeAdapterGroup()
{
    switch (gFactoryMode) {
    case FactoryMode::ReturnNull:
        return nullptr;
    case FactoryMode::ThrowBadAlloc:
        throw std::bad_alloc();
    case FactoryMode::ThrowOther:
        throw 5u;
    default:
        break;
    }
    Log("make group");
    return new TestGroup();
}

TestGroup::TestGroup()
{
    SetManufacturer("Test Maker", MakeOSType("tstm"));
    SetProduct("Test Product", 7);
    AddGroupQuery(14);
    AddGroupQuery(55);
}

TestGroup::~TestGroup()
{
    Log("destroy group");
}

void TestGroup::SetUpGroup()
{
    Log("set up group");
    CEffectGroup::SetUpGroup();
    if (gFactoryMode == FactoryMode::SetUpThrows)
        throw std::runtime_error("set-up fails");
    AddViewFactory("PTAdapterView", MakeTestView);
    Log("view type added");
}

void TestGroup::BuildEffectTypes()
{
    Log("build types");
    CEffectTypeRTAS* mono = new CEffectTypeRTAS(MakeOSType("RTMN"), MakeOSType("tstp"), 0x2);
    mono->SetTypeName("Test Mono");
    mono->AssignPlugInID(MakeOSType("tstp"));
    mono->SetQuery32Answer(6);
    mono->AddTypeQuery(8);
    mono->AddTypeQuery(48);
    mono->SetStemFormats(0, 0, 0);
    mono->SetProcessFactory(MakeTestRealTimeProcess);
    RegisterEffectType(mono);

    CEffectTypeRTAS* stereo = new CEffectTypeRTAS(MakeOSType("RTST"), MakeOSType("tstp"), 0x2);
    stereo->SetTypeName("Test Stereo");
    stereo->AssignPlugInID(MakeOSType("tstp"));
    stereo->SetStemFormats(1, 1, 0);
    stereo->SetProcessFactory(MakeTestRealTimeProcess);
    RegisterEffectType(stereo);

    CEffectTypeAS* offline = new CEffectTypeAS(MakeOSType("ASGN"), MakeOSType("tstp"), 0x10);
    offline->SetTypeName("Test Offline");
    offline->AddTypeQuery(7);
    offline->SetChannelLimits(8, 6);
    offline->SetProcessFactory(MakeTestOfflineProcess);
    RegisterEffectType(offline);
}

long TestGroup::CopyPageTableDocument(OSType plugInID, long, char* destination, long* length)
{
    if (plugInID == MakeOSType("full"))
        throw std::bad_alloc();
    if (!destination || !length)
        return kErrNoData;
    std::memcpy(destination, "<doc/>", 7);
    *length = 7;
    return kHostNoError;
}

long TestGroup::PageTableDocumentSize(OSType, long, long* length)
{
    if (!length)
        return kErrNoData;
    *length = 7;
    return kHostNoError;
}

TestRealTimeProcess::~TestRealTimeProcess()
{
    ++gProcessesDestroyed;
    Log("process gone");
}

long TestRealTimeProcess::PrepareInstance()
{
    ++prepareCount;
    preparedRate = SampleRate();
    preparedInputs = InputChannelCount();
    preparedOutputs = OutputChannelCount();
    Log("prepare");
    return prepareAnswer;
}

void TestRealTimeProcess::RenderBlock(float** inputs, float** outputs, long frames)
{
    ++renderCount;
    renderedInputs = inputs;
    renderedOutputs = outputs;
    renderedFrames = frames;
    renderedKeyIndex = KeyInputIndex();
    renderedKey = KeyInputIndex() == kNoKeyInput ? nullptr : inputs[KeyInputIndex()];
}

long TestRealTimeProcess::CountControls(short* out)
{
    *out = kTestControls;
    return kHostNoError;
}

long TestRealTimeProcess::StoreControlValue(long control, long value)
{
    Log("store " + Text(control) + " " + Text(value));
    OnControlStored(control);
    return CProcess::StoreControlValue(control, value);
}

long TestRealTimeProcess::RefreshControlView(long control, long value)
{
    Log("refresh " + Text(control) + " " + Text(value));
    return CProcess::RefreshControlView(control, value);
}

long TestRealTimeProcess::StartTouch(long control)
{
    Log("touch " + Text(control));
    return CProcess::StartTouch(control);
}

long TestRealTimeProcess::EndTouch(long control)
{
    Log("release " + Text(control));
    return CProcess::EndTouch(control);
}

long TestRealTimeProcess::IdlePass()
{
    Log("idle");
    return CProcess::IdlePass();
}

long TestRealTimeProcess::AttachViewPort(HostPort port)
{
    if (portThrows)
        throw 1400u;
    Log(port ? "attach" : "detach");
    return CProcess::AttachViewPort(port);
}

CPlugInView* TestRealTimeProcess::MakeEditorView()
{
    CNoResourceView* container = new CNoResourceView();
    container->AssignExtent(211, 776);
    if (!container->AddDescribedView("!PTAdapterView[('NoID')]", 0, 0, 211, 776, 0)) {
        delete container;
        return nullptr;
    }
    return container;
}

long TestOfflineProcess::PrepareInstance()
{
    preparedInputs = InputChannelCount();
    preparedOutputs = OutputChannelCount();
    return kHostNoError;
}

long TestOfflineProcess::RenderOffline(bool bypassed)
{
    renderedBypassed = bypassed;
    return 100;
}

TestView::~TestView()
{
    Log("view gone");
}

void TestView::PaintArea(const Rect& area)
{
    painted = area;
    ++paintCount;
}

CEffectProcess* MakeTestRealTimeProcess()
{
    return new TestRealTimeProcess();
}
CEffectProcess* MakeTestOfflineProcess()
{
    return new TestOfflineProcess();
}
CPlugInView* MakeTestView()
{
    return new TestView();
}

std::string ResourceFilePathOfTest()
{
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path) + ".rsr";
}

void WriteResourceFile(const char* content)
{
    std::FILE* file = std::fopen(ResourceFilePathOfTest().c_str(), "wb");
    if (!file)
        return;
    std::fputs(content, file);
    std::fclose(file);
}

void RemoveResourceFile()
{
    std::remove(ResourceFilePathOfTest().c_str());
}

void ResetLibrary()
{
    DetachPlugInModule();
    while (PlugInUseCount() > 0)
        PlugInClose();
    DAESetMessageService(false);
    DAEClearTokens();
    DAESetMaxRealTimeBlock(0);
    DAESetYieldProc(nullptr, nullptr);
    gSDSServer = nullptr;
    gFactoryMode = FactoryMode::Normal;
    gEvents.clear();
    gProcessesDestroyed = 0;
    RemoveViewFactories();
}
