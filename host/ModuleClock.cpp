/*
 * Swaps a module's GetTickCount import for a function that reads one shared counter, which moves
 * only when the host sets it.
 */
#include "ModuleClock.h"

#include "ImportSlots.h"

namespace {

volatile DWORD gMilliseconds = 0;

DWORD WINAPI ClockTickCount()
{
    return gMilliseconds;
}

} // namespace

ModuleClock::~ModuleClock()
{
    Uninstall();
}

bool ModuleClock::Install(HMODULE module)
{
    // Restoring first keeps a repeated Install on one module from saving ClockTickCount itself as
    // the original.
    Uninstall();
    DWORD* found = ImportSlot(module, "KERNEL32.dll", "GetTickCount");
    if (!found)
        return false;
    slot = found;
    original = *slot;
    WriteSlot(slot, reinterpret_cast<DWORD>(&ClockTickCount));
    return true;
}

void ModuleClock::Uninstall()
{
    if (slot)
        WriteSlot(slot, original);
    slot = nullptr;
}

void ModuleClock::Set(unsigned long milliseconds)
{
    gMilliseconds = milliseconds;
}

unsigned long ModuleClock::Now() const
{
    return gMilliseconds;
}

void ModuleClock::FollowAudio(std::int64_t audioMs)
{
    Set(static_cast<unsigned long>(audioMs + leadMs));
}

void ModuleClock::RunOnTo(unsigned long tick)
{
    // The signed difference survives the 32-bit wrap: from 0xFFFFFFFB to 5 is 10 ahead, not far
    // behind.
    const LONG ahead = static_cast<LONG>(tick - Now());
    if (ahead <= 0)
        return;
    leadMs += ahead;
    Set(tick);
}
