#include "WindowPicture.h"

#include <stb_image_write.h>

Picture CaptureWindow(HWND window) {
    Picture picture;
    RECT client = {};
    if (!window || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return picture;
    const int width = client.right;
    const int height = client.bottom;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC source = GetDC(window);
    HDC copy = CreateCompatibleDC(source);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(copy, bitmap);
        // The window's own surface holds what its children drew, so one copy reads them all.
        if (BitBlt(copy, 0, 0, width, height, source, 0, 0, SRCCOPY)) {
            GdiFlush();
            const auto* from = static_cast<const std::uint32_t*>(bits);
            picture.width = width;
            picture.height = height;
            picture.pixels.assign(from, from + static_cast<size_t>(width) * height);
            for (std::uint32_t& pixel : picture.pixels) pixel &= 0x00FFFFFF;
        }
        SelectObject(copy, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(window, source);
    return picture;
}

namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<unsigned char> EncodePng(const Picture& picture) {
    std::vector<unsigned char> png;
    if (picture.width <= 0 || picture.height <= 0) return png;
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
