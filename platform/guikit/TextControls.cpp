// Parameter displays, text labels and text edits.
#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "Controls.h"
#include "GdiHelpers.h"

#include <cstdio>
#include <cstring>

namespace {

void copyText(char* out, const char* text)
{
    std::snprintf(out, kMaxTextLength + 1, "%s", text ? text : "");
}

} // namespace

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, long style)
    : CControl(size, nullptr, 0, background), style(style)
{
}

void CParamDisplay::draw(CDrawContext* context)
{
    // The plain display shows its value with two decimals.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    drawText(context, text);
    setDirty(false);
}

void CParamDisplay::drawText(CDrawContext* context, const char* text)
{
    if (!context)
        return;
    if (background) {
        guikit::drawKeyedOrPlain(context, background, transparencyEnabled, size);
    } else if (!transparencyEnabled) {
        context->setFillColor(backColor);
        context->fillRect(size);
    }
    if (!(style & kNoFrame)) {
        context->setFrameColor(frameColor);
        context->drawRect(size);
    }
    if (text && *text) {
        context->setFont(fontID, 0, txtFace);
        context->setFontColor(fontColor);
        context->drawString(text, size, 0, horiAlign);
    }
}

bool CParamDisplay::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CParamDisplay") == 0 || CControl::isTypeOf(name);
}

CTextLabel::CTextLabel(const CRect& size, const char* text, CBitmap* background, long style)
    : CParamDisplay(size, background, style)
{
    copyText(this->text, text);
}

void CTextLabel::setText(const char* newText)
{
    char next[kMaxTextLength + 1];
    copyText(next, newText);
    if (std::strcmp(next, text) == 0)
        return;
    std::memcpy(text, next, sizeof text);
    setDirty();
}

void CTextLabel::draw(CDrawContext* context)
{
    drawText(context, text);
    setDirty(false);
}

bool CTextLabel::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CTextLabel") == 0 || CParamDisplay::isTypeOf(name);
}

CTextEdit::CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text, CBitmap* background,
                     long style)
    : CParamDisplay(size, background, style)
{
    this->listener = listener;
    this->tag = tag;
    copyText(this->text, text);
}

CTextEdit::~CTextEdit()
{
    if (editWindow && IsWindow(editWindow)) {
        SetWindowLongPtrA(editWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(originalEditProc));
        DestroyWindow(editWindow);
    }
    if (editFont)
        DeleteObject(editFont);
    if (editBrush)
        DeleteObject(editBrush);
}

void CTextEdit::setText(const char* newText)
{
    char next[kMaxTextLength + 1];
    copyText(next, newText);
    if (std::strcmp(next, text) == 0)
        return;
    std::memcpy(text, next, sizeof text);
    setDirty();
}

void CTextEdit::getText(char* out) const
{
    if (out)
        std::memcpy(out, text, sizeof text);
}

void CTextEdit::draw(CDrawContext* context)
{
    // While typing, the edit window shows the text.
    drawText(context, editing ? "" : text);
    setDirty(false);
}

void CTextEdit::mouse(CDrawContext* context, CPoint&, long buttons)
{
    if (!mouseEnabled || editing)
        return;
    buttons = resolveButtons(context, buttons);
    if (!(buttons & kLButton) || modifierClickHandled(context, buttons))
        return;
    if (!parentFrame || !parentFrame->getWindowHandle())
        return;
    beginEdit(); // makes this the focus view, which opens the edit window
}

void CTextEdit::takeFocus()
{
    HWND parent = parentFrame ? parentFrame->getWindowHandle() : nullptr;
    if (editing || !parent)
        return;
    DWORD align = ES_CENTER;
    if (horiAlign == kLeftText)
        align = ES_LEFT;
    else if (horiAlign == kRightText)
        align = ES_RIGHT;
    editWindow = CreateWindowExA(0, "EDIT", text, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | align, size.left, size.top,
                                 size.width(), size.height(), parent, nullptr,
                                 reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr);
    if (!editWindow)
        return;
    editing = true;
    editFont = guikit::createFont(fontID, 0, txtFace);
    if (editFont)
        SendMessageA(editWindow, WM_SETFONT, reinterpret_cast<WPARAM>(editFont), FALSE);
    SetWindowLongPtrA(editWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    originalEditProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(editWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CTextEdit::editProc)));
    SendMessageA(editWindow, EM_SETSEL, 0, -1);
    SetFocus(editWindow);
    setDirty();
}

void CTextEdit::looseFocus()
{
    closeEditWindow(true);
}

void CTextEdit::closeEditWindow(bool keepText)
{
    if (!editing)
        return;
    editing = false;
    HWND window = editWindow;
    editWindow = nullptr;
    if (keepText) {
        char typed[kMaxTextLength + 1] = {};
        GetWindowTextA(window, typed, sizeof typed);
        copyText(text, typed);
    }
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(originalEditProc));
    DestroyWindow(window);
    if (editFont)
        DeleteObject(editFont);
    editFont = nullptr;
    replaceEditBrush(nullptr);
    setDirty();
    if (keepText && listener)
        listener->valueChanged(nullptr, this);
    endEdit();
    if (parentFrame && parentFrame->getFocusView() == this)
        parentFrame->setFocusView(nullptr);
}

void CTextEdit::replaceEditBrush(HBRUSH brush)
{
    if (editBrush)
        DeleteObject(editBrush);
    editBrush = brush;
}

LRESULT CALLBACK CTextEdit::editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CTextEdit*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(window, message, wParam, lParam);
    const WNDPROC original = self->originalEditProc;
    try {
        switch (message) {
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                self->closeEditWindow(wParam == VK_RETURN);
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == '\r' || wParam == 27)
                return 0;
            break;
        case WM_KILLFOCUS:
            self->closeEditWindow(true);
            return 0;
        default:
            break;
        }
    } catch (...) {
        return 0;
    }
    return CallWindowProcA(original, window, message, wParam, lParam);
}

bool CTextEdit::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CTextEdit") == 0 || CParamDisplay::isTypeOf(name);
}
