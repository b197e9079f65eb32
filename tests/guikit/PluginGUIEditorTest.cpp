#include "KitFixtures.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Counts the editor's own idle runs.
class CountingEditor : public PluginGUIEditor {
public:
    CountingEditor() : PluginGUIEditor(nullptr) {}
    void idle() override
    {
        ++idles;
        PluginGUIEditor::idle();
    }
    void adopt(CFrame* newFrame) { frame = newFrame; }
    int idles = 0;
};

struct IdleStep {
    unsigned long at; // ticks when doIdleStuff is called
    bool runsIdle;
    bool sleeps;
};

struct IdleCase {
    const char* name;
    unsigned long start; // ticks when the editor is made (its first due time)
    std::vector<IdleStep> steps;
};

void PrintTo(const IdleCase& c, std::ostream* out)
{
    *out << c.name;
}

class IdleStuff : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleStuff, RunsIdleWhenDueOrWithin50MsAfterA4MsWaitAndThenWaits100Ms)
{
    ScriptedInput clock;
    clock.ticks = GetParam().start;
    CountingEditor editor;
    int idles = 0;
    for (const IdleStep& step : GetParam().steps) {
        clock.ticks = step.at;
        clock.sleeps.clear();
        editor.doIdleStuff();
        if (step.runsIdle)
            ++idles;
        EXPECT_EQ(editor.idles, idles) << "at " << step.at;
        EXPECT_EQ(clock.sleeps, step.sleeps ? std::vector<unsigned long>{4} : std::vector<unsigned long>{})
            << "at " << step.at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    PluginGUIEditor, IdleStuff,
    ::testing::Values(
        // Due at once; then 100 ms later. At +45 the wait leaves 51 ms: too early. At +46 it leaves 50.
        IdleCase{"plain", 1000, {{1000, true, false}, {1045, false, true}, {1046, true, true}, {1146, true, true}}},
        IdleCase{"late", 1000, {{1000, true, false}, {1300, true, false}, {1399, true, true}}},
        IdleCase{"across the wrap of the tick count",
                 0xFFFFFFF0UL,
                 {{0xFFFFFFF0UL, true, false}, {0x00000010UL, false, true}, {0x00000054UL, true, false}}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST(PluginGUIEditor, HandsOutItsRectangleAndKeepsTheSystemWindowWhileOpen)
{
    CountingEditor editor;
    ERect* rect = nullptr;
    EXPECT_EQ(editor.getRect(&rect), 1);
    ASSERT_NE(rect, nullptr);
    rect->right = 211;
    rect->bottom = 776;
    ERect* again = nullptr;
    editor.getRect(&again);
    EXPECT_EQ(again->right, 211);
    EXPECT_EQ(again->bottom, 776);

    int window = 0;
    EXPECT_TRUE(editor.open(&window));
    EXPECT_EQ(editor.getSystemWindow(), &window);
    EXPECT_EQ(editor.getFrame(), nullptr);
    EXPECT_EQ(editor.getEffect(), nullptr);
}

TEST(PluginGUIEditor, CloseDeletesTheFrameWithItsViews)
{
    CountingEditor editor;
    bool destroyed = false;
    auto* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, &editor);
    auto* view = new PaintView(CRect(0, 0, 5, 5), kRed, "v", nullptr);
    view->destroyed = &destroyed;
    frame->addView(view);
    editor.adopt(frame);
    editor.close();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(editor.getFrame(), nullptr);
    EXPECT_EQ(editor.getSystemWindow(), nullptr);
}

TEST(PluginGUIEditor, IdleAndDrawReachTheFrame)
{
    CountingEditor editor;
    std::vector<std::string> log;
    auto* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, &editor);
    auto* view = new PaintView(CRect(0, 0, 5, 5), kRed, "v", &log);
    frame->addView(view);
    editor.adopt(frame);
    editor.idle();
    EXPECT_EQ(log, (std::vector<std::string>{"v"}));
    editor.idle();
    editor.draw(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"v", "v"}));
    editor.close();
}

TEST(PluginGUIEditor, WheelGoesToTheViewUnderTheMouse)
{
    ScriptedInput input;
    CountingEditor editor;
    EXPECT_FALSE(editor.onWheel(1.0f));
    auto* frame = new CFrame(CRect(0, 0, 20, 20), nullptr, &editor);
    auto* view = new PaintView(CRect(10, 10, 20, 20), kRed, "v", nullptr);
    frame->addView(view);
    editor.adopt(frame);
    input.where = CPoint(15, 15);
    EXPECT_TRUE(editor.onWheel(-2.0f));
    EXPECT_FLOAT_EQ(view->wheel, -2.0f);
    input.where = CPoint(2, 2);
    EXPECT_FALSE(editor.onWheel(1.0f));
    editor.close();
}

} // namespace
