/*
 * Sends clicks through a real frame to the version splash screen and checks its modal view, its
 * listener calls and the pixels it draws. A click on the small control sets its value to 1 and
 * opens a view over the display rectangle; a click on that view closes it and sets the value back
 * to 0. The picture's reference count shows whether a view was released. Drawing tests build a
 * view by hand and read pixels from an offscreen context.
 */
#include "KSEditor.h"
#include "KSVersionSplashScreen.h"
#include "KitTestSupport.h"
#include "TestEffect.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts what the overlay tells its listener, and may take modifier clicks.
struct Listener : CControlListener {
    void valueChanged(CDrawContext*, CControl*) override { ++changes; }
    // A nonzero answer means the listener used the click, so the control does not open its view.
    long controlModifierClicked(CDrawContext*, CControl*, long) override { return takeModifierClicks; }
    int changes = 0;
    long takeModifierClicks = 0;
};

// The editor's layout: a small area inside the larger display rectangle at the bottom.
class Splash : public testing::Test {
protected:
    Splash()
    {
        // The display rectangle covers the control's own area, so an open view also takes clicks
        // there. Its height, 776 - 634 = 142, matches the picture.
        splash = new CKSVersionSplashScreen(CRect(0, 740, 60, 776), &listener, -1, picture, CRect(0, 634, 211, 776),
                                            CPoint());
        frame->addView(splash);
    }

    ~Splash() override
    {
        // The frame takes the control, and a view still open, with it. After that only the
        // fixture's reference to the picture is left.
        delete frame;
        picture->forget();
    }

    // where is a copy, because mouse takes the point by reference and may change it.
    void click(CPoint where, long buttons = kLButton) { frame->mouse(&context, where, buttons); }

    // Null when nothing is modal and also when the modal view is of another type.
    CKSVersionSplashScreenView* shown() const
    {
        return dynamic_cast<CKSVersionSplashScreenView*>(frame->getModalView());
    }

    ScriptedInput input;
    Listener listener;
    // Created with one reference. The control adds a second, and each open view one more.
    CBitmap* picture = makeSolidBitmap(211, 142, CColor{30, 60, 90, 255});
    CFrame* frame = new CFrame(CRect(0, 0, 211, 776), nullptr, nullptr);
    CKSVersionSplashScreen* splash;
    COffscreenContext context{nullptr, 211, 776, kBlackCColor};
};

TEST_F(Splash, ClickOpensTheViewOverTheDisplayAreaAndAClickOnItClosesIt)
{
    click(CPoint(10, 750));
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getViewSize(), CRect(0, 634, 211, 776));
    EXPECT_EQ(splash->getValue(), 1.0f);
    EXPECT_EQ(listener.changes, 1);
    EXPECT_EQ(picture->getNbReference(), 3); // ours, the control's and the view's

    // The control lies inside the view: this click reaches the view and closes it.
    click(CPoint(10, 750));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(splash->getValue(), 0.0f);
    EXPECT_EQ(listener.changes, 2);
    EXPECT_EQ(picture->getNbReference(), 2);
}

TEST_F(Splash, WhileOpenClicksOutsideTheViewAndRightClicksOnItDoNothing)
{
    click(CPoint(10, 750));
    // Above the view, which starts at 634. The next click does lie on the view, but with the right
    // button.
    click(CPoint(100, 100));
    click(CPoint(100, 700), kRButton);
    EXPECT_NE(shown(), nullptr);
    EXPECT_EQ(splash->getValue(), 1.0f);
    EXPECT_EQ(listener.changes, 1);
}

TEST_F(Splash, RefusedViewIsReleasedAndTheNextClicksToggleBackAndOpenAgain)
{
    // Takes the frame's only modal place, so the view the splash screen creates is refused.
    CView* other = new CView(CRect(150, 0, 200, 50));
    ASSERT_TRUE(frame->setModalView(other));
    CPoint where(10, 750);
    // Goes to the control directly, since the frame would pass the click to the modal view.
    splash->mouse(&context, where, kLButton);
    // The value has already changed to 1 although nothing opened, and the listener is not told.
    EXPECT_EQ(splash->getValue(), 1.0f);
    EXPECT_EQ(listener.changes, 0);
    EXPECT_EQ(frame->getModalView(), other);
    EXPECT_EQ(picture->getNbReference(), 2); // the refused view's reference is gone

    frame->setModalView(nullptr);
    // The frame does not own a modal view that it gives up, so the test releases it.
    other->forget();
    click(CPoint(10, 750)); // back to 0, no view
    EXPECT_EQ(splash->getValue(), 0.0f);
    EXPECT_EQ(shown(), nullptr);
    click(CPoint(10, 750));
    EXPECT_NE(shown(), nullptr);
    // Only the opening that succeeded was reported.
    EXPECT_EQ(listener.changes, 1);
}

TEST_F(Splash, ModifierClickTakenByTheListenerOpensNothing)
{
    listener.takeModifierClicks = 1;
    click(CPoint(10, 750), kLButton | kShift);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(splash->getValue(), 0.0f);

    listener.takeModifierClicks = 0;
    click(CPoint(10, 750), kLButton | kShift);
    EXPECT_NE(shown(), nullptr);
}

TEST_F(Splash, ViewStillOpenWhenTheFrameGoesIsReleased)
{
    click(CPoint(10, 750));
    ASSERT_NE(shown(), nullptr);
    delete frame;
    // The destructor deletes frame, so it needs a new one.
    frame = new CFrame(CRect(0, 0, 211, 776), nullptr, nullptr);
    EXPECT_EQ(picture->getNbReference(), 1);
}

