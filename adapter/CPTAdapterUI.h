#pragma once

#include "IPTAdapterUI.h"
#include "KSEditor.h"

#include <windows.h>

#include <cstdint>

// UIs that have asked for the window class "TemplateLocal" and are not yet destroyed.
extern std::int32_t gAdapterUICount;

constexpr const char* kAdapterWindowClassName = "TemplateLocal";
constexpr const char* kAdapterWindowTitle = "Plug-In Window";

// The editor of an instance and the native child window, "Plug-In Window", it opens in.
class CPTAdapterUI : public IPTAdapterUI {
public:
    // Makes the effect's editor and registers the window class; a failing registration is
    // thrown as its Windows error code.
    explicit CPTAdapterUI(IPTAdapterProcess* process);
    // Closes the editor and destroys the window first when it is still open.
    ~CPTAdapterUI() override;

    bool RegisterWindowClass() override;
    // Opens the editor in a new child window of parent at (x, y); a failing window creation is
    // thrown as its Windows error code. False for a null parent.
    bool OpenWindow(HWND parent, short x, short y) override;
    // Closes the editor and destroys the window; false when there is none.
    bool CloseWindow() override;
    void IdleEditor() override;
    void DrawEditor(short left, short top, short right, short bottom) override;
    void GetEditorRect(short* left, short* top, short* right, short* bottom) override;
    void SetEditorRect(short left, short top, short right, short bottom) override;
    std::int32_t ControlTagAt(std::int32_t x, std::int32_t y) override;
    void SetControlHighlight(std::int32_t index, std::int32_t code) override;
    void RefreshEditor() override;

protected:
    // The editor's rectangle, or null without an editor or rectangle.
    ERect* EditorRect();
    void DeleteEditor();

    HINSTANCE moduleInstance = nullptr;
    HWND parentWindow = nullptr;
    HWND childWindow = nullptr;
    WNDCLASSEXA windowClass;
    std::uint16_t classAtom = 0;
    KSEditor* editor = nullptr; // owned
};

// A new UI on the process; a failing construction frees it and passes the exception on.
CPTAdapterUI* MakeAdapterUI(IPTAdapterProcess* process);
