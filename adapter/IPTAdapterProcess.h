#pragma once

#include "KSEffect.h"

#include <windows.h>

#include <cstdint>

// The process as its editor UI sees it.
class IPTAdapterProcess {
public:
    virtual ~IPTAdapterProcess() = default;
    virtual KSEffect* GetEffect() = 0;
    virtual HINSTANCE GetModuleInstance() = 0;
    // Makes the plug-in's resource file current; answers the file that was current before.
    virtual std::uint16_t SelectResourceFile() = 0;
    virtual void RestoreResourceFile(std::uint16_t previous) = 0;
};
