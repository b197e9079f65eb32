// The meter views in a frame: an update pass repaints only the rows a view's drawing changes,
// and leaves what a whole redraw shows.
#include "GdiHelpers.h"
#include "KitTestSupport.h"
#include "MeterViews.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr CColor kScribble = {1, 2, 3, 255};

// A frame with a patterned background, so that every repainted pixel can be told.
class MeterFrame {
public:
    MeterFrame()
    {
        CBitmap* face = makeBitmap(60, 640, [](long x, long y) {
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
    }

    template <typename View>
    View* add(View* view)
    {
        view->setOffscreen(false);
        view->setDecay(1.0f);
        frame->addView(view);
        return view;
    }

    std::vector<uint32_t> buffer() { return pixelsOf(frame->getBackBuffer()->getSystemContext()); }

    std::vector<uint32_t> wholeRedraw()
    {
        COffscreenContext whole(frame, 60, 640, kBlackCColor);
        frame->draw(&whole);
        return pixelsOf(whole.getSystemContext());
    }

    void scribble(long x, long y) { SetPixel(frame->getBackBuffer()->getSystemContext(), x, y, RGB(1, 2, 3)); }
    CColor at(long x, long y) { return pixelAt(*frame->getBackBuffer(), x, y); }

    CFrame* frame = new CFrame(CRect(0, 0, 60, 640), nullptr, nullptr);
    CBitmap* strip;

private:
    static std::vector<uint32_t> pixelsOf(HDC source)
    {
        guikit::MemoryBitmap copy(60, 640);
        BitBlt(copy.dc(), 0, 0, 60, 640, source, 0, 0, SRCCOPY);
        GdiFlush();
        std::vector<uint32_t> pixels(copy.pixels(), copy.pixels() + 60 * 640);
        for (uint32_t& p : pixels)
            p &= 0x00FFFFFF;
        return pixels;
    }
};

// The pixels where the two differ, as "(x, y)" text.
std::vector<std::string> differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            out.push_back("(" + std::to_string(i % 60) + ", " + std::to_string(i / 60) + ")");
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

// A mark left in a row the move does not change survives the pass: that row is not repainted.
// Everything else is what a whole redraw shows.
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
    view->setValue(c.from);
    f.frame->draw();
    view->setValue(c.to);
    f.scribble(30, c.unchangedRow);
    f.frame->idle();

    EXPECT_EQ(f.at(30, c.unchangedRow), kScribble);
    EXPECT_EQ(view->getOldValue(), c.to) << "drawn";
    EXPECT_FALSE(view->isDirty());
    f.scribble(30, c.unchangedRow);
    const std::vector<uint32_t> passed = f.buffer();
    EXPECT_EQ(differences(passed, f.wholeRedraw()),
              std::vector<std::string>{"(30, " + std::to_string(c.unchangedRow) + ")"});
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
