/*
 * Walks the import table of a 32-bit module already mapped into this process, where every table
 * offset counts from the load address. ImportSlot picks one function out of that walk, and
 * WriteSlot changes the address stored there, which redirects the module's later calls through the
 * slot.
 */
#include "ImportSlots.h"

#include <cstring>

void ForEachImport(HMODULE module, const std::function<void(const char* dll, const char* function, DWORD* slot)>& visit)
{
    auto* base = reinterpret_cast<unsigned char*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    // A null module ends here, before the header is read.
    if (!base || dos->e_magic != IMAGE_DOS_SIGNATURE)
        return;
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE)
        return;
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
         ++entry) {
        const char* dll = reinterpret_cast<const char*>(base + entry->Name);
        // The loader overwrites the FirstThunk table with addresses, so names are read from the
        // original table when there is one.
        const DWORD lookup = entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + lookup);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + entry->FirstThunk);
        // Both tables run in parallel; an import by ordinal is skipped but still advances both.
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal))
                continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            visit(dll, reinterpret_cast<const char*>(byName->Name), reinterpret_cast<DWORD*>(&slots->u1.Function));
        }
    }
}

DWORD* ImportSlot(HMODULE module, const char* dll, const char* function)
{
    DWORD* found = nullptr;
    ForEachImport(module, [&](const char* importDll, const char* importName, DWORD* slot) {
        // The walk can't be stopped early, so the first match is kept by testing found.
        if (!found && _stricmp(importDll, dll) == 0 && std::strcmp(importName, function) == 0)
            found = slot;
    });
    return found;
}

void WriteSlot(DWORD* slot, DWORD value)
{
    DWORD protection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = value;
    // Puts back the page's earlier protection; the call needs somewhere to store the old value, so
    // the variable is reused.
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}
