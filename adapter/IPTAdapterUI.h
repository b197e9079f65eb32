#pragma once

#include "IPTAdapterProcess.h"

#include <windows.h>

#include <cstdint>

// The editor UI as its process sees it: the editor and the child window it opens in.
class IPTAdapterUI {
public:
    explicit IPTAdapterUI(IPTAdapterProcess* process) : process(process) {}
    virtual ~IPTAdapterUI() = default;
    IPTAdapterUI(const IPTAdapterUI&) = delete;
    IPTAdapterUI& operator=(const IPTAdapterUI&) = delete;

    virtual bool RegisterWindowClass() = 0;
    virtual bool OpenWindow(HWND parent, short x, short y) = 0;
    virtual bool CloseWindow() = 0;
    virtual void IdleEditor() = 0;
    virtual void DrawEditor(short left, short top, short right, short bottom) = 0;
    virtual void GetEditorRect(short* left, short* top, short* right, short* bottom) = 0;
    virtual void SetEditorRect(short left, short top, short right, short bottom) = 0;
    // The parameter under a point of the editor, or -1.
    virtual std::int32_t ControlTagAt(std::int32_t x, std::int32_t y) = 0;
    virtual void SetControlHighlight(std::int32_t index, std::int32_t code) = 0;
    virtual void RefreshEditor() = 0;

protected:
    IPTAdapterProcess* process; // not owned
};
