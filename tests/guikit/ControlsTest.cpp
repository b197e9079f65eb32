/*
 * Draws controls into an offscreen target and feeds them clicks, drags and wheel turns to check
 * what they show, store and report. Image tests stack solid-colour images in one bitmap, so a
 * single pixel tells which image was drawn. Drag tests send a press through the frame, while a
 * scripted input supplies the button and pointer states that the control polls until release.
 * Bitmaps are reference counted: a test gives up its own reference with forget, and controls keep
 * theirs.
 */
#include "KitFixtures.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <ostream>
#include <string>

namespace {

// Colour of image i of a stack: every image one solid colour.
COLORREF imageColour(long image)
{
    // RGB keeps the low byte of each part, so large numbers wrap: image 30 gives 1220 and -1000,
    // stored as 196 and 24. Steps of 40 repeat only after 32 images, so even the stack of 31 has a
    // different colour for each one.
    return RGB(40 * image + 20, 200 - 40 * image, 7);
}

// Row y belongs to image y / height: with height 5, rows 0 to 4 are image 0 and rows 5 to 9 image
// 1. The caller owns the returned reference and has to call forget.
CBitmap* stackOfImages(long count, long width, long height)
{
    return new CBitmap(makeBitmap(width, height * count, [height](long, long y) { return imageColour(y / height); }));
}

class ControlsTest : public ::testing::Test {
protected:
    // Removes the system input after each test, so that a scripted one can't carry over into the
    // next.
    ~ControlsTest() override { setSystemInput(nullptr); }

    // Draws the control alone and reads the colour at its top-left pixel.
    COLORREF drawnAt(CControl& control, long x, long y)
    {
        // x and y are coordinates of the target, not of the control. The target isn't cleared
        // between calls, so earlier drawing stays wherever the control paints nothing.
        control.draw(&target);
        return pixelAt(&target, x, y);
    }

