#include "ModuleInstance.h"

HINSTANCE gAdapterModuleInstance = nullptr;
