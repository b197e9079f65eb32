// The meter command run on generated files: exit status, message, and the pixels of the
// pictures it writes, with the bars and labels where the readings put them.
#include "DynamicRangeMeterEditorFixture.h"
#include "MeterRun.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// The editor's layout, in window pixels.
const int kScaleTop = 126; // 0 dBFS; the 48 dB scale is 482 pixels high
// 126 + 482: the row of -48 dB, and also what the bar searches return when they find nothing.
const int kScaleBottom = 608;
// One column inside each bar is enough to read it, since a bar has the same height across its
// width.
const int kPeakL = 37, kPeakR = 172;
const int kRmsL = 49, kRmsR = 162;
const int kDrBarL = 95, kDrBarR = 116;
const int kCorrelationRow = 70;
// Right and bottom are exclusive, as the loops over an area stop before them.
struct Area {
    int left, top, right, bottom;
};
// The left and right areas of a pair have the same size, 35 by 14 for the maxima and 36 by 14 for
// the RMS levels. SameArea() walks the first area's size over both pictures, so a change to one
// side must be made to the other.
const Area kMaxLabelL = {28, 102, 63, 116}, kMaxLabelR = {150, 102, 185, 116};
const Area kRmsLabelL = {28, 646, 64, 660}, kRmsLabelR = {147, 646, 183, 660};
const Area kDrLabelL = {68, 100, 104, 117};
const Area kSilenceLampL = {30, 612, 62, 631}, kSilenceLampR = {149, 612, 181, 631};
// Pixels are packed as 0xRRGGBB: here no red, green 0x84 and blue 0x9C.
const std::uint32_t kLampLit = 0x00849C;
const std::uint32_t kMarker = 0x00849C; // the correlation marker's colour

const double kMinus6dB = 0.50118723362727; // -6 dBFS

// The row a level in dB reaches on the scale: the meters' own rounding.
int RowOf(double dB)
{
    // For -6.02 dB: 6.02 / 48 * 482 is 60.45, plus 0.5 and cut to 60, so row 186. Adding 0.5
    // before the cast rounds to nearest only while the level is 0 dB or below. One row is about
    // 0.1 dB, which is the unit of the tolerances in the tests.
    return kScaleTop + static_cast<int>(-dB / 48.0 * 482.0 + 0.5);
}

bool Lit(std::uint32_t pixel)
{
    // The strongest channel decides, so a pure red bar and a blue-green marker both count as lit,
    // where an average over the channels could miss them.
    const int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
    return std::max(r, std::max(g, b)) >= 0x80;
}

// The top row of the bar in a meter column: the first lit row with two more below it, so that a
// hold marker (one row) above the bar does not count; kScaleBottom when there is no bar.
int TopOfBar(const Picture& p, int x)
{
    // The limit keeps all three rows on the scale. A bar of one or two rows is therefore not found
    // and reads as kScaleBottom; use FirstLit() where a bar may be that thin.
    for (int y = kScaleTop; y + 2 < kScaleBottom; ++y)
        if (Lit(p.At(x, y)) && Lit(p.At(x, y + 1)) && Lit(p.At(x, y + 2)))
            return y;
    return kScaleBottom;
}

// The first lit row of a column on the scale, a marker or a bar; kScaleBottom when there is none.
int FirstLit(const Picture& p, int x)
{
    for (int y = kScaleTop; y < kScaleBottom; ++y)
        if (Lit(p.At(x, y)))
            return y;
    return kScaleBottom;
}

// The last lit row of a meter column below from.
int BottomOfBar(const Picture& p, int x, int from)
{
    // Stops at the first dark row, so the result is the end of the run that starts at from, not
    // the lowest lit row of the column. The row from is not tested itself; callers pass one that
    // they found lit.
    int y = from;
    while (y + 1 < kScaleBottom && Lit(p.At(x, y + 1)))
        ++y;
    return y;
}

bool SameArea(const Picture& a, const Area& areaA, const Picture& b, const Area& areaB)
{
    for (int y = 0; y < areaA.bottom - areaA.top; ++y)
        for (int x = 0; x < areaA.right - areaA.left; ++x)
            if (a.At(areaA.left + x, areaA.top + y) != b.At(areaB.left + x, areaB.top + y))
                return false;
    return true;
}

int CountOf(const Picture& p, const Area& area, std::uint32_t colour)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += p.At(x, y) == colour;
    return count;
}

// The column of the correlation marker on its meter's row; -1 without one.
int CorrelationMarker(const Picture& p)
{
    // The scan runs from the left, so a marker several pixels wide is reported by its leftmost
    // column.
    for (int x = 26; x < 184; ++x)
        if (p.At(x, kCorrelationRow) == kMarker)
            return x;
    return -1;
}

