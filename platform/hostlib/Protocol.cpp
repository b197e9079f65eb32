// The protocol table handed to the host: every entry checks its handles and arguments, and no
// exception leaves it (an allocation failure is kHostErrOutOfMemory, anything else
// kHostErrUnexpected).
#include "HostLibrary.h"
#include "HostLibraryInternal.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// One live process. The address of process doubles as the handle the host holds, and type supplies
// the default channel counts in SetUpInstance.
struct Instance {
    CEffectProcess* process;
    CEffectProcessRTAS* realTime; // null for an offline instance
    const CEffectType* type;
};

// One live editor view. The owner lets Dispose find the views that belong to a process before that
// process is deleted.
struct View {
    CPlugInView* view;
    CEffectProcess* owner;
};

std::vector<Instance> gInstances;
std::vector<View> gViews;

// Runs a call and turns anything it throws into an error code. Values a call has already written
// to its outputs stay as they are when it throws.
template <typename Call>
std::int32_t Guard(Call call)
{
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return kHostErrOutOfMemory;
    } catch (...) {
        return kHostErrUnexpected;
    }
}

// Compares the handle with the listed addresses and never dereferences it, so a null, stale or
// made-up handle just gives null. The returned pointer is into gInstances and holds only until
// that list changes.
Instance* Find(KsInstance handle)
{
    for (Instance& instance : gInstances)
        if (reinterpret_cast<KsInstance>(instance.process) == handle)
            return &instance;
    return nullptr;
}

CEffectProcess* FindProcess(KsInstance handle)
{
    Instance* instance = Find(handle);
    return instance ? instance->process : nullptr;
}

// A control number the instance has, 1..CountControls.
bool IsControl(CEffectProcess* process, std::int32_t control)
{
    short count = 0;
    process->CountControls(&count);
    return control >= 1 && control <= count;
}

