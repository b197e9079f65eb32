/*
 * Connects a list of controls to an effect, with each control's tag deciding what it shows and
 * where its changes go. idle runs updateControls at intervals to bring the effect's state to the
 * controls, while valueChanged, beginEdit and endEdit send the user's actions the other way, for
 * parameters through callHost. Parameter controls are refreshed only when the effect's change
 * counter has moved, meters and clip indicators on every update. addControl fills the list that
 * updates, hit tests and highlights walk, and close empties it before letting go of the frame.
 */
#include "KSEditor.h"

#include "KSControls.h"

namespace {

constexpr int kTextLength = 255;

// The same formula serves both directions: an effect value of 0.25 is shown as 0.75, and 0.75 from
// the control goes back as 0.25.
float invertedIf(long tag, float value)
{
    return isInvertedTag(tag) ? 1.0f - value : value;
}

// Run-time type tests use the language's type information.
bool isTextControl(CControl* control)
{
    return dynamic_cast<CTextEdit*>(control) != nullptr || dynamic_cast<CTextLabel*>(control) != nullptr;
}

// A control that is neither kind of text control is left alone.
void showText(CControl* control, const char* text)
{
    if (auto* edit = dynamic_cast<CTextEdit*>(control)) {
        edit->setText(text);
    } else if (auto* label = dynamic_cast<CTextLabel*>(control)) {
        label->setText(text);
        label->setDirty(true);
    }
}

} // namespace

// effect is asked for its parameter count at once, so it must not be null. The class has to
// declare parameterCount before parameterHighlights, because members are initialised in that order
// and the array is sized from the count. The trailing () zeroes the array, which means
// kHighlightNone throughout.
KSEditor::KSEditor(KSEffect* effect)
    : PluginGUIEditor(nullptr),
      pluginEffect(effect),
      parameterCount(effect->countParameters()),
      parameterHighlights(new int32_t[parameterCount > 0 ? parameterCount : 0]())
{
    clearControls();
    setKnobMode(kLinearMode);
}

KSEditor::~KSEditor() = default;

KSEffect* KSEditor::getPluginEffect()
{
    return pluginEffect;
}

void KSEditor::setHostCallback(void* userData, KSHostCallback callback)
{
    hostUserData = userData;
    hostCallback = callback;
}

bool KSEditor::callHost(int opcode, int index, float value, int aux1, int aux2)
{
    // The callback has the first chance. If none is set, or it returns false, the effect makes the
    // call instead.
    if (hostCallback != nullptr && hostCallback(hostUserData, opcode, index, value, aux1, aux2))
        return true;
    return pluginEffect->callHost(opcode, index, value, aux1, aux2);
}

bool KSEditor::isOpen()
{
    return systemWindow != nullptr;
}

bool KSEditor::open(void* window)
{
    // Makes the first update after opening see a moved counter and fill all parameter controls,
    // unless the effect's counter itself stands at -1.
    lastChangeCounter = -1;
    lastUpdateTime = static_cast<uint32_t>(kitTickCount());
    return PluginGUIEditor::open(window);
}

void KSEditor::close()
{
    // The list does not own its controls, so it is emptied before the frame that holds them is
    // released; otherwise it could be left with dangling pointers.
    clearControls();
    CFrame* oldFrame = frame;
    // Cleared before forget, so that anything called during the release finds no frame to work on.
    frame = nullptr;
    if (oldFrame != nullptr)
        oldFrame->forget();
    systemWindow = nullptr;
}

void KSEditor::addControl(CFrame* target, CControl* control)
{
    if (target == nullptr || control == nullptr)
        return;
    // Must come before setParameterHighlight below, which finds its controls by walking this list.
    controls.push_back(control);
    const long tag = control->getTag();
    if (isParameterTag(tag)) {
        const int index = tagIndex(tag);
        control->setDefaultValue(invertedIf(tag, pluginEffect->getParameterDefault(index)));
        // The stored codes outlive clearControls, so a control added when the editor is reopened
        // takes on the highlight last set for its parameter.
        if (index < parameterCount)
            setParameterHighlight(index, parameterHighlights[index]);
    }
    target->addView(control);
}

void KSEditor::clearControls()
{
    controls.clear();
}

void KSEditor::idle()
{
    const uint32_t now = static_cast<uint32_t>(kitTickCount());
    // Unsigned, so the difference stays the elapsed time across the wrap of the tick count.
    if (now - lastUpdateTime > kEditorUpdateInterval) {
        updateControls();
        // Follows updateControls, so that a requested redraw of the whole frame shows the new
        // values.
        if (redrawRequested) {
            if (frame != nullptr)
                frame->setDirty(true);
            redrawRequested = false;
        }
        lastUpdateTime = now;
    }
    PluginGUIEditor::idle();
}

