/*
 * Hosts an effect's editor inside a native child window. Construction makes the editor and
 * registers a window class shared by all UIs; OpenWindow then creates the child window and opens
 * the editor in it, and CloseWindow undoes both. The global count of UIs decides when the class is
 * unregistered. Calls that make, open, close or delete the editor run with the plug-in's resource
 * file current, so the process has to outlive its UI.
 */
#include "CPTAdapterUI.h"

#include <ModuleInstance.h>

#include <cstring>

std::int32_t gAdapterUICount = 0;

namespace {

constexpr UINT kAdapterClassStyle = CS_HREDRAW | CS_VREDRAW;
constexpr DWORD kAdapterWindowStyle = WS_CHILD | WS_VISIBLE;

// Makes the plug-in's resource file current for the editor calls that may load resources.
class ResourceFileScope {
public:
    // The file that was current is kept for the destructor, so early returns and exceptions
    // restore it too. A null process makes the scope do nothing.
    explicit ResourceFileScope(IPTAdapterProcess* process)
        : process(process), previous(process ? process->SelectResourceFile() : 0)
    {
    }
    ~ResourceFileScope()
    {
        if (process)
            process->RestoreResourceFile(previous);
    }
    // A copy would restore the previous file a second time.
    ResourceFileScope(const ResourceFileScope&) = delete;
    ResourceFileScope& operator=(const ResourceFileScope&) = delete;

private:
    IPTAdapterProcess* process;
    std::uint16_t previous;
};

} // namespace

CPTAdapterUI::CPTAdapterUI(IPTAdapterProcess* process) : IPTAdapterUI(process)
{
    // The module handle is kept globally, so a UI made without a process uses the one stored last.
    if (process)
        gAdapterModuleInstance = process->GetModuleInstance();
    moduleInstance = gAdapterModuleInstance;
    std::memset(&windowClass, 0, sizeof windowClass);
    // Without a process there is no effect, and so no editor.
    if (process) {
        KSEffect* effect = process->GetEffect();
        ResourceFileScope scope(process);
        editor = effect ? effect->makeEditor() : nullptr;
    }
    try {
        RegisterWindowClass();
    } catch (...) {
        // The destructor will not run: give back the class use and the editor here.
        --gAdapterUICount;
        DeleteEditor();
        throw;
    }
}

CPTAdapterUI::~CPTAdapterUI()
{
    // No window, frame or control may outlive the editor that listens to it.
    if (childWindow)
        CloseWindow();
    DeleteEditor();
    moduleInstance = nullptr;
    parentWindow = nullptr;
    childWindow = nullptr;
    // This comes after the window is gone, because Windows refuses to unregister a class that
    // still has windows.
    if (--gAdapterUICount <= 0)
        UnregisterClassA(kAdapterWindowClassName, windowClass.hInstance);
    classAtom = 0;
}

void CPTAdapterUI::DeleteEditor()
{
    ResourceFileScope scope(process);
    delete editor;
    editor = nullptr;
}

// The first UI registers the class; a later one gets ERROR_CLASS_ALREADY_EXISTS, which counts as
// success but leaves classAtom at 0.
bool CPTAdapterUI::RegisterWindowClass()
{
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = kAdapterClassStyle;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = moduleInstance;
    windowClass.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = CreateSolidBrush(RGB(0, 0, 0));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kAdapterWindowClassName;
    windowClass.hIconSm = nullptr;
    // Counted before the attempt, so the constructor's handler has exactly one use to give back
    // when this throws.
    ++gAdapterUICount;
    classAtom = RegisterClassExA(&windowClass);
    if (classAtom != 0)
        return true;
    // Read at once, since the DeleteObject call below may overwrite the thread's last error.
    const DWORD error = GetLastError();
    // Only a registered class owns its brush; any other would be lost with every UI.
    DeleteObject(windowClass.hbrBackground);
    if (error == ERROR_CLASS_ALREADY_EXISTS)
        return true;
    parentWindow = nullptr;
    throw static_cast<std::uint32_t>(error);
}

ERect* CPTAdapterUI::EditorRect()
{
    // Starts as null so that an editor which supplies no rectangle is reported as having none.
    ERect* rect = nullptr;
    if (editor)
        editor->getRect(&rect);
    return rect;
}

bool CPTAdapterUI::OpenWindow(HWND parent, short x, short y)
{
    parentWindow = parent;
    if (!parent)
        return false;
    int width = 0;
    int height = 0;
    // Only the size comes from the rectangle, the position from x and y: left 10 and right 410
    // give a width of 400. Without a rectangle the window is 0 by 0.
    if (const ERect* rect = EditorRect()) {
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
    }
    childWindow = CreateWindowExA(0, kAdapterWindowClassName, kAdapterWindowTitle, kAdapterWindowStyle, x, y, width,
                                  height, parent, nullptr, nullptr, nullptr);
    if (!childWindow) {
        const DWORD error = GetLastError();
        parentWindow = nullptr;
        throw static_cast<std::uint32_t>(error);
    }
    ShowWindow(childWindow, SW_SHOWNORMAL);
    InvalidateRect(childWindow, nullptr, FALSE);
    // Paints the empty window immediately, before the editor opens in it.
    UpdateWindow(childWindow);
    ResourceFileScope scope(process);
    if (editor)
        editor->open(childWindow);
    return true;
}

// The editor closes while its parent window still exists, and only then is the window destroyed.
// Clearing childWindow makes a repeated call return false without touching the editor, which
// AttachViewPort relies on when it closes twice for a null port.
bool CPTAdapterUI::CloseWindow()
{
    if (!childWindow)
        return false;
    {
        ResourceFileScope scope(process);
        if (editor)
            editor->close();
    }
    const BOOL destroyed = DestroyWindow(childWindow);
    childWindow = nullptr;
    return destroyed != FALSE;
}

// Runs whenever there is an editor, whether or not its window is open.
void CPTAdapterUI::IdleEditor()
{
    if (editor)
        editor->idle();
}

void CPTAdapterUI::DrawEditor(short left, short top, short right, short bottom)
{
    if (!editor)
        return;
    // ERect takes top before left and bottom before right, unlike this method's parameters.
    ERect area = {top, left, bottom, right};
    editor->draw(&area);
}

// Without a rectangle the four outputs keep the values the caller gave them.
void CPTAdapterUI::GetEditorRect(short* left, short* top, short* right, short* bottom)
{
    if (const ERect* rect = EditorRect()) {
        *left = rect->left;
        *top = rect->top;
        *right = rect->right;
        *bottom = rect->bottom;
    }
}

// Writes through the pointer the editor handed out, not into a copy; the child window is not
// resized here.
void CPTAdapterUI::SetEditorRect(short left, short top, short right, short bottom)
{
    if (ERect* rect = EditorRect()) {
        rect->left = left;
        rect->top = top;
        rect->right = right;
        rect->bottom = bottom;
    }
}

std::int32_t CPTAdapterUI::ControlTagAt(std::int32_t x, std::int32_t y)
{
    return editor ? editor->getParameterAt(x, y) : -1;
}

void CPTAdapterUI::SetControlHighlight(std::int32_t index, std::int32_t code)
{
    if (editor)
        editor->setParameterHighlight(index, code);
}

void CPTAdapterUI::RefreshEditor()
{
    if (editor)
        editor->updateControls();
}

CPTAdapterUI* MakeAdapterUI(IPTAdapterProcess* process)
{
    return new CPTAdapterUI(process);
}
