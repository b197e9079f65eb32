#include "FrameWindowLayer.h"
#include "ResourceCounts.h"
#include "KitFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A host-side window to hold frames, and the module instance the kit registers its class with.
class FrameWindow : public ::testing::Test {
protected:
    FrameWindow()
    {
        gAdapterModuleInstance = GetModuleHandleA(nullptr);
        host = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 100, 100, 120, 120, nullptr, nullptr,
                               nullptr, nullptr);
    }
    ~FrameWindow() override
    {
        if (IsWindow(host))
            DestroyWindow(host);
        gAdapterModuleInstance = nullptr;
    }

    static std::string expectedClassName()
    {
        char name[32];
        std::snprintf(name, sizeof name, "Plugin%p", static_cast<void*>(GetModuleHandleA(nullptr)));
        return name;
    }

    static bool classRegistered()
    {
        WNDCLASSA info;
        return GetClassInfoA(GetModuleHandleA(nullptr), expectedClassName().c_str(), &info) != 0;
    }

    // Lets every window paint what it has pending, so that a test sees only its own paints.
    void paintPending()
    {
        RedrawWindow(host, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        log.clear();
    }

    HWND host = nullptr;
    std::vector<std::string> log;
};

TEST_F(FrameWindow, FrameOpensItsOwnChildWindowOfTheModulesClassInTheSystemWindow)
{
    ASSERT_NE(host, nullptr);
    auto* frame = new CFrame(CRect(0, 0, 60, 40), host, nullptr);
    HWND window = frame->getWindowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(frame->isOpen());
    EXPECT_EQ(GetParent(window), host);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    EXPECT_EQ(className, expectedClassName());
    EXPECT_STREQ(getFrameWindowClassName(), expectedClassName().c_str());
    char title[16] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Window");
    RECT client = {};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 60);
    EXPECT_EQ(client.bottom, 40);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(frame));
    delete frame;
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(FrameWindow, ClassIsRegisteredByTheFirstFrameAndUnregisteredWithTheLast)
{
    EXPECT_FALSE(classRegistered());
    auto* first = new CFrame(CRect(0, 0, 10, 10), host, nullptr);
    auto* second = new CFrame(CRect(0, 0, 10, 10), host, nullptr);
    EXPECT_TRUE(classRegistered());
    delete first;
    EXPECT_TRUE(classRegistered());
    delete second;
    EXPECT_FALSE(classRegistered());
}

TEST_F(FrameWindow, FrameWithoutSystemWindowHasNoWindow)
{
    CFrame frame(CRect(0, 0, 10, 10), nullptr, nullptr);
    EXPECT_FALSE(frame.initFrame(nullptr));
    EXPECT_EQ(frame.getWindowHandle(), nullptr);
    EXPECT_FALSE(frame.isOpen());
    EXPECT_FALSE(classRegistered());
}

TEST_F(FrameWindow, PressGoesToTheViewUnderThePointWithTheButtonsReadFromTheSystem)
{
    InputSteppedByButtonReads input;
    input.script({{kLButton | kControl, CPoint()}});
    CFrame frame(CRect(0, 0, 60, 40), host, nullptr);
    auto* view = new PaintView(CRect(10, 5, 20, 15), kRed, "v", &log);
    frame.addView(view);
    EXPECT_EQ(SendMessageA(frame.getWindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 7)), 0);
    ASSERT_EQ(view->clicks.size(), 1u);
    EXPECT_EQ(view->clicks[0], CPoint(12, 7));
    EXPECT_EQ(view->lastButtons, kLButton | kControl);
}

TEST_F(FrameWindow, WheelOverTheWindowReachesTheViewInNotches)
{
    CFrame frame(CRect(0, 0, 60, 40), host, nullptr);
    auto* view = new PaintView(CRect(10, 5, 20, 15), kRed, "v", &log);
    frame.addView(view);
    RECT bounds;
    GetWindowRect(frame.getWindowHandle(), &bounds);
    const LPARAM screen = MAKELPARAM(bounds.left + 12, bounds.top + 7);
    for (short delta : {120, -120, 60}) {
        view->wheel = 0.0f;
        SendMessageA(frame.getWindowHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), screen);
        EXPECT_FLOAT_EQ(view->wheel, delta / 120.0f) << delta;
    }
    view->wheel = 0.0f;
    SendMessageA(frame.getWindowHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120),
                 MAKELPARAM(bounds.left + 40, bounds.top + 30));
    EXPECT_FLOAT_EQ(view->wheel, 0.0f);
}

// Keys reach the editor through the host, not through the frame window.
TEST_F(FrameWindow, KeyMessagesToTheWindowAreLeftToTheSystem)
{
    CFrame frame(CRect(0, 0, 60, 40), host, nullptr);
    auto* view = new PaintView(CRect(10, 5, 20, 15), kRed, "v", &log);
    frame.addView(view);
    frame.setFocusView(view);
    SendMessageA(frame.getWindowHandle(), WM_KEYDOWN, 'A', 0);
    SendMessageA(frame.getWindowHandle(), WM_KEYUP, 'A', 0);
    EXPECT_TRUE(view->keys.empty());
}