void KSEditor::doIdleStuff()
{
    // The base's idle handling is only the fallback for when the effect reports that the host did
    // not take the request.
    if (!pluginEffect->requestHostIdle())
        PluginGUIEditor::doIdleStuff();
}

void KSEditor::updateControls()
{
    // Read before any value. If a parameter changes during the pass, the effect's counter no
    // longer matches the one stored at the end, and the next pass refreshes again.
    const int32_t counter = pluginEffect->getChangeCounter();
    if (frame == nullptr)
        return;
    const bool counterMoved = counter != lastChangeCounter;
    const size_t count = controls.size();
    for (size_t i = 0; i < count; ++i) {
        CControl* control = controls[i];
        const uint32_t tag = static_cast<uint32_t>(control->getTag());
        const int index = tagIndex(control->getTag());
        // The first class bit that matches decides, so a tag of -1 counts as a meter here.
        if ((tag & kTagClassBits) == 0) {
            if (counterMoved)
                updateParameterControl(index, control);
        } else if (tag & kTagMeter) {
            updateMeterControl(index, control);
        } else if (tag & kTagClipIndicator) {
            updateClipControl(index, control);
        } else {
            updateCommandControl(index, control);
        }
    }
    if (counterMoved) {
        // Passes each parameter's value to setParameter as well, whether or not a control in the
        // list shows it.
        const int32_t parameters = pluginEffect->countParameters();
        for (int32_t j = 0; j < parameters; ++j)
            setParameter(j, pluginEffect->getParameterValue(j));
    }
    lastChangeCounter = counter;
}

void KSEditor::updateParameterControl(int index, CControl* control)
{
    if (isTextControl(control)) {
        char text[kTextLength + 1];
        // The length is one less than the buffer, which leaves a byte for the terminator.
        pluginEffect->copyParameterTextWithUnit(index, text, kTextLength);
        showText(control, text);
        return;
    }
    control->setValue(invertedIf(control->getTag(), pluginEffect->getParameterValue(index)));
}

void KSEditor::updateMeterControl(int index, CControl* control)
{
    if (isTextControl(control)) {
        char text[kTextLength + 1];
        pluginEffect->copyMeterTextWithUnit(index, text, kTextLength);
        showText(control, text);
        return;
    }
    control->setValue(invertedIf(control->getTag(), pluginEffect->getMeterNormalized(index)));
}

void KSEditor::updateClipControl(int index, CControl* control)
{
    // State 2 alone lights the indicator; every other state shows it dark.
    const float lit = pluginEffect->getClipIndicatorState(index) == 2 ? 1.0f : 0.0f;
    control->setValue(invertedIf(control->getTag(), lit));
}

// This and commandControlChanged do nothing here; they are the hooks an editor overrides to give
// its command controls a meaning.
void KSEditor::updateCommandControl(int, CControl*) {}

void KSEditor::commandControlChanged(int, CControl*) {}

void KSEditor::valueChanged(CDrawContext*, CControl* control)
{
    const long tag = control->getTag();
    const int index = tagIndex(tag);
    const uint32_t bits = static_cast<uint32_t>(tag);
    // A tag with only the meter bit set matches none of these branches, so its changes go nowhere.
    if (isParameterTag(tag))
        callHost(kHostParameterFromEditor, index, valueFromControl(index, control), 0, 0);
    else if (bits & kTagClipIndicator)
        pluginEffect->clearClipIndicators();
    else if (bits & kTagCommand)
        commandControlChanged(index, control);
}

float KSEditor::valueFromControl(int index, CControl* control)
{
    if (auto* edit = dynamic_cast<CTextEdit*>(control)) {
        char text[kMaxTextLength + 1];
        edit->getText(text);
        // Typed text is turned into a value by the effect and is not inverted, even under an
        // inverted tag. That matches updateParameterControl, which shows the effect's own text
        // without inversion.
        return pluginEffect->parameterValueFromText(index, text);
    }
    return invertedIf(control->getTag(), control->getValue());
}

void KSEditor::beginEdit(long tag)
{
    if (!isParameterTag(tag))
        return;
    float value = 1.0f;
    // The sign tells the host how the edit began: -1 when a parameter display has the focus, 1
    // otherwise.
    if (frame != nullptr && dynamic_cast<CParamDisplay*>(frame->getFocusView()) != nullptr)
        value = -1.0f;
    editInProgress = true;
    callHost(kHostEditStart, tagIndex(tag), value, 0, 0);
}

