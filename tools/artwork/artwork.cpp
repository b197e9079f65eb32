// Draws the editor's 17 bitmaps as 8-bit palette BMP files.
//
//   artwork <output folder> [<font folder>]
//
// Every input is fixed (sizes, colours, texts, the Liberation Sans files), so two runs with the same
// FreeType and fonts give the same bytes. Text is anti-aliased with coverage cut to 16 levels, which
// keeps each picture within a 256-colour palette.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// Compares colours as 24-bit numbers with red highest, so {0, 255, 255} sorts before {1, 0, 0}.
// The colour map in writeBmp needs this order, and it fixes the order of the palette.
bool operator<(Rgb a, Rgb b)
{
    return (a.r << 16 | a.g << 8 | a.b) < (b.r << 16 | b.g << 8 | b.b);
}

Rgb scaled(Rgb c, double f)
{
    // Factors above 1 can overshoot a channel, so the result is clamped: 246 * 1.08 rounds to 266
    // and becomes 255.
    auto ch = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v * f)), 0, 255)); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

// Mixes level/16 of `top` over `under`.
Rgb mixed(Rgb under, Rgb top, int level)
{
    // Integer division drops the fraction towards zero, so 8 is added in the direction of the
    // change to round to the nearest value. From 0 to 255 at level 8 this gives (2040 + 8) / 16 =
    // 128; equal channels stay as they are.
    auto ch = [level](int u, int t) { return static_cast<uint8_t>(u + ((t - u) * level + (t > u ? 8 : -8)) / 16); };
    if (level <= 0)
        return under;
    if (level >= 16)
        return top;
    return {ch(under.r, top.r), ch(under.g, top.g), ch(under.b, top.b)};
}

// The face's colours.
const Rgb kMagenta{255, 0, 255};
const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kPanel{46, 49, 54};
const Rgb kPanelDark{33, 35, 39};
const Rgb kShadow{17, 18, 20};
const Rgb kHighlight{82, 87, 94};
const Rgb kGrid{36, 38, 41};
const Rgb kCaption{224, 227, 230};
const Rgb kScaleText{184, 190, 196};
const Rgb kTick{140, 146, 152};
const Rgb kTeal{0, 132, 156};
const Rgb kTealLight{74, 184, 204};
const Rgb kMeterRed{232, 52, 42};
const Rgb kMeterYellow{246, 200, 44};
const Rgb kMeterGreen{64, 204, 86};
const Rgb kDrGreen{52, 196, 84};
const Rgb kDrAmber{244, 164, 32};
const Rgb kDrRed{226, 48, 40};
const Rgb kCorrelationRed{118, 34, 31};
const Rgb kCorrelationGreen{30, 94, 46};
const Rgb kFieldFrame{96, 101, 108};

class Canvas {
public:
    Canvas(int width, int height, Rgb fill) : w(width), h(height), pixels(width * height, fill) {}

    int width() const { return w; }
    int height() const { return h; }
    // Unlike set and mix, this does no bounds check, so the caller must stay inside the canvas.
    Rgb at(int x, int y) const { return pixels[y * w + x]; }

    // Points outside the canvas are dropped, so shapes and pasted pictures may run over an edge.
    void set(int x, int y, Rgb c)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            pixels[y * w + x] = c;
    }

    void mix(int x, int y, Rgb c, int level)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            pixels[y * w + x] = mixed(pixels[y * w + x], c, level);
    }

    // Rectangles are inclusive on both ends, as the field positions are given.
    void fill(int x0, int y0, int x1, int y1, Rgb c)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y, c);
    }

    void outline(int x0, int y0, int x1, int y1, Rgb c)
    {
        fill(x0, y0, x1, y0, c);
        fill(x0, y1, x1, y1, c);
        fill(x0, y0, x0, y1, c);
        fill(x1, y0, x1, y1, c);
    }

    // A recess: the inside filled, a shadow above and to the left, a highlight below and to the right.
    void well(int x0, int y0, int x1, int y1, Rgb inside)
    {
        // The border lies one pixel outside the given rectangle: a well at columns 34 to 56 also
        // paints columns 33 and 57. The top-right and bottom-left corners belong to the highlight.
        fill(x0 - 1, y0 - 1, x1, y0 - 1, kShadow);
        fill(x0 - 1, y0 - 1, x0 - 1, y1, kShadow);
        fill(x0 - 1, y1 + 1, x1 + 1, y1 + 1, kHighlight);
        fill(x1 + 1, y0 - 1, x1 + 1, y1 + 1, kHighlight);
        fill(x0, y0, x1, y1, inside);
    }

    // Copies another canvas in at (x, y).
    void paste(const Canvas& from, int x, int y)
    {
        // Each pixel is copied as it is, magenta ones included; nothing is treated as transparent.
        for (int j = 0; j < from.h; ++j)
            for (int i = 0; i < from.w; ++i)
                set(x + i, y + j, from.at(i, j));
    }

