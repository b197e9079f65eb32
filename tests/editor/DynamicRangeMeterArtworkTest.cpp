// The editor's 17 bitmaps as the module carries them: 8-bit palette pictures of the sizes the
// layout is computed from, with the key colour and the fields where the controls expect them.
#include "DynamicRangeMeterEditorFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Reads the editor's bitmap resources byte by byte and compares their pixels with the colours
// expected at fixed coordinates. Artwork looks in gAdapterModuleInstance, so each test calls
// useProgramBitmaps before it builds one. Its at() turns a position counted from the top left into
// a palette entry, and all() and none() scan inclusive rectangles through it. None of them checks
// ranges; they rely on the 8-bit layout that the first test confirms.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// GoogleTest finds this operator and prints the channels when a comparison of two colours fails.
std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Comparisons with these three are exact, which works because at() returns palette entries as
// stored, with no conversion to the screen's format in between.
const Rgb kKey{255, 0, 255};
const Rgb kBlack{0, 0, 0};
const Rgb kTeal{0, 132, 156};

// A bitmap resource read straight from its device-independent form.
class Artwork {
public:
    explicit Artwork(long id)
    {
        HRSRC found = FindResourceA(gAdapterModuleInstance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2)); // RT_BITMAP
        if (!found)
            return;
        // A bitmap resource has no BITMAPFILEHEADER, so its data starts at the info header. The
        // memory belongs to the loaded module and is not freed here.
        header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(gAdapterModuleInstance, found)));
    }

    // Ask this first: the other methods dereference the header, which stays null when the resource
    // is missing.
    bool found() const { return header != nullptr; }
    int width() const { return header->biWidth; }
    int height() const { return header->biHeight; }
    // A positive height means that the rows are stored bottom up, which at() counts on, as it does
    // on one uncompressed byte per pixel.
    bool isPaletteDib() const
    {
        return header->biSize == sizeof(BITMAPINFOHEADER) && header->biPlanes == 1 && header->biBitCount == 8 &&
               header->biCompression == BI_RGB && header->biHeight > 0;
    }

    Rgb at(int x, int y) const
    {
        const auto* palette =
            reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(header) + header->biSize);
        // A biClrUsed of zero stands for the full 256 entries; the pixel bytes begin right after
        // the last entry in use.
        const int colours = header->biClrUsed ? static_cast<int>(header->biClrUsed) : 256;
        const auto* bits = reinterpret_cast<const uint8_t*>(palette + colours);
        // Stored rows are padded to a multiple of four bytes: a width of 211 takes 212, a width of
        // 5 takes 8.
        const int stride = (width() + 3) & ~3;
        // The last stored row is the top one: with a height of 54, y = 0 reads stored row 53.
        const RGBQUAD& c = palette[bits[(height() - 1 - y) * stride + x]];
        return {c.rgbRed, c.rgbGreen, c.rgbBlue};
    }

    // Whether every pixel of the inclusive rectangle has the colour.
    bool all(int x0, int y0, int x1, int y1, Rgb colour) const
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (!(at(x, y) == colour))
                    return false;
        return true;
    }
    // Not the opposite of all(): a rectangle with some pixels of the colour and some of others
    // fails both.
    bool none(int x0, int y0, int x1, int y1, Rgb colour) const
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (at(x, y) == colour)
                    return false;
        return true;
    }

private:
    const BITMAPINFOHEADER* header = nullptr;
};

