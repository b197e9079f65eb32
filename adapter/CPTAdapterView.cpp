/*
 * Forwards painting to the adapter UI and, on destruction, nulls the field that remembers the
 * view, so the process is not left with a dangling pointer.
 */
#include "CPTAdapterView.h"

CPTAdapterView::CPTAdapterView() = default;

CPTAdapterView::~CPTAdapterView()
{
    if (rememberedIn)
        *rememberedIn = nullptr;
}

void CPTAdapterView::SetAdapterUI(IPTAdapterUI* ui)
{
    adapterUI = ui;
}

void CPTAdapterView::RememberIn(CPTAdapterView** field)
{
    rememberedIn = field;
}

void CPTAdapterView::PaintArea(const Rect& area)
{
    if (adapterUI)
        adapterUI->DrawEditor(area.left, area.top, area.right, area.bottom);
}

CPTAdapterView* MakeAdapterView()
{
    return new CPTAdapterView;
}
