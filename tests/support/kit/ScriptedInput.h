// The kit's mouse and clock under a test's control. While one of these lives, the kit reads its
// system input from it.
#pragma once

#include "vstgui.h"

#include <vector>

// The clock moves only when the test or a sleep moves it; every sleep is recorded. The buttons
// are up and the pointer stays at `where`.
class ScriptedInput : public CSystemInput {
public:
    ScriptedInput() { setSystemInput(this); }
    ~ScriptedInput() override { setSystemInput(nullptr); }
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    long getMouseButtons() override { return 0; }
    CPoint getMousePosition(HWND) override { return where; }
    unsigned long getTickCount() override { return ticks; }
    void sleep(unsigned long milliseconds) override;

    unsigned long ticks = 1000;
    CPoint where;
    std::vector<unsigned long> sleeps;
};

struct MouseStep {
    long buttons;
    CPoint where;
};

// Each read of the buttons takes the next step, buttons and pointer; after the last step the
// buttons are up and the pointer stays.
class InputSteppedByButtonReads : public ScriptedInput {
public:
    void script(std::vector<MouseStep> steps);
    long getMouseButtons() override;

private:
    std::vector<MouseStep> pending;
    size_t next = 0;
};

// Each read of the pointer moves on to the next step; the buttons are those of the step the
// pointer was last read at, and the last step stays. Before any script: one step, buttons up.
class InputSteppedByPointerReads : public ScriptedInput {
public:
    // The steps a tracking loop will read, in order; the click itself is not one of them.
    void script(std::vector<MouseStep> steps);
    long getMouseButtons() override { return steps[next].buttons; }
    CPoint getMousePosition(HWND) override;

    std::vector<MouseStep> steps{{0, CPoint()}};
    size_t next = 0;
};