TEST_F(FrameWindow, PaintMessageDrawsTheUpdateRectangle)
{
    CFrame frame(CRect(0, 0, 60, 40), host, nullptr);
    frame.addView(new PaintView(CRect(10, 5, 20, 15), kRed, "inside", &log));
    frame.addView(new PaintView(CRect(40, 25, 50, 35), kRed, "outside", &log));
    paintPending();
    const RECT update = {0, 0, 30, 20};
    InvalidateRect(frame.getWindowHandle(), &update, FALSE);
    UpdateWindow(frame.getWindowHandle());
    EXPECT_EQ(log, (std::vector<std::string>{"inside"}));
    EXPECT_EQ(framePixel(frame, 12, 7), kRed);
}

TEST_F(FrameWindow, IdleStuffOfTheEditorDispatchesAPendingPaint)
{
    ScriptedInput clock;
    RecordingEditor editor;
    auto* frame = new CFrame(CRect(0, 0, 60, 40), host, &editor);
    frame->addView(new PaintView(CRect(10, 5, 20, 15), kRed, "v", &log));
    frame->draw();
    editor.setFrame(frame);
    paintPending();
    InvalidateRect(frame->getWindowHandle(), nullptr, FALSE);
    editor.PluginGUIEditor::doIdleStuff();
    EXPECT_EQ(editor.idles, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"v"}));
    editor.close();
}

TEST_F(FrameWindow, DestroyedSystemWindowClosesTheFrame)
{
    auto* frame = new CFrame(CRect(0, 0, 60, 40), host, nullptr);
    DestroyWindow(host);
    EXPECT_FALSE(frame->isOpen());
    EXPECT_EQ(frame->getSystemWindow(), nullptr);
    delete frame;
    EXPECT_FALSE(classRegistered());
}

class TextEditing : public FrameWindow {
protected:
    TextEditing()
    {
        edit->setFontColor(kWhiteCColor);
        frame->addView(edit);
        CPoint where(5, 5);
        frame->mouse(nullptr, where, kLButton);
    }
    ~TextEditing() override { delete frame; }

    RecordingEditor editor;
    RecordingListener listener;
    CFrame* frame = new CFrame(CRect(0, 0, 60, 40), host, &editor);
    CTextEdit* edit = new CTextEdit(CRect(0, 0, 40, 14), &listener, 8, "-6.0");
};

TEST_F(TextEditing, ClickOpensAnEditWindowOverTheTextAndReturnTakesTheTypedText)
{
    HWND typing = edit->getEditWindow();
    ASSERT_NE(typing, nullptr);
    EXPECT_EQ(GetParent(typing), frame->getWindowHandle());
    EXPECT_EQ(frame->getFocusView(), edit);
    char shown[16] = {};
    GetWindowTextA(typing, shown, sizeof shown);
    EXPECT_STREQ(shown, "-6.0");
    SetWindowTextA(typing, "12.5");
    SendMessageA(typing, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(IsWindow(typing));
    EXPECT_EQ(edit->getEditWindow(), nullptr);
    EXPECT_STREQ(edit->getText(), "12.5");
    EXPECT_EQ(listener.values.size(), 1u);
    EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 8", "end 8"}));
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(TextEditing, EscapeKeepsTheOldText)
{
    HWND typing = edit->getEditWindow();
    ASSERT_NE(typing, nullptr);
    SetWindowTextA(typing, "typed");
    SendMessageA(typing, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_STREQ(edit->getText(), "-6.0");
    EXPECT_TRUE(listener.values.empty());
    EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 8", "end 8"}));
}

TEST_F(TextEditing, ClickElsewhereTakesTheTypedText)
{
    SetWindowTextA(edit->getEditWindow(), "7");
    CPoint elsewhere(50, 30);
    frame->mouse(nullptr, elsewhere, kLButton);
    EXPECT_STREQ(edit->getText(), "7");
    EXPECT_EQ(listener.values.size(), 1u);
}

TEST_F(TextEditing, EditWindowIsColouredFromTheTextEdit)
{
    HWND typing = edit->getEditWindow();
    ASSERT_NE(typing, nullptr);
    HDC dc = GetDC(typing);
    const LRESULT brush = SendMessageA(frame->getWindowHandle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(typing));
    EXPECT_NE(brush, 0);
    EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(dc), RGB(0, 0, 0));
    ReleaseDC(typing, dc);
}

void openDrawAndCloseAWindowedFrame(HWND host)
{
    auto* frame = new CFrame(CRect(0, 0, 60, 40), host, nullptr);
    auto* background = new CBitmap(makeSolidBitmap(60, 40, kBlue));
    frame->setBackground(background);
    background->forget();
    auto* label = new CTextLabel(CRect(0, 0, 60, 14), "-12.0 dB");
    frame->addView(label);
    frame->draw();
    label->setText("-11.0 dB");
    frame->idle();
    InvalidateRect(frame->getWindowHandle(), nullptr, FALSE);
    UpdateWindow(frame->getWindowHandle());
    delete frame;
}

TEST_F(FrameWindow, AThousandWindowedFramesLeaveNoGdiObjectBehind)
{
    openDrawAndCloseAWindowedFrame(host);
    const long before = gdiObjectCount();
    for (int i = 0; i < 1000; ++i)
        openDrawAndCloseAWindowedFrame(host);
    EXPECT_EQ(gdiObjectCount(), before);
    EXPECT_FALSE(classRegistered());
}

} // namespace
