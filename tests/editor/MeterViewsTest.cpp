/*
 * Draws meter views into a black canvas and reads the pixels back. The strips have a colour code
 * per row or column, so a lit pixel tells both where the view drew and which part of the strip it
 * drew from. The drawing tests build a strip, hand it to a view, drop their own reference, choose
 * drawing mode and decay, attach, set a value, draw and then probe one row or column. Views are
 * reference counted, so they end with forget() and not with delete. Further tests cover the shown
 * value's fall, the dirty mark, class names and bitmap ownership.
 */
#include "KitTestSupport.h"
#include "MeterViews.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Views draw straight into a black context of 200 x 620 pixels.
struct Canvas : BlackCanvas {
    // The canvas reaches well below the views' bottom at row 502, so drawing past that edge would
    // show up among the lit rows.
    Canvas() : BlackCanvas(200, 620) {}
};

// Has the signature of a unique_ptr deleter, so that a smart pointer gives up its reference to the
// view and does not delete it directly.
template <typename View>
void release(View* view)
{
    view->forget();
}

using LevelMeterPtr = std::unique_ptr<CLevelMeter, void (*)(CLevelMeter*)>;
using LineMeterPtr = std::unique_ptr<CLineMeter, void (*)(CLineMeter*)>;

// A vertical bar 20 x 482 at (10, 20), drawn straight with decay 1.
LevelMeterPtr verticalBar()
{
    CBitmap* strip = makeBitmap(20, 482, [](long, long y) { return rowCode(y); });
    LevelMeterPtr meter(new CLevelMeter(CRect(10, 20, 30, 502), strip, 482, kVertical), release);
    // The meter holds its own reference, so the strip now lives exactly as long as the meter needs
    // it.
    strip->forget();
    meter->setOffscreen(false);
    meter->setDecay(1.0f);
    // Attaching fixes the edges across the view's axis, which later draws use, so it must come
    // before the first draw.
    meter->attached(nullptr);
    return meter;
}

struct BarCase {
    float value;
    long firstRow; // first lit row of the context; -1 for an empty bar
    // The strip row expected at firstRow; not read for an empty bar.
    long sourceRow;
};

class VerticalLevelMeter : public testing::TestWithParam<BarCase> {};

