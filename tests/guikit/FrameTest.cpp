/*
 * Exercises how a frame redraws its views, routes focus, keys, clicks and wheel turns, shows a
 * modal view and releases what it holds, mostly without a window. Views append their names to a
 * log as they draw; a test marks, moves or removes some of them, starts a draw or idle pass, and
 * compares the log and the frame's pixels with what it expects. A second fixture puts the frame in
 * a window and paints marks there, to tell what a pass copies from what it merely draws. Replaced
 * allocation operators count heap use while a flag is on, and the closing test compares GDI object
 * counts over many frames.
 */
#include "ResourceCounts.h"
#include "KitFixtures.h"
#include "kit/HostWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <ostream>

namespace {

// The program's allocations, counted while counting is on.
bool countingAllocations = false;
// The flag keeps out what the fixture and the test framework allocate, so the count covers just
// the stretch a test encloses.
int allocations = 0;

} // namespace

// Not inlined, so that the compiler sees each delete meet its own new rather than malloc.
[[gnu::noinline]] void* operator new(std::size_t bytes)
{
    // The default operator new[] forwards to this one, so array allocations are counted too.
    if (countingAllocations)
        ++allocations;
    // malloc(0) may return null, which would look like a failure; asking for at least 1 byte gives
    // the non-null pointer operator new has to return.
    if (void* memory = std::malloc(bytes ? bytes : 1))
        return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}

// The sized form, which the compiler may call when it knows the type's size. The size goes unused
// because free finds the block by its address.
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

// A 40 by 40 frame with a blue background, a red A, a green B that overlaps A from (10, 10) to
// (15, 15), and a red C apart from both. They are added in that order, so B lies above A.
class FrameTest : public ::testing::Test {
protected:
    FrameTest()
    {
        auto* blue = new CBitmap(makeSolidBitmap(40, 40, kBlue));
        frame.setBackground(blue);
        // Gives up the reference from new; the frame keeps its own, so the bitmap lives on as its
        // background.
        blue->forget();
        a = add(CRect(5, 5, 15, 15), kRed, "A");
        b = add(CRect(10, 10, 20, 20), kGreen, "B");
        c = add(CRect(30, 30, 35, 35), kRed, "C");
        // Uses up what adding the views made invalid, so that with the log emptied a test sees
        // only the passes it causes itself.
        frame.draw();
        log.clear();
    }

    PaintView* add(const CRect& rect, COLORREF colour, const char* name)
    {
        auto* view = new PaintView(rect, colour, name, &log);
        // Ownership passes to the frame here; the returned pointer only lets a test act on the
        // view while the frame holds it.
        frame.addView(view);
        return view;
    }

    // Declared before the frame, so it outlives the views, which keep its address and go with the
    // frame.
    std::vector<std::string> log;
    CFrame frame{CRect(0, 0, 40, 40), nullptr, nullptr};
    PaintView* a;
    PaintView* b;
    PaintView* c;
};

TEST_F(FrameTest, IdleDrawsNothingWhileNothingIsDirty)
{
    frame.idle();
    EXPECT_TRUE(log.empty());
}

TEST_F(FrameTest, IdleRedrawsADirtyViewsRectangleWithWhatLiesBeneathAndAbove)
{
    b->setDirty();
    frame.idle();
    // A is repainted because B's rectangle cuts into it; C at (30, 30) is out of reach and stays
    // out of the log.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(b->isDirty());
    log.clear();
    a->setDirty();
    frame.idle();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"})); // B overlaps A's rectangle and lies above it
}

