// Controls: a view with a value in a range, a tag and a listener.
#pragma once

#include "CView.h"

class CControl;
class CDrawContext;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
    // Asked first on a click with a modifier key; non-zero ends the click there.
    virtual long controlModifierClicked(CDrawContext* context, CControl* control, long button);
};

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr);
    ~CControl() override;

    // Dirty while the value differs from the old value, or while the dirty flag is set.
    bool isDirty() const override;
    // true: the old value is moved off the value; false: the old value becomes the value.
    void setDirty(bool dirty = true) override;
    bool isTypeOf(const char* name) const override;

    virtual void setValue(float value) { this->value = value; }
    virtual float getValue() const { return value; }
    virtual void setMin(float minimum) { vmin = minimum; }
    virtual float getMin() const { return vmin; }
    virtual void setMax(float maximum) { vmax = maximum; }
    virtual float getMax() const { return vmax; }
    virtual void setOldValue(float old) { oldValue = old; }
    virtual float getOldValue() const { return oldValue; }
    virtual void setDefaultValue(float defaultValue) { this->defaultValue = defaultValue; }
    virtual float getDefaultValue() const { return defaultValue; }
    virtual void setTag(long tag) { this->tag = tag; }
    long getTag() const { return tag; }
    virtual void setListener(CControlListener* listener) { this->listener = listener; }
    CControlListener* getListener() const { return listener; }

    // Clamps the value into min..max.
    virtual void bounceValue();
    // Given exactly kControl | kLButton: the default value between beginEdit and endEdit, the
    // listener told when that changed the value; true. Any other buttons: false, nothing done.
    virtual bool checkDefaultValue(CDrawContext* context, long button);

    // The control becomes the frame's focus view, then the frame's beginEdit with the tag.
    virtual void beginEdit();
    virtual void endEdit();
    // One pass of a tracking loop: the frame's doIdleStuff.
    virtual void doIdleStuff();

protected:
    // buttons, or the context's buttons for -1.
    static long resolveButtons(CDrawContext* context, long buttons);
    // When buttons has a modifier key and there is a listener, its controlModifierClicked.
    bool modifierClickHandled(CDrawContext* context, long buttons);

    CControlListener* listener;
    long tag;
    float value = 0.0f;
    float oldValue = 1.0f;
    float defaultValue = 0.5f;
    float vmin = 0.0f;
    float vmax = 1.0f;
};
