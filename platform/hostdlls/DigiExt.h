// DigiExt.dll, the host's extension library. The module imports it by ordinal only; the numbers
// below are the library's ordinals and must stay as they are.
#pragma once

#include <windows.h>

#include <cstdint>

extern "C" {

// A port: the host's drawing place for a plug-in view, a native window with an origin.
typedef struct SHostPort* HostPort;

// 7002: origin of a port, vertical in *v, horizontal in *h.
void PortOrigin(HostPort port, short* v, short* h);
// 7: the native window a port draws in; null for a null port.
HWND PortWindow(HostPort port);
// 305: the host's key map, 16 bytes; bit (k mod 8) of byte (k div 8) is set while key code k is down.
void GetHostKeyMap(unsigned char* map);

// Resource files. A reference number of 0 means "no file".
// 400: opens a resource file; 0 when it is missing or not a resource file.
std::uint16_t OpenResourceFile(const char* path);
// 401: closes a file opened with OpenResourceFile; the current file falls back to none when it was this one.
void CloseResourceFile(std::uint16_t file);
// 402: the file that resource look-ups go to now.
std::uint16_t CurrentResourceFile();
// 403: makes a file current (0 for none); an unknown number leaves the current file as it is.
void UseResourceFile(std::uint16_t file);

// What the host application uses to drive the library (ordinals 9000 and up).
// 9000: a port on a native window with the given origin.
HostPort NewHostPort(HWND window, short v, short h);
// 9001: disposes of a port made by NewHostPort.
void DisposeHostPort(HostPort port);
// 9002: replaces the key map that GetHostKeyMap reports (16 bytes).
void SetHostKeyMap(const unsigned char* map);
// 9003: how many resource files are open.
int CountOpenResourceFiles();
}