TEST_F(Splash, ForTheEditorEachOpenAndCloseClearsTheClipIndicators)
{
    TestEffect effect;
    KSEditor editor(&effect);
    // The control's tag is -1, which the editor treats as a clip indicator, so every reported
    // change clears the indicators.
    splash->setListener(&editor);
    click(CPoint(10, 750));
    click(CPoint(10, 750));
    EXPECT_EQ(effect.clipClears, 2);
}

TEST_F(Splash, TextKeepsTheFirstFittingVariantCutTo255Characters)
{
    struct Case {
        std::string text;
        std::string kept;
    };
    // Variants are separated by line breaks, and the first with at most 255 characters is kept.
    // 256 y are one too many, so short is taken; 300 x have no alternative and are cut.
    const Case cases[] = {{std::string(300, 'x'), std::string(255, 'x')},
                          {"Version 1.0.0\nv1.0", "Version 1.0.0"},
                          {std::string(256, 'y') + "\nshort", "short"},
                          {"", ""}};
    for (const Case& c : cases) {
        splash->setText(c.text.c_str());
        char out[512];
        // The limit of 511 leaves room for the terminating zero in out.
        splash->getText(out, 511);
        EXPECT_EQ(std::string(out), c.kept);
    }
}

TEST_F(Splash, TextIsDrawnInItsColourInsideA200By16RectangleAtTheOffset)
{
    // Far wider than 200 pixels, so the right edge has to cut it off.
    splash->setText("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // Moves the text rectangle to 52 to 252 across and 634 to 650 down, which the checks below
    // use.
    splash->setTextOffset(CPoint(52, 0));
    splash->setTextColor(CColor{255, 255, 0, 255});
    splash->setFont(kNormalFont);
    splash->setTextStyle(kBoldFace);
    CKSVersionSplashScreenView* view = new CKSVersionSplashScreenView(CRect(0, 634, 211, 776), splash);
    view->setBackground(nullptr); // the text alone
    // Larger than the text rectangle, so text running past 252 would be seen.
    COffscreenContext wide{nullptr, 300, 800, kBlackCColor};
    view->draw(&wide);

    // Starts inside out, so the first lit pixel sets all four edges.
    long left = 300, right = -1, top = 800, bottom = -1;
    for (long y = 600; y < 700; ++y)
        for (long x = 0; x < 300; ++x)
            if (!isBlack(pixelAt(wide, x, y))) {
                // Yellow on black has no blue, even where the edges of letters are smoothed.
                EXPECT_EQ(pixelAt(wide, x, y).blue, 0);
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no text drawn";
    EXPECT_GE(left, 52);
    EXPECT_LE(left, 56);
    EXPECT_GE(right, 240); // the long line runs to the rectangle's right edge
    EXPECT_LT(right, 252);
    EXPECT_GE(top, 634);
    EXPECT_LT(bottom, 650);
    // The view was never added to a frame, so the test releases it.
    view->forget();
}

struct PictureCase {
    const char* name;
    bool transparent;
    unsigned char alpha;
    CColor keyedPixel; // where the picture holds the magenta key
    CColor plainPixel;
};

class SplashPicture : public Splash, public testing::WithParamInterface<PictureCase> {};

TEST_P(SplashPicture, IsDrawnPlainKeyedOrBlendedByTransparencyAndAlpha)
{
    const PictureCase c = GetParam();
    const CColor plain = {200, 100, 50, 255};
    // The left 100 columns are plain and the rest is the key colour; the probes at x 50 and 150
    // read one half each.
    CBitmap* keyed = makeBitmap(211, 142, [&](long x, long) { return x < 100 ? plain : kMagentaCColor; });
    auto* owner = new CKSVersionSplashScreen(CRect(0, 0, 10, 10), nullptr, 0, keyed, CRect(0, 634, 211, 776), CPoint());
    // The control holds its own reference from here on.
    keyed->forget();
    owner->setTransparency(c.transparent);
    owner->setBitmapAlpha(c.alpha);
    auto* view = new CKSVersionSplashScreenView(CRect(0, 634, 211, 776), owner);
    view->draw(&context);
    const CColor keyedSeen = pixelAt(context, 150, 700);
    const CColor plainSeen = pixelAt(context, 50, 700);
    // One step of tolerance allows for rounding in the blend.
    EXPECT_NEAR(keyedSeen.red, c.keyedPixel.red, 1) << c.name;
    EXPECT_NEAR(keyedSeen.blue, c.keyedPixel.blue, 1) << c.name;
    EXPECT_NEAR(plainSeen.red, c.plainPixel.red, 1) << c.name;
    EXPECT_NEAR(plainSeen.green, c.plainPixel.green, 1) << c.name;
    view->forget();
    owner->forget();
}

// Without transparency the key colour is drawn like any other. With it, alpha 0 leaves key pixels
// out and draws the rest at full strength, while 128 blends everything over black, the key
// included: 200 * 128 / 255 is about 100.
INSTANTIATE_TEST_SUITE_P(Modes, SplashPicture,
                         testing::Values(PictureCase{"opaque", false, 255, kMagentaCColor, {200, 100, 50, 255}},
                                         PictureCase{"keyed", true, 0, kBlackCColor, {200, 100, 50, 255}},
                                         PictureCase{"blended", true, 128, {128, 0, 128, 255}, {100, 50, 25, 255}}));

TEST_F(Splash, AnswersItsTypeNameAndTheKitsNames)
{
    EXPECT_TRUE(splash->isTypeOf("CKSVersionSplashScreen"));
    EXPECT_TRUE(splash->isTypeOf("CSplashScreen"));
    EXPECT_TRUE(splash->isTypeOf("CControl"));
    // The view is a separate type, and the control must not answer to its name.
    EXPECT_FALSE(splash->isTypeOf("CKSVersionSplashScreenView"));
}

} // namespace
