#include "WindowPicture.h"

#include <stb_image_write.h>

#include <algorithm>

namespace {

bool OnScreen(HWND window, int width, int height)
{
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    return origin.x >= 0 && origin.y >= 0 && origin.x + width <= GetSystemMetrics(SM_CXSCREEN) &&
           origin.y + height <= GetSystemMetrics(SM_CYSCREEN);
}

// The window inside that draws the area: down the first children as long as one covers it all.
HWND DrawingWindow(HWND window, int width, int height)
{
    HWND drawing = window;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_CHILD)) {
        RECT place = {};
        GetClientRect(child, &place);
        if (place.right < width || place.bottom < height)
            break;
        drawing = child;
    }
    return drawing;
}

// The place of a child window in its parent's client area.
POINT PlaceInParent(HWND child)
{
    RECT place = {};
    GetWindowRect(child, &place);
    POINT corner = {place.left, place.top};
    ScreenToClient(GetParent(child), &corner);
    return corner;
}

void MoveTo(HWND window, int x, int y)
{
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Repaints an area of the window and copies it into the picture at (x, y).
bool CopyArea(HWND window, HDC source, HDC copy, const RECT& area, int x, int y)
{
    RedrawWindow(window, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return BitBlt(copy, x, y, area.right - area.left, area.bottom - area.top, source, area.left, area.top, SRCCOPY) !=
           0;
}

// A window larger than the screen is read in tiles of the screen's size. A window shows only
// what lies on the screen, and a child window only the part that lies within the screen's size
// of its parent's corner, so the window's client area goes to the screen's corner and the window
// that draws moves within its parent to bring each tile there.
bool CopyInTiles(HWND window, HDC source, HDC copy, int width, int height)
{
    const int tileWidth = GetSystemMetrics(SM_CXSCREEN);
    const int tileHeight = GetSystemMetrics(SM_CYSCREEN);
    if (tileWidth <= 0 || tileHeight <= 0)
        return false;
    RECT place = {};
    GetWindowRect(window, &place);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    MoveTo(window, place.left - origin.x, place.top - origin.y);
    HWND drawing = DrawingWindow(window, width, height);
    const POINT home = drawing != window ? PlaceInParent(drawing) : POINT{0, 0};
    bool copied = true;
    for (int top = 0; copied && top < height; top += tileHeight) {
        for (int left = 0; copied && left < width; left += tileWidth) {
            if (drawing != window)
                MoveTo(drawing, home.x - left, home.y - top);
            const RECT tile = {0, 0, std::min(tileWidth, width - left), std::min(tileHeight, height - top)};
            copied = CopyArea(window, source, copy, tile, left, top);
        }
    }
    if (drawing != window)
        MoveTo(drawing, home.x, home.y);
    MoveTo(window, place.left, place.top);
    return copied;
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
    HDC source = GetDC(window);
    HDC copy = CreateCompatibleDC(source);
    // A 32-bit bitmap reads back as 0xAARRGGBB pixels, top row first: the picture's layout.
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    bool copied = bitmap != nullptr;
    if (copied) {
        HGDIOBJ old = SelectObject(copy, bitmap);
        // Each part is repainted before it is read (the editor repaints from what it shows), so
        // that the picture holds nothing older.
        const RECT all = {0, 0, width, height};
        copied = old && (OnScreen(window, width, height) ? CopyArea(window, source, copy, all, 0, 0)
                                                         : CopyInTiles(window, source, copy, width, height));
        GdiFlush();
        SelectObject(copy, old);
    }
    if (copied) {
        picture.pixels.resize(static_cast<size_t>(width) * height);
        const LONG bytes = static_cast<LONG>(picture.pixels.size() * sizeof(std::uint32_t));
        copied = GetBitmapBits(bitmap, bytes, picture.pixels.data()) == bytes;
    }
    if (copied) {
        picture.width = width;
        picture.height = height;
        for (std::uint32_t& pixel : picture.pixels)
            pixel &= 0x00FFFFFF;
    } else {
        picture.pixels.clear();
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
