// The meter views in a frame: an update pass brings to the window only the rows a view's drawing
// changes, and leaves what a whole redraw shows.
#include "KitTestSupport.h"
#include "MeterViews.h"
#include "kit/HostWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr CColor kScribble = {1, 2, 3, 255};
constexpr long kWidth = 60;
constexpr long kHeight = 640;

// A frame with a patterned background, so that every repainted pixel can be told; in a window of
// its own, or off screen.
class MeterFrame {
public:
    explicit MeterFrame(bool inWindow = true)
    {
        gAdapterModuleInstance = GetModuleHandleA(nullptr);
        frame = new CFrame(CRect(0, 0, kWidth, kHeight), inWindow ? host.handle() : nullptr, nullptr);
        CBitmap* face = makeBitmap(kWidth, kHeight, [](long x, long y) {
            return CColor{static_cast<unsigned char>(40 + x), static_cast<unsigned char>(y % 200), 90, 255};
        });
        frame->setBackground(face);
        face->forget();
        strip = makeBitmap(20, 482, [](long, long y) { return rowCode(y); });
    }
    ~MeterFrame()
    {
        strip->forget();
        delete frame;
        gAdapterModuleInstance = nullptr;
    }

    template <typename View>
    View* add(View* view)
    {
        view->setOffscreen(false);
        view->setDecay(1.0f);
        frame->addView(view);
        return view;
    }

    std::vector<uint32_t> buffer() { return pixelsOf(frame->getBackBuffer()->getSystemContext(), kWidth, kHeight); }
    std::vector<uint32_t> window() { return windowPixelsOf(frame->getWindowHandle(), kWidth, kHeight); }

    // Brings the window up to date too.
    std::vector<uint32_t> wholeRedraw()
    {
        COffscreenContext whole(frame, kWidth, kHeight, kBlackCColor);
        frame->draw(&whole);
        return pixelsOf(whole.getSystemContext(), kWidth, kHeight);
    }

    void scribble(long x, long y)
    {
        HDC dc = GetDC(frame->getWindowHandle());
        SetPixel(dc, x, y, RGB(kScribble.red, kScribble.green, kScribble.blue));
        ReleaseDC(frame->getWindowHandle(), dc);
    }
    CColor at(long x, long y) { return pixelAt(*frame->getBackBuffer(), x, y); }
    CColor shownAt(long x, long y)
    {
        const uint32_t p = window()[static_cast<size_t>(y * kWidth + x)];
        return CColor{static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                      static_cast<unsigned char>(p), 255};
    }

    HostWindow host{kWidth, kHeight};
    CFrame* frame = nullptr;
    CBitmap* strip;
};

// The pixels where the two differ, as "(x, y)" text.
std::vector<std::string> differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            out.push_back("(" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) + ")");
    if (a.size() != b.size())
        out.push_back("sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()));
    return out;
}

enum class Kind {
    Bar,
    Marker,
    DrBar
};

struct MoveCase {
    const char* name;
    Kind kind;
    float from;
    float to;
    long unchangedRow; // a row of the view that the move leaves as it was
};

void PrintTo(const MoveCase& c, std::ostream* out)
{
    *out << c.name;
}

class MeterMove : public testing::TestWithParam<MoveCase> {};