    RecordingEditor editor;
    RecordingListener listener;
    CFrame frame{CRect(0, 0, 100, 100), nullptr, &editor};
    COffscreenContext target{&frame, 100, 100, kBlackCColor};
};

struct ImageCase {
    long count;
    float value;
    long image;
};

// Nine digits tell any two floats apart; with the default six, 0.49999997 would be printed as 0.5.
void PrintTo(const ImageCase& c, std::ostream* out)
{
    *out << std::setprecision(9) << c.value << " of " << c.count << " images";
}

class MovieImages : public ControlsTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(MovieImages, ShowTheNearestImageOfTheValue)
{
    CBitmap* bitmap = stackOfImages(GetParam().count, 4, 5);
    auto* movie = new CMovieBitmap(CRect(10, 10, 14, 15), nullptr, 0, GetParam().count, 5, bitmap, CPoint());
    movie->setValue(GetParam().value);
    EXPECT_EQ(drawnAt(*movie, 10, 10), imageColour(GetParam().image));
    EXPECT_EQ(drawnAt(*movie, 13, 14), imageColour(GetParam().image));
    EXPECT_FALSE(movie->isDirty());
    movie->forget();
    bitmap->forget();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Controls, MovieImages,
                         ::testing::Values(ImageCase{2, 0.0f, 0},
                                           ImageCase{2, 0.49f, 0},
                                           ImageCase{2, 0.49999997f, 0},
                                           ImageCase{2, 0.5f, 1},
                                           ImageCase{2, 1.0f, 1},
                                           ImageCase{5, 0.37f, 1},
                                           ImageCase{5, 0.38f, 2},
                                           ImageCase{5, 1.0f, 4}));
// clang-format on

TEST_F(ControlsTest, MovieBitmapWithoutCountTakesTheImageHeightFromItsViewAndTheCountFromTheBitmap)
{
    CBitmap* bitmap = stackOfImages(3, 4, 6);
    // The bitmap is 18 pixels high and the view 6, which makes 3 images, so value 1 has to show
    // image 2.
    CMovieBitmap movie(CRect(0, 0, 4, 6), nullptr, 0, bitmap, CPoint());
    EXPECT_EQ(movie.getHeightOfOneImage(), 6);
    EXPECT_EQ(movie.getNumSubPixmaps(), 3);
    movie.setValue(1.0f);
    EXPECT_EQ(drawnAt(movie, 0, 0), imageColour(2));
    bitmap->forget();
}

TEST_F(ControlsTest, TransparentMovieBitmapLeavesTheKeyOut)
{
    // Left column red, right column magenta. With a view one pixel high this is a stack of two
    // equal images, so the result doesn't depend on which one is drawn.
    auto* keyed = new CBitmap(makeBitmap(2, 2, [](long x, long) { return x ? kMagenta : kRed; }));
    CMovieBitmap movie(CRect(0, 0, 2, 1), nullptr, 0, keyed, CPoint());
    movie.setTransparency(true);
    movie.setValue(1.0f);
    EXPECT_EQ(drawnAt(movie, 0, 0), kRed);
    EXPECT_EQ(pixelAt(&target, 1, 0), kBlack);
    keyed->forget();
}

struct OnOffCase {
    float value;
    long image;
};

void PrintTo(const OnOffCase& c, std::ostream* out)
{
    *out << "value " << c.value;
}

class OnOffImages : public ControlsTest, public ::testing::WithParamInterface<OnOffCase> {};

// Any value other than zero counts as on: 0.3 shows image 1, where rounding to the nearest image
// would give 0.
TEST_P(OnOffImages, ShowTheUpperHalfOnlyForZero)
{
    CBitmap* bitmap = stackOfImages(2, 4, 3);
    COnOffButton button(CRect(0, 0, 4, 3), nullptr, 0, bitmap);
    button.setValue(GetParam().value);
    EXPECT_EQ(drawnAt(button, 0, 0), imageColour(GetParam().image));
    bitmap->forget();
}

INSTANTIATE_TEST_SUITE_P(Controls, OnOffImages,
                         ::testing::Values(OnOffCase{0.0f, 0}, OnOffCase{0.3f, 1}, OnOffCase{1.0f, 1}));

TEST_F(ControlsTest, OnOffButtonClickTogglesAndTellsTheListenerWithinOneEdit)
{
    auto* button = new COnOffButton(CRect(0, 0, 10, 10), &listener, 5, nullptr);
    frame.addView(button);
    CPoint where(3, 3);
    frame.mouse(&target, where, kLButton);
    frame.mouse(&target, where, kLButton);
    frame.mouse(&target, where, kRButton);
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 5", "end 5", "begin 5", "end 5"}));
}

// The listener is asked before the button toggles. An answer of 1 uses up the click, so the value
// stays 0 and nothing is reported; with 0 the same click goes on and toggles to 1.
TEST_F(ControlsTest, ModifierClickAnsweredByTheListenerEndsTheClick)
{
    auto* button = new COnOffButton(CRect(0, 0, 10, 10), &listener, 5, nullptr);
    frame.addView(button);
    listener.answerModifierClicks = 1;
    CPoint where(3, 3);
    frame.mouse(&target, where, kLButton | kShift);
    EXPECT_EQ(listener.modifierClicks, (std::vector<long>{kLButton | kShift}));
    EXPECT_TRUE(listener.values.empty());
    EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
    listener.answerModifierClicks = 0;
    frame.mouse(&target, where, kLButton | kShift);
    EXPECT_FLOAT_EQ(button->getValue(), 1.0f);
}

class KickButton : public ControlsTest {
protected:
    KickButton() { frame.addView(kick); }
    CBitmap* bitmap = stackOfImages(2, 10, 10);
    CKickButton* kick = new CKickButton(CRect(20, 20, 30, 30), &listener, 9, 10, bitmap, CPoint());
    // Runs before the frame in the base class is destroyed, so the button still needs its own
    // reference to the bitmap here.
    ~KickButton() override { bitmap->forget(); }
};

TEST_F(KickButton, NotifiesOnPressAndOnReleaseWithTheValueBackToZero)
{
    InputSteppedByButtonReads input;
    // Three states with the button down and one with it up give the three idle passes below. Moves
    // inside the button cause no further report.
    input.script(
        {{kLButton, CPoint(25, 25)}, {kLButton, CPoint(26, 25)}, {kLButton, CPoint(26, 26)}, {0, CPoint(26, 26)}});
    CPoint where(25, 25);
    frame.mouse(&target, where, kLButton);
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(kick->getValue(), 0.0f);
    EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 9", "end 9"}));
    EXPECT_EQ(editor.idleStuff, 3); // one idle pass per poll while held
}

TEST_F(KickButton, FollowsThePointerOutAndBackWhileHeld)
{
    InputSteppedByButtonReads input;
    // x 40 lies outside the button's 20..30 and drops the value to 0, 25 brings it back to 1, and
    // the release sets it to 0. The first 1 in the list comes from the press itself.
    input.script({{kLButton, CPoint(40, 25)}, {kLButton, CPoint(25, 25)}, {0, CPoint(25, 25)}});
    CPoint where(25, 25);
    frame.mouse(&target, where, kLButton);
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));
}