// Clears the whole field and copies at most size - 1 bytes, so the text ends in a zero: 40
// characters into a 32-byte field keep the first 31. The size must be at least 1, since size - 1
// would wrap around at 0.
void CopyText(const std::string& text, char* out, size_t size)
{
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

// Null has two meanings, no group or no such type. Callers look at gProcessGroup again to choose
// between kHostErrNotOpen and kHostErrBadArgument.
CEffectType* TypeAt(std::int32_t index)
{
    return gProcessGroup ? gProcessGroup->EffectTypeAt(index) : nullptr;
}

std::int32_t GetIdentity(KsModuleIdentity* out)
{
    if (!gProcessGroup)
        return kHostErrNotOpen;
    if (!out)
        return kHostErrBadArgument;
    CopyText(gProcessGroup->ManufacturerName(), out->manufacturer, sizeof out->manufacturer);
    out->manufacturerCode = gProcessGroup->ManufacturerCode();
    CopyText(gProcessGroup->ProductName(), out->product, sizeof out->product);
    out->productNumber = gProcessGroup->ProductNumber();
    return kHostNoError;
}

std::int32_t CountTypes(std::int32_t* out)
{
    if (!gProcessGroup)
        return kHostErrNotOpen;
    if (!out)
        return kHostErrBadArgument;
    *out = gProcessGroup->CountEffectTypes();
    return kHostNoError;
}

std::int32_t GetTypeInfo(std::int32_t index, KsTypeInfo* out)
{
    CEffectType* type = TypeAt(index);
    // With no group the answer is kHostErrNotOpen even if out is null as well; a bad index or a
    // null out counts only once the module is open.
    if (!type || !out)
        return gProcessGroup ? kHostErrBadArgument : kHostErrNotOpen;
    std::memset(out, 0, sizeof *out);
    out->typeID = type->TypeID();
    out->productID = type->ProductID();
    out->plugInID = type->PlugInID();
    out->hostTypeFlags = type->HostTypeFlags();
    out->offline = type->IsOffline() ? 1 : 0;
    CopyText(type->TypeName(), out->name, sizeof out->name);
    out->query32Answer = type->AnswerQuery(32);
    out->inputFormat = type->InputStemFormat();
    out->outputFormat = type->OutputStemFormat();
    out->formatValue = type->StemFormatValue();
    out->maxInputs = type->MaxInputs();
    out->maxOutputs = type->MaxOutputs();
    out->inputs = type->InstanceInputs();
    out->outputs = type->InstanceOutputs();
    return kHostNoError;
}

std::int32_t GroupQuery(std::int32_t selector, std::int32_t* answer)
{
    if (!gProcessGroup)
        return kHostErrNotOpen;
    if (!answer)
        return kHostErrBadArgument;
    *answer = gProcessGroup->AnswerQuery(selector);
    return kHostNoError;
}

std::int32_t TypeQuery(std::int32_t index, std::int32_t selector, std::int32_t* answer)
{
    CEffectType* type = TypeAt(index);
    if (!type || !answer)
        return gProcessGroup ? kHostErrBadArgument : kHostErrNotOpen;
    *answer = type->AnswerQuery(selector);
    return kHostNoError;
}

// The length is both input and output. It passes through a local long because the group works on a
// long, and it is written back even when the routine returns an error, but not when it throws. A
// null length is handed on as null.
std::int32_t GroupRoutine(std::int32_t selector, OSType plugInID, std::int32_t arg, char* destination,
                          std::int32_t* length)
{
    if (!gProcessGroup)
        return kHostErrNotOpen;
    return Guard([&] {
        long size = length ? *length : 0;
        long result = gProcessGroup->CallRoutine(selector, plugInID, arg, destination, length ? &size : nullptr);
        if (length)
            *length = size;
        return result;
    });
}

std::int32_t NewInstance(std::int32_t index, KsInstance* out)
{
    CEffectType* type = TypeAt(index);
    if (!type || !out)
        return gProcessGroup ? kHostErrBadArgument : kHostErrNotOpen;
    *out = nullptr;
    return Guard([&]() -> std::int32_t {
        // Room is made before the process exists. The push_back below then needs no allocation,
        // which could otherwise fail and leave a process that no list entry owns.
        gInstances.reserve(gInstances.size() + 1);
        CEffectProcess* process = type->NewProcess();
        if (!process)
            return kHostErrWrongState;
        // The cast gives null for a process that is not a CEffectProcessRTAS. Such an instance is
        // still listed and usable, but Render refuses it.
        gInstances.push_back(Instance{process, dynamic_cast<CEffectProcessRTAS*>(process), type});
        *out = reinterpret_cast<KsInstance>(process);
        return kHostNoError;
    });
}

std::int32_t SetUpInstance(KsInstance handle, std::int32_t rate, std::int32_t inputs, std::int32_t outputs)
{
    Instance* instance = Find(handle);
    if (!instance)
        return kHostErrBadArgument;
    // Zero asks for the type's own channel count, so 0 inputs on a type with 2 becomes 2. The
    // range check comes afterwards and therefore covers the defaults too, while a negative count
    // is refused.
    if (inputs == 0)
        inputs = instance->type->InstanceInputs();
    if (outputs == 0)
        outputs = instance->type->InstanceOutputs();
    if (inputs < 0 || inputs > kMaxRenderChannels || outputs < 0 || outputs > kMaxRenderChannels)
        return kHostErrBadArgument;
    return Guard([&] { return instance->process->SetUpInstance(rate, inputs, outputs); });
}

// An instance goes only after its port is taken away and its views are disposed of, so no
// editor window or view outlives the process it draws for, whatever order the host keeps.
void Dispose(CEffectProcess* process)
{
    // The result is ignored and Guard swallows an exception, so a failing detach does not stop the
    // views and the process from being deleted.
    if (process->AttachedPort())
        Guard([&] { return process->AttachViewPort(nullptr); });
    for (auto it = gViews.begin(); it != gViews.end();) {
        if (it->owner != process) {
            ++it;
            continue;
        }
        delete it->view;
        // Erasing moves the later entries down, so the loop goes on from the iterator that erase
        // returns instead of stepping forward.
        it = gViews.erase(it);
    }
    delete process;
}

std::int32_t DeleteInstance(KsInstance handle)
{
    for (auto it = gInstances.begin(); it != gInstances.end(); ++it) {
        if (reinterpret_cast<KsInstance>(it->process) != handle)
            continue;
        // The pointer is copied out because erase invalidates the iterator. With the entry gone
        // before Dispose runs, Find can no longer return a process that is being torn down.
        CEffectProcess* process = it->process;
        gInstances.erase(it);
        Dispose(process);
        return kHostNoError;
    }
    return kHostErrBadArgument;
}

std::int32_t Render(KsInstance handle, const KsRenderBuffers* buffers)
{
    Instance* instance = Find(handle);
    if (!instance)
        return kHostErrBadArgument;
    // Rendering needs a real-time process and an earlier successful setup; an offline instance
    // gets kHostErrWrongState however it was set up.
    if (!instance->realTime || !instance->process->IsSetUp())
        return kHostErrWrongState;
    return Guard([&] { return CEffectProcessRTAS::RTASRenderCallback(instance->realTime, buffers); });
}

std::int32_t Idle(KsInstance handle)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process)
        return kHostErrBadArgument;
    return Guard([&] { return process->IdlePass(); });
}

