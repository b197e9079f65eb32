// The module's instance handle: the adapter's UI writes it, the kit reads it to load bitmaps and
// to register the frame window class.
#pragma once

#include <windows.h>

extern HINSTANCE gAdapterModuleInstance;
