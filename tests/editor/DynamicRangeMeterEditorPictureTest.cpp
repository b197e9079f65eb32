// The whole editor drawn off screen: against a reference picture with fixed readings, and with
// the real effect after it metered a sine.
#include "DynamicRangeMeterEditorFixture.h"
#include "TopDownDib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The reference picture, a 24-bit BMP compiled into this program.
const int kReferenceFixedReadings = 2001;
const double kPi = 3.14159265358979323846;
// Largest difference allowed in any colour channel of any pixel.
const int kTolerance = 16;

// The common form of the drawn editor, the module's bitmaps and the reference, so that any two can
// be compared pixel by pixel. at() does not check its range.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The shift binds tighter than the mask: 0x00123456 with shift 8 gives 0x34, which is 52.
int channel(uint32_t colour, int shift)
{
    return static_cast<int>(colour >> shift & 0xFF);
}

// The largest gap of the three channels, not their sum: (10, 20, 30) against (10, 40, 25) gives
// 20. The top byte is left out.
int difference(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(channel(a, shift) - channel(b, shift)));
    return most;
}

// GetDIBits requires that the bitmap is not selected into a device context, so callers deselect it
// first.
Picture readBitmap(HDC dc, HBITMAP bitmap, int width, int height)
{
    Picture p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    BITMAPINFO info = topDownDibInfo(width, height);
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), p.pixels.data(), &info, DIB_RGB_COLORS);
    // The fourth byte carries no colour; clearing it keeps every pixel in the 0x00RRGGBB form.
    for (uint32_t& px : p.pixels)
        px &= 0x00FFFFFF;
    return p;
}

// What a drawing context shows, copied out through a bitmap of its own.
Picture readContext(CDrawContext& context, int width, int height)
{
    HDC screen = GetDC(nullptr);
    HDC copy = CreateCompatibleDC(screen);
    // Made to match the screen, not the new memory context: that one starts with a monochrome
    // bitmap of one pixel, and a bitmap compatible with it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, width, height, context.getSystemContext(), 0, 0, SRCCOPY);
    // Deselecting comes before both the read and DeleteObject, as a bitmap still selected can be
    // neither read by GetDIBits nor deleted.
    SelectObject(copy, old);
    Picture p = readBitmap(copy, bitmap, width, height);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(nullptr, screen);
    return p;
}

// One of the module's bitmaps as the editor loads it.
Picture readModuleBitmap(long id)
{
    HBITMAP bitmap = LoadBitmapA(gAdapterModuleInstance, MAKEINTRESOURCEA(id));
    // The size comes from the loaded bitmap itself, so one function serves the face and the narrow
    // strips.
    BITMAP size = {};
    GetObjectA(bitmap, sizeof size, &size);
    HDC screen = GetDC(nullptr);
    Picture p = readBitmap(screen, bitmap, size.bmWidth, size.bmHeight);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    return p;
}

// Expects an uncompressed 24-bit BMP stored bottom up. On false, out may already hold a width and
// height without pixels, so the caller must test the result before it uses the picture.
bool readReference(int id, Picture& out)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10)); // RT_RCDATA
    if (!found)
        return false;
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
    const DWORD bytes = SizeofResource(nullptr, found);
    // 54 bytes are the 14 of the file header and the 40 of the info header; the fields read below
    // lie within them.
    if (!data || bytes < 54 || data[0] != 'B' || data[1] != 'M')
        return false;
    // Builds the little-endian number byte by byte, because the header's fields do not sit on
    // four-byte boundaries.
    auto u32 = [data](int at) {
        return static_cast<uint32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 | data[at + 3] << 24);
    };
    const uint32_t offset = u32(10);
    out.width = static_cast<int>(u32(18));
    out.height = static_cast<int>(u32(22));
    // Rows are padded to four bytes: 211 pixels take 633 bytes and are stored in 636.
    const uint32_t stride = (static_cast<uint32_t>(out.width) * 3 + 3) & ~3u;
    // Turns away a file whose rows would run past the end of the resource, before any pixel is
    // read.
    if (offset + stride * static_cast<uint32_t>(out.height) > bytes)
        return false;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // The file's last row is the picture's top one, so the rows are turned over here.
        const uint8_t* row = data + offset + static_cast<uint32_t>(out.height - 1 - y) * stride;
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<size_t>(y) * out.width + x] =
                static_cast<uint32_t>(row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x]);
    }
    return true;
}