std::int32_t CountControls(KsInstance handle, std::int32_t* out)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !out)
        return kHostErrBadArgument;
    // The process counts in a short, which is widened for the host. The count is written whatever
    // result comes back, and stays 0 if the process did not set it.
    return Guard([&] {
        short count = 0;
        long result = process->CountControls(&count);
        *out = count;
        return result;
    });
}

std::int32_t GetControlName(KsInstance handle, std::int32_t control, char* out)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !out)
        return kHostErrBadArgument;
    // The host's buffer must hold 32 bytes. It is cleared before the control number is checked, so
    // an invalid control leaves an empty name behind along with the error.
    std::memset(out, 0, 32);
    if (!IsControl(process, control))
        return kHostErrBadArgument;
    return Guard([&] {
        long result = process->CopyControlName(control, out);
        // Ends the name within its 32 bytes even if the process filled them all.
        out[31] = 0;
        return result;
    });
}

std::int32_t GetControlValue(KsInstance handle, std::int32_t control, std::int32_t* out)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !out || !IsControl(process, control))
        return kHostErrBadArgument;
    return Guard([&] {
        long value = 0;
        long result = process->ReadControlValue(control, &value);
        *out = value;
        return result;
    });
}

// The host stores a value, and the control's view follows it.
std::int32_t SetControlValue(KsInstance handle, std::int32_t control, std::int32_t value)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !IsControl(process, control))
        return kHostErrBadArgument;
    return Guard([&] {
        long result = process->StoreControlValue(control, value);
        // The view is refreshed whatever the store returned, with the value the host sent; the
        // host still gets the result of the store.
        process->RefreshControlView(control, value);
        return result;
    });
}

// Answers the value last kept for the control, where GetControlValue asks the process to read it.
// The two can differ for a switch, which may keep the number it was sent but read back as one end
// of the range.
std::int32_t GetStoredValue(KsInstance handle, std::int32_t control, std::int32_t* out)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !out || !IsControl(process, control))
        return kHostErrBadArgument;
    *out = process->StoredControlValue(control);
    return kHostNoError;
}

std::int32_t GetValueText(KsInstance handle, std::int32_t control, std::int32_t value, char* out, std::int32_t max)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !out || max < 1 || max > 255 || !IsControl(process, control))
        return kHostErrBadArgument;
    // The text is a length byte followed by up to max characters, so the host's buffer must hold
    // max + 1 bytes: 256 for the largest max, 255, which is also the most a length byte can count.
    std::memset(out, 0, max + 1);
    return Guard([&] { return process->CopyValueText(control, value, out, max); });
}

std::int32_t CountChunks(KsInstance handle, std::int32_t* out)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !out)
        return kHostErrBadArgument;
    return Guard([&] {
        long count = 0;
        long result = process->CountChunks(&count);
        *out = count;
        return result;
    });
}

std::int32_t GetChunkID(KsInstance handle, std::int32_t index, OSType* out)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !out)
        return kHostErrBadArgument;
    // The index is not checked here; the process decides which ones exist.
    return Guard([&] { return process->ChunkIDAt(index, out); });
}

std::int32_t GetChunkName(KsInstance handle, OSType id, char* out)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !out)
        return kHostErrBadArgument;
    // As with control names, the host's buffer must hold 32 bytes.
    std::memset(out, 0, 32);
    return Guard([&] { return process->CopyChunkName(id, out); });
}

std::int32_t GetChunkSize(KsInstance handle, OSType id, std::int32_t* out)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !out)
        return kHostErrBadArgument;
    return Guard([&] {
        long size = 0;
        long result = process->MeasureChunk(id, &size);
        *out = size;
        return result;
    });
}

// The host says in totalSize how large its buffer is; a buffer smaller than the chunk is refused.
std::int32_t GetChunk(KsInstance handle, OSType id, SFicPlugInChunk* chunk)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !chunk)
        return kHostErrBadArgument;
    return Guard([&]() -> std::int32_t {
        long size = 0;
        // The chunk is measured first so that FillChunk does not start on a buffer that is too
        // small.
        long measured = process->MeasureChunk(id, &size);
        if (measured != kHostNoError)
            return measured;
        // If the chunk measures 100 bytes and the host offers 80, nothing is written. A measured
        // size too small for even the chunk header is refused as well.
        if (chunk->totalSize < size || size < kPlugInChunkHeaderSize)
            return kHostErrBadArgument;
        return process->FillChunk(id, chunk);
    });
}

