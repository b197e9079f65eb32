// The editor base: rectangle, frame and system window, the idle work, the knob mode.
#pragma once

#include "KitTypes.h"

class CFrame;

class PluginGUIEditor {
public:
    // Initialises OLE for the thread; the next due time of doIdleStuff is now.
    explicit PluginGUIEditor(void* effect);
    virtual ~PluginGUIEditor();

    virtual void setParameter(long index, float value);
    // Hands out the editor rectangle; 1.
    virtual long getRect(ERect** rect);
    // Keeps the system window; true.
    virtual bool open(void* systemWindow);
    // Deletes the frame and forgets the system window.
    virtual void close();
    // The frame's idle, when there is a frame.
    virtual void idle();
    // The frame redraws itself whole (rect is not used).
    virtual void draw(ERect* rect = nullptr);
    // From a control's tracking loop: before the due time it waits 4 ms and returns unless the
    // due time is then less than 50 ms away; otherwise idle, one pending paint message of the
    // thread, and the due time 100 ms ahead.
    virtual void doIdleStuff();
    // Sets the knob mode that every frame reports; 1.
    virtual long setKnobMode(int mode);
    // The frame's wheel handling at the current mouse position.
    virtual bool onWheel(float distance);
    virtual void beginEdit(long tag);
    virtual void endEdit(long tag);

    CFrame* getFrame() const { return frame; }
    void* getEffect() const { return effect; }
    void* getSystemWindow() const { return systemWindow; }
    static long getKnobMode() { return knobMode; }

protected:
    void* effect;
    CFrame* frame = nullptr;
    void* systemWindow = nullptr;
    ERect rect = {0, 0, 0, 0};

private:
    static long knobMode;
    unsigned long nextIdleTime;
    bool oleInitialized;
};