// Writes a 24-bit BMP, so that a changed picture can be looked at and taken as the new reference.
void writePicture(const Picture& p, const std::string& path)
{
    const uint32_t stride = (static_cast<uint32_t>(p.width) * 3 + 3) & ~3u;
    // The zero fill already supplies the row padding and the header fields that are not set below,
    // such as the compression, where 0 means none. A picture of 211 by 776 takes 54 + 636 * 776 =
    // 493590 bytes.
    std::vector<uint8_t> out(54 + stride * static_cast<uint32_t>(p.height), 0);
    auto put32 = [&out](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(p.width));
    put32(22, static_cast<uint32_t>(p.height));
    // The planes and the bits per pixel are 16-bit fields; writing the low byte is enough, as the
    // high one is already zero.
    out[26] = 1;
    out[28] = 24;
    put32(34, stride * static_cast<uint32_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = p.at(x, y);
            // Mirrors readReference: rows bottom up and blue first, so that a written file reads
            // back as the same picture.
            uint8_t* px = &out[54 + static_cast<uint32_t>(p.height - 1 - y) * stride + 3 * x];
            px[0] = static_cast<uint8_t>(c);
            px[1] = static_cast<uint8_t>(c >> 8);
            px[2] = static_cast<uint8_t>(c >> 16);
        }
    // If the file cannot be opened nothing is written and nothing reported here; the calling test
    // fails by its own checks.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
    }
}

class DynamicRangeMeterEditorPictureTest : public ::testing::Test {
protected:
    void SetUp() override { useProgramBitmaps(); }

    // Opens the editor without a parent window, draws its frame into an off-screen context and
    // copies the result out. The effect must have its readings before the call, and the editor is
    // closed again on return.
    Picture drawEditor(DynamicRangeMeter& effect)
    {
        EditorProbe editor(&effect);
        editor.open(nullptr);
        COffscreenContext context(editor.getFrame(), DynamicRangeMeterEditor::kWidth, DynamicRangeMeterEditor::kHeight,
                                  kBlackCColor);
        editor.getFrame()->draw(&context);
        Picture p = readContext(context, DynamicRangeMeterEditor::kWidth, DynamicRangeMeterEditor::kHeight);
        // The texts are copied while the editor is open, since it is gone when the test compares
        // them. Clearing first keeps a second call from adding to the old ones.
        labelTexts.clear();
        for (CTextLabel* label : {editor.maxLabelL, editor.rmsLabelL, editor.drLabelL})
            labelTexts.push_back(label->getText());
        editor.close();
        return p;
    }

    std::vector<std::string> labelTexts; // left maximum, RMS and DR, as last drawn
};

// The three forms are stored as given and none is derived from another, so each call has to supply
// values that fit together. The channel is not range-checked.
void setReading(FixedReadingsMeter& m, int channel, float raw, float normalized, const char* text)
{
    m.raw[channel] = raw;
    m.normalized[channel] = normalized;
    m.texts[channel] = text;
}

