// The plug-in's editor: the 211 x 776 window of the dynamic-range meter, its 27 controls, the
// Link relayout between separate and combined DR bars, and the feeding of the three DR bars.
#pragma once

#include "KSEditor.h"
#include "ProductIdentity.h"

class CBitmap;
class CControl;
class CDrawContext;
class CDynamicRangeMeter;
class CFrame;
class CKickButton;
class CKSVersionSplashScreen;
class CLevelMeter;
class CLineMeter;
class CMovieBitmap;
class COnOffButton;
class CTextLabel;
class DynamicRangeMeter;

// The editor's bitmaps among the module's resources.
enum DynamicRangeMeterBitmap : long {
    kBitmapBackground = 1000,
    kBitmapDrHeader = 1001,
    kBitmapPeakBar = 1002,
    kBitmapRmsBar = 1003,
    kBitmapLinkButton = 1004,
    kBitmapMonoButton = 1005,
    kBitmapResetButton = 1006,
    kBitmapCorrelation = 1007,
    kBitmapSilence = 1008,
    kBitmapDrGreen = 1009,
    kBitmapDrAmber = 1010,
    kBitmapDrRed = 1011,
    kBitmapDrWideGreen = 1012,
    kBitmapDrWideAmber = 1013,
    kBitmapDrWideRed = 1014,
    kBitmapDrFrame = 1015,
    kBitmapSplash = 1016
};

class DynamicRangeMeterEditor : public KSEditor {
public:
    static constexpr int kWidth = 211;
    static constexpr int kHeight = 776;
    // The about overlay's line. The product name is the overlay picture's heading: the line has
    // 159 visible pixels, too few for name, version and maker together.
    static constexpr const char* kAboutText = kProductAboutText;

    explicit DynamicRangeMeterEditor(DynamicRangeMeter* effect);
    ~DynamicRangeMeterEditor() override;

    bool open(void* systemWindow) override;
    void idle() override;
    void updateControls() override;
    void valueChanged(CDrawContext* context, CControl* control) override;

protected:
    CBitmap* backgroundBitmap = nullptr;
    CLevelMeter* peakMeterL = nullptr;
    CLevelMeter* peakMeterR = nullptr;
    CLevelMeter* rmsMeterL = nullptr;
    CLevelMeter* rmsMeterR = nullptr;
    CLineMeter* peakHoldLineL = nullptr;
    CLineMeter* peakHoldLineR = nullptr;
    CLineMeter* rmsHoldLineL = nullptr;
    CLineMeter* rmsHoldLineR = nullptr;
    CLineMeter* correlationLine = nullptr;
    CDynamicRangeMeter* drMeterL = nullptr;
    CDynamicRangeMeter* drMeterR = nullptr;
    CDynamicRangeMeter* drMeterStereo = nullptr;
    CTextLabel* maxLabelL = nullptr;
    CTextLabel* maxLabelR = nullptr;
    CTextLabel* rmsLabelL = nullptr;
    CTextLabel* rmsLabelR = nullptr;
    CTextLabel* drLabelL = nullptr;
    CTextLabel* drLabelR = nullptr;
    CTextLabel* drLabelStereo = nullptr;
    COnOffButton* linkButton = nullptr;
    COnOffButton* monoButton = nullptr;
    CKickButton* resetButton = nullptr;
    CMovieBitmap* drHeaderImage = nullptr;
    CMovieBitmap* silenceImageL = nullptr;
    CMovieBitmap* silenceImageR = nullptr;
    CMovieBitmap* drFrameImage = nullptr;
    CKSVersionSplashScreen* versionSplash = nullptr;
    bool linkShown = false;

private:
    void buildControls(CFrame* newFrame);
    void clearControlFields();
    void showLinkedLayout(bool linked);
    void feedDrBar(CDynamicRangeMeter* bar, int drChannel, int peakFollowChannel);

    CMovieBitmap* addImage(CFrame* newFrame, long bitmapID, long x, long y, long tag, bool explicitImages);
    CLevelMeter* addLevelMeter(CFrame* newFrame, long bitmapID, long x, long y, long tag);
    CLineMeter* addLineMeter(CFrame* newFrame, long bitmapID, long x, long y, long tag, long style, float value);
    CDynamicRangeMeter* addDrMeter(CFrame* newFrame, long highID, long midID, long lowID, long x, long y);
    CTextLabel* addLabel(CFrame* newFrame, long left, long top, long right, long bottom, long tag);
    COnOffButton* addSwitch(CFrame* newFrame, long bitmapID, long x, long y, long tag);
    CKickButton* addKickButton(CFrame* newFrame, long bitmapID, long x, long y);
    CKSVersionSplashScreen* addAboutOverlay(CFrame* newFrame, long bitmapID);
    // Hands a finished control to the base's list and the frame; false (control released) when
    // that fails.
    bool hand(CFrame* newFrame, CControl* control);
};
