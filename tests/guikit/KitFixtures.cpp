#include "KitFixtures.h"

#include "TopDownDib.h"

HBITMAP makeBitmapFromRows(long width, long height, const std::vector<COLORREF>& pixels)
{
    void* bits = nullptr;
    HBITMAP bitmap = createTopDownDib(width, height, &bits);
    auto* out = static_cast<DWORD*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const COLORREF c = pixels[i];
        out[i] = dibPixel(GetRValue(c), GetGValue(c), GetBValue(c));
    }
    return bitmap;
}

void PaintView::draw(CDrawContext* context)
{
    if (log)
        log->push_back(name);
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