// To take a changed picture as the reference, copy the written file over
// tests/editor/reference/fixed-readings.bmp.
TEST_F(DynamicRangeMeterEditorPictureTest, FixedReadingsDrawTheReferencePicture)
{
    FixedReadingsMeter meter;
    // The normalised peaks follow a 48 dB scale: raw 0.5 is -6.02 dB, and 1 - 6.02 / 48 gives
    // 0.8746.
    setReading(meter, kMeterPeakL, 0.5f, 0.8746f, "");
    setReading(meter, kMeterPeakR, 0.79f, 0.9574f, "");
    setReading(meter, kMeterRmsL, 0.25f, 0.7491f, "-12.0");
    setReading(meter, kMeterRmsR, 0.33f, 0.7997f, "-9.6");
    setReading(meter, kMeterRmsHoldL, 0.3f, 0.7821f, "");
    setReading(meter, kMeterRmsHoldR, 0.4f, 0.8344f, "");
    setReading(meter, kMeterMaxL, 0.6f, 0.6f, "-4.4");
    setReading(meter, kMeterMaxR, 1.0f, 1.0f, "over");
    setReading(meter, kMeterPeakHoldL, 0.7f, 0.9355f, "");
    setReading(meter, kMeterPeakHoldR, 0.9f, 0.9810f, "");
    setReading(meter, kMeterDrL, 4.0f, 0.0f, "12.0");
    setReading(meter, kMeterPeakFollowL, 0.6f, 0.9076f, "");
    setReading(meter, kMeterDrR, 2.5f, 0.0f, "8.0");
    setReading(meter, kMeterPeakFollowR, 0.8f, 0.9596f, "");
    setReading(meter, kMeterDrStereo, 3.2f, 0.0f, "10.1");
    setReading(meter, kMeterPeakFollowMax, 0.8f, 0.9596f, "");
    setReading(meter, kMeterSilenceL, 0.0f, 0.0f, "");
    setReading(meter, kMeterSilenceR, 1.0f, 1.0f, "");
    setReading(meter, kMeterCorrelation, 0.8f, 0.8f, "0.6");

    const Picture actual = drawEditor(meter);
    Picture reference;
    const bool haveReference = readReference(kReferenceFixedReadings, reference);
    // The sizes must agree before the loop below, which uses the drawn picture's coordinates on
    // both. FAIL leaves the test here, after the drawn picture is written.
    if (!haveReference || reference.width != actual.width || reference.height != actual.height) {
        writePicture(actual, "DynamicRangeMeterEditor-fixed-readings.bmp");
        FAIL() << "no reference picture of the editor's size; the drawn one is in "
                  "DynamicRangeMeterEditor-fixed-readings.bmp";
    }
    int worst = 0, worstX = 0, worstY = 0, outside = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            const int d = difference(actual.at(x, y), reference.at(x, y));
            // A difference of exactly 16 still passes and 17 counts. The worst pixel is tracked
            // either way, for the message.
            outside += d > kTolerance ? 1 : 0;
            if (d > worst) {
                worst = d;
                worstX = x;
                worstY = y;
            }
        }
    if (outside > 0)
        writePicture(actual, "DynamicRangeMeterEditor-fixed-readings.bmp");
    EXPECT_EQ(outside, 0) << "pixels off the reference; the worst differs by " << worst << " at (" << worstX << ", "
                          << worstY << "); the drawn picture is in DynamicRangeMeterEditor-fixed-readings.bmp";
}

// The first row of the 482-step strip that a normalised reading lights: 0 at full scale.
int stepRow(float normalized)
{
    // Adding 0.5 before the cut rounds to the nearest row: 0.8746 gives 60.44 and so row 60. A
    // reading of 0 gives 482, one past the last row, so nothing is lit.
    return static_cast<int>((1.0f - normalized) * 482.0f + 0.5f);
}

