// The module's four entry points. Until the host library stands they answer "not ready".
#include <cstdint>

extern "C" {

std::int32_t NewPlugIn(void*) { return -1; }

std::int32_t WinPlugInOpen(std::int32_t) { return -1; }

std::int32_t WinPlugInClose() { return 0; }

void* _PI_GetRoutineDescriptor(std::int32_t, void*) { return nullptr; }

}
