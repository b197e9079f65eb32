// The process's side of the editor hosting: the view the host asks for, its port, its idle
// passes and the editor's resize request.
#include "CPTAdapterGroup.h"
#include "CPTAdapterProcess.h"
#include "CPTAdapterUI.h"
#include "CPTAdapterView.h"

#include <DAE.h>
#include <DigiExt.h>
#include <HostLibrary.h>

namespace {

constexpr std::uint32_t kResizeTokenType = MakeOSType("SETV");
constexpr std::uint32_t kResizeTokenSubtype = MakeOSType("WNRS");
constexpr std::uint32_t kResizeTokenManufacturer = MakeOSType("VEVE");
constexpr std::uint32_t kResizeTokenProtocol = MakeOSType("Proc");

} // namespace

CPlugInView* CPTAdapterProcess::MakeEditorView()
{
    CNoResourceView* container = nullptr;
    const bool uiMadeHere = !adapterUI;
    try {
        if (!adapterUI) {
            adapterUI.reset(MakeAdapterUI(this));
            adapterUI->GetEditorRect(&editorRect.left, &editorRect.top, &editorRect.right, &editorRect.bottom);
        }
        container = new CNoResourceView;
        container->AssignExtent(editorRect.right, editorRect.bottom);
        CPlugInView* view =
            container->AddDescribedView(kAdapterViewDescription, 0, 0, editorRect.right, editorRect.bottom, 0);
        // Only the newest view is remembered; an earlier one no longer clears the field.
        if (editorView)
            editorView->RememberIn(nullptr);
        editorView = dynamic_cast<CPTAdapterView*>(view);
        if (editorView) {
            editorView->SetAdapterUI(adapterUI.get());
            editorView->RememberIn(&editorView);
        }
        return container;
    } catch (...) {
        // A UI that earlier views still point at outlives a failed later view.
        if (uiMadeHere)
            adapterUI.reset();
        delete container;
        return nullptr;
    }
}

Rect* CPTAdapterProcess::ViewBounds(Rect* out)
{
    if (!adapterUI)
        adapterUI.reset(MakeAdapterUI(this));
    adapterUI->GetEditorRect(&editorRect.left, &editorRect.top, &editorRect.right, &editorRect.bottom);
    if (out)
        *out = editorRect;
    return out;
}

long CPTAdapterProcess::AttachViewPort(HostPort port)
{
    if (adapterUI)
        adapterUI->CloseWindow();
    hostPort = port;
    CEffectProcess::AttachViewPort(port);
    if (!port) {
        if (adapterUI)
            adapterUI->CloseWindow();
        if (editorView)
            editorView->SetShown(false);
        return 0;
    }
    if (!adapterUI)
        return 0;
    short v = 0;
    short h = 0;
    PortOrigin(port, &v, &h);
    // A port whose origin lies above and left of the window's corner puts the editor that far in.
    short x = 0;
    short y = 0;
    if (h <= 0 && v <= 0) {
        x = static_cast<short>(-h);
        y = static_cast<short>(-v);
    }
    adapterUI->OpenWindow(PortWindow(port), x, y);
    if (editorView)
        editorView->SetShown(true);
    adapterUI->DrawEditor(editorRect.left, editorRect.top, editorRect.right, editorRect.bottom);
    return 0;
}

long CPTAdapterProcess::IdlePass()
{
    const long result = CEffectProcess::IdlePass();
    if (adapterUI)
        adapterUI->IdleEditor();
    // The library's instance state that could skip the poll does not matter: the poll is empty.
    PollHook();
    return result;
}

long CPTAdapterProcess::ResizeView(int32_t width, int32_t height)
{
    if (editorView) {
        Rect bounds;
        editorView->CopyBounds(&bounds);
        bounds.right = static_cast<short>(bounds.left + width);
        bounds.bottom = static_cast<short>(bounds.top + height);
        editorView->AssignBounds(bounds);
    }
    if (gSDSServer) {
        // The reserved field stays zero: no stack bytes go to the host.
        SFicSDSToken token = {};
        token.nameID = static_cast<std::int32_t>(SDSNameID());
        token.type = kResizeTokenType;
        token.subtype = kResizeTokenSubtype;
        token.manufacturer = kResizeTokenManufacturer;
        token.protocol = kResizeTokenProtocol;
        token.targetNameID = token.nameID;
        token.zero1 = 0;
        token.zero2 = 0;
        token.length = static_cast<std::uint16_t>(kFicTokenHeaderSize);
        FicSDSDispatchToken(&token);
    }
    return 0;
}

CPlugInView* MakeAdapterViewForLibrary()
{
    return MakeAdapterView();
}