TEST_F(DynamicRangeMeterEditorPictureTest, SineAtMinusSixDecibelsEndsTheBarsAtItsScaleRows)
{
    DynamicRangeMeter meter(kHostKindRTAS, kLayoutStereo);
    meter.setRateAndBlockSize(44100.0f, 512);
    // 441 Hz: 100 samples a period, so the samples reach the amplitude 0.5 exactly.
    std::vector<float> left(512), right(512);
    // Inputs and outputs are the same buffers, so the effect works in place and the loop fills
    // them afresh for each block.
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {left.data(), right.data()};
    long n = 0;
    // Whole blocks only: 132300 / 512 gives 258 blocks, or 132096 samples, just under three
    // seconds.
    for (int block = 0; block < 3 * 44100 / 512; ++block) {
        // n runs on across blocks so that the sine has no jump: the second block starts at sample
        // 512, which is step 12 of the period. Step 25 reaches the peak of 0.5.
        for (int i = 0; i < 512; ++i, ++n)
            left[i] = right[i] = static_cast<float>(0.5 * std::sin(2.0 * kPi * (n % 100) / 100.0));
        meter.processFrames(inputs, outputs, 512);
    }
    const Picture editor = drawEditor(meter);
    // The bare face shows what a column looks like where its bar is not lit.
    const Picture face = readModuleBitmap(kBitmapBackground);

    const struct {
        const char* what;
        int channel, holdChannel;
        long bitmap;
        int left, right; // columns of the bar in the window
        int expectedRow; // -6 dB on the 482-step scale, from the strip's top
    } bars[] = {
        {"left peak", kMeterPeakL, kMeterPeakHoldL, kBitmapPeakBar, 35, 39, 60},
        {"right peak", kMeterPeakR, kMeterPeakHoldR, kBitmapPeakBar, 170, 174, 60},
        {"left RMS", kMeterRmsL, kMeterRmsHoldL, kBitmapRmsBar, 42, 55, 60},
        {"right RMS", kMeterRmsR, kMeterRmsHoldR, kBitmapRmsBar, 155, 168, 60},
    };
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.what);
        // The row comes from the same meter that was drawn, with no block processed since, so the
        // pixel checks follow the actual reading even if it lands a row away from 60.
        const int row = stepRow(meter.getMeterNormalized(bar.channel));
        EXPECT_NEAR(row, bar.expectedRow, 1);
        // The hold marker may sit a row above the smoothed bar.
        const int holdRow = stepRow(meter.getMeterNormalized(bar.holdChannel));
        EXPECT_NEAR(holdRow, bar.expectedRow, 1);
        // The first row clear of both the bar and the hold marker: 59 when both are at row 60.
        const int above = std::min(row, holdRow) - 1;
        const Picture strip = readModuleBitmap(bar.bitmap);
        for (int x = bar.left; x <= bar.right; ++x) {
            // The strip's top lies at window row 126, and a lit row shows the strip's own row of
            // the same number: row 60 is compared with window row 186.
            EXPECT_LE(difference(editor.at(x, 126 + row), strip.at(x - bar.left, row)), kTolerance)
                << "lit at the top row, column " << x;
            EXPECT_LE(difference(editor.at(x, 126 + above), face.at(x, 126 + above)), kTolerance)
                << "dark above it, column " << x;
            // Window row 607 is 126 + 481, the strip's last row.
            EXPECT_LE(difference(editor.at(x, 607), strip.at(x - bar.left, 481)), kTolerance)
                << "lit down to the bottom, column " << x;
        }
    }

    char text[256];
    const struct {
        int channel;
        const char* expected; // null: whatever the channel says (its smoothing decides)
    } labels[] = {{kMeterMaxL, "-6.0"}, {kMeterRmsL, nullptr}, {kMeterDrL, nullptr}};
    // The entries above keep the order in which drawEditor collects the texts, as they are matched
    // by index; this check guards that indexing.
    ASSERT_EQ(labelTexts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // 255 leaves one byte of the buffer for the terminating zero.
        meter.copyMeterTextWithUnit(labels[i].channel, text, 255);
        if (labels[i].expected) {
            EXPECT_STREQ(text, labels[i].expected);
        }
        // Without this, two empty strings would pass the comparison below.
        EXPECT_NE(text[0], '\0');
        EXPECT_EQ(labelTexts[i], text);
    }
}

} // namespace
