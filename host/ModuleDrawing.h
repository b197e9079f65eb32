// The drawing a loaded module does. The meter command plays a file far faster than real time and
// needs the editor's pixels only for its pictures, while every idle pass must still run as a
// player's would. So the host points the module's drawing imports from GDI32, USER32 and MSIMG32,
// and the ones it looks up with GetProcAddress, at stand-ins of its own: while drawing is on they
// forward the call, while it is off they write no pixel and answer as the call would have, and a
// window's DC is a memory DC that reaches no window, and a clip the module sets is set on the DC
// only when drawing is on again or something reads it. Everything else the module does with GDI
// (objects, selections, measuring) runs as before. One gate serves the whole process.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

class ModuleDrawing {
public:
    ModuleDrawing() = default;
    ~ModuleDrawing(); // gives the module its imports back, drawing on
    ModuleDrawing(const ModuleDrawing&) = delete;
    ModuleDrawing& operator=(const ModuleDrawing&) = delete;

    // Redirects the module's drawing imports and its GetProcAddress; drawing stays on. Install
    // before the module draws or looks up a drawing function for the first time. False when the
    // module imports neither (nothing is changed then).
    bool Install(HMODULE module);
    void Uninstall();
    void SetDrawing(bool on);
    bool Drawing() const;

    // Drawing on for as long as it lives (a picture), then as it was.
    class On {
    public:
        explicit On(ModuleDrawing& drawing) : drawing(drawing), was(drawing.Drawing()) { drawing.SetDrawing(true); }
        ~On() { drawing.SetDrawing(was); }
        On(const On&) = delete;
        On& operator=(const On&) = delete;

    private:
        ModuleDrawing& drawing;
        const bool was;
    };

private:
    std::vector<std::pair<DWORD*, DWORD>> slots; // each redirected slot and what it held
};
