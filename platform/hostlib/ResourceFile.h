// The bracket that makes the plug-in's own resource file (beside the module) current.
#pragma once

#include <cstdint>

// Makes the plug-in's resource file current and returns the file that was current before.
// Brackets nest; each use is counted.
std::uint16_t EnterResourceFile();
// Drops one use and makes previous (the value EnterResourceFile gave) current again.
void LeaveResourceFile(std::uint16_t previous);
// How many brackets are open now.
long ResourceFileDepth();
// The plug-in's resource file while the module is open, else 0.
std::uint16_t PlugInResourceFile();
