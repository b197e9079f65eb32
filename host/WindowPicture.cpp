#include "WindowPicture.h"

#include <stb_image_write.h>

namespace {

bool OnScreen(HWND window, int width, int height)
{
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    return origin.x >= 0 && origin.y >= 0 && origin.x + width <= GetSystemMetrics(SM_CXSCREEN) &&
           origin.y + height <= GetSystemMetrics(SM_CYSCREEN);
}

} // namespace

Picture CaptureWindow(HWND window)
{
    Picture picture;
    RECT client = {};
    if (!window || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
        return picture;
    const int width = client.right;
    const int height = client.bottom;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC source = GetDC(window);
    HDC copy = CreateCompatibleDC(source);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = bitmap && bits;
    if (copied) {
        HGDIOBJ old = SelectObject(copy, bitmap);
        // The window's surface holds what its children drew, but only where it lies on the
        // screen. A window taller than the screen is read in bands: each band is moved onto the
        // screen, then the window goes back. Each band is repainted before it is read (the
        // editor repaints from what it shows), so that the picture holds nothing older.
        RECT place = {};
        GetWindowRect(window, &place);
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        const int band = OnScreen(window, width, height) ? height : GetSystemMetrics(SM_CYSCREEN);
        for (int top = 0; copied && top < height; top += band) {
            if (band != height)
                SetWindowPos(window, nullptr, place.left - origin.x, place.top - origin.y - top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            const int rows = height - top < band ? height - top : band;
            const RECT area = {0, top, width, top + rows};
            RedrawWindow(window, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            copied = BitBlt(copy, 0, top, width, rows, source, 0, top, SRCCOPY) != 0;
        }
        if (band != height)
            SetWindowPos(window, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        GdiFlush();
        SelectObject(copy, old);
    }
    if (copied) {
        const auto* from = static_cast<const std::uint32_t*>(bits);
        picture.width = width;
        picture.height = height;
        picture.pixels.assign(from, from + static_cast<size_t>(width) * height);
        for (std::uint32_t& pixel : picture.pixels)
            pixel &= 0x00FFFFFF;
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(window, source);
    return picture;
}

namespace {

void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

std::vector<unsigned char> EncodePng(const Picture& picture)
{
    std::vector<unsigned char> png;
    if (picture.width <= 0 || picture.height <= 0)
        return png;
    std::vector<unsigned char> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (std::uint32_t pixel : picture.pixels) {
        rgb.push_back(static_cast<unsigned char>(pixel >> 16));
        rgb.push_back(static_cast<unsigned char>(pixel >> 8));
        rgb.push_back(static_cast<unsigned char>(pixel));
    }
    if (!stbi_write_png_to_func(&Append, &png, picture.width, picture.height, 3, rgb.data(), picture.width * 3))
        png.clear();
    return png;
}