// Whether a size is one the chunk can hold is the process's to judge, as for any payload.
std::int32_t SetChunk(KsInstance handle, OSType id, SFicPlugInChunk* chunk)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !chunk)
        return kHostErrBadArgument;
    return Guard([&] { return process->LoadChunk(id, chunk); });
}

// As for a load, a size the chunk cannot hold is the process's to answer.
std::int32_t CompareChunk(KsInstance handle, SFicPlugInChunk* chunk, std::int32_t* equal)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !chunk || !equal)
        return kHostErrBadArgument;
    // The flag is written even when the comparison returns an error, and is then 0 unless the
    // process set it.
    return Guard([&] {
        bool same = false;
        long result = process->MatchesChunk(chunk, &same);
        *equal = same ? 1 : 0;
        return result;
    });
}

std::int32_t GetViewBounds(KsInstance handle, Rect* out)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !out)
        return kHostErrBadArgument;
    return Guard([&] {
        // The process may fill the rectangle it is given or return the address of another one. A
        // null answer falls back to the local one, which is empty if it was left untouched.
        Rect bounds{0, 0, 0, 0};
        Rect* answer = process->ViewBounds(&bounds);
        *out = answer ? *answer : bounds;
        return kHostNoError;
    });
}

std::int32_t MakeView(KsInstance handle, KsView* out)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !out)
        return kHostErrBadArgument;
    *out = nullptr;
    return Guard([&]() -> std::int32_t {
        // As in NewInstance, room is made first so that a new view cannot be lost to a failed
        // push_back.
        gViews.reserve(gViews.size() + 1);
        CPlugInView* view = process->MakeEditorView();
        if (!view)
            return kErrNoData;
        gViews.push_back(View{view, process});
        *out = reinterpret_cast<KsView>(view);
        return kHostNoError;
    });
}

// Like Find, this only compares addresses, so the handle of a view already deleted with its
// instance is turned down rather than used.
CPlugInView* FindView(KsView handle)
{
    for (const View& entry : gViews)
        if (reinterpret_cast<KsView>(entry.view) == handle)
            return entry.view;
    return nullptr;
}

std::int32_t PaintView(KsView handle, const Rect* area)
{
    CPlugInView* view = FindView(handle);
    if (!view || !area)
        return kHostErrBadArgument;
    return Guard([&] {
        view->PaintArea(*area);
        return kHostNoError;
    });
}

std::int32_t DisposeView(KsView handle)
{
    CPlugInView* view = FindView(handle);
    if (!view)
        return kHostErrBadArgument;
    // FindView has just found this entry, so find_if cannot return end here. The entry goes before
    // the view is deleted, which leaves no dangling pointer in the list.
    gViews.erase(std::find_if(gViews.begin(), gViews.end(), [&](const View& entry) { return entry.view == view; }));
    delete view;
    return kHostNoError;
}

std::int32_t AttachPort(KsInstance handle, HostPort port)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process)
        return kHostErrBadArgument;
    // A null port detaches the current one; Dispose relies on the same call.
    return Guard([&] { return process->AttachViewPort(port); });
}

std::int32_t GetNameID(KsInstance handle, std::int32_t* out)
{
    CEffectProcess* process = FindProcess(handle);
    if (!process || !out)
        return kHostErrBadArgument;
    *out = static_cast<std::int32_t>(process->SDSNameID());
    return kHostNoError;
}

// The entries are matched to the members of KsHostProtocol by position, so their order must follow
// the declaration. Two routines with the same signature could be swapped without any complaint
// from the compiler. The version and the size come first.
const KsHostProtocol gProtocol = {
    kHostProtocolVersion,
    sizeof(KsHostProtocol),
    GetIdentity,
    CountTypes,
    GetTypeInfo,
    GroupQuery,
    TypeQuery,
    GroupRoutine,
    NewInstance,
    SetUpInstance,
    DeleteInstance,
    Render,
    Idle,
    CountControls,
    GetControlName,
    GetControlValue,
    SetControlValue,
    GetStoredValue,
    GetValueText,
    CountChunks,
    GetChunkID,
    GetChunkName,
    GetChunkSize,
    GetChunk,
    SetChunk,
    CompareChunk,
    GetViewBounds,
    MakeView,
    PaintView,
    DisposeView,
    AttachPort,
    GetNameID,
};

} // namespace

const KsHostProtocol* PlugInProtocol()
{
    return &gProtocol;
}

// Deletes from the newest to the oldest, taking each entry off the list before it is disposed of.
// PlugInClose calls this while the group still exists.
void DeleteAllInstances()
{
    while (!gInstances.empty()) {
        CEffectProcess* process = gInstances.back().process;
        gInstances.pop_back();
        Dispose(process);
    }
}
