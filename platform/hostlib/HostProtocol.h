// The protocol between the module and the host application: _PI_GetRoutineDescriptor hands out
// one table of typed entries. Every entry answers 0 or a negative host error code (HostTypes.h);
// exceptions never leave the module.
#pragma once

#include "HostTypes.h"

#include <DigiExt.h>

#include <cstdint>

constexpr std::int32_t kHostProtocolVersion = 1;
// The argument WinPlugInOpen accepts: the library's open protocol.
constexpr std::int32_t kPlugInOpenVersion = 73;

typedef struct KsInstanceRecord* KsInstance;
typedef struct KsViewRecord* KsView;

struct KsModuleIdentity {
    char manufacturer[64];
    OSType manufacturerCode;
    char product[64];
    std::int32_t productNumber;
};

struct KsTypeInfo {
    OSType typeID;
    OSType productID;
    OSType plugInID;
    std::int32_t hostTypeFlags;
    std::int32_t offline; // 1 for an offline type
    char name[64];
    std::int32_t query32Answer;
    std::int32_t inputFormat; // stem formats, -1 when not set
    std::int32_t outputFormat;
    std::int32_t formatValue;
    std::int32_t maxInputs; // channel limits, 0 when not set
    std::int32_t maxOutputs;
    std::int32_t inputs; // the channel counts an instance gets
    std::int32_t outputs;
};

// One real-time block as the host hands it over.
struct KsRenderBuffers {
    float* const* inputs;
    std::int32_t inputCount;
    float* const* outputs;
    std::int32_t outputCount;
    float* keyInput; // the side-chain buffer, or null when none is connected
    std::int32_t frames;
};

struct KsHostProtocol {
    std::int32_t version; // kHostProtocolVersion
    std::int32_t size;    // sizeof(KsHostProtocol)

    // The module.
    std::int32_t (*getIdentity)(KsModuleIdentity* out);
    std::int32_t (*countTypes)(std::int32_t* out);
    std::int32_t (*getTypeInfo)(std::int32_t type, KsTypeInfo* out);
    std::int32_t (*groupQuery)(std::int32_t selector, std::int32_t* answer);
    std::int32_t (*typeQuery)(std::int32_t type, std::int32_t selector, std::int32_t* answer);
    // Routine selectors 166 (copy) and 167 (size) of the page-table document.
    std::int32_t (*groupRoutine)(std::int32_t selector, OSType plugInID, std::int32_t arg, char* destination,
                                 std::int32_t* length);

    // Instances.
    std::int32_t (*newInstance)(std::int32_t type, KsInstance* out);
    // Channel counts of 0 take the type's.
    std::int32_t (*setUpInstance)(KsInstance instance, std::int32_t sampleRate, std::int32_t inputs,
                                  std::int32_t outputs);
    std::int32_t (*deleteInstance)(KsInstance instance);
    std::int32_t (*render)(KsInstance instance, const KsRenderBuffers* buffers);
    std::int32_t (*idle)(KsInstance instance);

    // Controls, numbered from 1.
    std::int32_t (*countControls)(KsInstance instance, std::int32_t* out);
    std::int32_t (*getControlName)(KsInstance instance, std::int32_t control, char* out32);
    std::int32_t (*getControlValue)(KsInstance instance, std::int32_t control, std::int32_t* out);
    // The host stores a value (automation, a mixer move).
    std::int32_t (*setControlValue)(KsInstance instance, std::int32_t control, std::int32_t value);
    // The value the library holds for the host.
    std::int32_t (*getStoredValue)(KsInstance instance, std::int32_t control, std::int32_t* out);
    // A value's text, length-prefixed, into max + 1 bytes.
    std::int32_t (*getValueText)(KsInstance instance, std::int32_t control, std::int32_t value, char* out,
                                 std::int32_t max);

    // Settings chunks.
    std::int32_t (*countChunks)(KsInstance instance, std::int32_t* out);
    std::int32_t (*getChunkID)(KsInstance instance, std::int32_t index, OSType* out);
    std::int32_t (*getChunkName)(KsInstance instance, OSType id, char* out32);
    std::int32_t (*getChunkSize)(KsInstance instance, OSType id, std::int32_t* out);
    // The chunk buffer holds getChunkSize bytes; its chunkId is the host's to fill.
    std::int32_t (*getChunk)(KsInstance instance, OSType id, SFicPlugInChunk* chunk);
    std::int32_t (*setChunk)(KsInstance instance, OSType id, SFicPlugInChunk* chunk);
    std::int32_t (*compareChunk)(KsInstance instance, SFicPlugInChunk* chunk, std::int32_t* equal);

    // The editor view.
    std::int32_t (*getViewBounds)(KsInstance instance, Rect* out);
    // The host owns the view it gets and disposes of it before it deletes the instance.
    std::int32_t (*makeView)(KsInstance instance, KsView* out);
    std::int32_t (*paintView)(KsView view, const Rect* area);
    std::int32_t (*disposeView)(KsView view);
    // A null port takes the port away.
    std::int32_t (*attachPort)(KsInstance instance, HostPort port);

    // The instance's name ID in the engine's message service (0 without the service): the ID its
    // tokens carry.
    std::int32_t (*getNameID)(KsInstance instance, std::int32_t* out);
};

// The module's exports.
extern "C" {
typedef std::int32_t (*NewPlugInEntry)(void* reserved);
typedef std::int32_t (*WinPlugInOpenEntry)(std::int32_t version);
typedef std::int32_t (*WinPlugInCloseEntry)();
typedef const KsHostProtocol* (*GetRoutineDescriptorEntry)(std::int32_t version, void* reserved);
}