TEST_P(VerticalLevelMeter, DrawsTheStripFromTheQuantisedTopDownToTheViewsBottom)
{
    const BarCase c = GetParam();
    Canvas canvas;
    LevelMeterPtr meter = verticalBar();
    meter->setValue(c.value);
    meter->draw(&canvas.context);

    const std::vector<long> rows = canvas.litRows(15);
    // An empty bar has no first or last row, so the checks below, which call front() and back(),
    // must not run.
    if (c.firstRow < 0) {
        EXPECT_TRUE(rows.empty());
        return;
    }
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), c.firstRow);
    EXPECT_EQ(rows.back(), 501);
    // First row, last row and count together prove that the bar has no gap: for 0.5 they are 261,
    // 501 and 241.
    EXPECT_EQ(rows.size(), static_cast<size_t>(502 - c.firstRow));
    EXPECT_EQ(pixelAt(canvas.context, 15, c.firstRow), rowCode(c.sourceRow));
    // The bottom row shows strip row 481 whatever the value: the bar uncovers the strip in place
    // and does not slide it along.
    EXPECT_EQ(pixelAt(canvas.context, 15, 501), rowCode(481));
    EXPECT_EQ(canvas.litColumns(501),
              (std::vector<long>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
}

INSTANTIATE_TEST_SUITE_P(Values, VerticalLevelMeter,
                         testing::Values(BarCase{1.0f, 20, 0},    // p = 0: the whole strip
                                         BarCase{0.5f, 261, 241}, // p = 241
                                         BarCase{0.0f, -1, 0}));  // p = 482: nothing

// setValue() stores 1.7 as it is; the draw brings it down to 1.0 and fills the view from its top
// row, 20.
TEST(LevelMeter, ClampsItsValueToTheMaximumWhenDrawn)
{
    Canvas canvas;
    LevelMeterPtr meter = verticalBar();
    meter->setValue(1.7f);
    meter->draw(&canvas.context);
    EXPECT_EQ(meter->getValue(), 1.0f);
    EXPECT_EQ(canvas.litRows(15).front(), 20);
}

TEST(LevelMeter, HorizontalBarRunsFromTheLeftEdgeToTheQuantisedValue)
{
    Canvas canvas;
    CBitmap* strip = makeBitmap(158, 10, [](long x, long) { return columnCode(x); });
    LevelMeterPtr meter(new CLevelMeter(CRect(5, 3, 163, 13), strip, 158, kHorizontal), release);
    strip->forget();
    meter->setOffscreen(false);
    meter->setDecay(1.0f);
    meter->attached(nullptr);
    meter->setValue(0.25f); // p = trunc(39.5 + 0.5) = 40, x = 40
    meter->draw(&canvas.context);

    const std::vector<long> columns = canvas.litColumns(8);
    ASSERT_EQ(columns.size(), 40u);
    // The view starts at column 5, so 40 lit columns run from 5 to 44, and the last one shows
    // strip column 44 - 5 = 39.
    EXPECT_EQ(columns.front(), 5);
    EXPECT_EQ(columns.back(), 44);
    EXPECT_EQ(pixelAt(canvas.context, 44, 8), columnCode(39));
}

TEST(LevelMeter, FallsByTheDecayPerDrawUntilItMeetsTheValue)
{
    Canvas canvas;
    CBitmap* strip = makeSolidBitmap(20, 482, CColor{0, 200, 0, 255});
    LevelMeterPtr meter(new CLevelMeter(CRect(10, 20, 30, 502), strip, 482, kVertical), release);
    strip->forget();
    meter->setOffscreen(false);
    meter->attached(nullptr);
    meter->setValue(0.3f); // the default decay, 0.1, from the kit's first old value, 1.0

    const float expected[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f};
    for (float shown : expected) {
        meter->draw(&canvas.context);
        // Repeated subtraction of 0.1 gathers rounding errors, so the steps on the way are
        // compared with a tolerance.
        EXPECT_NEAR(meter->getOldValue(), shown, 1e-6f);
        // The view stays dirty while the shown value is above the real one; otherwise nothing
        // would ask for the next step of the fall.
        EXPECT_TRUE(meter->isDirty());
    }
    // The seventh draw may stop a rounding error above 0.3. The eighth takes up that remainder,
    // after which the shown value is exactly the set one and the dirty mark is gone.
    meter->draw(&canvas.context);
    meter->draw(&canvas.context);
    EXPECT_EQ(meter->getOldValue(), 0.3f);
    EXPECT_FALSE(meter->isDirty());
}

TEST(LevelMeter, WithDecayOneShowsEachValueAsItComes)
{
    Canvas canvas;
    LevelMeterPtr meter = verticalBar();
    // The sequence rises and falls, also down to zero: a decay of 1 covers the full range in one
    // draw, so the match is exact.
    for (float value : {0.2f, 0.9f, 0.0f, 0.55f}) {
        meter->setValue(value);
        meter->draw(&canvas.context);
        EXPECT_EQ(meter->getOldValue(), value);
    }
}

// The shown value is where the next fall starts. Marking the view dirty must not disturb it, or
// the bar would jump.
TEST(LevelMeter, SetDirtyKeepsTheShownValue)
{
    Canvas canvas;
    LevelMeterPtr meter = verticalBar();
    meter->setValue(0.4f);
    meter->draw(&canvas.context);
    meter->setDirty(true);
    EXPECT_TRUE(meter->isDirty());
    EXPECT_EQ(meter->getOldValue(), 0.4f);
}

// With no bitmap the draw leaves before it clamps, decays or clears the dirty mark: the value
// stays 1.7, the shown value stays at its initial 1.0 and the view is still dirty.
TEST(LevelMeter, WithoutBitmapDrawsNothingAndChangesNothing)
{
    Canvas canvas;
    LevelMeterPtr meter(new CLevelMeter(CRect(10, 20, 30, 502), nullptr, 482, kVertical), release);
    meter->setOffscreen(false);
    meter->setValue(1.7f);
    meter->setDirty(true);
    meter->draw(&canvas.context);
    EXPECT_EQ(meter->getValue(), 1.7f);
    EXPECT_EQ(meter->getOldValue(), 1.0f);
    EXPECT_TRUE(meter->isDirty());
    EXPECT_TRUE(canvas.litRows(15).empty());
}

TEST(LevelMeter, OffscreenViewIsClearedBeforeEachDrawAndCopiedWhole)
{
    Canvas canvas;
    CBitmap* strip = makeBitmap(20, 482, [](long, long y) { return rowCode(y); });
    LevelMeterPtr meter(new CLevelMeter(CRect(10, 20, 30, 502), strip, 482, kVertical), release);
    strip->forget();
    meter->setDecay(1.0f);
    meter->attached(nullptr); // off screen, as constructed

    meter->setValue(1.0f);
    meter->draw(&canvas.context);
    EXPECT_EQ(canvas.litRows(15).size(), 482u);
    EXPECT_EQ(pixelAt(canvas.context, 15, 20), rowCode(0));

    // The canvas is not cleared between the two draws, so rows 20 to 260 can turn black only if
    // the view's copy brings black over them.
    meter->setValue(0.5f);
    meter->draw(&canvas.context);
    const std::vector<long> rows = canvas.litRows(15);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), 261); // the old upper half is gone
    EXPECT_EQ(pixelAt(canvas.context, 15, 261), rowCode(241));
    meter->removed(nullptr);
}

