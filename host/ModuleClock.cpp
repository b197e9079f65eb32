#include "ModuleClock.h"

#include <cstring>

namespace {

volatile DWORD gMilliseconds = 0;

DWORD WINAPI ClockTickCount() { return gMilliseconds; }

// The import-address slot through which module calls dll!function, or null.
DWORD* ImportSlot(HMODULE module, const char* dll, const char* function) {
    auto* base = reinterpret_cast<unsigned char*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    if (!base || dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return nullptr;
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return nullptr;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name; ++entry) {
        if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) continue;
        const DWORD lookup = entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + lookup);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<DWORD*>(&slots->u1.Function);
        }
    }
    return nullptr;
}

void WriteSlot(DWORD* slot, DWORD value) {
    DWORD protection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = value;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

}  // namespace

ModuleClock::~ModuleClock() { Uninstall(); }

bool ModuleClock::Install(HMODULE module) {
    Uninstall();
    DWORD* found = ImportSlot(module, "KERNEL32.dll", "GetTickCount");
    if (!found) return false;
    slot = found;
    original = *slot;
    WriteSlot(slot, reinterpret_cast<DWORD>(&ClockTickCount));
    return true;
}

void ModuleClock::Uninstall() {
    if (slot) WriteSlot(slot, original);
    slot = nullptr;
}

void ModuleClock::Set(unsigned long milliseconds) { gMilliseconds = milliseconds; }

unsigned long ModuleClock::Now() const { return gMilliseconds; }