// A mark left on the window in a row the move does not change survives the pass: that row is not
// copied to the window again. Everything else is what a whole redraw shows.
TEST_P(MeterMove, RepaintsOnlyWhatTheMoveChanges)
{
    const MoveCase c = GetParam();
    MeterFrame f;
    CControl* view = nullptr;
    const CRect size(20, 20, 40, 502);
    if (c.kind == Kind::Bar) {
        view = f.add(new CLevelMeter(size, f.strip, 482, kVertical));
    } else if (c.kind == Kind::Marker) {
        view = f.add(new CLineMeter(size, f.strip, 482, 2, kVertical));
    } else {
        auto* bar = f.add(new CDynamicRangeMeter(size, f.strip, f.strip, f.strip, 482, kVertical));
        bar->setLowerValue(0.2f);
        bar->setDrValue(12.0f);
        view = bar;
    }
    ASSERT_NE(f.frame->getWindowHandle(), nullptr);
    view->setValue(c.from);
    f.frame->draw();
    view->setValue(c.to);
    f.scribble(30, c.unchangedRow);
    f.frame->idle();

    EXPECT_EQ(f.shownAt(30, c.unchangedRow), kScribble);
    EXPECT_EQ(view->getOldValue(), c.to) << "drawn";
    EXPECT_FALSE(view->isDirty());
    const std::vector<uint32_t> window = f.window();
    const std::vector<uint32_t> buffer = f.buffer();
    const std::vector<uint32_t> whole = f.wholeRedraw(); // onto the window too
    EXPECT_EQ(differences(window, whole), std::vector<std::string>{"(30, " + std::to_string(c.unchangedRow) + ")"});
    EXPECT_EQ(differences(buffer, whole), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Views, MeterMove,
                         testing::Values(MoveCase{"BarOnTheSameRow", Kind::Bar, 0.5f, 0.5005f, 300},
                                         MoveCase{"BarRising", Kind::Bar, 0.3f, 0.8f, 450},
                                         MoveCase{"BarFalling", Kind::Bar, 0.8f, 0.3f, 450},
                                         MoveCase{"BarFallingToNothing", Kind::Bar, 0.4f, 0.0f, 100},
                                         MoveCase{"MarkerMoving", Kind::Marker, 0.2f, 0.9f, 450},
                                         MoveCase{"DrBarTopFalling", Kind::DrBar, 0.9f, 0.7f, 400},
                                         MoveCase{"DrBarTopRising", Kind::DrBar, 0.7f, 0.9f, 30}),
                         [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// The bar's new lower end shows where a redraw of a view above it draws it, and nowhere else,
// until the bar is drawn itself; then all of it shows.
TEST(MeterViewsRedraw, DrBarSeenOnlyInPartThroughAnotherViewsRedrawIsRepaintedWholeWhenItMoves)
{
    MeterFrame f;
    auto* bar = f.add(new CDynamicRangeMeter(CRect(20, 20, 40, 502), f.strip, f.strip, f.strip, 482, kVertical));
    // Keyed but for its left edge: the bar shows through it.
    CBitmap* coverStrip = makeBitmap(20, 10, [](long x, long) {
        return x < 5 ? CColor{200, 0, 0, 255} : kMagentaCColor;
    });
    auto* cover = new CMovieBitmap(CRect(20, 400, 40, 410), nullptr, 0, 1, 10, coverStrip, CPoint());
    cover->setTransparency(true);
    coverStrip->forget();
    f.frame->addView(cover);
    bar->setValue(0.9f);
    bar->setLowerValue(0.5f); // the bottom at row 20 + 241
    bar->setDrValue(20.0f);
    f.frame->draw();

    bar->setLowerValue(0.1f); // row 20 + 434: not dirty
    cover->setDirty();
    f.frame->idle();
    EXPECT_EQ(f.at(30, 405), rowCode(385)) << "the bar, drawn where the cover's area reached";
    EXPECT_EQ(f.at(30, 300), (CColor{70, 100, 90, 255})) << "the background, not yet the bar";
    EXPECT_EQ(f.at(30, 411), (CColor{70, 11, 90, 255}));

    bar->setValue(0.8f);
    f.frame->idle();
    const std::vector<uint32_t> passed = f.buffer();
    EXPECT_EQ(differences(passed, f.wholeRedraw()), std::vector<std::string>{});
}

} // namespace

namespace {

// Meter views and a label as the editor has them: a bar, a marker and a dynamic-range bar side by
// side, and a transparent text label below them.
struct Scene {
    explicit Scene(bool inWindow) : f(inWindow)
    {
        bar = f.add(new CLevelMeter(CRect(0, 20, 20, 502), f.strip, 482, kVertical));
        marker = f.add(new CLineMeter(CRect(20, 20, 40, 502), f.strip, 482, 2, kVertical));
        drBar = f.add(new CDynamicRangeMeter(CRect(40, 20, 60, 502), f.strip, f.strip, f.strip, 482, kVertical));
        drBar->setLowerValue(0.2f);
        drBar->setDrValue(12.0f);
        label = new CTextLabel(CRect(0, 510, 60, 528), "-12.5", nullptr, kNoFrame);
        label->setFont(kNormalFontSmaller);
        label->setFontColor(kWhiteCColor);
        label->setBackColor(kGreyCColor);
        label->setTransparency(true);
        f.frame->addView(label);
        bar->setValue(0.8f);
        marker->setValue(0.2f);
        drBar->setValue(0.7f);
        f.frame->draw();
    }

    MeterFrame f;
    CLevelMeter* bar;
    CLineMeter* marker;
    CDynamicRangeMeter* drBar;
    CTextLabel* label;
};

struct PassCase {
    const char* name;
    int passes;
    void (*change)(Scene& scene, int pass); // before each pass, in both scenes
    CRect hostPaint;                        // painted between the change and the first idle
    CPoint kept;                            // a pixel no pass copies to the window; (-1, -1): none
};

void PrintTo(const PassCase& c, std::ostream* out)
{
    *out << c.name;
}

class UpdatePass : public testing::TestWithParam<PassCase> {};

// One scene has its idle passes in a window, the other is redrawn whole after each change: the
// window and the back buffer show after every pass what the whole redraw shows.
TEST_P(UpdatePass, LeavesTheWindowAsAWholeRedrawWouldPaintIt)
{
    const PassCase c = GetParam();
    Scene passes(true);
    Scene whole(false);
    ASSERT_NE(passes.f.frame->getWindowHandle(), nullptr);
    for (int pass = 0; pass < c.passes; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        c.change(passes, pass);
        c.change(whole, pass);
        if (pass == 0 && !c.hostPaint.isEmpty()) {
            CDrawContext paint(passes.f.frame, nullptr, passes.f.host.handle());
            passes.f.frame->drawRect(&paint, c.hostPaint);
        }
        if (c.kept.h >= 0)
            passes.f.scribble(c.kept.h, c.kept.v);
        passes.f.frame->idle();
        whole.f.frame->draw();

        const std::vector<uint32_t> expected = whole.f.buffer();
        std::vector<std::string> kept;
        if (c.kept.h >= 0) {
            EXPECT_EQ(passes.f.shownAt(c.kept.h, c.kept.v), kScribble);
            kept.push_back("(" + std::to_string(c.kept.h) + ", " + std::to_string(c.kept.v) + ")");
        }
        EXPECT_EQ(differences(passes.f.window(), expected), kept);
        EXPECT_EQ(differences(passes.f.buffer(), expected), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kit, UpdatePass,
    testing::Values(
        // The paint draws the bar, the marker and the label in part, which takes their dirty marks.
        PassCase{"HostPaintOfPartBeforeTheIdle", 2,
                 [](Scene& s, int pass) {
                     if (pass > 0)
                         return;
                     s.bar->setValue(0.3f);
                     s.marker->setValue(0.9f);
                     s.label->setText("-3.0");
                 },
                 CRect(0, 300, 60, 520), CPoint(-1, -1)},
        // A programme above full scale: values beyond the maximum, clamped by every draw.
        PassCase{"LevelsAboveFullScale", 3,
                 [](Scene& s, int pass) {
                     s.bar->setValue(1.5f);
                     s.marker->setValue(1.5f);
                     s.drBar->setValue(1.5f);
                     s.drBar->setLowerValue(0.2f + 0.1f * static_cast<float>(pass));
                 },
                 CRect(), CPoint(-1, -1)},
        // Hidden, as in the other Link layout, the bar is not drawn, so its shown value does not
        // fall; shown again, it falls by one step.
        PassCase{"HiddenViewIsNotDrawn", 4,
                 [](Scene& s, int pass) {
                     s.bar->setDecay(0.1f);
                     s.bar->setValue(0.3f);
                     if (pass == 0)
                         s.bar->setViewSize(CRect(0, 0, 0, 0));
                     if (pass == 3)
                         s.bar->setViewSize(CRect(0, 20, 20, 502));
                 },
                 CRect(), CPoint(-1, -1)},
        // Grown over their old rectangles without marking them, then changed.
        PassCase{"MovedWithoutInvalidation", 1,
                 [](Scene& s, int) {
                     s.marker->setViewSize(CRect(20, 10, 40, 502), false);
                     s.marker->setValue(0.5f);
                     s.label->setViewSize(CRect(0, 508, 60, 530), false);
                     s.label->setText("-1.0");
                 },
                 CRect(), CPoint(-1, -1)},
        // The host's highlight: the same text in another colour.
        PassCase{"LabelFontColourChanges", 1,
                 [](Scene& s, int) {
                     s.label->setFontColor(CColor{255, 0, 0, 255});
                 },
                 CRect(), CPoint(-1, -1)},
        // Marked dirty with nothing changed: none of it is copied to the window.
        PassCase{"UnchangedDirtyLabel", 1, [](Scene& s, int) { s.label->setDirty(); }, CRect(), CPoint(30, 519)}),
    [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

} // namespace
