#pragma once

#include "IPTAdapterUI.h"

#include <CPlugInView.h>

// The view the library's container makes for "PTAdapterView": its drawing goes to the UI.
class CPTAdapterView : public CCustomView {
public:
    CPTAdapterView();
    ~CPTAdapterView() override;

    // Draws the editor's part inside area; nothing before a UI is set.
    void PaintArea(const Rect& area) override;
    virtual void SetAdapterUI(IPTAdapterUI* ui);
    // The process field that remembers this view, or null: the host disposes of the view, and
    // the process must not use it after that.
    void RememberIn(CPTAdapterView** field);

private:
    IPTAdapterUI* adapterUI = nullptr;       // not owned
    CPTAdapterView** rememberedIn = nullptr; // cleared when the view goes
};

constexpr const char* kAdapterViewDescription = "!PTAdapterView[('NoID')]";

CPTAdapterView* MakeAdapterView();
