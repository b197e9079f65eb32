// The stand-in extension library: ports on native windows, the host's key map and resource files.
#include "DigiExt.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct SHostPort {
    HWND window;
    short v;
    short h;
};

namespace {

// A resource file of this host starts with this line.
const char kResourceFileMagic[] = "KSRSRC1";

struct ResourceFileEntry {
    std::uint16_t number;
    std::string path;
};

unsigned char gKeyMap[16] = {0};
std::vector<ResourceFileEntry> gFiles;
std::uint16_t gCurrentFile = 0;
std::uint16_t gLastNumber = 0;

bool IsResourceFile(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char head[sizeof kResourceFileMagic - 1] = {0};
    size_t read = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return read == sizeof head && std::memcmp(head, kResourceFileMagic, sizeof head) == 0;
}

bool IsOpen(std::uint16_t number)
{
    for (const ResourceFileEntry& file : gFiles)
        if (file.number == number)
            return true;
    return false;
}

std::uint16_t NextNumber()
{
    do {
        ++gLastNumber;
    } while (gLastNumber == 0 || IsOpen(gLastNumber));
    return gLastNumber;
}

} // namespace

extern "C" {

void PortOrigin(HostPort port, short* v, short* h)
{
    if (v)
        *v = port ? port->v : 0;
    if (h)
        *h = port ? port->h : 0;
}

HWND PortWindow(HostPort port)
{
    return port ? port->window : nullptr;
}

void GetHostKeyMap(unsigned char* map)
{
    if (map)
        std::memcpy(map, gKeyMap, sizeof gKeyMap);
}

std::uint16_t OpenResourceFile(const char* path)
{
    if (!path || !IsResourceFile(path))
        return 0;
    std::uint16_t number = NextNumber();
    gFiles.push_back(ResourceFileEntry{number, path});
    return number;
}

void CloseResourceFile(std::uint16_t file)
{
    for (auto it = gFiles.begin(); it != gFiles.end(); ++it) {
        if (it->number != file)
            continue;
        gFiles.erase(it);
        if (gCurrentFile == file)
            gCurrentFile = 0;
        return;
    }
}

std::uint16_t CurrentResourceFile()
{
    return gCurrentFile;
}

void UseResourceFile(std::uint16_t file)
{
    if (file == 0 || IsOpen(file))
        gCurrentFile = file;
}

HostPort NewHostPort(HWND window, short v, short h)
{
    return new SHostPort{window, v, h};
}

void DisposeHostPort(HostPort port)
{
    delete port;
}

void SetHostKeyMap(const unsigned char* map)
{
    if (map)
        std::memcpy(gKeyMap, map, sizeof gKeyMap);
    else
        std::memset(gKeyMap, 0, sizeof gKeyMap);
}

int CountOpenResourceFiles()
{
    return static_cast<int>(gFiles.size());
}
}