void KSEditor::endEdit(long tag)
{
    // An end without a begun edit sends nothing, so the host gets no kHostEditEnd without an
    // earlier kHostEditStart.
    if (!isParameterTag(tag) || !editInProgress)
        return;
    callHost(kHostEditEnd, tagIndex(tag), 0.0f, 0, 0);
    editInProgress = false;
}

bool KSEditor::setSize(int width, int height, bool notifyHost)
{
    bool ok = isOpen();
    if (ok && notifyHost) {
        // The width goes in the upper 16 bits and the height in the lower: 640 by 480 becomes
        // 0x028001E0. The mask keeps a large or negative height from spilling into the width.
        const int packed =
            static_cast<int>((static_cast<uint32_t>(width) << 16) | (static_cast<uint32_t>(height) & 0xFFFFu));
        ok = callHost(kHostResizeEditor, packed, 0.0f, 0, 0);
    }
    // The rectangle takes the new size even when the editor is closed or the host refuses; only
    // the return value tells of that.
    rect.right = static_cast<int16_t>(rect.left + width);
    rect.bottom = static_cast<int16_t>(rect.top + height);
    return ok;
}

void KSEditor::draw(ERect* area)
{
    if (frame == nullptr)
        return;
    // The partial redraw needs an area wholly within the editor. A null area, or one that crosses
    // an edge, redraws the whole frame.
    const bool inside = area != nullptr && area->left >= rect.left && area->right <= rect.right &&
                        area->top >= rect.top && area->bottom <= rect.bottom;
    if (inside) {
        CDrawContext context(frame, nullptr, systemWindow);
        frame->drawRect(&context, CRect(area->left, area->top, area->right, area->bottom));
    } else {
        // The cast chooses the overload that takes a view; a bare nullptr could match more than
        // one.
        frame->draw(static_cast<CView*>(nullptr));
    }
}

int KSEditor::mouse(int x, int y)
{
    if (frame != nullptr) {
        CDrawContext context(frame, nullptr, systemWindow);
        CPoint where(x, y);
        // The -1 means the buttons are not known yet; the controls then read them from the
        // context.
        frame->mouse(&context, where, -1);
    }
    return 1;
}

int KSEditor::getParameterAt(int x, int y)
{
    // Where controls overlap or share an edge, the one added first wins. Controls that are not for
    // parameters are passed over and the search goes on beneath them.
    for (CControl* control : controls) {
        const CRect& r = control->getViewSize();
        // Edges included, unlike the kit's own hit test.
        const bool inside = r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
        if (inside && isParameterTag(control->getTag()))
            return tagIndex(control->getTag());
    }
    return -1;
}

void KSEditor::setParameterHighlight(int index, int code)
{
    const CColor colour = getHighlightColor(code);
    for (CControl* control : controls) {
        const long tag = control->getTag();
        if (!isParameterTag(tag) || tagIndex(tag) != index)
            continue;
        // A cast across to the mix-in, which CControl knows nothing of; it works because the
        // object's real class inherits both. Displays without the mix-in show the highlight in
        // their font colour.
        if (auto* highlightable = dynamic_cast<CKSHighlightableControl*>(control))
            highlightable->setHighlight(code != kHighlightNone, colour);
        else if (auto* display = dynamic_cast<CParamDisplay*>(control))
            display->setFontColor(colour);
        control->setDirty(true);
    }
    // Stored even if no control matched, so that addControl can apply it later.
    if (index >= 0 && index < parameterCount)
        parameterHighlights[index] = code;
}

CColor KSEditor::getHighlightColor(int code)
{
    switch (code) {
    case kHighlightRed:
        return CColor{255, 0, 0, 255};
    case kHighlightGreen:
        return CColor{0, 255, 0, 255};
    case kHighlightBlue:
        return CColor{0, 153, 255, 255};
    case kHighlightYellow:
        return CColor{255, 204, 0, 255};
    // kHighlightNone ends here too, so removing a highlight turns a display's text white. An
    // unknown code also gives white, but still switches the outline on.
    default:
        return kWhiteCColor;
    }
}

bool KSEditor::onKeyDown(VstKeyCode& key)
{
    // Only an answer of 1 from the frame counts as a handled key; without a frame the key is left
    // unhandled.
    return frame != nullptr && frame->onKeyDown(key) == 1;
}

bool KSEditor::onKeyUp(VstKeyCode& key)
{
    return frame != nullptr && frame->onKeyUp(key) == 1;
}
