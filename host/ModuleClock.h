// The tick count a loaded module reads. The editor paces its updates by KERNEL32's GetTickCount;
// the host points the module's import of it at a clock of its own, so that an editor fed from a
// file runs on the audio's time and not on the wall clock. One clock serves the whole process.
#pragma once

#include <windows.h>

#include <cstdint>

class ModuleClock {
public:
    ModuleClock() = default;
    ~ModuleClock(); // gives the module its GetTickCount back
    ModuleClock(const ModuleClock&) = delete;
    ModuleClock& operator=(const ModuleClock&) = delete;

    // Redirects module's GetTickCount import to this clock; false when the module does not
    // import it (nothing is changed then).
    bool Install(HMODULE module);
    void Uninstall();
    // The milliseconds the module reads from now on.
    void Set(unsigned long milliseconds);
    unsigned long Now() const;

    // While audio plays the module reads the audio's time plus the lead that RunOnTo gave it, so
    // that its tick count never goes back.
    void FollowAudio(std::int64_t audioMs);
    // Runs on without audio to tick, unless the clock is there already, and keeps that lead.
    void RunOnTo(unsigned long tick);

private:
    DWORD* slot = nullptr; // the module's import slot while installed
    DWORD original = 0;
    std::int64_t leadMs = 0;
};