TEST_F(KickButton, ShowsTheLowerImageWhilePressed)
{
    kick->setValue(1.0f);
    EXPECT_EQ(drawnAt(*kick, 20, 20), imageColour(1));
    kick->setValue(0.0f);
    EXPECT_EQ(drawnAt(*kick, 20, 20), imageColour(0));
}

TEST_F(ControlsTest, SplashOpensItsPictureAsTheModalViewAndAClickOnItClosesIt)
{
    CBitmap* picture = new CBitmap(makeSolidBitmap(50, 20, kGreen));
    auto* splash = new CSplashScreen(CRect(0, 90, 10, 100), &listener, 3, picture, CRect(10, 10, 60, 30), CPoint());
    // From here on the control's reference keeps the picture alive, and it is the one still
    // counted at the end.
    picture->forget();
    frame.addView(splash);
    CPoint where(5, 95);
    frame.mouse(&target, where, kLButton);
    CView* shown = frame.getModalView();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getViewSize(), CRect(10, 10, 60, 30));
    EXPECT_FLOAT_EQ(splash->getValue(), 1.0f);
    frame.draw();
    EXPECT_EQ(framePixel(frame, 30, 20), kGreen);

    CPoint outside(5, 95);
    frame.mouse(&target, outside, kLButton); // outside the modal view: ignored
    EXPECT_EQ(frame.getModalView(), shown);
    CPoint onView(30, 20);
    frame.mouse(&target, onView, kLButton);
    EXPECT_EQ(frame.getModalView(), nullptr);
    EXPECT_EQ(frame.getNbViews(), 1);
    EXPECT_FLOAT_EQ(splash->getValue(), 0.0f);
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(picture->getNbReference(), 1); // the closed view let its reference go
}

TEST_F(ControlsTest, SplashRefusedByTheFrameKeepsItsValueAndShowsNothing)
{
    auto* other = new CView(CRect(0, 0, 5, 5));
    frame.setModalView(other);
    auto* splash = new CSplashScreen(CRect(50, 50, 60, 60), &listener, 3, nullptr, CRect(0, 0, 50, 50), CPoint());
    frame.addView(splash);
    CPoint where(55, 55);
    splash->mouse(&target, where, kLButton);
    // The click raises the value to 1, but the frame already has a modal view, so nothing opens
    // and the listener isn't told. It is unSplash that brings the value back to 0 and reports it.
    EXPECT_FLOAT_EQ(splash->getValue(), 1.0f);
    EXPECT_EQ(frame.getModalView(), other);
    EXPECT_TRUE(listener.values.empty());
    splash->unSplash(&target);
    EXPECT_FLOAT_EQ(splash->getValue(), 0.0f);
    EXPECT_EQ(listener.values, (std::vector<float>{0.0f}));
}

