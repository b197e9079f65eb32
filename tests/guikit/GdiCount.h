// The process's GDI object count. Wine answers GetGuiResources with 0, so there the live
// handles are counted instead: Wine accepts a handle given by its table index alone.
#pragma once

#include <windows.h>

inline long gdiObjectCount()
{
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (reported != 0)
        return static_cast<long>(reported);
    long live = 0;
    for (ULONG_PTR index = 1; index < 0x10000; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0)
            ++live;
    return live;
}
