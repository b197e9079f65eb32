/*
 * Keeps one resource file open and makes it current between paired enter and leave calls. Each
 * enter returns the file that was current and the matching leave restores it, so pairs must end in
 * reverse order. Closing also resets the nesting count.
 */
#include "ResourceFile.h"

#include "HostLibraryInternal.h"

#include <DigiExt.h>

namespace {

std::uint16_t gPlugInFile = 0;
long gDepth = 0;

} // namespace

bool OpenPlugInResourceFile(const std::string& path)
{
    ClosePlugInResourceFile();
    gPlugInFile = OpenResourceFile(path.c_str());
    return gPlugInFile != 0;
}

void ClosePlugInResourceFile()
{
    if (gPlugInFile != 0)
        CloseResourceFile(gPlugInFile);
    gPlugInFile = 0;
    gDepth = 0;
}

std::uint16_t EnterResourceFile()
{
    std::uint16_t previous = CurrentResourceFile();
    ++gDepth;
    if (gPlugInFile != 0)
        UseResourceFile(gPlugInFile);
    return previous;
}

void LeaveResourceFile(std::uint16_t previous)
{
    if (gDepth > 0)
        --gDepth;
    UseResourceFile(previous);
}

long ResourceFileDepth()
{
    return gDepth;
}

std::uint16_t PlugInResourceFile()
{
    return gPlugInFile;
}
