// A picture of what a window shows, and its PNG form.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, top row first

    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The client area of window, child windows included, repainted and read back; an empty picture
// when the window cannot be read.
Picture CaptureWindow(HWND window);

// The picture as a PNG file in memory (8-bit RGB); empty when it cannot be encoded.
std::vector<unsigned char> EncodePng(const Picture& picture);
