#include "PluginGUIEditor.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "KitSystem.h"

#include <ole2.h>

long PluginGUIEditor::knobMode = kCircularMode;

// A thread already initialised in another mode refuses; only a successful call is balanced.
PluginGUIEditor::PluginGUIEditor(void* effect)
    : effect(effect), nextIdleTime(kitTickCount()), oleInitialized(SUCCEEDED(OleInitialize(nullptr)))
{
}

PluginGUIEditor::~PluginGUIEditor()
{
    if (oleInitialized)
        OleUninitialize();
}

void PluginGUIEditor::setParameter(long, float) {}

long PluginGUIEditor::getRect(ERect** out)
{
    if (out)
        *out = &rect;
    return 1;
}

bool PluginGUIEditor::open(void* window)
{
    systemWindow = window;
    return true;
}

void PluginGUIEditor::close()
{
    CFrame* old = frame;
    frame = nullptr;
    delete old;
    systemWindow = nullptr;
}

void PluginGUIEditor::idle()
{
    if (frame)
        frame->idle();
}

void PluginGUIEditor::draw(ERect*)
{
    if (frame)
        frame->draw();
}

void PluginGUIEditor::doIdleStuff()
{
    CSystemInput* input = getSystemInput();
    unsigned long now = input->getTickCount();
    // The signed difference keeps the comparison right across the wrap of the tick count.
    if (static_cast<long>(nextIdleTime - now) > 0) {
        input->sleep(4);
        now = input->getTickCount();
        if (static_cast<long>(nextIdleTime - now) > 50)
            return;
    }
    idle();
    MSG message;
    if (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageA(&message);
    nextIdleTime = now + 100;
}

long PluginGUIEditor::setKnobMode(int mode)
{
    knobMode = mode;
    return 1;
}

bool PluginGUIEditor::onWheel(float distance)
{
    if (!frame)
        return false;
    CDrawContext context(frame, nullptr, systemWindow);
    CPoint where;
    context.getMouseLocation(where);
    return frame->onWheel(&context, where, distance);
}

void PluginGUIEditor::beginEdit(long) {}

void PluginGUIEditor::endEdit(long) {}
