// The maker's editor base: the control list and its tag scheme, the timed update from the
// effect, the calls to the host, and the host's hit test and highlight of parameter controls.
#pragma once

#include "KSEffect.h"
#include "vstgui.h"

#include <cstdint>
#include <memory>
#include <vector>

// A control's tag: the low 16 bits index a parameter, meter or clip indicator; bits 29-31 are
// the class bits (none set: a parameter control).
enum KSControlTag : uint32_t {
    kTagIndexMask = 0x0000FFFFu,
    kTagInverted = 0x10000000u,      // shows and sends 1 - value
    kTagClipIndicator = 0x20000000u, // shows a clip indicator; a click clears them all
    kTagMeter = 0x40000000u,         // shows a meter; clicks are ignored
    kTagCommand = 0x80000000u        // never refreshed from the effect; clicks are commands
};

constexpr uint32_t kTagClassBits = kTagClipIndicator | kTagMeter | kTagCommand;

inline bool isParameterTag(long tag)
{
    return (static_cast<uint32_t>(tag) & kTagClassBits) == 0;
}

inline int tagIndex(long tag)
{
    return static_cast<int>(static_cast<uint32_t>(tag) & kTagIndexMask);
}

inline bool isInvertedTag(long tag)
{
    return (static_cast<uint32_t>(tag) & kTagInverted) != 0;
}

enum KSHighlightColor : int {
    kHighlightNone = 0,
    kHighlightRed = 1,
    kHighlightGreen = 2,
    kHighlightBlue = 3,
    kHighlightYellow = 4
};

constexpr uint32_t kEditorUpdateInterval = 20; // ms

class KSEditor : public PluginGUIEditor, public CControlListener {
public:
    explicit KSEditor(KSEffect* effect);
    ~KSEditor() override;

    bool open(void* systemWindow) override;
    void close() override;
    void idle() override;
    void draw(ERect* rect = nullptr) override;
    void doIdleStuff() override;
    void beginEdit(long tag) override;
    void endEdit(long tag) override;

    virtual KSEffect* getPluginEffect();
    virtual void setHostCallback(void* userData, KSHostCallback callback);
    virtual bool callHost(int opcode, int index, float value, int aux1, int aux2);
    virtual bool isOpen();
    virtual void addControl(CFrame* frame, CControl* control);
    virtual void clearControls();
    virtual int mouse(int x, int y);
    virtual void updateControls();
    virtual bool setSize(int width, int height, bool notifyHost);
    virtual float valueFromControl(int index, CControl* control);
    virtual void commandControlChanged(int index, CControl* control);
    virtual void updateParameterControl(int index, CControl* control);
    virtual void updateMeterControl(int index, CControl* control);
    virtual void updateClipControl(int index, CControl* control);
    virtual void updateCommandControl(int index, CControl* control);
    virtual int getParameterAt(int x, int y);
    virtual void setParameterHighlight(int index, int code);
    virtual CColor getHighlightColor(int code);
    virtual bool onKeyDown(VstKeyCode& key);
    virtual bool onKeyUp(VstKeyCode& key);

    void valueChanged(CDrawContext* context, CControl* control) override;

protected:
    KSHostCallback hostCallback = nullptr;
    void* hostUserData = nullptr;
    KSEffect* pluginEffect;          // not owned
    std::vector<CControl*> controls; // not owning: the frame holds the controls
    int32_t parameterCount;
    std::unique_ptr<int32_t[]> parameterHighlights;
    int32_t lastChangeCounter = -1;
    bool redrawRequested = false;
    uint32_t lastUpdateTime = 0;
    bool editInProgress = false;
};