private:
    int w, h;
    // Row by row from the top, w pixels to a row.
    std::vector<Rgb> pixels;
};

// Fills the pixels of a shape given by `inside` (in pixel units), 4 x 4 samples per pixel.
template <typename Inside>
void fillShape(Canvas& c, int x0, int y0, int x1, int y1, Rgb colour, Inside inside)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The count of samples inside, 0 to 16, serves directly as the mixing level. A shape
            // that covers the left half of a pixel hits 8 samples and gives an even mix with what
            // is already there.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0) ? 1 : 0;
            c.mix(x, y, colour, hits);
        }
}

// A point is inside when it lies within `radius` of the rectangle shrunk by `radius` on each side.
// The radius must not exceed half the width or half the height, or the clamp limits would cross.
void fillRoundRect(Canvas& c, double left, double top, double right, double bottom, double radius, Rgb colour)
{
    auto inside = [=](double x, double y) {
        if (x < left || x > right || y < top || y > bottom)
            return false;
        // Away from the corners at least one coordinate clamps to itself, so the distance test
        // rounds off nothing but the corners.
        double cx = std::clamp(x, left + radius, right - radius);
        double cy = std::clamp(y, top + radius, bottom - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
    // The cast works as a floor for coordinates of zero and above. A whole-numbered right edge
    // adds a column without hits: with right = 139 the first sample of column 139 is at 139.125,
    // which is outside.
    fillShape(c, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom),
              colour, inside);
}

// A square whose corner radius is half its side: both clamps collapse to the centre, which leaves
// a plain distance test.
void fillCircle(Canvas& c, double cx, double cy, double radius, Rgb colour)
{
    fillRoundRect(c, cx - radius, cy - radius, cx + radius, cy + radius, radius, colour);
}

void fillTriangle(Canvas& c, double ax, double ay, double bx, double by, double qx, double qy, Rgb colour)
{
    // The sign tells on which side of the line from the first point to the second the sample lies;
    // zero is on the line.
    auto side = [](double x0, double y0, double x1, double y1, double x, double y) {
        return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    auto inside = [=](double x, double y) {
        double d0 = side(ax, ay, bx, by, x, y), d1 = side(bx, by, qx, qy, x, y), d2 = side(qx, qy, ax, ay, x, y);
        // Both signs are accepted so that the corners may be given clockwise or anticlockwise.
        return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    };
    // The bounds are rounded outwards so that partly covered edge pixels are sampled too.
    int x0 = static_cast<int>(std::floor(std::min({ax, bx, qx}))),
        x1 = static_cast<int>(std::ceil(std::max({ax, bx, qx})));
    int y0 = static_cast<int>(std::floor(std::min({ay, by, qy}))),
        y1 = static_cast<int>(std::ceil(std::max({ay, by, qy})));
    fillShape(c, x0, y0, x1, y1, colour, inside);
}

enum class Align {
    left,
    centre,
    right
};

// Owns one FreeType face, hence no copying. The library passed in must outlive it. Measuring and
// drawing both go through load, which reuses the face's single glyph slot.
class Typeface {
public:
    Typeface(FT_Library library, const std::string& path)
    {
        // If this throws, the destructor does not run, so no unopened face is released.
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
            throw std::runtime_error("cannot open font " + path);
    }
    ~Typeface() { FT_Done_Face(face); }
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    int width(const std::u32string& text, int size, int tracking = 0) const
    {
        int pen = 0;
        // Advances are in 1/64 pixel, so 448 means 7 pixels. The same whole-pixel step is used in
        // draw, which keeps the measured and the drawn width equal.
        for (char32_t ch : text)
            pen += load(ch, size)->advance.x / 64 + tracking;
        // Tracking goes between characters, so the one added after the last is taken off again.
        return text.empty() ? 0 : pen - tracking;
    }

    // Rows of ink of a digit above the baseline, to centre numbers on a scale mark.
    int digitHeight(int size) const { return load(U'0', size)->bitmap_top; }

    // Draws with the baseline at row `baseline`; x is the left edge, the centre or the right edge.
    void draw(Canvas& c, const std::u32string& text, int size, int x, int baseline, Rgb colour,
              Align align = Align::left, int tracking = 0) const
    {
        // For right alignment x is the last column of the text: a width of 10 at x = 26 starts at
        // 17 and ends at 26.
        int pen = x;
        if (align == Align::centre)
            pen = x - width(text, size, tracking) / 2;
        else if (align == Align::right)
            pen = x - width(text, size, tracking) + 1;
        for (char32_t ch : text) {
            // The slot holds this glyph until the next load, so its bitmap and advance are used up
            // within this pass.
            FT_GlyphSlot g = load(ch, size);
            const FT_Bitmap& bm = g->bitmap;
            for (unsigned row = 0; row < bm.rows; ++row)
                for (unsigned col = 0; col < bm.width; ++col) {
                    // Rows are `pitch` bytes apart, which may be more than the glyph's width.
                    int coverage = bm.buffer[row * bm.pitch + col];
                    // Rounds coverage 0..255 to level 0..16: 7 gives 0, 8 gives 1 and 255 gives
                    // 16. Few levels mean few blended colours in the palette.
                    c.mix(pen + g->bitmap_left + static_cast<int>(col),
                          baseline - g->bitmap_top + static_cast<int>(row), colour, (coverage * 16 + 127) / 255);
                }
            pen += g->advance.x / 64 + tracking;
        }
    }

    // Centres a number's digits vertically on row `row`.
    void drawOnRow(Canvas& c, const std::u32string& text, int size, int x, int row, Rgb colour, Align align) const
    {
        draw(c, text, size, x, row + (digitHeight(size) - 1) / 2, colour, align);
    }

private:
    FT_GlyphSlot load(char32_t ch, int size) const
    {
        // The size is set on each load because one face serves texts of several sizes. A width of
        // 0 means the same as the height.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        // Index 0 is the font's missing-glyph box; it is refused so that no picture is written
        // with boxes in its text.
        FT_UInt index = FT_Get_Char_Index(face, ch);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
            throw std::runtime_error("font has no glyph for U+" + std::to_string(static_cast<unsigned>(ch)));
        return face->glyph;
    }

    FT_Face face = nullptr;
};

// Holds references only, so both typefaces must outlive it.
struct Fonts {
    const Typeface& regular;
    const Typeface& bold;
};

// Writes an 8-bit palette bitmap, bottom-up rows padded to 4 bytes, the palette sorted by colour.
void writeBmp(const std::string& path, const Canvas& c)
{
    // The first pass collects the distinct colours; repeated ones leave the map unchanged. They
    // can be numbered only once all are known, because a pixel's index is its colour's place in
    // the sorted order.
    std::map<Rgb, int> index;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            index.emplace(c.at(x, y), 0);
    // Pixels are stored as one byte, which can name 256 palette entries at most.
    if (index.size() > 256)
        throw std::runtime_error(path + ": " + std::to_string(index.size()) + " colours, more than a palette holds");
    int n = 0;
    for (auto& entry : index)
        entry.second = n++;

    // Rounds the row length up to a multiple of 4: a width of 59 gives 60, and 211 gives 212.
    const uint32_t stride = (c.width() + 3) & ~3u;
    const uint32_t paletteBytes = 4 * n;
    // The pixels follow the 14-byte file header, the 40-byte info header and the palette; with 20
    // colours they start at 54 + 80 = 134.
    const uint32_t offset = 14 + 40 + paletteBytes;
    const uint32_t imageBytes = stride * c.height();
    std::vector<uint8_t> out;
    // Values go out low byte first, as the format requires, whatever the byte order of the
    // machine.
    auto u16 = [&out](uint32_t v) {
        out.push_back(v & 0xFF);
        out.push_back(v >> 8 & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(offset + imageBytes);
    u32(0);
    u32(offset);
    u32(40);
    u32(c.width());
    // A positive height declares the rows bottom-up, which the pixel loop below must match.
    u32(c.height());
    u16(1);
    u16(8);
    u32(0); // BI_RGB
    u32(imageBytes);
    u32(2835); // 72 dpi
    u32(2835);
    // The palette length has to be stated, since 0 would stand for a full 256 entries.
    u32(n);
    u32(0);
    // The map is walked in the order in which it was numbered, so entry i here is the colour of
    // index i. Each entry is blue, green, red and a zero byte.
    for (const auto& entry : index) {
        out.push_back(entry.first.b);
        out.push_back(entry.first.g);
        out.push_back(entry.first.r);
        out.push_back(0);
    }
    for (int y = c.height() - 1; y >= 0; --y) {
        for (int x = 0; x < c.width(); ++x)
            out.push_back(static_cast<uint8_t>(index[c.at(x, y)]));
        for (uint32_t pad = c.width(); pad < stride; ++pad)
            out.push_back(0);
    }
    // The pointer closes the file on the error path as well. A short write counts as a failure,
    // like a file that cannot be opened.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file || std::fwrite(out.data(), 1, out.size(), file.get()) != out.size())
        throw std::runtime_error("cannot write " + path);
}

// Brightness across a bar's width: a rounded tube lit a little from the left.
double tubeShade(int x, int width)
{
    // t is 0 at 42% of the width and 1 at the right edge. Brightness is 1.08 at the first, 0.66 at
    // the second and about 0.86 at the left edge.
    double t = ((x + 0.5) - 0.42 * width) / (0.58 * width);
    return 1.08 - 0.42 * t * t;
}

// Row of the 482-step strip at which a level `db` below full scale begins (0 dB is row 0).
int scaleRow(int db)
{
    // This is db * 482 / 48 rounded to the nearest row, in integers: 1 gives 10, 8 gives 80, 14
    // gives 141. A level of 48 gives 482, one past the strip's last row.
    return (db * 482 * 2 + 48) / 96;
}

const int kMeterTop = 126; // frame row of the strips' row 0

// The row chooses the colour and the column its shade, so the number of colours is at most the
// width times the number of zones.
Canvas strip(int width, int height, Rgb (*colourAt)(int row))
{
    Canvas c(width, height, kBlack);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            c.set(x, y, scaled(colourAt(y), tubeShade(x, width)));
    return c;
}

Rgb peakColour(int row)
{
    // The limits follow scaleRow: -1 dB begins at row 10 and -8 dB at row 80, so red covers the
    // top 1 dB and yellow the next 7.
    return row <= 9 ? kMeterRed : row <= 79 ? kMeterYellow : kMeterGreen;
}
Rgb rmsColour(int row)
{
    return row <= 79 ? kMeterYellow : kMeterGreen;
}

Canvas drBar(int width, Rgb colour)
{
    // The height of 482 is that of the level strips, so scaleRow holds for these bars too.
    Canvas c(width, 482, kBlack);
    for (int x = 0; x < width; ++x)
        c.fill(x, 0, x, 481, scaled(colour, tubeShade(x, width)));
    return c;
}

// A key of the button row: x 7..50, y 7..30, with a lamp bar below the label when `lamp` is set.
Canvas key(const Fonts& f, const std::u32string& label, const Rgb* lamp)
{
    Canvas c(59, 39, kMagenta);
    // The gradient runs from level 0 at row 7 to level 16 at row 30. The outline and the two edge
    // lines are drawn over it and must come later.
    for (int y = 7; y <= 30; ++y)
        c.fill(7, y, 50, y, mixed({112, 117, 124}, {78, 82, 88}, (y - 7) * 16 / 23));
    c.outline(7, 7, 50, 30, kShadow);
    c.fill(8, 8, 49, 8, {150, 155, 162});
    c.fill(8, 29, 49, 29, {58, 61, 66});
    // Without a lamp the label's baseline moves down two rows, into the space the lamp would take.
    if (lamp) {
        f.bold.draw(c, label, 9, 29, 20, kCaption, Align::centre, 1);
        c.fill(15, 24, 42, 26, *lamp);
        c.outline(14, 23, 43, 27, {40, 42, 46});
    } else {
        f.bold.draw(c, label, 9, 29, 22, kCaption, Align::centre, 1);
    }
    return c;
}

// Stacks two key images of 39 rows each, the off state above the on state. With null for both
// lamps the two halves are the same.
Canvas button(const Fonts& f, const std::u32string& label, const Rgb* lampOff, const Rgb* lampOn)
{
    Canvas c(59, 78, kMagenta);
    c.paste(key(f, label, lampOff), 0, 0);
    c.paste(key(f, label, lampOn), 0, 39);
    return c;
}

Canvas drHeader()
{
    Canvas c(85, 54, kMagenta);
    // Image 0, Link off: one framed field for the left and right texts.
    c.outline(5, 5, 79, 21, kFieldFrame);
    c.fill(6, 6, 78, 20, kBlack);
    // Image 1, Link on: panel on both sides of a narrower field for the combined text.
    const int top = 27;
    // The panel pieces reach under the frame's side columns 20 and 64, so the frame has to be
    // drawn after them.
    c.fill(5, top + 5, 20, top + 21, kPanel);
    c.fill(64, top + 5, 79, top + 21, kPanel);
    c.outline(20, top + 5, 64, top + 21, kFieldFrame);
    c.fill(21, top + 6, 63, top + 20, kBlack);
    return c;
}

Canvas drFrame()
{
    // Two equal images of 494 rows, each a black field of 44 x 484 pixels set in by 5.
    Canvas c(54, 988, kMagenta);
    c.fill(5, 5, 48, 488, kBlack);
    c.fill(5, 494 + 5, 48, 494 + 488, kBlack);
    return c;
}

Canvas silence()
{
    // Two images of 19 rows, black and then teal. Each field is 22 x 9 pixels, the size of the
    // small wells that drawLower cuts at rows 617 to 625.
    Canvas c(32, 38, kMagenta);
    c.fill(5, 5, 26, 13, kBlack);
    c.fill(5, 19 + 5, 26, 19 + 13, kTeal);
    return c;
}

std::u32string dbText(int db)
{
    // `db` counts downwards from full scale, so 3 becomes a minus sign and "3", while 0 gets no
    // sign. Callers pass zero or a positive number.
    std::u32string text = db == 0 ? U"" : U"\u2212";
    for (char ch : std::to_string(db))
        text += static_cast<char32_t>(ch);
    return text;
}

void drawHeader(Canvas& c, const Fonts& f)
{
    f.bold.draw(c, U"ZE Rozarir Azere Dedar", 14, 105, 19, kCaption, Align::centre);
    f.regular.draw(c, U"DYNAMIC RANGE METER", 8, 105, 31, kTealLight, Align::centre, 2);
    // A dark line directly above a light one looks like an engraved groove.
    c.fill(8, 37, 202, 37, kShadow);
    c.fill(8, 38, 202, 38, kHighlight);
}

void drawCorrelation(Canvas& c, const Fonts& f)
{
    f.bold.draw(c, U"CORRELATION", 9, 105, 50, kCaption, Align::centre, 1);
    f.regular.draw(c, U"\u22121", 9, 26, 60, kScaleText, Align::centre);
    f.regular.draw(c, U"0", 9, 105, 60, kScaleText, Align::centre);
    f.regular.draw(c, U"+1", 9, 184, 60, kScaleText, Align::centre);
    // The inside of this frame, columns 26 to 183 and rows 64 to 76, is 158 x 13 pixels, the size
    // of the correlation bitmap made in main. Change both together.
    c.outline(25, 63, 184, 77, kBlack);
    c.fill(26, 64, 103, 76, kCorrelationRed);
    c.fill(105, 64, 183, 76, kCorrelationGreen);
    // The black zero line at column 104 parts 78 red columns from 79 green ones.
    c.fill(104, 64, 104, 76, kBlack);
}

void drawValueBoxes(Canvas& c, const Fonts& f)
{
    f.bold.draw(c, U"PEAK", 9, 46, 92, kCaption, Align::centre, 1);
    f.bold.draw(c, U"DR", 9, 106, 92, kCaption, Align::centre, 1);
    f.bold.draw(c, U"PEAK", 9, 168, 92, kCaption, Align::centre, 1);
    c.well(28, 102, 62, 115, kBlack);
    c.well(150, 102, 184, 115, kBlack);
    // Beneath the DR field picture, the same field as Link off shows it.
    c.outline(68, 100, 142, 116, kFieldFrame);
    c.fill(69, 101, 141, 115, kBlack);
}

void drawMeterWells(Canvas& c)
{
    // The wells cover rows 125 to 608, one row more at each end than a 482-row strip placed at
    // kMeterTop. They fill their inside, so they must come before the graticule.
    c.well(34, 125, 56, 608, kBlack);
    c.well(154, 125, 175, 608, kBlack);
    c.well(84, 125, 126, 608, kBlack);
    // A faint graticule in the dark part of the level wells, one line every 3 dB.
    for (int db = 3; db < 48; db += 3) {
        // Each line is broken to match the bars: 5 columns for the peak bar and 14 for the RMS
        // bar. The right well mirrors the left, with its RMS columns on the inner side.
        int y = kMeterTop + scaleRow(db);
        c.fill(35, y, 39, y, kGrid);
        c.fill(42, y, 55, y, kGrid);
        c.fill(155, y, 168, y, kGrid);
        c.fill(170, y, 174, y, kGrid);
    }
}

void drawScale(Canvas& c, const Fonts& f)
{
    for (int db = 0; db <= 48; ++db) {
        int y = kMeterTop + scaleRow(db);
        // Every third mark is longer, 5 pixels instead of 2, and carries a number. The marks end
        // beside the well borders at columns 33 and 176.
        bool major = db % 3 == 0;
        c.fill(major ? 28 : 31, y, 32, y, kTick);
        c.fill(177, y, major ? 181 : 178, y, kTick);
        if (major) {
            f.regular.drawOnRow(c, dbText(db), 9, 26, y, kScaleText, Align::right);
            f.regular.drawOnRow(c, dbText(db), 9, 184, y, kScaleText, Align::left);
        }
    }
    // Row 621 is the middle of the small wells at rows 617 to 625, so the infinity sign labels
    // those.
    f.regular.drawOnRow(c, U"\u2212\u221E", 10, 26, 621, kScaleText, Align::right);
    f.regular.drawOnRow(c, U"\u2212\u221E", 10, 184, 621, kScaleText, Align::left);

    // The DR colour thresholds: a bar from full scale that ends above -8 is red, below -14 green.
    const struct {
        int db;
        Rgb colour;
    } marks[] = {{8, kDrRed}, {14, kDrGreen}};
    for (const auto& mark : marks) {
        // The marks fall on rows 206 and 267, just outside the borders of the middle well.
        int y = kMeterTop + scaleRow(mark.db);
        c.fill(79, y, 82, y, mark.colour);
        c.fill(128, y, 131, y, mark.colour);
        f.regular.drawOnRow(c, dbText(mark.db), 9, 77, y, mark.colour, Align::right);
        f.regular.drawOnRow(c, dbText(mark.db), 9, 133, y, mark.colour, Align::left);
    }
}

void drawLower(Canvas& c, const Fonts& f)
{
    c.well(35, 617, 56, 625, kBlack);
    c.well(154, 617, 175, 625, kBlack);

    f.bold.draw(c, U"RMS", 9, 46, 642, kCaption, Align::centre, 1);
    f.bold.draw(c, U"RMS", 9, 165, 642, kCaption, Align::centre, 1);
    c.well(28, 646, 63, 659, kBlack);
    c.well(147, 646, 182, 659, kBlack);
    f.bold.draw(c, U"LEFT", 9, 46, 673, kScaleText, Align::centre, 1);
    f.bold.draw(c, U"RIGHT", 9, 165, 673, kScaleText, Align::centre, 1);

    // The DR logo between the two channels.
    fillRoundRect(c, 72, 636, 139, 678, 6, kTeal);
    // Both the edges and the corner radius shrink by 1.5, which keeps the teal rim equally wide
    // around the corners.
    fillRoundRect(c, 73.5, 637.5, 137.5, 676.5, 4.5, kPanelDark);
    f.bold.draw(c, U"DR", 22, 106, 662, kCaption, Align::centre, 1);
    f.regular.draw(c, U"METER", 8, 106, 672, kTealLight, Align::centre, 2);
}

void drawButtonRow(Canvas& c)
{
    // Draws the recess alone; the keys are bitmaps of their own.
    c.well(14, 682, 200, 729, kPanelDark);
}

void drawInfoBar(Canvas& c, const Fonts& f)
{
    fillRoundRect(c, 24, 746, 188, 760, 3, {64, 68, 75});
    const int width = f.bold.width(U"ABOUT", 8, 2);
    // Centres disc and word together on column 106: the disc takes 9 pixels and the gap 3. For a
    // word 36 wide, left is 106 - 24 = 82 and the word starts at 94.
    const int left = 106 - (width + 12) / 2;
    fillCircle(c, left + 4.5, 753, 4.5, kTealLight);
    f.bold.draw(c, U"i", 8, left + 4, 756, kPanelDark, Align::centre);
    f.bold.draw(c, U"ABOUT", 8, left + 12, 756, kCaption, Align::left, 2);
}

Canvas background(const Fonts& f)
{
    // The panel colour fills the whole picture first, and the parts are painted over it at fixed
    // positions.
    Canvas c(211, 776, kPanel);
    drawHeader(c, f);
    drawCorrelation(c, f);
    drawValueBoxes(c, f);
    drawMeterWells(c);
    drawScale(c, f);
    drawLower(c, f);
    drawButtonRow(c);
    drawInfoBar(c, f);
    return c;
}

// The maker's mark: a kestrel's wings and tail in a disc.
void drawMakerLogo(Canvas& c, const Fonts& f, int x, int y)
{
    // All positions are offsets from the mark's top-left corner. The disc comes first because the
    // white shapes lie on it; the two wings mirror each other about x + 15.
    fillCircle(c, x + 15, y + 15, 15, kTeal);
    fillTriangle(c, x + 3, y + 11, x + 15, y + 15, x + 13, y + 19, kWhite);
    fillTriangle(c, x + 27, y + 11, x + 15, y + 15, x + 17, y + 19, kWhite);
    fillTriangle(c, x + 12, y + 13, x + 18, y + 13, x + 15, y + 26, kWhite);
    fillCircle(c, x + 15, y + 11, 2.5, kWhite);
    f.bold.draw(c, U"KESTROLAN", 10, x + 36, y + 14, kCaption, Align::left, 1);
    f.regular.draw(c, U"audio measurement", 9, x + 36, y + 25, kScaleText);
}

// The meter's mark: three DR bars, green to red.
void drawMeterLogo(Canvas& c, const Fonts& f, int x, int y)
{
    const Rgb colours[] = {kDrGreen, kDrAmber, kDrRed};
    for (int i = 0; i < 3; ++i) {
        // Each bar starts 7 rows lower than the one before and all end at y + 29, so they are 26,
        // 19 and 12 rows high.
        int top = y + 4 + 7 * i;
        c.fill(x + 7 * i, top, x + 7 * i + 4, y + 29, colours[i]);
    }
    f.bold.draw(c, U"DR", 14, x + 26, y + 16, kCaption, Align::left, 1);
    f.regular.draw(c, U"crest factor", 9, x + 26, y + 27, kScaleText);
}

Canvas splash(const Fonts& f)
{
    Canvas c(211, 142, {25, 27, 31});
    // Row 0..15 carries the overlay's text line from x 52 on.
    c.fill(0, 0, 210, 16, {16, 17, 20});
    c.fill(0, 17, 210, 17, kTeal);
    f.regular.draw(c, U"ABOUT", 8, 8, 11, kScaleText, Align::left, 1);
    f.bold.draw(c, U"ZE Rozarir Azere Dedar", 15, 105, 42, kCaption, Align::centre);
    f.regular.draw(c, U"Stereo dynamic-range meter", 10, 105, 56, kScaleText, Align::centre);
    c.fill(12, 66, 198, 66, kShadow);
    c.fill(12, 67, 198, 67, {58, 62, 68});
    drawMakerLogo(c, f, 6, 80);
    drawMeterLogo(c, f, 132, 80);
    f.regular.draw(c, U"Peak \u00B7 RMS \u00B7 DR \u00B7 correlation", 9, 105, 132, kTealLight, Align::centre);
    return c;
}

struct Output {
    const char* file;
    Canvas picture;
};

} // namespace

// Returns 2 for a wrong number of arguments, 1 when a font, a glyph or a file fails, and 0 when
// all pictures are written.
int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <output folder> [<font folder>]\n", argv[0]);
        return 2;
    }
    // The folder must already exist, since opening a file for writing does not create it.
    const std::string out = argv[1];
    const std::string fontDir = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/liberation";
    try {
        // Declared before the typefaces so that it is destroyed after them; a face has to be
        // released while its library is still alive.
        std::unique_ptr<FT_LibraryRec_, FT_Error (*)(FT_Library)> library(nullptr, FT_Done_FreeType);
        FT_Library handle = nullptr;
        if (FT_Init_FreeType(&handle) != 0)
            throw std::runtime_error("cannot start FreeType");
        library.reset(handle);
        Typeface regular(handle, fontDir + "/LiberationSans-Regular.ttf");
        Typeface bold(handle, fontDir + "/LiberationSans-Bold.ttf");
        Fonts f{regular, bold};
        const Rgb lampOff{74, 77, 82}, linkOn{70, 224, 96}, monoOn{238, 62, 50};
        // All pictures are drawn before the first is written, so a missing font or glyph leaves
        // the output folder untouched. A failed write can still leave the earlier files behind.
        const Output outputs[] = {
            {"1000-background.bmp", background(f)},
            {"1001-dr-header.bmp", drHeader()},
            {"1002-peak-bar.bmp", strip(5, 482, peakColour)},
            {"1003-rms-bar.bmp", strip(14, 482, rmsColour)},
            {"1004-link-button.bmp", button(f, U"LINK", &lampOff, &linkOn)},
            {"1005-mono-button.bmp", button(f, U"MONO", &lampOff, &monoOn)},
            {"1006-reset-button.bmp", button(f, U"RESET", nullptr, nullptr)},
            {"1007-correlation.bmp", Canvas(158, 13, kTeal)},
            {"1008-silence.bmp", silence()},
            {"1009-dr-green.bmp", drBar(20, kDrGreen)},
            {"1010-dr-amber.bmp", drBar(20, kDrAmber)},
            {"1011-dr-red.bmp", drBar(20, kDrRed)},
            {"1012-dr-wide-green.bmp", drBar(41, kDrGreen)},
            {"1013-dr-wide-amber.bmp", drBar(41, kDrAmber)},
            {"1014-dr-wide-red.bmp", drBar(41, kDrRed)},
            {"1015-dr-frame.bmp", drFrame()},
            {"1016-splash.bmp", splash(f)},
        };
        for (const Output& o : outputs)
            writeBmp(out + "/" + o.file, o.picture);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artwork: %s\n", e.what());
        return 1;
    }
    return 0;
}
