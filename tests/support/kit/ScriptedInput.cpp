/*
 * Plays scripted mouse steps and a hand-moved clock back to the kit, one step per read of the
 * buttons or of the pointer, depending on the class.
 */
#include "ScriptedInput.h"

#include <utility>

void ScriptedInput::sleep(unsigned long milliseconds)
{
    sleeps.push_back(milliseconds);
    ticks += milliseconds;
}

void InputSteppedByButtonReads::script(std::vector<MouseStep> steps)
{
    pending = std::move(steps);
    next = 0;
}

long InputSteppedByButtonReads::getMouseButtons()
{
    if (next == pending.size())
        return 0;
    const MouseStep& step = pending[next++];
    where = step.where;
    return step.buttons;
}

void InputSteppedByPointerReads::script(std::vector<MouseStep> newSteps)
{
    steps = std::move(newSteps);
    next = 0;
}

CPoint InputSteppedByPointerReads::getMousePosition(HWND)
{
    const CPoint point = steps[next].where;
    // The index stops at the last step, so later reads repeat its point.
    if (next + 1 < steps.size())
        ++next;
    return point;
}
