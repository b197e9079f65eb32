// The library's module-wide state and entry: the group, the message service, the module's
// instance handle, the open and close procedures, and the factory the plug-in provides.
#pragma once

#include "CEffectGroup.h"
#include "CEffectProcess.h"
#include "CEffectType.h"
#include "CPlugInView.h"
#include "CProcess.h"
#include "HostProtocol.h"
#include "HostTypes.h"
#include "ResourceFile.h"

#include <DAE.h>
#include <windows.h>

// The module's one group while it is open, else null.
extern CEffectGroup* gProcessGroup;
// The host's message service, null when the host has none (looked up at each open).
extern FicSDSServerRef gSDSServer;

// Made by the plug-in: its group, created with new. NewPlugIn calls it at the first open.
CEffectGroup* MakeAdapterGroup();

// The module's instance handle as the module entry recorded it.
HINSTANCE PlugInModuleInstance();

// The open procedure: the first use opens the resource file beside the module and calls
// NewPlugIn; later uses only count. Answers 0 or a host error code (the use is then not counted).
long PlugInOpen();
// The close procedure: the last use deletes the instances left, destroys the group and closes
// the resource file. Answers kHostErrNotOpen when there is no use.
long PlugInClose();
long PlugInUseCount();

// Creates the group (MakeAdapterGroup, then SetUpGroup) when there is none; exceptions become
// host error codes.
long MakePlugInGroup();

// What the module entry does. Registrar is DAE's "SetPlugInOpenAndCloseProcs" when the engine
// has it: it gets the open and close procedures. Without it the module opens at once.
typedef long (*OpenCloseRegistrar)(PlugInOpenProc open, PlugInCloseProc close);
OpenCloseRegistrar FindOpenCloseRegistrar();
long AttachPlugInModule(HINSTANCE module, OpenCloseRegistrar registrar);
// Closes what AttachPlugInModule opened at once.
void DetachPlugInModule();

// The protocol table.
const KsHostProtocol* PlugInProtocol();

extern "C" {
std::int32_t NewPlugIn(void* reserved);
std::int32_t WinPlugInOpen(std::int32_t version);
std::int32_t WinPlugInClose();
const KsHostProtocol* _PI_GetRoutineDescriptor(std::int32_t version, void* reserved);
}
