// A small plug-in module on the host library for the host's tests. Its controls let the host
// see what the library gave the instance: 1 "Invert" (a switch the render follows), then the
// read-only 2 "Idle Passes", 3 "Block Size" (MaxQuantum at set-up) and 4 "Sample Rate".
// Turning "Invert" on grows the editor from 200 x 120 to 300 x 160 and, with the host's message
// service, asks the host for the new size.
#include <HostLibrary.h>

#include <cstring>

namespace {

const char* const kControlNames[] = {"Invert", "Idle Passes", "Block Size", "Sample Rate"};
const char kEditorClass[] = "HostTestEditor";

class TestEditorView : public CCustomView {};

CPlugInView* MakeTestEditorView()
{
    return new TestEditorView();
}

class HostTestProcess : public virtual CEffectProcess, public CEffectProcessRTAS {
public:
    ~HostTestProcess() override { CloseEditor(); }

    long PrepareInstance() override
    {
        blockSize = MaxQuantum();
        return kHostNoError;
    }

    void RenderBlock(float** inputs, float** outputs, long frames) override
    {
        const float sign = StoredControlValue(1) > 0 ? -1.0f : 1.0f;
        for (long c = 0; c < OutputChannelCount(); ++c)
            for (long i = 0; i < frames; ++i)
                outputs[c][i] = sign * inputs[c][i];
    }

    long CountControls(short* out) override
    {
        *out = 4;
        return kHostNoError;
    }

    long CopyControlName(long control, char* out) override
    {
        std::strcpy(out, control >= 1 && control <= 4 ? kControlNames[control - 1] : "");
        return kHostNoError;
    }

    long ReadControlValue(long control, long* out) override
    {
        switch (control) {
        case 2:
            *out = idlePasses;
            break;
        case 3:
            *out = blockSize;
            break;
        case 4:
            *out = SampleRate();
            break;
        default:
            *out = StoredControlValue(control);
            break;
        }
        return kHostNoError;
    }

    long StoreControlValue(long control, long value) override
    {
        OnControlStored(control);
        if (control == 1)
            Resize(value > 0 ? 300 : 200, value > 0 ? 160 : 120);
        return CProcess::StoreControlValue(control, value);
    }

    long CopyValueText(long, long value, char* out, long max) override
    {
        const char* text = value >= 0 ? "On" : "Off";
        long length = static_cast<long>(std::strlen(text));
        if (length > max - 1)
            length = max - 1;
        out[0] = static_cast<char>(length);
        std::memcpy(out + 1, text, length);
        return kHostNoError;
    }

    long IdlePass() override
    {
        ++idlePasses;
        return CProcess::IdlePass();
    }

    Rect* ViewBounds(Rect* out) override
    {
        *out = Rect{0, 0, height, width};
        return out;
    }

    CPlugInView* MakeEditorView() override
    {
        CNoResourceView* container = new CNoResourceView();
        container->AssignExtent(width, height);
        container->AddDescribedView("!HostTestView[('NoID')]", 0, 0, width, height, 0);
        return container;
    }

    // The editor is a child window of the port's window, at the port's offset.
    long AttachViewPort(HostPort port) override
    {
        CloseEditor();
        CProcess::AttachViewPort(port);
        if (!port)
            return kHostNoError;
        short v = 0, h = 0;
        PortOrigin(port, &v, &h);
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = PlugInModuleInstance();
        windowClass.lpszClassName = kEditorClass;
        RegisterClassA(&windowClass);
        editor = CreateWindowExA(0, kEditorClass, "Test Editor", WS_CHILD | WS_VISIBLE, -h, -v, width, height,
                                 PortWindow(port), nullptr, PlugInModuleInstance(), nullptr);
        return editor ? kHostNoError : kHostErrUnexpected;
    }

private:
    void Resize(short newWidth, short newHeight)
    {
        if (newWidth == width && newHeight == height)
            return;
        width = newWidth;
        height = newHeight;
        if (!gSDSServer)
            return;
        SFicSDSToken token = {};
        token.nameID = SDSNameID();
        token.type = kFicTokenSetValue;
        token.subtype = MakeOSType("WNRS");
        token.targetNameID = SDSNameID();
        token.length = sizeof token;
        FicSDSDispatchToken(&token);
    }

    void CloseEditor()
    {
        if (editor)
            DestroyWindow(editor);
        editor = nullptr;
    }

    short width = 200;
    short height = 120;
    long idlePasses = 0;
    long blockSize = 0;
    HWND editor = nullptr;
};

class HostTestOfflineProcess : public virtual CEffectProcess, public CEffectProcessAS {
public:
    long RenderOffline(bool) override { return 0; }
};

CEffectProcess* MakeHostTestProcess()
{
    return new HostTestProcess();
}
CEffectProcess* MakeHostTestOfflineProcess()
{
    return new HostTestOfflineProcess();
}

class HostTestGroup : public CEffectGroup {
public:
    HostTestGroup()
    {
        SetManufacturer("Host Test Maker", MakeOSType("htmk"));
        SetProduct("Host Test Product", 3);
    }

    void SetUpGroup() override
    {
        CEffectGroup::SetUpGroup();
        AddViewFactory("HostTestView", MakeTestEditorView);
    }

    void BuildEffectTypes() override
    {
        CEffectTypeRTAS* stereo = new CEffectTypeRTAS(MakeOSType("RTST"), MakeOSType("htpr"), 0x2);
        stereo->SetTypeName("Host Test Stereo");
        stereo->AssignPlugInID(MakeOSType("htpi"));
        stereo->SetStemFormats(1, 1, 0);
        stereo->SetProcessFactory(MakeHostTestProcess);
        RegisterEffectType(stereo);

        CEffectTypeAS* offline = new CEffectTypeAS(MakeOSType("ASGN"), MakeOSType("htpr"), 0x2);
        offline->SetTypeName("Host Test Offline");
        offline->SetChannelLimits(2, 2);
        offline->SetProcessFactory(MakeHostTestOfflineProcess);
        RegisterEffectType(offline);
    }
};

} // namespace

CEffectGroup* MakeAdapterGroup()
{
    return new HostTestGroup();
}
