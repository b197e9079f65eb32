/*
 * Draws the dynamic range bar into a black canvas and checks which rows light up, which strip rows
 * they come from and how the three strips mix. Each drawing test builds a bar, sets value, lower
 * value and range, then draws; the alphas and pixels are read only after that. The expected
 * numbers all rest on a view 482 rows high whose top is at row 126.
 */
#include "KitTestSupport.h"
#include "MeterViews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Exposes the alphas the blend chose.
class ProbeBar : public CDynamicRangeMeter {
public:
    using CDynamicRangeMeter::CDynamicRangeMeter;
    int high() const { return alphaHigh; }
    int mid() const { return alphaMid; }
    int low() const { return alphaLow; }
};

using BarPtr = std::unique_ptr<ProbeBar, void (*)(ProbeBar*)>;

// The kit counts references, so the smart pointer gives its reference back through forget instead
// of deleting the bar.
void release(ProbeBar* bar)
{
    bar->forget();
}

constexpr CColor kGreen = {0, 200, 0, 255};
constexpr CColor kAmber = {250, 160, 0, 255};
constexpr CColor kRed = {220, 0, 40, 255};

// A bar of three 20 x 482 strips at (10, 126), as the editor places the left one, drawn straight
// with decay 1.
BarPtr makeBar(CBitmap* high, CBitmap* mid, CBitmap* low)
{
    BarPtr bar(new ProbeBar(CRect(10, 126, 30, 608), high, mid, low, 482, kVertical), release);
    bar->setOffscreen(false);
    bar->setDecay(1.0f);
    bar->attached(nullptr);
    return bar;
}

BarPtr solidBar()
{
    CBitmap* high = makeSolidBitmap(20, 482, kGreen);
    CBitmap* mid = makeSolidBitmap(20, 482, kAmber);
    CBitmap* low = makeSolidBitmap(20, 482, kRed);
    BarPtr bar = makeBar(high, mid, low);
    // Gives up the references from creation; the bar goes on drawing from the strips after this
    // function returns.
    high->forget();
    mid->forget();
    low->forget();
    return bar;
}

// The bar draws straight into a black context of 60 x 640 pixels.
struct Canvas : BlackCanvas {
    Canvas() : BlackCanvas(60, 640) {}
};

// Both ends are included: 247 to 366 gives 120 rows. A first above last gives an empty list.
std::vector<long> rowsFrom(long first, long last)
{
    std::vector<long> rows;
    for (long y = first; y <= last; ++y)
        rows.push_back(y);
    return rows;
}

TEST(DynamicRangeBar, KeepsItsAlphasForANanRangeAndForABlendOutsideZeroToOne)
{
    Canvas canvas;
    BarPtr bar = solidBar();
    bar->setValue(0.75f);
    bar->setLowerValue(0.5f);
    // 13.0 mixes two strips, so a later change of either alpha would show in the checks below.
    bar->setDrValue(13.0f);
    bar->draw(&canvas.context);

    bar->setDrValue(std::nanf(""));
    bar->draw(&canvas.context);
    bar->setColorBlend(-0.1f);
    bar->setColorBlend(1.5f);
    EXPECT_EQ(bar->high(), 169);
    EXPECT_EQ(bar->mid(), 85);
    EXPECT_EQ(bar->low(), 0);
}

TEST(DynamicRangeBar, CoversTheRowsBetweenTheValueAndTheLowerValueFromTheSameStripRows)
{
    Canvas canvas;
    // Each strip row has a colour of its own, so a pixel on the canvas tells which strip row it
    // was copied from.
    CBitmap* high = makeBitmap(20, 482, [](long, long y) { return rowCode(y); });
    CBitmap* other = makeSolidBitmap(20, 482, kRed);
    BarPtr bar = makeBar(high, other, other);
    high->forget();
    // One forget is enough although the bar received this bitmap twice, since the test owns just
    // the one reference from creation.
    other->forget();
    bar->setValue(0.75f);     // p = 121, top = 121
    bar->setLowerValue(0.5f); // q = 241, bottom = 241
    bar->setDrValue(20.0f);   // the high strip alone
    bar->draw(&canvas.context);

    // View top plus offset: 126 + 121 = 247 is the first row, and 126 + 241 = 367 is the first row
    // no longer drawn.
    EXPECT_EQ(canvas.litRows(20), rowsFrom(247, 366));
    EXPECT_EQ(pixelAt(canvas.context, 20, 247), rowCode(121));
    EXPECT_EQ(pixelAt(canvas.context, 20, 366), rowCode(240));
    // The view spans columns 10 up to but not including 30, so both edges are tested from inside
    // and outside.
    EXPECT_TRUE(isBlack(pixelAt(canvas.context, 9, 300)));
    EXPECT_FALSE(isBlack(pixelAt(canvas.context, 10, 300)));
    EXPECT_FALSE(isBlack(pixelAt(canvas.context, 29, 300)));
    EXPECT_TRUE(isBlack(pixelAt(canvas.context, 30, 300)));
}

struct SpanCase {
    float value;
    float lower;
    long first; // -1: nothing drawn
    long last;
};

// Each case varies the two ends while the range stays at 20.0, which keeps the colour out of the
// question.
class DrSpan : public testing::TestWithParam<SpanCase> {};