// The editor drawn off screen by its own code, its channels reading nothing but the texts given:
// what a label of the command's picture must read, drawn over the same face. In faceOnly, the
// pixels that no view lies on, which no reading changes.
Picture EditorShowing(const std::map<int, const char*>& texts, std::vector<bool>* faceOnly = nullptr)
{
    // The order matters: the texts must be in the meter before updateControls() carries them to
    // the views, and the views must be current before the frame is drawn. The editor is opened
    // without a parent window, and the drawing goes to the off-screen context.
    useProgramBitmaps();
    FixedReadingsMeter meter;
    for (const auto& text : texts)
        meter.texts[text.first] = text.second;
    EditorProbe editor(&meter);
    editor.open(nullptr);
    const int width = DynamicRangeMeterEditor::kWidth, height = DynamicRangeMeterEditor::kHeight;
    COffscreenContext context(editor.getFrame(), width, height);
    editor.updateControls();
    editor.getFrame()->draw(&context);
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // GetPixel() returns a COLORREF with red in the lowest byte, so the channels are
            // repacked to 0xRRGGBB to compare equal with pixels from a picture file.
            const COLORREF c = GetPixel(context.getSystemContext(), x, y);
            p.pixels[static_cast<size_t>(y) * width + x] = GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
        }
    if (faceOnly) {
        // The mask starts as all face and each view's rectangle is then taken out. The rectangles
        // are clipped to the picture because a view that reaches over the edge would otherwise
        // index outside the mask.
        faceOnly->assign(p.pixels.size(), true);
        for (long k = 0; k < editor.getFrame()->getNbViews(); ++k) {
            const CRect r = editor.getFrame()->getView(k)->getViewSize();
            for (long y = std::max(0L, r.top); y < std::min<long>(height, r.bottom); ++y)
                for (long x = std::max(0L, r.left); x < std::min<long>(width, r.right); ++x)
                    (*faceOnly)[static_cast<size_t>(y) * width + x] = false;
        }
    }
    editor.close();
    return p;
}

std::string Quoted(const std::string& path)
{
    // Work folder paths may contain spaces; the quotes keep such a path one argument. The path
    // itself must not contain a quote.
    return "\"" + path + "\"";
}

// Where the command writes the picture at a time: "out.png" at "2.5" is "out-2.5s.png".
std::string PicturePathAt(const std::string& output, const std::string& seconds)
{
    // Cuts the last four characters, so output must end in ".png". The seconds are the text given
    // to --at, not a formatted number: "1" gives "-1s.png", not "-1.0s.png".
    return output.substr(0, output.size() - 4) + "-" + seconds + "s.png";
}

std::vector<char> FileBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, the same as an empty file, so a caller
    // that compares two files must also check that they have content.
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A file written, metered, and its picture read back.
struct Metered {
    CommandRun run;
    Picture picture;
};

// Checks with EXPECT because ASSERT cannot be used in a function that returns a value: after a
// failed run the caller still gets a Metered, with an empty or partial picture. A second call with
// the same name overwrites the files of the first, but pictures already returned are in memory and
// stay valid.
Metered Meter(const WorkFolder& folder, const std::string& name, const WavLayout& layout,
              const std::vector<double>& samples, const std::string& options = "")
{
    Metered m;
    const std::string input = folder.File(name + ".wav");
    const std::string output = folder.File(name + ".png");
    EXPECT_TRUE(WriteBytes(input, WavBytes(layout, samples)));
    m.run = RunMeterCommand(options + " -o " + Quoted(output) + " " + Quoted(input));
    EXPECT_EQ(m.run.status, 0u) << m.run.output;
    EXPECT_TRUE(ReadPicture(output, &m.picture)) << output;
    return m;
}

// Checks one known signal end to end: the message, the picture's size and face, then bars,
// correlation marker, labels and lamps. A sine at -6 dBFS is handy because peak and sine-referred
// RMS coincide and its dynamic range is 0 dB, so each meter has a single right answer.
TEST(MeterCommand, ASineAtMinus6dBFSPutsBarsAndLabelsWhereItsReadingsAre)
{
    WorkFolder folder;
    const Metered m = Meter(folder, "sine", WavLayout{}, SineSamples(kMinus6dB, 1000.0, 48000, 3.0, 2));
    EXPECT_NE(m.run.output.find("Metered 3.0 s of stereo 16-bit integer, 48000 Hz in blocks of at most 512 frames."),
              std::string::npos)
        << m.run.output;
    EXPECT_NE(m.run.output.find("Picture: " + folder.File("sine.png")), std::string::npos) << m.run.output;
    const Picture& p = m.picture;
    ASSERT_EQ(p.width, 211);
    ASSERT_EQ(p.height, 776);
    int litAtTheBottom = 0; // the about line, at the editor's bottom edge: below the screen's
    for (int y = 746; y < 759; ++y)
        for (int x = 24; x < 188; ++x)
            litAtTheBottom += Lit(p.At(x, y));
    EXPECT_GT(litAtTheBottom, 20) << "the whole editor is in the picture";
    // Every row is the editor's: where no view lies, the picture is what the editor draws.
    std::vector<bool> faceOnly;
    const Picture drawn = EditorShowing({}, &faceOnly);
    // The face is compared row by row, so that a picture that is cut short or shifted is reported
    // by the rows it affects. A row wholly covered by views gives nothing to compare, which is why
    // such rows are collected separately and must not exist.
    std::vector<int> rowsUnlike, rowsUnread;
    for (int y = 0; y < p.height; ++y) {
        int compared = 0, unlike = 0;
        for (int x = 0; x < p.width; ++x) {
            if (!faceOnly[static_cast<size_t>(y) * p.width + x])
                continue;
            ++compared;
            unlike += p.At(x, y) != drawn.At(x, y);
        }
        if (compared == 0)
            rowsUnread.push_back(y);
        if (unlike > 0)
            rowsUnlike.push_back(y);
    }
    // The calls to front() and back() are reached only when a check fails, since GoogleTest
    // evaluates the streamed message only then; at that point the vector is not empty.
    EXPECT_TRUE(rowsUnread.empty()) << rowsUnread.size() << " rows lie under views, from " << rowsUnread.front();
    EXPECT_TRUE(rowsUnlike.empty()) << rowsUnlike.size() << " rows unlike the editor's, from row " << rowsUnlike.front()
                                    << " to " << rowsUnlike.back();
    // Peak and RMS (referred to a sine) both read -6 dB.
    for (int x : {kPeakL, kPeakR, kRmsL, kRmsR})
        EXPECT_NEAR(TopOfBar(p, x), RowOf(-6.02), 1) << "column " << x;
    // A sine's dynamic range is 0 dB: the DR bars shrink to a line at the peak.
    for (int x : {kDrBarL, kDrBarR}) {
        // FirstLit() instead of TopOfBar(), because a bar that has shrunk to one or two rows is
        // below the three that TopOfBar() needs. The bottom may lie at most one row lower.
        const int top = FirstLit(p, x);
        EXPECT_NEAR(top, RowOf(-6.02), 1) << "column " << x;
        EXPECT_LE(BottomOfBar(p, x, top) - top, 1) << "column " << x;
    }
    // Both channels alike: the correlation heads for +1 at the right end of its meter (183).
    EXPECT_GE(CorrelationMarker(p), 176);
    // The maxima and the RMS levels read -6.0.
    const Picture texts =
        EditorShowing({{kMeterMaxL, "-6.0"}, {kMeterMaxR, "-6.0"}, {kMeterRmsL, "-6.0"}, {kMeterRmsR, "-6.0"}});
    for (const Area& label : {kMaxLabelL, kMaxLabelR, kRmsLabelL, kRmsLabelR})
        EXPECT_TRUE(SameArea(p, label, texts, label)) << "label at " << label.left << ", " << label.top;
    EXPECT_EQ(CountOf(p, kSilenceLampL, kLampLit), 0);

    // The largest block is the user's: the smallest and the largest give the same readings.
    for (const char* block : {"1", "8192"}) {
        SCOPED_TRACE(block);
        const Metered b = Meter(folder, "sine", WavLayout{}, SineSamples(kMinus6dB, 1000.0, 48000, 3.0, 2),
                                std::string("--block ") + block);
        // The searched text ends at "frame", so it matches both "1 frame" and "8192 frames".
        EXPECT_NE(b.run.output.find(std::string("in blocks of at most ") + block + " frame"), std::string::npos);
        for (int x : {kPeakL, kPeakR, kRmsL, kRmsR})
            EXPECT_NEAR(TopOfBar(b.picture, x), TopOfBar(p, x), 1);
        EXPECT_TRUE(SameArea(b.picture, kMaxLabelL, p, kMaxLabelL));
    }
}