TEST_F(ControlsTest, KnobInLinearModeFollowsTheDragUpAndRight)
{
    editor.setKnobMode(kLinearMode);
    auto* knob = new CKnob(CRect(0, 0, 40, 40), &listener, 1, nullptr, nullptr, CPoint());
    knob->setValue(0.0f);
    frame.addView(knob);
    InputSteppedByButtonReads input;
    input.script(
        {{kLButton, CPoint(20, 20)}, {kLButton, CPoint(20, -30)}, {kLButton, CPoint(40, -30)}, {0, CPoint(40, -30)}});
    CPoint where(20, 20);
    frame.mouse(&target, where, kLButton);
    EXPECT_NEAR(knob->getValue(), 0.35f, 1e-6); // 50 up and 20 right of 200 pixels
    ASSERT_FALSE(listener.values.empty());
    EXPECT_NEAR(listener.values.back(), 0.35f, 1e-6);
    EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 1", "end 1"}));
    editor.setKnobMode(kCircularMode);
}

// The value runs clockwise from the lower left over the top to the lower right. Points are whole
// pixels, so turning one back into a value is only close, hence the tolerance of 0.02.
TEST_F(ControlsTest, KnobPointsFollowTheValueRoundTheDial)
{
    CKnob knob(CRect(0, 0, 42, 42), nullptr, 0, nullptr, nullptr, CPoint());
    for (float v : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        knob.setValue(v);
        CPoint point;
        knob.valueToPoint(point);
        EXPECT_NEAR(knob.valueFromPoint(point), v, 0.02f) << v;
    }
    knob.setValue(0.5f);
    CPoint top;
    knob.valueToPoint(top);
    EXPECT_EQ(top, CPoint(21, 2));                              // the middle of the range points straight up
    EXPECT_FLOAT_EQ(knob.valueFromPoint(CPoint(19, 40)), 0.0f); // just left of the gap below
    EXPECT_FLOAT_EQ(knob.valueFromPoint(CPoint(23, 40)), 1.0f);
}

TEST_F(ControlsTest, KnobStaysDirtyUntilItsHandleIsDrawnWhereTheValueIs)
{
    CKnob knob(CRect(0, 0, 20, 20), nullptr, 0, nullptr, nullptr, CPoint());
    knob.draw(&target);
    EXPECT_FALSE(knob.isDirty());
    knob.setValue(0.6f);
    // Value and old value are now equal, which is enough for a plain control to be clean. The knob
    // also depends on where its handle was last drawn, so it stays dirty until it is drawn at 0.6.
    knob.setOldValue(0.6f);
    EXPECT_TRUE(knob.isDirty());
    knob.draw(&target);
    EXPECT_FALSE(knob.isDirty());
}

TEST_F(ControlsTest, KnobWheelMovesByItsIncrementWithinTheRange)
{
    auto* knob = new CKnob(CRect(0, 0, 20, 20), &listener, 4, nullptr, nullptr, CPoint());
    frame.addView(knob);
    knob->setValue(0.5f);
    EXPECT_TRUE(frame.onWheel(&target, CPoint(10, 10), 1.0f));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.6f);
    frame.onWheel(&target, CPoint(10, 10), 9.0f);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
    knob->setMouseEnabled(false);
    EXPECT_FALSE(knob->onWheel(&target, CPoint(10, 10), -1.0f));
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
}

struct AnimCase {
    float value;
    bool inverse;
    long image;
};

void PrintTo(const AnimCase& c, std::ostream* out)
{
    *out << c.value << (c.inverse ? " inverse" : "");
}

class AnimKnobImages : public ControlsTest, public ::testing::WithParamInterface<AnimCase> {};

