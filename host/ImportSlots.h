// A loaded module's import-address slots: where it finds the functions it imports from other
// DLLs, and how the host points one of them at a function of its own.
#pragma once

#include <windows.h>

#include <functional>

// Calls visit with the DLL's name, the function's name and the slot of every import the module
// takes by name, in the order of its import table.
void ForEachImport(HMODULE module,
                   const std::function<void(const char* dll, const char* function, DWORD* slot)>& visit);
// The slot through which module calls dll!function, or null. The DLL's name is compared without
// regard to case.
DWORD* ImportSlot(HMODULE module, const char* dll, const char* function);
// Writes a slot, which lies in a read-only page once the module is loaded.
void WriteSlot(DWORD* slot, DWORD value);