TEST(DynamicRangeMeterArtworkTest, EveryBitmapIsAnEightBitPaletteDibOfItsSize)
{
    useProgramBitmaps();
    // clang-format off
    const struct {
        long id;
        int width, height;
    } sizes[] = {
        {kBitmapBackground, 211, 776},
        {kBitmapDrHeader, 85, 54},
        {kBitmapPeakBar, 5, 482},
        {kBitmapRmsBar, 14, 482},
        {kBitmapLinkButton, 59, 78},
        {kBitmapMonoButton, 59, 78},
        {kBitmapResetButton, 59, 78},
        {kBitmapCorrelation, 158, 13},
        {kBitmapSilence, 32, 38},
        {kBitmapDrGreen, 20, 482},
        {kBitmapDrAmber, 20, 482},
        {kBitmapDrRed, 20, 482},
        {kBitmapDrWideGreen, 41, 482},
        {kBitmapDrWideAmber, 41, 482},
        {kBitmapDrWideRed, 41, 482},
        {kBitmapDrFrame, 54, 988},
        {kBitmapSplash, 211, 142},
    };
    // clang-format on
    for (const auto& s : sizes) {
        SCOPED_TRACE("bitmap " + std::to_string(s.id));
        Artwork art(s.id);
        // Has to be an ASSERT, since the size checks below would read through a null header.
        ASSERT_TRUE(art.found());
        EXPECT_TRUE(art.isPaletteDib());
        EXPECT_EQ(art.width(), s.width);
        EXPECT_EQ(art.height(), s.height);
    }
}

TEST(DynamicRangeMeterArtworkTest, KeyedImagesLeaveMagentaAroundTheirFields)
{
    useProgramBitmaps();
    // Two images of 27 rows stacked, Link off above Link on, hence the 27 added to the rows of the
    // second.
    Artwork header(kBitmapDrHeader);
    EXPECT_TRUE(header.all(0, 0, 84, 4, kKey));
    EXPECT_TRUE(header.all(6, 6, 78, 20, kBlack)) << "Link off: one black field";
    EXPECT_TRUE(header.none(5, 5, 79, 21, kKey));
    EXPECT_TRUE(header.all(21, 27 + 6, 63, 27 + 20, kBlack)) << "Link on: the narrower field";
    EXPECT_TRUE(header.none(5, 27 + 5, 20, 27 + 21, kKey)) << "Link on: panel left of it";
    EXPECT_TRUE(header.none(64, 27 + 5, 79, 27 + 21, kKey)) << "Link on: panel right of it";
    // The same spot in the upper image, (10, 10), lies inside the black field, so this tells the
    // two images apart.
    EXPECT_FALSE(header.at(10, 27 + 10) == kBlack);
    EXPECT_TRUE(header.all(80, 27, 84, 53, kKey));

    Artwork backdrop(kBitmapDrFrame);
    // 988 rows are two frames of 494, each with its black field set in by five pixels.
    for (int top : {0, 494}) {
        EXPECT_TRUE(backdrop.all(5, top + 5, 48, top + 488, kBlack));
        EXPECT_TRUE(backdrop.all(0, top, 53, top + 4, kKey));
        EXPECT_TRUE(backdrop.all(49, top, 53, top + 493, kKey));
        EXPECT_TRUE(backdrop.all(0, top + 489, 53, top + 493, kKey));
    }

    Artwork lamp(kBitmapSilence);
    EXPECT_TRUE(lamp.all(5, 5, 26, 13, kBlack)) << "dark";
    // The lit image starts at row 19, half of the bitmap's 38 rows.
    EXPECT_TRUE(lamp.all(5, 19 + 5, 26, 19 + 13, kTeal)) << "lit";
    EXPECT_TRUE(lamp.all(0, 0, 31, 4, kKey));
    EXPECT_TRUE(lamp.all(27, 0, 31, 37, kKey));

    for (long id : {kBitmapLinkButton, kBitmapMonoButton, kBitmapResetButton}) {
        SCOPED_TRACE("button " + std::to_string(id));
        Artwork button(id);
        // Each button holds two images of 39 rows, the second starting at row 39.
        for (int top : {0, 39}) {
            EXPECT_TRUE(button.none(7, top + 7, 50, top + 30, kKey)) << "the key";
            EXPECT_TRUE(button.all(0, top, 58, top + 6, kKey));
            EXPECT_TRUE(button.all(51, top, 58, top + 38, kKey));
            EXPECT_TRUE(button.all(0, top + 31, 58, top + 38, kKey));
        }
    }
    Artwork reset(kBitmapResetButton);
    for (int y = 0; y < 39; ++y)
        for (int x = 0; x < 59; ++x)
            ASSERT_EQ(reset.at(x, y), reset.at(x, y + 39)) << "both reset images alike at " << x << ", " << y;
    Artwork link(kBitmapLinkButton);
    EXPECT_FALSE(link.at(28, 25) == link.at(28, 39 + 25)) << "the lamp bar lights when on";
}