// The expected image is value x 30 + 0.5, rounded down: 0.49 gives 15.2 and image 15, 0.48 gives
// 14.9 and image 14. 0.35 stored as a float is slightly too small, so the exact product stays
// under 10.5 and selects image 10; a float product would round to 10.5 and select 11. The inverse
// counts from the end: 0.1 is image 3, so 30 - 3 = 27.
TEST_P(AnimKnobImages, ShowTheNearestOfItsImages)
{
    CBitmap* bitmap = stackOfImages(31, 2, 2);
    CAnimKnob knob(CRect(0, 0, 2, 2), nullptr, 0, bitmap, CPoint());
    EXPECT_EQ(knob.getNumSubPixmaps(), 31);
    knob.setInverseBitmap(GetParam().inverse);
    knob.setValue(GetParam().value);
    EXPECT_EQ(drawnAt(knob, 0, 0), imageColour(GetParam().image));
    EXPECT_FALSE(knob.isDirty());
    bitmap->forget();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Controls, AnimKnobImages,
                         ::testing::Values(AnimCase{0.5f, false, 15},
                                           AnimCase{0.49f, false, 15},
                                           AnimCase{0.48f, false, 14},
                                           AnimCase{0.35f, false, 10},
                                           AnimCase{1.0f, false, 30},
                                           AnimCase{1.0f, true, 0},
                                           AnimCase{0.1f, true, 27}));
// clang-format on

TEST_F(ControlsTest, HorizontalSwitchTakesThePositionUnderThePointer)
{
    CBitmap* bitmap = stackOfImages(4, 40, 5);
    auto* row = new CHorizontalSwitch(CRect(0, 0, 40, 5), &listener, 2, bitmap, CPoint());
    bitmap->forget();
    frame.addView(row);
    EXPECT_EQ(row->getMaxPositions(), 4);
    InputSteppedByButtonReads input;
    // Four positions share 40 pixels, 10 each, and position p stands for p / 3: x 3 is position 0,
    // x 12 is position 1 with value 1/3, and x 39 is position 3 with value 1.
    input.script({{kLButton, CPoint(12, 2)}, {kLButton, CPoint(39, 2)}, {0, CPoint(39, 2)}});
    CPoint where(3, 2);
    frame.mouse(&target, where, kLButton);
    EXPECT_EQ(listener.values, (std::vector<float>{0.0f, 1.0f / 3.0f, 1.0f}));
    EXPECT_EQ(drawnAt(*row, 0, 0), imageColour(3));
    // A float product would round up to 2.5 and select image 3, so the position has to be computed
    // with more precision.
    row->setValue(5.0f / 6.0f); // 3 x 0.83333331 + 0.5 lies just below 3
    EXPECT_EQ(drawnAt(*row, 0, 0), imageColour(2));
}

TEST_F(ControlsTest, LabelKeepsAtMost255CharactersAndIsDirtyOnlyWhenTheTextChanges)
{
    CTextLabel label(CRect(0, 0, 40, 14), "one");
    EXPECT_STREQ(label.getText(), "one");
    // A fresh control is dirty, so without this the check after setting the same text couldn't
    // pass.
    label.setDirty(false);
    label.setText("one");
    EXPECT_FALSE(label.isDirty());
    label.setText("two");
    EXPECT_TRUE(label.isDirty());
    label.setText(std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(label.getText()), std::string(255, 'x'));
    label.setText(nullptr);
    EXPECT_STREQ(label.getText(), "");
}

TEST_F(ControlsTest, ParamDisplayPaintsItsBackColourAndFrameUnlessToldNot)
{
    CParamDisplay display(CRect(10, 10, 30, 20));
    display.setBackColor(CColor{0, 0, 255, 255});
    display.setFrameColor(CColor{255, 0, 0, 255});
    display.setFontColor(kTransparentCColor);
    EXPECT_EQ(drawnAt(display, 10, 10), kRed);
    EXPECT_EQ(pixelAt(&target, 15, 15), kBlue);

    CTextLabel label(CRect(40, 10, 60, 20), "", nullptr, kNoFrame);
    label.setBackColor(CColor{0, 255, 0, 255});
    EXPECT_EQ(drawnAt(label, 40, 10), kGreen);
    // The green from the draw above is still in the target; if the back colour were painted now,
    // the pixel would turn blue.
    label.setTransparency(true);
    label.setBackColor(CColor{0, 0, 255, 255});
    EXPECT_EQ(drawnAt(label, 45, 15), kGreen); // a transparent label leaves what lies beneath
}