TEST_F(FrameTest, IdleDrawsEachViewOnceWhenSeveralOverlappingViewsAreDirty)
{
    a->setDirty();
    b->setDirty();
    c->setDirty();
    frame.idle();
    // A and B overlap, so redrawing one dirty rectangle after the other would log both of them
    // twice.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(FrameTest, DirtyControlIsRedrawnOnIdleUntilItsOldValueMeetsItsValue)
{
    struct Lamp : CControl {
        explicit Lamp(std::vector<std::string>* log) : CControl(CRect(32, 2, 38, 8)), log(log) {}
        void draw(CDrawContext*) override
        {
            log->push_back("lamp");
            // Without this the control stays dirty, and the idle that should find nothing to do
            // would log it again.
            setDirty(false);
        }
        std::vector<std::string>* log;
    };
    auto* lamp = new Lamp(&log);
    frame.addView(lamp);
    frame.idle(); // added: its rectangle is new
    log.clear();
    frame.idle();
    EXPECT_TRUE(log.empty());
    // A changed value alone makes the control dirty; no setDirty call is needed.
    lamp->setValue(0.5f);
    EXPECT_TRUE(lamp->isDirty());
    frame.idle();
    EXPECT_EQ(log, (std::vector<std::string>{"lamp"}));
    log.clear();
    frame.idle();
    EXPECT_TRUE(log.empty());
}

// Two ways for A's area to fall due while B, which reaches out of it, is dirty as well.
struct OverlapCase {
    const char* name;
    bool moveA; // A moved a little (its old and new rectangles made invalid) rather than marked dirty
};

void PrintTo(const OverlapCase& c, std::ostream* out)
{
    *out << c.name;
}

class OverlappingRedraw : public FrameTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlappingRedraw, DirtyViewReachingOutOfAnotherAreaIsRedrawnWholeAndOnce)
{
    if (GetParam().moveA)
        a->setViewSize(CRect(6, 6, 16, 16));
    else
        a->setDirty();
    // B was drawn green by the fixture. Turning it black tells new pixels from old ones: a redraw
    // cut off at A's area would turn (12, 12) black but leave green at (18, 18).
    b->colour = kBlack;
    b->setDirty();
    frame.idle();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(framePixel(frame, 12, 12), kBlack);
    EXPECT_EQ(framePixel(frame, 18, 18), kBlack); // the part of B outside A's rectangle
}

