// A module that reads the tick count the way the editor does, through its KERNEL32 import.
#include <windows.h>

extern "C" __declspec(dllexport) DWORD ReadTicks()
{
    return GetTickCount();
}