TEST(DynamicRangeMeterArtworkTest, StripsAndFaceHaveTheirZonesWhereTheControlsDrawThem)
{
    useProgramBitmaps();
    // Loose ranges rather than exact colours, but no colour can meet two of them: red and yellow
    // part at green 100 and 120, yellow and green at red 150 and 120.
    auto reddish = [](Rgb c) { return c.r > 150 && c.g < 100; };
    auto yellowish = [](Rgb c) { return c.r > 150 && c.g > 120 && c.b < 100; };
    auto greenish = [](Rgb c) { return c.g > 120 && c.r < 120; };
    Artwork peak(kBitmapPeakBar);
    // Both ends of each zone are sampled, which pins the borders: red in rows 0 to 9, yellow in 10
    // to 79, green in 80 to 481.
    EXPECT_TRUE(reddish(peak.at(2, 0)) && reddish(peak.at(2, 9)));
    EXPECT_TRUE(yellowish(peak.at(2, 10)) && yellowish(peak.at(2, 79)));
    EXPECT_TRUE(greenish(peak.at(2, 80)) && greenish(peak.at(2, 481)));
    Artwork rms(kBitmapRmsBar);
    EXPECT_TRUE(yellowish(rms.at(7, 0)) && yellowish(rms.at(7, 79)));
    EXPECT_TRUE(greenish(rms.at(7, 80)) && greenish(rms.at(7, 481)));
    // 158 by 13 pixels is just the inside of the box checked on the face below: columns 26 to 183,
    // rows 64 to 76.
    EXPECT_TRUE(Artwork(kBitmapCorrelation).all(0, 0, 157, 12, kTeal));
    EXPECT_TRUE(greenish(Artwork(kBitmapDrWideGreen).at(20, 100)));
    EXPECT_TRUE(reddish(Artwork(kBitmapDrRed).at(10, 100)));
    EXPECT_TRUE(yellowish(Artwork(kBitmapDrAmber).at(10, 100)));

    Artwork face(kBitmapBackground);
    EXPECT_TRUE(face.all(25, 63, 184, 63, kBlack) && face.all(25, 77, 184, 77, kBlack));
    EXPECT_TRUE(face.all(25, 63, 25, 77, kBlack) && face.all(184, 63, 184, 77, kBlack));
    EXPECT_TRUE(face.all(104, 64, 104, 76, kBlack)) << "divider";
    // Two opposite inner corners of each half are compared by channel ratio, so the exact shade is
    // free.
    for (Rgb c : {face.at(26, 64), face.at(103, 76)})
        EXPECT_GT(c.r, 2 * c.g) << "red left of the divider: " << c;
    for (Rgb c : {face.at(105, 64), face.at(183, 76)})
        EXPECT_GT(c.g, 2 * c.r) << "green right of it: " << c;
    // 43 by 484 pixels, one more on every side than the 41 by 482 wide DR strips.
    EXPECT_TRUE(face.all(84, 125, 126, 608, kBlack)) << "DR well";
    EXPECT_TRUE(face.all(28, 102, 62, 115, kBlack)) << "left maximum box";
    EXPECT_TRUE(face.all(150, 102, 184, 115, kBlack)) << "right maximum box";
    EXPECT_TRUE(face.all(28, 646, 63, 659, kBlack)) << "left RMS box";
    EXPECT_TRUE(face.all(147, 646, 182, 659, kBlack)) << "right RMS box";
    EXPECT_TRUE(face.none(0, 0, 210, 775, kKey)) << "the face has no key colour";
}

} // namespace
