// The frame's window layer: the frame window class, its procedure, the making of the frame
// window and its destruction. Nothing else in the kit depends on what is inside this file.
#include "FrameWindowLayer.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "Controls.h"
#include "ModuleInstance.h"

#include <cstdio>

namespace {

int windowClassUses = 0;
char windowClassName[32] = "";

CPoint pointOf(LPARAM lParam) {
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

// A character key gives its lower-case character; any other key its Windows virtual-key code.
VstKeyCode keyCodeOf(WPARAM virtualKey) {
    VstKeyCode key = {0, 0, 0};
    const UINT character = MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR) & 0x7FFF;
    if (character >= 0x20 && character < 0x7F) {
        key.character = (character >= 'A' && character <= 'Z') ? static_cast<long>(character - 'A' + 'a')
                                                                 : static_cast<long>(character);
    } else {
        key.virt = static_cast<unsigned char>(virtualKey);
    }
    if (GetKeyState(VK_SHIFT) < 0) key.modifier |= MODIFIER_SHIFT;
    if (GetKeyState(VK_MENU) < 0) key.modifier |= MODIFIER_ALTERNATE;
    if (GetKeyState(VK_CONTROL) < 0) key.modifier |= MODIFIER_CONTROL;
    return key;
}

COptionMenuScheme* focusedMenuScheme(CFrame* frame) {
    auto* menu = frame ? dynamic_cast<COptionMenu*>(frame->getFocusView()) : nullptr;
    return menu ? menu->getScheme() : nullptr;
}

LRESULT handle(CFrame* frame, HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        if (!frame) break;
        CDrawContext context(frame, nullptr, window);
        CPoint where = pointOf(lParam);
        frame->mouse(&context, where, -1);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        if (!frame) break;
        RECT bounds = {};
        GetWindowRect(window, &bounds);
        const CPoint screen = pointOf(lParam);
        const CPoint where(screen.h - bounds.left, screen.v - bounds.top);
        const float distance = static_cast<float>(static_cast<short>(HIWORD(wParam))) / 120.0f;
        CDrawContext context(frame, nullptr, window);
        frame->onWheel(&context, where, distance);
        break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
        if (!frame) break;
        VstKeyCode key = keyCodeOf(wParam);
        const long result = message == WM_KEYDOWN ? frame->onKeyDown(key) : frame->onKeyUp(key);
        if (result == 1) return 0;
        break;
    }
    case WM_PAINT: {
        RECT update = {};
        if (!frame || !GetUpdateRect(window, &update, FALSE)) break;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        {
            CDrawContext context(frame, dc, window);
            const RECT& r = paint.rcPaint;
            frame->drawRect(&context, CRect(r.left, r.top, r.right, r.bottom));
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        COptionMenuScheme* scheme = focusedMenuScheme(frame);
        if (!scheme || !item || item->CtlType != ODT_MENU || !item->itemData) break;
        CDrawContext context(frame, nullptr, window);
        CPoint itemSize;
        scheme->getItemSize(reinterpret_cast<const char*>(item->itemData), &context, itemSize);
        item->itemWidth = static_cast<UINT>(itemSize.h);
        item->itemHeight = static_cast<UINT>(itemSize.v);
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        COptionMenuScheme* scheme = focusedMenuScheme(frame);
        if (!scheme || !item || item->CtlType != ODT_MENU || !item->itemData) break;
        CDrawContext context(frame, item->hDC, window);
        const RECT& r = item->rcItem;
        scheme->drawItem(reinterpret_cast<const char*>(item->itemData), static_cast<long>(item->itemID),
                         static_cast<long>(item->itemState), &context, CRect(r.left, r.top, r.right, r.bottom));
        return TRUE;
    }
    case WM_CTLCOLOREDIT: {
        auto* edit = frame ? dynamic_cast<CTextEdit*>(frame->getFocusView()) : nullptr;
        if (!edit) break;
        HDC dc = reinterpret_cast<HDC>(wParam);
        const CColor text = edit->getFontColor();
        const CColor back = edit->getBackColor();
        SetTextColor(dc, RGB(text.red, text.green, text.blue));
        SetBkColor(dc, RGB(back.red, back.green, back.blue));
        HBRUSH brush = CreateSolidBrush(RGB(back.red, back.green, back.blue));
        edit->replaceEditBrush(brush);
        return reinterpret_cast<LRESULT>(brush);
    }
    case WM_DESTROY:
        if (frame) {
            frame->setOpenFlag(false);
            frame->setSystemWindow(nullptr);
        }
        break;
    default:
        break;
    }
    handled = false;
    return 0;
}

}  // namespace

const char* getFrameWindowClassName() { return windowClassName; }

bool InitWindowClass() {
    if (++windowClassUses != 1) return true;
    std::snprintf(windowClassName, sizeof windowClassName, "Plugin%p", static_cast<void*>(gAdapterModuleInstance));
    WNDCLASSA windowClass = {};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = gAdapterModuleInstance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = windowClassName;
    RegisterClassA(&windowClass);
    return true;
}

void ExitWindowClass() {
    if (--windowClassUses != 0) return;
    UnregisterClassA(windowClassName, gAdapterModuleInstance);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* frame = reinterpret_cast<CFrame*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // No exception may cross the system's call of the procedure.
    try {
        bool handled = false;
        const LRESULT result = handle(frame, window, message, wParam, lParam, handled);
        if (handled) return result;
    } catch (...) {
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool CFrame::initFrame(void* parent) {
    if (!parent) return false;
    InitWindowClass();
    windowHandle = CreateWindowExA(0, windowClassName, "Window", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                   0, 0, size.width(), size.height(), static_cast<HWND>(parent), nullptr,
                                   gAdapterModuleInstance, nullptr);
    if (!windowHandle) {
        // No window: the class use goes back at once, and the frame works off screen.
        ExitWindowClass();
        return false;
    }
    SetWindowLongPtrA(windowHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    setOpenFlag(true);
    setDropActive(true);
    return true;
}

CFrame::~CFrame() {
    releaseKitResources();
    if (windowHandle) {
        SetWindowLongPtrA(windowHandle, GWLP_USERDATA, 0);
        DestroyWindow(windowHandle);
        windowHandle = nullptr;
        ExitWindowClass();
    }
    removeAll(true);
}