// The same tone goes through each format and is compared with one 48 kHz, 16-bit stereo reference.
// Bars may differ by one row, about 0.1 dB, because of rounding, but the label texts must match
// pixel for pixel.
TEST(MeterCommand, EveryRateAndEncodingShowsTheSameSineAlike)
{
    WorkFolder folder;
    const Metered reference = Meter(folder, "reference", WavLayout{}, SineSamples(kMinus6dB, 1000.0, 48000, 3.0, 2));
    struct Case {
        const char* name;
        WavLayout layout;
        const char* description;
    };
    // Each layout begins with the WAV format tag, 1 for integer PCM and 3 for IEEE float, followed
    // by the bits per sample, the channels and the rate.
    const Case cases[] = {
        {"mono-8k", {1, 16, 1, 8000, false}, "mono 16-bit integer, 8000 Hz"},
        {"stereo-192k-24", {1, 24, 2, 192000, false}, "stereo 24-bit integer, 192000 Hz"},
        {"stereo-44k-float", {3, 32, 2, 44100, true}, "stereo 32-bit float, 44100 Hz"},
        {"stereo-96k-32", {1, 32, 2, 96000, false}, "stereo 32-bit integer, 96000 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The samples are generated at the layout's own rate and channel count; otherwise the tone
        // would not be 1000 Hz, nor the file 3.0 s long.
        const Metered m =
            Meter(folder, c.name, c.layout, SineSamples(kMinus6dB, 1000.0, c.layout.rate, 3.0, c.layout.channels));
        EXPECT_NE(m.run.output.find(std::string("Metered 3.0 s of ") + c.description), std::string::npos)
            << m.run.output;
        for (int x : {kPeakL, kPeakR, kRmsL, kRmsR})
            EXPECT_NEAR(TopOfBar(m.picture, x), TopOfBar(reference.picture, x), 1) << "column " << x;
        EXPECT_TRUE(SameArea(m.picture, kMaxLabelL, reference.picture, kMaxLabelL)) << "the same maximum text";
        EXPECT_TRUE(SameArea(m.picture, kMaxLabelR, reference.picture, kMaxLabelR));
        EXPECT_TRUE(SameArea(m.picture, kMaxLabelL, m.picture, kMaxLabelR)) << "mono is fed to both channels";
        EXPECT_TRUE(SameArea(m.picture, kRmsLabelL, m.picture, kRmsLabelR));
    }
}

TEST(MeterCommand, AGatedSineShowsItsDynamicRangeAsABarFromItsPeakDown)
{
    // On for a quarter of every 50 ms: the RMS lies 6 dB below a steady sine's, so the
    // dynamic range is 6 dB, drawn red.
    WorkFolder folder;
    std::vector<double> samples = SineSamples(kMinus6dB, 1000.0, 48000, 4.0, 2);
    // Samples are interleaved, so k / 2 is the frame. A cycle of 2400 frames is 50 ms at 48 kHz,
    // and its first 600 frames, 12.5 ms, keep the sine. A quarter of the time means a quarter of
    // the power: 10 * log10(0.25) is -6.02 dB, which moves the RMS from -6.02 to -12.04 dB while
    // the peak stays.
    for (size_t k = 0; k < samples.size(); ++k)
        if ((k / 2) % 2400 >= 600)
            samples[k] = 0.0;
    const Metered m = Meter(folder, "gated", WavLayout{}, samples);
    const Picture& p = m.picture;
    // The peak display falls a little between the bursts, and the file ends 37.5 ms after one.
    for (int x : {kPeakL, kPeakR})
        EXPECT_NEAR(TopOfBar(p, x), RowOf(-6.02), 5) << "column " << x;
    for (int x : {kRmsL, kRmsR})
        EXPECT_NEAR(TopOfBar(p, x), RowOf(-12.04), 3) << "column " << x;
    for (int x : {kDrBarL, kDrBarR}) {
        // The dynamic range bar hangs from the peak, row 186, down to the RMS, row 247. Three rows
        // of tolerance at the bottom allow the RMS to be about 0.3 dB off.
        const int top = TopOfBar(p, x);
        EXPECT_NEAR(top, RowOf(-6.02), 1) << "column " << x;
        EXPECT_NEAR(BottomOfBar(p, x, top), RowOf(-12.04), 3) << "column " << x;
        // Sampled halfway down the bar, away from both edges. Red has to exceed twice the green,
        // which a yellow or green bar would not satisfy.
        const std::uint32_t colour = p.At(x, (top + BottomOfBar(p, x, top)) / 2);
        EXPECT_GT(colour >> 16 & 0xFF, 2 * (colour >> 8 & 0xFF)) << std::hex << colour << ": red below 8 dB";
    }
    EXPECT_FALSE(SameArea(p, kDrLabelL,
                          Meter(folder, "steady", WavLayout{}, SineSamples(kMinus6dB, 1000.0, 48000, 4.0, 2)).picture,
                          kDrLabelL))
        << "its DR text is not the steady sine's";
}

// Silence and a sine are metered side by side, so that each check on the silent picture has a
// counterpart: a lamp that was lit in both, or a label that read the same in both, would fail
// here.
TEST(MeterCommand, SilenceLightsTheSilenceLampsAndLeavesTheBarsEmpty)
{
    WorkFolder folder;
    // Two channels of 48000 frames a second for 2 seconds.
    const Metered silence = Meter(folder, "silence", WavLayout{}, std::vector<double>(2 * 48000 * 2, 0.0));
    const Metered sine = Meter(folder, "sine", WavLayout{}, SineSamples(kMinus6dB, 1000.0, 48000, 2.0, 2));
    for (int x : {kPeakL, kPeakR, kRmsL, kRmsR, kDrBarL, kDrBarR})
        EXPECT_EQ(TopOfBar(silence.picture, x), kScaleBottom) << "column " << x;
    for (const Area& lamp : {kSilenceLampL, kSilenceLampR}) {
        // A lamp's area has 608 pixels, 32 by 19. More than 100 in the lit colour shows that the
        // lamp is on without depending on its exact shape, while the sine must leave not one.
        EXPECT_GT(CountOf(silence.picture, lamp, kLampLit), 100);
        EXPECT_EQ(CountOf(sine.picture, lamp, kLampLit), 0);
    }
    for (const Area& label : {kMaxLabelL, kRmsLabelL})
        EXPECT_FALSE(SameArea(silence.picture, label, sine.picture, label)) << "no level to show: another text";
    EXPECT_TRUE(SameArea(silence.picture, kMaxLabelL, silence.picture, kMaxLabelR));
    // With no level to show, the labels read "-oo". The editor itself draws that text for the
    // comparison.
    const Picture texts =
        EditorShowing({{kMeterMaxL, "-oo"}, {kMeterMaxR, "-oo"}, {kMeterRmsL, "-oo"}, {kMeterRmsR, "-oo"}});
    for (const Area& label : {kMaxLabelL, kMaxLabelR, kRmsLabelL, kRmsLabelR})
        EXPECT_TRUE(SameArea(silence.picture, label, texts, label)) << "label at " << label.left << ", " << label.top;
}

TEST(MeterCommand, PicturesAtTheTimesAskedForFollowTheAudio)
{
    // Half a second of sine, then silence: the picture at 0.4 s shows the sine, the end none.
    WorkFolder folder;
    std::vector<double> samples = SineSamples(kMinus6dB, 1000.0, 48000, 3.0, 2);
    // Interleaved stereo: index 2 * 24000 is frame 24000, half a second at 48 kHz.
    std::fill(samples.begin() + 2 * 24000, samples.end(), 0.0);
    // Two --at options add two pictures to the one written at the end, all from a single run.
    const Metered m = Meter(folder, "timed", WavLayout{}, samples, "--at 0.4 --at 2.5");
    Picture early, late;
    ASSERT_TRUE(ReadPicture(folder.File("timed-0.4s.png"), &early)) << m.run.output;
    ASSERT_TRUE(ReadPicture(folder.File("timed-2.5s.png"), &late)) << m.run.output;
    EXPECT_NE(m.run.output.find("Picture: " + folder.File("timed-0.4s.png")), std::string::npos) << m.run.output;
    EXPECT_NEAR(TopOfBar(early, kPeakL), RowOf(-6.02), 1);
    EXPECT_EQ(CountOf(early, kSilenceLampL, kLampLit), 0);
    EXPECT_GT(CountOf(late, kSilenceLampL, kLampLit), 100);
    // Rows count downwards, so a greater row is a lower level.
    EXPECT_GT(TopOfBar(late, kPeakL), TopOfBar(early, kPeakL)) << "the peak has fallen";

    // The editor runs on the audio's clock, not the wall clock: the same audio, the same pictures.
    const Metered again = Meter(folder, "timed", WavLayout{}, samples, "--at 0.4 --at 2.5");
    Picture earlyAgain;
    ASSERT_TRUE(ReadPicture(folder.File("timed-0.4s.png"), &earlyAgain));
    // The whole pictures are compared here, not single areas. The first run's pictures were read
    // into memory before the second run replaced the files of the same names.
    EXPECT_EQ(earlyAgain.pixels, early.pixels);
    EXPECT_EQ(again.picture.pixels, m.picture.pixels);
}

// Guards against a picture that lags behind the audio. The burst is shorter than the editor's
// update interval, so a picture drawn from the last regular update could miss it and show an empty
// maximum.
TEST(MeterCommand, APictureShowsTheAudioOfTheLastMillisecondsBeforeIt)
{
    // Silence with 3 ms of a -6 dBFS sine just before the picture: the editor updates only when
    // more than 20 ms have passed since its last update, yet the picture shows the burst.
    WorkFolder folder;
    const std::vector<double> burst = SineSamples(kMinus6dB, 1000.0, 48000, 0.003, 2);
    std::vector<double> atTheEnd(2 * 48000, 0.0);
    // 3 ms at 48 kHz is 144 frames, or 288 interleaved samples, placed so that the last one is
    // also the last of the file.
    std::copy(burst.begin(), burst.end(), atTheEnd.end() - burst.size());
    std::vector<double> beforeHalfASecond(2 * 48000, 0.0);
    // The same burst ends at index 48000, frame 24000, which is exactly the 0.5 s asked for with
    // --at.
    std::copy(burst.begin(), burst.end(), beforeHalfASecond.begin() + 2 * 24000 - burst.size());
    const Picture texts = EditorShowing({{kMeterMaxL, "-6.0"}, {kMeterMaxR, "-6.0"}});
    struct Case {
        const char* name;
        // A reference, so the vectors above must outlive the table.
        const std::vector<double>& samples;
        const char* options;
        const char* picture;
    };
    // None of the block sizes divides the stretch before the picture. For the end, 48000 frames
    // leave a last block of 384 at 512 and of 372 at 441; for 0.5 s, frame 24000 falls inside a
    // block at both sizes. The burst thus lies in a partial block or next to one.
    const Case cases[] = {
        {"end-512", atTheEnd, "", "end-512.png"},
        {"end-441", atTheEnd, "--block 441", "end-441.png"},
        {"end-7", atTheEnd, "--block 7", "end-7.png"},
        {"at-441", beforeHalfASecond, "--block 441 --at 0.5", "at-441-0.5s.png"},
        {"at-512", beforeHalfASecond, "--at 0.5", "at-512-0.5s.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The returned picture is not needed, since the table names the file to read; the call
        // still checks the exit status and the picture written at the end.
        Meter(folder, c.name, WavLayout{}, c.samples, c.options);
        Picture p;
        ASSERT_TRUE(ReadPicture(folder.File(c.picture), &p));
        for (const Area& label : {kMaxLabelL, kMaxLabelR})
            EXPECT_TRUE(SameArea(p, label, texts, label)) << "label at " << label.left << ", " << label.top;
        for (int x : {kPeakL, kPeakR})
            EXPECT_NEAR(TopOfBar(p, x), RowOf(-6.02), 2) << "column " << x;
    }
}

// Two bursts meet at the picture's time, so both mistakes show: a picture taken too early misses
// the -12 dB burst, and one taken too late reads -6 dB from the second burst.
TEST(MeterCommand, APictureAtATimeShowsTheAudioBeforeItAndNoMoreAtAnyBlockSize)
{
    // 8 kHz: 3 ms at -12 dBFS ending at 0.1 s, then 3 ms at -6 dBFS from 0.1 s on.
    WorkFolder folder;
    const WavLayout layout = {1, 16, 1, 8000, false};
    const std::vector<double> burst = SineSamples(kMinus6dB, 1000.0, 8000, 0.01, 1);
    std::vector<double> samples(8000, 0.0);
    // 24 frames are 3 ms at 8 kHz. The halved burst fills frames 776 to 799 and the full one 800
    // to 823, with 0.1 s at frame 800. Half the amplitude is 6.02 dB less, so the first label
    // reads -12.0.
    for (size_t k = 0; k < 24; ++k) {
        samples[776 + k] = burst[k] / 2;
        samples[800 + k] = burst[k];
    }
    const Picture before = EditorShowing({{kMeterMaxL, "-12.0"}, {kMeterMaxR, "-12.0"}});
    const Picture all = EditorShowing({{kMeterMaxL, "-6.0"}, {kMeterMaxR, "-6.0"}});
    // Frame 800 is no multiple of 7 or 512, and a block of 8192 would take in the whole 8000-frame
    // file. The label can read -12.0 only if the audio is fed up to frame 800 and no further
    // before the picture is drawn.
    for (const char* block : {"7", "512", "8192"}) {
        SCOPED_TRACE(block);
        const std::string name = std::string("bursts-") + block;
        const Metered m = Meter(folder, name, layout, samples, std::string("--at 0.1 --block ") + block);
        Picture at;
        ASSERT_TRUE(ReadPicture(folder.File(name + "-0.1s.png"), &at)) << m.run.output;
        for (const Area& label : {kMaxLabelL, kMaxLabelR}) {
            EXPECT_TRUE(SameArea(at, label, before, label)) << "before 0.1 s: label at " << label.left;
            EXPECT_TRUE(SameArea(m.picture, label, all, label)) << "at the end: label at " << label.left;
        }
    }
}

// A time equal to the length must count as inside the audio. Comparing the bare product of seconds
// and rate with the frame count would refuse 0.07 s, because the product comes out slightly above
// 3087.
TEST(MeterCommand, APictureAtTheAudiosLengthIsWritten)
{
    // 0.07 s at 44.1 kHz is 3087 frames, and 0.07 · 44100 in floating point a little more.
    WorkFolder folder;
    struct Case {
        const char* name;
        long rate;
        double seconds;
        const char* at;
        const char* block;
    };
    // The time is kept twice: as a number to generate the samples and as text for the option,
    // because the picture's name repeats that text.
    const Case cases[] = {{"short", 44100, 0.07, "0.07", "512"}, {"second", 48000, 1.0, "1", "7"}};
    const Picture texts = EditorShowing({{kMeterMaxL, "-6.0"}, {kMeterMaxR, "-6.0"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavLayout layout;
        layout.rate = c.rate;
        const Metered m = Meter(folder, c.name, layout, SineSamples(kMinus6dB, 1000.0, c.rate, c.seconds, 2),
                                std::string("--at ") + c.at + " --block " + c.block);
        const std::string path = folder.File(std::string(c.name) + "-" + c.at + "s.png");
        EXPECT_NE(m.run.output.find("Picture: " + path), std::string::npos) << m.run.output;
        Picture p;
        ASSERT_TRUE(ReadPicture(path, &p)) << m.run.output;
        for (const Area& label : {kMaxLabelL, kMaxLabelR})
            EXPECT_TRUE(SameArea(p, label, texts, label)) << "all the audio: label at " << label.left;
        // Exactly equal, not near: both pictures are taken after the same audio, so there is no
        // rounding to allow for.
        for (int x : {kPeakL, kPeakR, kRmsL, kRmsR})
            EXPECT_EQ(TopOfBar(p, x), TopOfBar(m.picture, x)) << "column " << x;
    }
}

TEST(MeterCommand, PicturesDrawnOnlyForThemselvesAreThoseOfARunThatDrawsOnEveryPass)
{
    // The editor draws only when a picture is due; a run that draws on every idle pass, as a
    // real host does, must give the same bytes.
    WorkFolder folder;
    std::vector<double> varied = SineSamples(0.9, 441.0, 44100, 4.0, 2);
    for (size_t k = 0; k < varied.size(); ++k) {
        const double t = static_cast<double>(k / 2) / 44100;
        // Three factors shape the tone: the right channel at 0.3 of the left, a swell at 1.3 Hz
        // between 0 and 1, and a comparison that becomes 0 from 2.5 s to 3.2 s and 1 elsewhere.
        // Levels, correlation and the silence lamps all change during the run, so a drawing that
        // depended on earlier drawings would have something to differ in.
        varied[k] *=
            (k % 2 ? 0.3 : 1.0) * (0.5 + 0.5 * std::sin(2.0 * 3.14159265358979 * 1.3 * t)) * (t < 2.5 || t > 3.2);
    }
    WavLayout layout;
    layout.rate = 44100;
    ASSERT_TRUE(WriteBytes(folder.File("varied.wav"), WavBytes(layout, varied)));
    struct Source {
        const char* name;
        std::string input;
        std::vector<std::string> times;
    };
    // An empty input makes the command meter its built-in programme, whose length is 10 s, so "10"
    // asks for a picture at its very end. For the varied file, 2.6 s lies in the silent stretch
    // and 3.25 s just after it.
    const Source sources[] = {
        {"programme", "", {"0.5", "2.5", "5", "7.25", "10"}},
        {"varied", Quoted(folder.File("varied.wav")), {"0.3", "1", "2.6", "3.25"}},
    };
    for (const Source& source : sources) {
        for (const char* block : {"7", "512", "8192"}) {
            SCOPED_TRACE(std::string(source.name) + ", block " + block);
            std::string at;
            for (const std::string& t : source.times)
                at += " --at " + t;
            std::vector<std::string> pictures;
            // Each mode appends its final picture and then one for each time, so the list is two
            // halves in the same order: with five times there are 12 entries, and entry k pairs
            // with entry 6 + k.
            for (const char* mode : {"gated", "every-pass"}) {
                const std::string output = folder.File(std::string(source.name) + "-" + block + "-" + mode + ".png");
                const CommandRun run =
                    RunMeterCommand(std::string(mode == std::string("gated") ? "" : "--draw-every-pass") + " --block " +
                                    block + at + " -o " + Quoted(output) + " " + source.input);
                ASSERT_EQ(run.status, 0u) << run.output;
                pictures.push_back(output);
                for (const std::string& t : source.times)
                    pictures.push_back(PicturePathAt(output, t));
            }
            const size_t half = pictures.size() / 2;
            for (size_t k = 0; k < half; ++k) {
                const std::vector<char> gated = FileBytes(pictures[k]);
                // Two unreadable files would both come back empty and count as equal, so the first
                // must have content.
                EXPECT_FALSE(gated.empty()) << pictures[k];
                EXPECT_TRUE(gated == FileBytes(pictures[half + k])) << pictures[k];
            }
        }
    }
}

TEST(MeterCommand, BadInputGetsAOneLineErrorAndWritesNothing)
{
    WorkFolder folder;
    const std::vector<unsigned char> sine = WavBytes(WavLayout{}, SineSamples(kMinus6dB, 1000.0, 48000, 1.0, 2));
    // The header still claims the full second of audio, 192000 bytes of samples, while the file
    // stops after 5000 bytes.
    ASSERT_TRUE(
        WriteBytes(folder.File("truncated.wav"), std::vector<unsigned char>(sine.begin(), sine.begin() + 5000)));
    ASSERT_TRUE(WriteBytes(folder.File("notes.txt"),
                           std::vector<unsigned char>{'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o', '\n'}));
    ASSERT_TRUE(WriteBytes(folder.File("8bit.wav"),
                           WavBytes({1, 8, 2, 48000, false}, SineSamples(0.5, 1000.0, 48000, 0.1, 2))));
    ASSERT_TRUE(
        WriteBytes(folder.File("4k.wav"), WavBytes({1, 16, 2, 4000, false}, SineSamples(0.5, 100.0, 4000, 0.1, 2))));
    // 0xFFFFFFF8 is the 4294967288 of the message. Adding the eight bytes of a chunk header gives
    // exactly 2^32, which wraps to 0 in 32 bits, so a reader that added sizes that way would go
    // round in place instead of noticing the damage.
    ASSERT_TRUE(WriteBytes(folder.File("junk.wav"), WithChunkFirst(sine, "JUNK", 0xFFFFFFF8u, {})));
    struct Case {
        const char* input;
        DWORD status;
        const char* says;
    };
    // Status 3 stands for a file that is not there, 4 for one that is there but cannot be metered.
    // The messages are matched from the file name on, because the folder before it differs between
    // runs.
    const Case cases[] = {
        {"missing.wav", 3, "missing.wav' does not exist"},
        {"notes.txt", 4, "notes.txt' is not a WAV audio file"},
        {"truncated.wav", 4, "truncated.wav' is truncated: it holds"},
        {"8bit.wav", 4, "8bit.wav' holds 8-bit integer samples"},
        {"4k.wav", 4, "4k.wav' is sampled at 4000 Hz; this meter reads 8000 to 192000 Hz"},
        {"junk.wav", 4, "junk.wav' is damaged: its 'JUNK' chunk claims 4294967288 bytes"},
    };
    // Counted after the last input is written, so any later increase is a file that the command
    // left behind.
    const size_t filesBefore = folder.Names().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // The early --at would produce a picture almost at once, so this also checks that a bad
        // file is refused before the first picture and not halfway through.
        const CommandRun run =
            RunMeterCommand("--at 0.01 -o " + Quoted(folder.File("out.png")) + " " + Quoted(folder.File(c.input)));
        EXPECT_EQ(run.status, c.status) << run.output;
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix.
        EXPECT_EQ(run.output.rfind("ksmeter: ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // The first line break must also be the last character, so the output is a single finished
        // line.
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
        EXPECT_EQ(folder.Names().size(), filesBefore) << "no picture";
    }
    const CommandRun noModule =
        RunMeterCommand("--module " + Quoted(folder.File("missing.dpm")) + " -o " + Quoted(folder.File("out.png")));
    EXPECT_EQ(noModule.status, 5u) << noModule.output;
    EXPECT_NE(noModule.output.find("ksmeter: no module file at"), std::string::npos) << noModule.output;
    EXPECT_EQ(folder.Names().size(), filesBefore) << "no picture";
}

TEST(MeterCommand, AWavWrittenToAPipeIsMeteredToItsEnd)
{
    WorkFolder folder;
    std::vector<unsigned char> bytes = StreamedWav(WavBytes(WavLayout{}, SineSamples(0.5, 1000.0, 48000, 1.0, 2)));
    // A stereo 16-bit frame takes four bytes, so this single byte is an incomplete frame. The run
    // must still succeed and report 1.0 s.
    bytes.push_back(0); // the pipe ended within a frame
    ASSERT_TRUE(WriteBytes(folder.File("streamed.wav"), bytes));
    const CommandRun run =
        RunMeterCommand("-o " + Quoted(folder.File("streamed.png")) + " " + Quoted(folder.File("streamed.wav")));
    EXPECT_EQ(run.status, 0u) << run.output;
    EXPECT_NE(run.output.find("Metered 1.0 s of stereo 16-bit integer, 48000 Hz"), std::string::npos) << run.output;
}

// Refusals of the command line share status 2, whether the fault is in the option itself or
// appears only against the file's length. The file is one second long, so times just above 1.0 are
// out of range.
TEST(MeterCommand, ArgumentsThatMakeNoCommandAreRefusedBeforeAnythingRuns)
{
    WorkFolder folder;
    ASSERT_TRUE(WriteBytes(folder.File("short.wav"), WavBytes(WavLayout{}, SineSamples(0.5, 1000.0, 48000, 1.0, 2))));
    const std::string input = Quoted(folder.File("short.wav"));
    const std::string output = " -o " + Quoted(folder.File("out.png"));
    struct Case {
        std::string arguments;
        const char* says;
    };
    // 1e300 s is far beyond any integer frame count, so the check has to come before a conversion
    // to frames. 1.0000001 s is only 0.0048 of a frame too long, yet it is refused and quoted in
    // full. C's strtod() would accept "0x10", "inf" and a leading space, so reading the number
    // with it alone would not give these messages; 0x10 taken as 16 would be reported as past the
    // end instead.
    const Case cases[] = {
        {"--block 0" + output, "--block takes a whole number of frames from 1 to 8192, not '0'"},
        {"--block 8193" + output, "not '8193'"},
        {"--block 2.5" + output, "not '2.5'"},
        {"--at -1" + output, "--at takes a time in seconds, 0 or more, not '-1'"},
        {"--at 1.5" + output + " " + input, "a picture at 1.5 s lies past the end of the audio (1.0 s)"},
        {"--at 1e300" + output + " " + input, "a picture at 1e+300 s lies past the end of the audio (1.0 s)"},
        {"--at 1.0000001" + output + " " + input, "a picture at 1.0000001 s lies past the end"},
        // Decimal numbers only.
        {"--at 0x10" + output + " " + input, "--at takes a time in seconds, 0 or more, not '0x10'"},
        {"--at inf" + output, "not 'inf'"},
        {"--at 1e" + output, "not '1e'"},
        {"--at \" 1\"" + output, "not ' 1'"},
        {"--block 0x10" + output, "not '0x10'"},
        {"--loud" + output, "unknown option '--loud'"},
        {input + " " + input + output, "one audio file at a time"},
        {"-o", "-o needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CommandRun run = RunMeterCommand(c.arguments);
        EXPECT_EQ(run.status, 2u) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // Checked after each case, so a picture written by one of them is blamed on the right
        // arguments.
        EXPECT_FALSE(FileExists(folder.File("out.png")));
    }
}

TEST(MeterCommand, APictureThatCannotBeWrittenIsAnError)
{
    WorkFolder folder;
    // No audio file is named, so the built-in programme is metered; what fails is the writing into
    // a folder that does not exist. Status 6 keeps this apart from bad arguments, bad input and a
    // missing module.
    const CommandRun run = RunMeterCommand("-o " + Quoted(folder.File("no-such-folder\\meter.png")));
    EXPECT_EQ(run.status, 6u) << run.output;
    EXPECT_NE(run.output.find("the picture could not be written to '" + folder.File("no-such-folder\\meter.png")),
              std::string::npos)
        << run.output;
}

// The programme's picture at 5 s falls in its silent stretch and the final one in a loud part, so
// the two together show the meters both at rest and moved.
TEST(MeterCommand, WithoutAFileTheBuiltInProgrammeMovesEveryMeter)
{
    WorkFolder folder;
    const CommandRun run = RunMeterCommand("--at 5 -o " + Quoted(folder.File("programme.png")));
    ASSERT_EQ(run.status, 0u) << run.output;
    EXPECT_NE(run.output.find("Metered 10.0 s of the built-in programme"), std::string::npos) << run.output;
    Picture silent, end;
    ASSERT_TRUE(ReadPicture(folder.File("programme-5s.png"), &silent));
    ASSERT_TRUE(ReadPicture(folder.File("programme.png"), &end));
    EXPECT_GT(CountOf(silent, kSilenceLampL, kLampLit), 100) << "its silent stretch";
    EXPECT_EQ(CountOf(end, kSilenceLampL, kLampLit), 0);
    for (int x : {kPeakL, kPeakR, kRmsL, kRmsR}) {
        // A smaller row is a higher level: the bars must end between row 367, -24 dB, and row 136,
        // -1 dB. The wide range leaves the programme's exact level open.
        EXPECT_LT(TopOfBar(end, x), RowOf(-24.0)) << "column " << x << ": loud at the end";
        EXPECT_GT(TopOfBar(end, x), RowOf(-1.0)) << "column " << x << ": below full scale";
    }
    for (int x : {kDrBarL, kDrBarR}) {
        const int top = TopOfBar(end, x);
        // 40 rows of the 482 for 48 dB are just under 4 dB.
        EXPECT_GT(BottomOfBar(end, x, top) - top, 40) << "column " << x << ": more than 4 dB of dynamic range";
    }
    // The full-scale burst leaves both maxima at "over": one text on both sides, and not the
    // text of the maxima before the burst.
    EXPECT_TRUE(SameArea(end, kMaxLabelL, end, kMaxLabelR));
    EXPECT_FALSE(SameArea(end, kMaxLabelL, silent, kMaxLabelL));
    const int marker = CorrelationMarker(end);
    // The meter's row is searched from column 26 to 183, so its middle lies between 104 and 105. A
    // marker beyond 104 is on the positive side, and one short of 183 has not reached +1.
    EXPECT_GT(marker, 104) << "positively correlated";
    EXPECT_LT(marker, 183) << "but not alike";
}

TEST(MeterCommand, ALongFileReportsItsProgressInTenths)
{
    WorkFolder folder;
    // 30 s of mono at 8 kHz keeps the file small while making it long enough for progress lines; a
    // tenth of it is 3.0 s.
    ASSERT_TRUE(WriteBytes(folder.File("long.wav"),
                           WavBytes({1, 16, 1, 8000, false}, SineSamples(0.25, 440.0, 8000, 30.0, 1))));
    const std::string arguments = "-o " + Quoted(folder.File("long.png")) + " " + Quoted(folder.File("long.wav"));
    const CommandRun run = RunMeterCommand(arguments);
    ASSERT_EQ(run.status, 0u) << run.output;
    for (const char* line :
         {"ksmeter: 10% (3.0 s of 30.0 s)", "ksmeter: 50% (15.0 s of 30.0 s)", "ksmeter: 90% (27.0 s of 30.0 s)"})
        EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
    // The last tenth has no line of its own, since the run's closing message follows.
    EXPECT_EQ(run.output.find("100%"), std::string::npos) << run.output;
    const CommandRun quiet = RunMeterCommand("--quiet " + arguments);
    EXPECT_EQ(quiet.output.find("%"), std::string::npos) << quiet.output;
    const CommandRun shortRun = RunMeterCommand("-o " + Quoted(folder.File("p.png")) + " --at 1");
    EXPECT_EQ(shortRun.output.find("%"), std::string::npos) << "ten seconds report none: " << shortRun.output;
}

} // namespace
