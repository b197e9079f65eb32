#include "KitFixtures.h"

long ScriptedInput::getMouseButtons() {
    ++polls;
    if (pending.empty()) return 0;
    const Step step = pending.front();
    pending.pop_front();
    where = step.where;
    return step.buttons;
}

HBITMAP makeBitmapFromRows(long width, long height, const std::vector<COLORREF>& pixels) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* out = static_cast<DWORD*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const COLORREF c = pixels[i];
        out[i] = (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
    }
    return bitmap;
}

void PaintView::draw(CDrawContext* context) {
    if (log) log->push_back(name);
    const CColor fill = {GetRValue(colour), GetGValue(colour), GetBValue(colour), 255};
    context->setFillColor(fill);
    // Wider than the view on purpose: the frame's clipping must keep it inside.
    CRect all = size;
    all.left -= 5;
    all.top -= 5;
    all.right += 5;
    all.bottom += 5;
    context->fillRect(all);
    setDirty(false);
}