TEST_F(ControlsTest, LabelTextIsDrawnInItsFontColourInsideItsRectangle)
{
    CTextLabel label(CRect(10, 10, 60, 24), "88.8", nullptr, kNoFrame);
    label.setTransparency(true);
    label.setFont(kNormalFontSmaller);
    label.setFontColor(kWhiteCColor);
    label.draw(&target);
    int white = 0;
    for (long y = 0; y < 40; ++y)
        for (long x = 0; x < 80; ++x) {
            const COLORREF c = pixelAt(&target, x, y);
            // Full white proves that text was drawn. Pixels of other shades aren't counted, but
            // they too have to lie inside the rectangle.
            if (c == RGB(255, 255, 255))
                ++white;
            if (c != kBlack) {
                EXPECT_TRUE(CRect(10, 10, 60, 24).pointInside(CPoint(x, y))) << x << "," << y;
            }
        }
    EXPECT_GT(white, 0);
}

TEST_F(ControlsTest, OptionMenuValueIsTheCurrentEntry)
{
    COptionMenu menu(CRect(0, 0, 40, 14), &listener, 6);
    EXPECT_EQ(menu.getCurrent(), -1);
    menu.addEntry("first");
    menu.addEntry("third");
    // Inserting at index 1 moves "third" to index 2.
    menu.addEntry("second", 1);
    EXPECT_EQ(menu.getNbEntries(), 3);
    EXPECT_STREQ(menu.getEntry(1), "second");
    EXPECT_EQ(menu.getEntry(3), nullptr);
    EXPECT_TRUE(menu.setCurrent(2));
    EXPECT_FLOAT_EQ(menu.getValue(), 2.0f);
    EXPECT_EQ(menu.getCurrent(), 2);
    EXPECT_FALSE(menu.setCurrent(3));
    EXPECT_EQ(menu.getCurrent(), 2);
    // Removing the current, last entry moves the current one down to 1, and the maximum follows as
    // the number of entries minus one.
    EXPECT_TRUE(menu.removeEntry(2));
    EXPECT_EQ(menu.getCurrent(), 1);
    EXPECT_FLOAT_EQ(menu.getMax(), 1.0f);

    auto* scheme = new COptionMenuScheme;
    menu.setScheme(scheme);
    EXPECT_EQ(scheme->getNbReference(), 2);
    CPoint itemSize;
    scheme->getItemSize("second", &target, itemSize);
    EXPECT_GT(itemSize.h, target.getStringWidth("second"));
    EXPECT_GT(itemSize.v, 0);
    // Gives up the test's reference; the menu's own keeps the scheme alive for the check that
    // follows.
    scheme->forget();
    EXPECT_EQ(menu.getScheme(), scheme);
}

TEST_F(ControlsTest, TextEditKeepsItsTextWithoutAWindowToTypeIn)
{
    auto* edit = new CTextEdit(CRect(0, 0, 40, 14), &listener, 8, "-6.0");
    frame.addView(edit);
    // One more than the longest text, for the terminating zero.
    char out[kMaxTextLength + 1];
    edit->getText(out);
    EXPECT_STREQ(out, "-6.0");
    CPoint where(5, 5);
    frame.mouse(&target, where, kLButton); // no frame window: nothing to type in, no edit begun
    EXPECT_EQ(edit->getEditWindow(), nullptr);
    EXPECT_TRUE(editor.log.empty());
    edit->setText("3");
    EXPECT_STREQ(edit->getText(), "3");
}

} // namespace