TEST_P(DrSpan, IsClippedToTheViewAndEmptyWhenTheLowerEndIsAboveOrNotFinite)
{
    const SpanCase c = GetParam();
    Canvas canvas;
    BarPtr bar = solidBar();
    bar->setValue(c.value);
    bar->setLowerValue(c.lower);
    bar->setDrValue(20.0f);
    bar->draw(&canvas.context);
    EXPECT_EQ(canvas.litRows(20), c.first < 0 ? std::vector<long>{} : rowsFrom(c.first, c.last));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ends, DrSpan,
                         testing::Values(SpanCase{0.5f, 0.75f, -1, 0},    // lower above the top
                                         SpanCase{1.0f, 0.0f, 126, 607},  // q = 482: the view's bottom
                                         SpanCase{0.5f, -0.5f, 367, 607}, // below the floor: clipped
                                         SpanCase{0.5f, -std::numeric_limits<float>::infinity(), -1, 0},
                                         SpanCase{0.5f, std::nanf(""), -1, 0}));
// clang-format on

// alpha / 255 of the strip over what lies beneath, strip after strip.
CColor blend(CColor under, CColor over, int alpha)
{
    // The two weights add up to 255, so the result stays within a byte. Green 200 over black at
    // alpha 169 gives 132.55, rounded to 133.
    auto mix = [alpha](int a, int b) {
        return static_cast<unsigned char>(std::lround((b * alpha + a * (255 - alpha)) / 255.0));
    };
    return CColor{mix(under.red, over.red), mix(under.green, over.green), mix(under.blue, over.blue), 255};
}

struct ColourCase {
    float dr;
    int high;
    int mid;
    int low;
};

// The cases sit on the blend's corners at 14, 11 and 8 and between them. 13.0 is two thirds of the
// way from 11 to 14, hence about two thirds of 255 for high and one third for mid; fractions are
// dropped, so 12.5 gives 127 twice.
class DrColour : public testing::TestWithParam<ColourCase> {};

TEST_P(DrColour, AlphasFollowTheBlendTableAndBlendTheThreeStrips)
{
    const ColourCase c = GetParam();
    Canvas canvas;
    BarPtr bar = solidBar();
    bar->setValue(0.75f);
    bar->setLowerValue(0.5f);
    bar->setDrValue(c.dr);
    bar->draw(&canvas.context);
    EXPECT_EQ(bar->high(), c.high);
    EXPECT_EQ(bar->mid(), c.mid);
    EXPECT_EQ(bar->low(), c.low);

    // The order matters, as each strip covers part of what the earlier ones left. For 13.0, green
    // gives {0, 133, 0}, amber at 85 turns it into {83, 142, 0}, and red at 0 leaves that as it
    // is.
    const CColor expected = blend(blend(blend(kBlackCColor, kGreen, c.high), kAmber, c.mid), kRed, c.low);
    // Row 300 lies inside the drawn rows 247 to 366.
    const CColor seen = pixelAt(canvas.context, 20, 300);
    // The kit's blend lies within one step of the exact mix at each of the three layers.
    EXPECT_NEAR(seen.red, expected.red, 2) << c.dr;
    EXPECT_NEAR(seen.green, expected.green, 2) << c.dr;
    EXPECT_NEAR(seen.blue, expected.blue, 2) << c.dr;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DrColour,
                         testing::Values(ColourCase{16.0f, 255, 0, 0},
                                         ColourCase{14.0f, 255, 0, 0},
                                         ColourCase{13.0f, 169, 85, 0},
                                         ColourCase{12.5f, 127, 127, 0},
                                         ColourCase{11.0f, 0, 255, 0},
                                         ColourCase{10.0f, 0, 169, 85},
                                         ColourCase{9.5f, 0, 127, 127},
                                         ColourCase{8.0f, 0, 0, 255},
                                         ColourCase{-std::numeric_limits<float>::infinity(), 0, 0, 255}));
// clang-format on

TEST(DynamicRangeBar, WithAMissingStripDrawsNothingAndChangesNothing)
{
    Canvas canvas;
    CBitmap* strip = makeSolidBitmap(20, 482, kGreen);
    BarPtr bar = makeBar(strip, strip, nullptr);
    strip->forget();
    bar->setValue(0.75f);
    bar->setLowerValue(0.5f);
    bar->setDrValue(20.0f);
    bar->draw(&canvas.context);
    EXPECT_TRUE(canvas.litRows(20).empty());
    // A draw that went ahead would have moved on from this starting value, and a range of 20.0
    // would have set the high alpha to 255.
    EXPECT_EQ(bar->getOldValue(), 1.0f);
    EXPECT_EQ(bar->high(), 0);
}

TEST(DynamicRangeBar, AnswersItsOwnClassNameAndTheKitsButNotTheLevelMeters)
{
    // Null strips will do here, because the bar is only asked for its type and never drawn.
    BarPtr bar = makeBar(nullptr, nullptr, nullptr);
    EXPECT_TRUE(bar->isTypeOf("CDynamicRangeMeter"));
    EXPECT_TRUE(bar->isTypeOf("CControl"));
    EXPECT_TRUE(bar->isTypeOf("CView"));
    EXPECT_FALSE(bar->isTypeOf("CLevelMeter"));
}

} // namespace