INSTANTIATE_TEST_SUITE_P(Frame, OverlappingRedraw,
                         ::testing::Values(OverlapCase{"dirty", false}, OverlapCase{"moved", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A view that fills its rectangle with one colour and its parts with another.
class PartsView : public PaintView {
public:
    using PaintView::PaintView;
    // Draws the parts over the base fill, so a test can change a few areas while the rest of the
    // view comes out as before.
    void draw(CDrawContext* context) override
    {
        PaintView::draw(context);
        context->setFillColor(CColor{GetRValue(partColour), GetGValue(partColour), GetBValue(partColour), 255});
        for (const CRect& part : parts)
            context->fillRect(part);
    }
    std::vector<CRect> parts;
    COLORREF partColour = kRed;
};

// For tests that care how often one view was drawn, but not in which order among the others.
long drawsOf(const std::vector<std::string>& log, const std::string& name)
{
    return static_cast<long>(std::count(log.begin(), log.end(), name));
}

// The frame of FrameTest in a window: marks made on the window show what an idle pass copies
// there.
class FrameInWindow : public ::testing::Test {
protected:
    FrameInWindow()
    {
        // Set before the frame is built and cleared only after it is deleted, so it holds for the
        // whole life of the frame's window.
        gAdapterModuleInstance = GetModuleHandleA(nullptr);
        frame = new CFrame(CRect(0, 0, 40, 40), host.handle(), nullptr);
        auto* blue = new CBitmap(makeSolidBitmap(40, 40, kBlue));
        frame->setBackground(blue);
        blue->forget();
        a = new PaintView(CRect(5, 5, 15, 15), kRed, "A", &log);
        frame->addView(a);
        frame->draw();
    }
    ~FrameInWindow() override
    {
        // The frame has to go before the members do: its window is a child of host's, and its
        // views write to log.
        delete frame;
        gAdapterModuleInstance = nullptr;
    }

    template <typename View>
    View* add(View* view)
    {
        frame->addView(view);
        // Brings the new view onto the window and leaves nothing pending, so marks made afterwards
        // are not overwritten by its first paint.
        frame->idle();
        log.clear();
        return view;
    }
    // Paints a black pixel straight onto the window, past the frame. The frame's buffer keeps its
    // own colour, so the mark lasts until a pass copies that pixel again.
    void mark(long x, long y)
    {
        HDC dc = GetDC(frame->getWindowHandle());
        SetPixel(dc, x, y, kBlack);
        ReleaseDC(frame->getWindowHandle(), dc);
    }
    // Reads the window itself, where framePixel reads what the frame has drawn.
    COLORREF shown(long x, long y)
    {
        HDC dc = GetDC(frame->getWindowHandle());
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(frame->getWindowHandle(), dc);
        return colour;
    }

    HostWindow host{40, 40};
    std::vector<std::string> log;
    CFrame* frame = nullptr;
    PaintView* a = nullptr;
};

TEST_F(FrameInWindow, DirtyViewChangingSeveralPartsIsDrawnOnceAndRepaintsOnlyAroundThem)
{
    ASSERT_NE(frame->getWindowHandle(), nullptr);
    auto* tall = add(new PartsView(CRect(22, 0, 28, 40), kGreen, "T", &log));
    mark(25, 1);
    mark(25, 38);
    mark(25, 20);
    mark(2, 38);
    // Only the bands at the top and bottom turn red. The marks at y = 1 and y = 38 lie in them and
    // should be painted over; the one at y = 20 lies in the part that stays green.
    tall->parts = {CRect(22, 0, 28, 3), CRect(22, 36, 28, 40)};
    tall->setDirty();
    a->setDirty();
    frame->idle();
    EXPECT_EQ(drawsOf(log, "T"), 1);
    EXPECT_EQ(drawsOf(log, "A"), 1);
    EXPECT_EQ(shown(25, 1), kRed);
    EXPECT_EQ(shown(25, 38), kRed);
    EXPECT_EQ(shown(25, 20), kBlack); // redrawn as it was: left alone
    EXPECT_EQ(shown(2, 38), kBlack);  // outside every part
    // The frame's own pixel is green here, so the black still seen on the window means that
    // nothing was copied, not that the view was drawn wrongly.
    EXPECT_EQ(framePixel(*frame, 25, 20), kGreen);
    EXPECT_FALSE(tall->isDirty());
}

TEST_F(FrameInWindow, DirtyViewThatChangesNothingIsDrawnOnceWithNothingPainted)
{
    ASSERT_NE(frame->getWindowHandle(), nullptr);
    auto* still = add(new PaintView(CRect(22, 0, 28, 10), kGreen, "S", &log));
    mark(24, 5);
    // Dirty, yet its next draw gives the same green, so there is no change to copy to the window.
    still->setDirty();
    frame->idle();
    EXPECT_EQ(log, (std::vector<std::string>{"S"}));
    EXPECT_FALSE(still->isDirty());
    EXPECT_EQ(shown(24, 5), kBlack);

    // Where another view's area meets it, it is drawn there too, and still paints nothing.
    auto* over = add(new PaintView(CRect(20, 2, 24, 4), kRed, "O", &log));
    still->setDirty();
    over->setDirty();
    frame->idle();
    EXPECT_EQ(log, (std::vector<std::string>{"S", "O"}));
    // O covers S in (22, 2, 24, 4), so both are drawn. The mark at (24, 5) lies just outside O,
    // where S looks as before, while (23, 3) lies inside and turns red.
    EXPECT_EQ(shown(24, 5), kBlack);
    EXPECT_EQ(shown(23, 3), kRed);
}

// What the buffer held before never shows through a whole redraw, also where no background is
// drawn: a frame whose passes drew nothing shows the views' state once it is redrawn whole.
TEST(FrameRedraw, WholeRedrawPaintsWhereNoBackgroundIsDrawnTheBlackTheBufferStartsWith)
{
    CFrame frame(CRect(0, 0, 20, 20), nullptr, nullptr);
    auto* view = new PaintView(CRect(2, 2, 8, 8), kRed, "V", nullptr);
    frame.addView(view);
    frame.draw();
    EXPECT_EQ(framePixel(frame, 4, 4), kRed);
    // With false the move does not make the old and new areas invalid, so it is left to the whole
    // redraw to clear the red at (4, 4).
    view->setViewSize(CRect(10, 10, 16, 16), false);
    frame.draw();
    EXPECT_EQ(framePixel(frame, 4, 4), kBlack);
    EXPECT_EQ(framePixel(frame, 12, 12), kRed);
}

TEST_F(FrameTest, MovingAViewAllocatesNothing)
{
    allocations = 0;
    countingAllocations = true;
    // Puts C on a ten by ten grid with a step of 4: i = 37 is column 7, row 3, which gives (28,
    // 12, 30, 14). No two places touch, so the frame has to cope with many separate areas without
    // using the heap.
    for (long i = 0; i < 100; ++i)
        c->setViewSize(CRect(i % 10 * 4, i / 10 * 4, i % 10 * 4 + 2, i / 10 * 4 + 2));
    // Switched off before EXPECT_EQ, which may allocate for its own purposes.
    countingAllocations = false;
    EXPECT_EQ(allocations, 0);
}

TEST_F(FrameTest, EveryAreaMarkedBeforeAnIdleIsRepaintedHoweverMany)
{
    COffscreenContext* buffer = frame.getBackBuffer();
    // Blackens the buffer without telling the frame. Neither the background nor any view is black,
    // so a pixel of another colour must come from the idle pass.
    buffer->setFillColor(CColor{0, 0, 0, 255});
    buffer->fillRect(CRect(0, 0, 40, 40));
    // A hundred areas of 2 by 2 pixels with gaps of 2 between them. The check reads the lower
    // right pixel of each, such as (5, 9) for the area at (4, 8).
    for (long y = 0; y < 40; y += 4)
        for (long x = 0; x < 40; x += 4)
            frame.invalidRect(CRect(x, y, x + 2, y + 2));
    frame.idle();
    for (long y = 0; y < 40; y += 4)
        for (long x = 0; x < 40; x += 4)
            EXPECT_NE(framePixel(frame, x + 1, y + 1), kBlack) << x << "," << y;
}

TEST_F(FrameTest, MovingAViewRepaintsTheAreaItLeft)
{
    // An empty rectangle leaves C nothing to draw, so only background is painted where it was and
    // the log stays empty.
    c->setViewSize(CRect(0, 0, 0, 0));
    frame.idle();
    EXPECT_EQ(framePixel(frame, 32, 32), kBlue);
    EXPECT_EQ(log, (std::vector<std::string>{}));
    // The new place touches neither A nor B, so C is the only view drawn.
    c->setViewSize(CRect(22, 2, 27, 7));
    frame.idle();
    EXPECT_EQ(log, (std::vector<std::string>{"C"}));
    EXPECT_EQ(framePixel(frame, 24, 4), kRed);
}

TEST_F(FrameTest, RemovingAViewRepaintsItsArea)
{
    // Once it is out of the frame C cannot ask for a redraw, so the removal itself has to make its
    // old area invalid.
    frame.removeView(c);
    frame.idle();
    EXPECT_EQ(framePixel(frame, 32, 32), kBlue);
}

TEST_F(FrameTest, DirtyFrameRedrawsEverythingOnce)
{
    frame.setDirty(true);
    // B is dirty on top of the frame's own request; the whole redraw covers it, and no second pass
    // over B may follow.
    b->setDirty();
    frame.idle();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(frame.isDirty());
}

TEST_F(FrameTest, PartialRedrawKeepsTheFramesRequestForAWholeRedraw)
{
    frame.setDirty(true);
    COffscreenContext target(&frame, 40, 40);
    // Draws a corner only, and into another context, so it must not count as the whole redraw that
    // was asked for: the request stays and the later idle draws all three views.
    frame.drawRect(&target, CRect(0, 0, 8, 8));
    EXPECT_TRUE(frame.isDirty());
    log.clear();
    frame.idle();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(FrameTest, DrawingOneViewRedrawsItsRectangleAtOnce)
{
    frame.draw(c);
    EXPECT_EQ(log, (std::vector<std::string>{"C"}));
    log.clear();
    // Drawing A at once brings B with it, since B lies over part of A and would otherwise be
    // painted over.
    frame.draw(a);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
}

TEST_F(FrameTest, FocusMovesWithLooseAndTakeAndKeysGoToTheFocusView)
{
    VstKeyCode key = {'k', 0, 0};
    // -1 reports that nobody used the key: there is neither a focus view nor a modal view yet.
    EXPECT_EQ(frame.onKeyDown(key), -1);
    frame.setFocusView(a);
    // No call takes the focus from A first; handing it to B ends A's, hence the one gain and one
    // loss that A counts.
    frame.setFocusView(b);
    EXPECT_EQ(frame.getFocusView(), b);
    EXPECT_EQ(a->focusTaken, 1);
    EXPECT_EQ(a->focusLost, 1);
    EXPECT_EQ(b->focusTaken, 1);
    EXPECT_EQ(frame.onKeyDown(key), 1);
    EXPECT_EQ(b->keys, (std::vector<long>{'k'}));
    // B has the focus and used the press, but a release is a separate question and gets -1.
    EXPECT_EQ(frame.onKeyUp(key), -1);
}

TEST_F(FrameTest, ClickGoesToTheTopmostViewUnderThePointAndEndsAnotherViewsFocus)
{
    frame.setFocusView(c);
    CPoint where(12, 12);
    // (12, 12) lies in both A and B, and B is on top. C has the focus and is not under the point,
    // so the click takes the focus away from it.
    frame.mouse(nullptr, where, kLButton);
    EXPECT_EQ(b->clicks.size(), 1u);
    EXPECT_TRUE(a->clicks.empty());
    EXPECT_EQ(frame.getFocusView(), nullptr);
    EXPECT_EQ(c->focusLost, 1);

    b->setMouseEnabled(false);
    frame.mouse(nullptr, where, kLButton);
    EXPECT_EQ(a->clicks.size(), 1u); // a view that takes no mouse lets the click through
}

TEST_F(FrameTest, ButtonsOfMinusOneAreReadFromTheContext)
{
    InputSteppedByButtonReads input;
    input.script({{kRButton | kAlt, CPoint()}});
    COffscreenContext context(&frame, 1, 1);
    CPoint where(7, 7);
    // Buttons of -1 make the frame ask the context, which gets the scripted pair. (7, 7) lies in A
    // but not in B, so the answer is read from A.
    frame.mouse(&context, where, -1);
    EXPECT_EQ(a->lastButtons, kRButton | kAlt);
}

TEST_F(FrameTest, WheelGoesToTheViewUnderThePoint)
{
    EXPECT_TRUE(frame.onWheel(nullptr, CPoint(32, 32), 1.5f));
    EXPECT_FLOAT_EQ(c->wheel, 1.5f);
    // (25, 2) is bare background, so no view takes the turn and the frame returns false.
    EXPECT_FALSE(frame.onWheel(nullptr, CPoint(25, 2), 1.0f));
}

TEST_F(FrameTest, ModalViewIsAddedTakesTheClicksInsideItAndRefusesASecond)
{
    auto* modal = new PaintView(CRect(0, 0, 20, 20), kBlack, "modal", &log);
    // Adds the view to the frame as well, so no addView call goes before it.
    ASSERT_TRUE(frame.setModalView(modal));
    EXPECT_EQ(frame.getModalView(), modal);
    EXPECT_TRUE(frame.isChild(modal));
    auto* second = new PaintView(CRect(0, 0, 5, 5), kBlack, "second", &log);
    EXPECT_FALSE(frame.setModalView(second));
    EXPECT_EQ(frame.getModalView(), modal);
    // The frame refused this view and took no reference, so the test has to release it.
    second->forget();

    CPoint inside(12, 12);
    frame.mouse(nullptr, inside, kLButton);
    CPoint outside(32, 32);
    // (32, 32) lies on C but outside the modal view. The click reaches neither of them: the modal
    // view counts one click and C none.
    frame.mouse(nullptr, outside, kLButton);
    EXPECT_EQ(modal->clicks.size(), 1u);
    EXPECT_TRUE(b->clicks.empty());
    EXPECT_TRUE(c->clicks.empty());

    VstKeyCode key = {'m', 0, 0};
    // The focus does not decide while a modal view is shown: the key goes to the modal view and A
    // gets nothing.
    frame.setFocusView(a);
    EXPECT_EQ(frame.onKeyDown(key), 1);
    EXPECT_EQ(modal->keys, (std::vector<long>{'m'}));
    EXPECT_TRUE(a->keys.empty());

    frame.draw();
    EXPECT_EQ(log.back(), "modal"); // drawn over everything it covers
    EXPECT_EQ(framePixel(frame, 12, 12), kBlack);
}

TEST_F(FrameTest, ClearingTheModalViewTakesItOutWithoutReleasingIt)
{
    bool destroyed = false;
    auto* modal = new PaintView(CRect(0, 0, 20, 20), kBlack, "modal", &log);
    modal->destroyed = &destroyed;
    frame.setModalView(modal);
    EXPECT_TRUE(frame.setModalView(nullptr));
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(frame.isChild(modal));
    // Back to the single reference from new, which now belongs to the caller, who must forget the
    // view in the end.
    EXPECT_EQ(modal->getNbReference(), 1);
    EXPECT_TRUE(frame.setModalView(modal)); // free again for a new one
    frame.setModalView(nullptr);
    modal->forget();
    EXPECT_TRUE(destroyed);
}

TEST(FrameLifetime, DestroyingTheFrameReleasesAModalViewStillShown)
{
    bool destroyed = false;
    auto* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr);
    auto* modal = new PaintView(CRect(0, 0, 5, 5), kBlack, "modal", nullptr);
    modal->destroyed = &destroyed;
    frame->setModalView(modal);
    // The modal view was not cleared, so the frame's destructor has to drop its last reference;
    // clearing it first would have left that to the caller.
    delete frame;
    EXPECT_TRUE(destroyed);
}

TEST(FrameKnobMode, ReportsTheModeSetOnTheEditorBase)
{
    RecordingEditor editor;
    CFrame frame(CRect(0, 0, 10, 10), nullptr, &editor);
    EXPECT_EQ(editor.setKnobMode(kLinearMode), 1);
    EXPECT_EQ(frame.getKnobMode(), kLinearMode);
    // The mode changes again on the editor, not on the frame, and the frame has to report the new
    // one.
    editor.setKnobMode(kCircularMode);
    EXPECT_EQ(frame.getKnobMode(), kCircularMode);
}

// One editor window's worth of kit objects, built, drawn, idled and torn down.
void buildDrawAndDestroyAFrame()
{
    ScriptedInput input;
    auto* frame = new CFrame(CRect(0, 0, 60, 60), nullptr, nullptr);
    auto* background = new CBitmap(makeSolidBitmap(60, 60, kBlue));
    frame->setBackground(background);
    background->forget();
    auto* strip = new CBitmap(makeSolidBitmap(10, 20, kRed));
    auto* movie = new CMovieBitmap(CRect(0, 0, 10, 10), nullptr, 1, strip, CPoint());
    movie->setTransparency(true);
    frame->addView(movie);
    auto* kick = new CKickButton(CRect(10, 0, 20, 10), nullptr, 2, 10, strip, CPoint());
    frame->addView(kick);
    auto* splash = new CSplashScreen(CRect(50, 0, 60, 10), nullptr, 4, strip, CRect(0, 0, 40, 40), CPoint());
    splash->setBitmapAlpha(128);
    frame->addView(splash);
    // The movie, the kick button and the splash share this bitmap and hold references of their
    // own, so the one from new is dropped only after the last of them is built.
    strip->forget();
    auto* knob = new CKnob(CRect(30, 0, 50, 20), nullptr, 5, nullptr, nullptr, CPoint());
    knob->setValue(0.3f);
    frame->addView(knob);
    auto* label = new CTextLabel(CRect(0, 20, 60, 34), "12.5 dB", nullptr, kNoFrame);
    label->setFont(kNormalFontSmaller);
    frame->addView(label);
    frame->addView(new CParamDisplay(CRect(0, 34, 60, 40)));
    auto* edit = new CTextEdit(CRect(0, 40, 60, 54), nullptr, 3, "text");
    frame->addView(edit);
    frame->draw();
    // Changes three views after the first draw, so that the idle pass below has something to
    // redraw.
    movie->setValue(1.0f);
    knob->setValue(0.7f);
    label->setText("-3.0 dB");
    frame->idle();
    COffscreenContext copy(frame, 60, 60);
    frame->drawRect(&copy, CRect(0, 0, 60, 60));
    // (15, 5) is on the kick button, which spans x from 10 to 20.
    CPoint where(15, 5);
    frame->mouse(&copy, where, kLButton);
    // The splash's picture shown, closed, and shown again to be torn down with the frame.
    CPoint onSplash(55, 5), onPicture(5, 5);
    frame->mouse(&copy, onSplash, kLButton);
    frame->idle();
    frame->mouse(&copy, onPicture, kLButton);
    frame->mouse(&copy, onSplash, kLButton);
    frame->idle();
    delete frame;
}

TEST(FrameLifetime, AThousandFramesWithTheirViewsLeaveNoGdiObjectBehind)
{
    buildDrawAndDestroyAFrame(); // first use loads what the process keeps
    const long before = gdiObjectCount();
    for (int i = 0; i < 1000; ++i)
        buildDrawAndDestroyAFrame();
    // One object lost per round would raise the count by 1000, and demanding equality does not let
    // even a single one pass.
    EXPECT_EQ(gdiObjectCount(), before);

    // The count does see one object left behind.
    HBRUSH kept = CreateSolidBrush(kRed);
    EXPECT_EQ(gdiObjectCount(), before + 1);
    DeleteObject(kept);
    EXPECT_EQ(gdiObjectCount(), before);
}

} // namespace