struct MarkerCase {
    float value;
    long column; // lit column of the context, the view starting at x = 5
    // The strip column whose colour the lit column must show.
    long sourceColumn;
};

class HorizontalLineMeter : public testing::TestWithParam<MarkerCase> {};

// Positions scale by the width less one, so that the mark stays inside at full value: step 158
// gives 158 / 158 * 157 = 157, column 162. Scaled by 158 it would land on 163, just past the view.
TEST_P(HorizontalLineMeter, DrawsOneColumnAtTheQuantisedPositionOverWidthLessOne)
{
    const MarkerCase c = GetParam();
    Canvas canvas;
    CBitmap* strip = makeBitmap(158, 10, [](long x, long) { return columnCode(x); });
    LineMeterPtr meter(new CLineMeter(CRect(5, 3, 163, 13), strip, 158, 1, kHorizontal), release);
    strip->forget();
    meter->setOffscreen(false);
    meter->setDecay(1.0f);
    meter->attached(nullptr);
    meter->setValue(c.value);
    meter->draw(&canvas.context);

    // Comparing the whole list also rules out a second lit column, such as a mark two pixels
    // thick.
    EXPECT_EQ(canvas.litColumns(8), std::vector<long>{c.column});
    EXPECT_EQ(pixelAt(canvas.context, c.column, 8), columnCode(c.sourceColumn));
    EXPECT_EQ(canvas.litRows(c.column).size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Values, HorizontalLineMeter,
                         testing::Values(MarkerCase{0.0f, 5, 0},       // the first column
                                         MarkerCase{0.5f, 83, 78},     // p = 79, x = trunc(79 / 158 * 157)
                                         MarkerCase{1.0f, 162, 157})); // the last column

TEST(LineMeter, VerticalMarkerIsABandOfItsThicknessAtTheQuantisedRow)
{
    Canvas canvas;
    CBitmap* strip = makeBitmap(20, 482, [](long, long y) { return rowCode(y); });
    LineMeterPtr meter(new CLineMeter(CRect(10, 20, 30, 502), strip, 482, 3, kVertical), release);
    strip->forget();
    meter->setOffscreen(false);
    meter->setDecay(1.0f);
    meter->attached(nullptr);
    meter->setValue(0.5f); // p = 241, y = 241
    meter->draw(&canvas.context);

    // The band grows downwards from its step: 20 + 241 = 261 is its first row, and the strip rows
    // 241 to 243 move along with it.
    EXPECT_EQ(canvas.litRows(15), (std::vector<long>{261, 262, 263}));
    EXPECT_EQ(pixelAt(canvas.context, 15, 261), rowCode(241));
    EXPECT_EQ(pixelAt(canvas.context, 15, 263), rowCode(243));
}

TEST(LineMeter, VerticalMarkerAtTheLowestValueDrawsNothingOutsideTheView)
{
    Canvas canvas;
    CBitmap* strip = makeBitmap(20, 482, [](long, long y) { return rowCode(y); });
    LineMeterPtr meter(new CLineMeter(CRect(10, 20, 30, 502), strip, 482, 2, kVertical), release);
    strip->forget();
    meter->setOffscreen(false);
    meter->setDecay(1.0f);
    meter->attached(nullptr);
    meter->setValue(0.0f); // y = 482: the band lies just below the view, its rows below the strip
    meter->draw(&canvas.context);

    EXPECT_TRUE(canvas.litRows(15).empty());
    // Shows that the draw did take place and took over the value, although no pixel of it can be
    // seen.
    EXPECT_EQ(meter->getOldValue(), 0.0f);
}

TEST(LevelMeter, MovedViewKeepsTheEdgesAcrossItsAxisFromItsLastAttach)
{
    Canvas canvas;
    LevelMeterPtr meter = verticalBar(); // attached at (10, 20, 30, 502)
    // The new rectangle shares no column with the old one, so the lit columns tell which of the
    // two the view used.
    meter->setViewSize(CRect(50, 0, 70, 482), false);
    meter->setValue(0.5f);
    meter->draw(&canvas.context);
    // The top follows the new top-left corner; left, right and bottom stay, and the rows past
    // the strip's end are not drawn.
    EXPECT_EQ(canvas.litColumns(400).front(), 10);
    EXPECT_EQ(canvas.litColumns(400).back(), 29);
    // The new top is 0 and the step 241, so the bar starts at row 241. Strip row 481 then falls on
    // row 481, and the rows from there to the old bottom, 502, stay black.
    EXPECT_EQ(canvas.litRows(15).front(), 241);
    EXPECT_EQ(canvas.litRows(15).back(), 481);
    EXPECT_EQ(pixelAt(canvas.context, 15, 481), rowCode(481));
}

// Step p of a 482-step view: 0 at the maximum, 482 at the minimum.
float valueOfStep(int p)
{
    // The inverse of the view's count from the top: step 241 gives 241 / 482 = 0.5.
    return static_cast<float>(482 - p) / 482.0f;
}

// Takes over the caller's reference to a new view and returns it ready to draw.
template <typename View>
std::unique_ptr<View, void (*)(View*)> straight(View* view)
{
    view->setOffscreen(false);
    view->setDecay(1.0f);
    view->attached(nullptr);
    return std::unique_ptr<View, void (*)(View*)>(view, release<View>);
}

// Each step's edge is drawn on the strip row of the same number, and from that row of the
// bitmap: the bar's top, the marker, and the dynamic-range bar's top and bottom ends.
TEST(MeterViews, EveryStepOfA482PixelStripLandsOnTheRowOfItsNumber)
{
    CBitmap* strip = makeBitmap(20, 482, [](long, long y) { return rowCode(y); });
    auto bar = straight(new CLevelMeter(CRect(10, 20, 30, 502), strip, 482, kVertical));
    auto marker = straight(new CLineMeter(CRect(40, 20, 60, 502), strip, 482, 1, kVertical));
    auto drTop = straight(new CDynamicRangeMeter(CRect(70, 20, 90, 502), strip, strip, strip, 482, kVertical));
    auto drBottom = straight(new CDynamicRangeMeter(CRect(100, 20, 120, 502), strip, strip, strip, 482, kVertical));
    strip->forget();
    drTop->setDrValue(20.0f);
    drBottom->setDrValue(20.0f);
    // Each dynamic-range bar has one end held still while the loop moves the other: the first
    // keeps its bottom at the minimum, the second its top at the maximum.
    drTop->setLowerValue(0.0f);
    drBottom->setValue(1.0f);

    Canvas canvas;
    for (int p = 0; p <= 482; ++p) {
        SCOPED_TRACE("step " + std::to_string(p));
        // Views that draw straight do not erase their last picture, so without this fill the
        // previous step's pixels would still be lit.
        canvas.context.setFillColor(kBlackCColor);
        canvas.context.fillRect(CRect(0, 0, 200, 620));
        bar->setValue(valueOfStep(p));
        marker->setValue(valueOfStep(p));
        drTop->setValue(valueOfStep(p));
        drBottom->setLowerValue(valueOfStep(p));
        // The casts give the list a single element type; the four get() calls return different
        // pointer types.
        for (CControl* view : {static_cast<CControl*>(bar.get()), static_cast<CControl*>(marker.get()),
                               static_cast<CControl*>(drTop.get()), static_cast<CControl*>(drBottom.get())})
            view->draw(&canvas.context);

        const long row = 20 + p;
        // At step 482 the edge is row 502, just below the views, so there is no lit row to
        // compare.
        if (p < 482) {
            for (long x : {15L, 45L, 75L}) {
                EXPECT_EQ(pixelAt(canvas.context, x, row), rowCode(p)) << "column " << x;
                EXPECT_TRUE(isBlack(pixelAt(canvas.context, x, row - 1))) << "column " << x;
            }
            // Only the marker ends after one row; the bars go on below their top.
            EXPECT_TRUE(isBlack(pixelAt(canvas.context, 45, row + 1)));
        }
        // A bottom end is exclusive: at step 100 the last lit row is 119, showing strip row 99,
        // and row 120 is black. At step 0 the bar has no height and no last row.
        if (p > 0) {
            EXPECT_EQ(pixelAt(canvas.context, 105, row - 1), rowCode(p - 1));
            EXPECT_TRUE(isBlack(pixelAt(canvas.context, 105, row)));
        }
    }
}

enum class Edge {
    BarTop,
    MarkerRow,
    DrBarTop,
    DrBarBottom,
    HorizontalBarEnd,
    HorizontalMarkerColumn
};

struct HalfStepCase {
    const char* name;
    Edge edge;
    float shown;   // one float short of a half step, counted the way the view counts its steps
    long expected; // the edge's row or column in the context
};

void PrintTo(const HalfStepCase& c, std::ostream* out)
{
    *out << c.name;
}

class HalfStep : public testing::TestWithParam<HalfStepCase> {};

// The view whose edge the case reads, drawn straight with decay 1; the caller releases it.
CControl* viewOf(const HalfStepCase& c, CBitmap* column, CBitmap* row)
{
    const CRect vertical(10, 20, 30, 502);
    const CRect horizontal(0, 540, 482, 560);
    // The dynamic-range edges fall through to the code after the switch, since both use the same
    // kind of view and differ only in its lower value.
    switch (c.edge) {
    case Edge::BarTop:
        return straight(new CLevelMeter(vertical, column, 482, kVertical)).release();
    case Edge::MarkerRow:
        return straight(new CLineMeter(vertical, column, 482, 1, kVertical)).release();
    case Edge::HorizontalBarEnd:
        return straight(new CLevelMeter(horizontal, row, 482, kHorizontal)).release();
    case Edge::HorizontalMarkerColumn:
        return straight(new CLineMeter(horizontal, row, 482, 1, kHorizontal)).release();
    default:
        break;
    }
    auto* bar = new CDynamicRangeMeter(vertical, column, column, column, 482, kVertical);
    bar->setDrValue(20.0f);
    bar->setLowerValue(c.edge == Edge::DrBarBottom ? c.shown : 0.0f);
    // release() takes the view out of the smart pointer, which would otherwise drop the reference
    // on return and leave the caller a dead pointer.
    return straight(bar).release();
}

// Computed in double, the step of each such value is one less, and its edge a row (column) off.
TEST_P(HalfStep, ShownValueJustShortOfAHalfStepLandsOnTheRowOfItsFloatStep)
{
    const HalfStepCase c = GetParam();
    CBitmap* column = makeBitmap(20, 482, [](long, long y) { return rowCode(y); });
    CBitmap* row = makeBitmap(482, 20, [](long x, long) { return columnCode(x); });
    CControl* view = viewOf(c, column, row);
    column->forget();
    row->forget();
    // Wider than the usual canvas, because the horizontal views span 482 columns; they lie at rows
    // 540 to 559, which the probe at row 550 crosses.
    BlackCanvas canvas(500, 620);
    // For the bottom edge the tested number is already set as the lower value, so the upper end
    // goes to the maximum, out of the way.
    view->setValue(c.edge == Edge::DrBarBottom ? 1.0f : c.shown);
    view->draw(&canvas.context);
    view->forget();

    const std::vector<long> rows = canvas.litRows(15);
    const std::vector<long> columns = canvas.litColumns(550);
    const bool across = c.edge == Edge::HorizontalBarEnd || c.edge == Edge::HorizontalMarkerColumn;
    // Row 502 is the view's bottom, so the expected bar has no height and there is no edge pixel
    // to look up.
    if (c.edge == Edge::BarTop && c.expected == 502) {
        EXPECT_TRUE(rows.empty());
        return;
    }
    ASSERT_FALSE(across ? columns.empty() : rows.empty());
    long edge = across ? columns.front() : rows.front();
    // These two edges are ends, one past the last lit pixel: a horizontal bar lit from 0 to 240
    // has its end at 241. The others are the first lit row or column.
    if (c.edge == Edge::DrBarBottom)
        edge = rows.back() + 1;
    else if (c.edge == Edge::HorizontalBarEnd)
        edge = columns.back() + 1;
    EXPECT_EQ(edge, c.expected);
}

// Hexadecimal literals name each float exactly. HorizontalBar, about 0.49896, times 482 is a few
// millionths short of 240.5: float rounds the product to 240.5 and trunc(240.5 + 0.5) is 241,
// while double keeps the shortfall and gives 240. HorizontalMarker reaches step 365, and trunc(365
// / 482 * 481) puts it on column 364.
INSTANTIATE_TEST_SUITE_P(
    MeterViews, HalfStep,
    testing::Values(HalfStepCase{"BarMiddle", Edge::BarTop, 0x1.04c7b4p-1f, 20 + 237},
                    HalfStepCase{"BarBottomStep", Edge::BarTop, 0x1.0fef02p-10f, 502}, // nothing drawn
                    HalfStepCase{"Marker", Edge::MarkerRow, 0x1.9076fap-2f, 20 + 294},
                    HalfStepCase{"DrBarTop", Edge::DrBarTop, 0x1.1fde04p-2f, 20 + 347},
                    HalfStepCase{"DrBarBottom", Edge::DrBarBottom, 0x1.582a7ep-4f, 20 + 442},
                    HalfStepCase{"HorizontalBar", Edge::HorizontalBarEnd, 0x1.fef01p-2f, 241},
                    HalfStepCase{"HorizontalMarker", Edge::HorizontalMarkerColumn, 0x1.832fccp-1f, 364}),
    [](const testing::TestParamInfo<HalfStepCase>& info) { return std::string(info.param.name); });

TEST(MeterViews, AnswerTheirOwnClassNameAndTheKitsCaseSensitively)
{
    LevelMeterPtr level(new CLevelMeter(CRect(0, 0, 10, 10), nullptr, 10, kVertical), release);
    LineMeterPtr line(new CLineMeter(CRect(0, 0, 10, 10), nullptr, 10, 1, kVertical), release);
    struct Case {
        const char* name;
        bool level;
        bool line;
    };
    // clang-format off
    const Case cases[] = {{"CLevelMeter", true, false},
                          {"CLineMeter", false, true},
                          {"CControl", true, true},
                          {"CView", true, true},
                          {"clevelmeter", false, false},
                          {"CDynamicRangeMeter", false, false}};
    // clang-format on
    for (const Case& c : cases) {
        // A view answers to its own class and its base classes, but not to a sibling meter or to a
        // name in other letter case.
        EXPECT_EQ(level->isTypeOf(c.name), c.level) << c.name;
        EXPECT_EQ(line->isTypeOf(c.name), c.line) << c.name;
    }
}

TEST(MeterViews, HoldOneReferenceToTheirBitmap)
{
    CBitmap* strip = makeSolidBitmap(4, 4, kWhiteCColor);
    CLevelMeter* meter = new CLevelMeter(CRect(0, 0, 4, 4), strip, 4, kVertical);
    // One reference is the test's and one the meter's. Forgetting the meter must give back exactly
    // its own, which leaves the test to release the last.
    EXPECT_EQ(strip->getNbReference(), 2);
    meter->forget();
    EXPECT_EQ(strip->getNbReference(), 1);
    strip->forget();
}

} // namespace
