/*
 * Owns one plug-in instance and forwards calls to it through the protocol of its module. Insert
 * obtains the protocol and the instance together; without them the other calls answer an error
 * code, zero or an empty string. Remove closes the view before it deletes the instance, and both
 * the destructor and a new Insert go through it. Idle also reads DAE's token queue, so that the
 * window holding the view follows the instance's resize requests. Chunks travel as byte vectors
 * that are padded to the chunk structure for each call.
 */
#include "HostInstance.h"

#include <DAE.h>

HostInstance::HostInstance(const HostModule& owner) : module(owner) {}

// Remove still calls through the protocol, so the module has to be usable until this instance is
// gone.
HostInstance::~HostInstance()
{
    Remove();
}

long HostInstance::Insert(int type)
{
    Remove();
    if (!module.IsOpen())
        return kHostErrNotOpen;
    host = &module.Protocol();
    // Counted before the instance is created: older tokens are skipped, while those posted during
    // creation are still looked at by the first Idle.
    tokensSeen = DAECountTokens();
    long result = host->newInstance(type, &instance);
    if (result != 0) {
        host = nullptr;
        return result;
    }
    std::int32_t id = 0;
    // A missing name ID does not fail the insertion; nameID falls back to 0 and the result stays
    // that of newInstance.
    nameID = host->getNameID(instance, &id) == 0 ? id : 0;
    return result;
}

long HostInstance::Prepare(long sampleRate, long maxBlock)
{
    if (!instance)
        return kHostErrWrongState;
    // This limit goes to DAE and not to the instance; the result returned is that of setUpInstance
    // alone.
    DAESetMaxRealTimeBlock(maxBlock);
    return host->setUpInstance(instance, sampleRate, 0, 0);
}

long HostInstance::Render(float* const* inputs, int inputCount, float* const* outputs, int outputCount, int frames,
                          float* keyInput)
{
    if (!instance)
        return kHostErrWrongState;
    // The record only points at the caller's buffers and lives on the stack, so it holds for this
    // one call. Its key input comes before the frame count, the reverse of the parameter order.
    KsRenderBuffers buffers = {inputs, inputCount, outputs, outputCount, keyInput, frames};
    return host->render(instance, &buffers);
}

long HostInstance::Idle()
{
    if (!instance)
        return kHostErrWrongState;
    long result = host->idle(instance);
    // Runs after the instance's own idle call, so a resize requested there is followed in the same
    // pass.
    FollowResizeRequests();
    return result;
}

void HostInstance::FollowResizeRequests()
{
    const long count = DAECountTokens();
    // A count below the position already reached means the queue was emptied, so reading restarts:
    // with 12 seen and 3 present, tokens 0 to 2 are read.
    if (count < tokensSeen)
        tokensSeen = 0;
    for (; tokensSeen < count; ++tokensSeen) {
        SFicSDSToken token;
        // With less than a full header copied, the type, subtype and name ID tested below cannot
        // be relied on.
        if (DAECopyToken(tokensSeen, &token, sizeof token) < kFicTokenHeaderSize)
            continue;
        // Another instance's request is not this window's business.
        if (token.type != kFicTokenSetValue || token.subtype != MakeOSType("WNRS") || token.nameID != nameID ||
            !viewWindow)
            continue;
        // The token is only a signal; the new size is asked of the instance.
        Rect bounds = {0, 0, 0, 0};
        if (host->getViewBounds(instance, &bounds) == 0)
            viewWindow->Resize(bounds.right - bounds.left, bounds.bottom - bounds.top);
    }
}

long HostInstance::Remove()
{
    // Nothing to remove counts as success, which lets Insert and the destructor call this
    // unconditionally.
    if (!instance)
        return 0;
    // Has to come first, because detaching the port still needs a live instance.
    CloseView();
    long result = host->deleteInstance(instance);
    // Cleared even when deleteInstance reports an error, so the same handle is not deleted twice.
    instance = nullptr;
    host = nullptr;
    return result;
}

bool HostInstance::IsInserted() const
{
    return instance != nullptr;
}

KsInstance HostInstance::Handle() const
{
    return instance;
}

int HostInstance::CountControls() const
{
    std::int32_t count = 0;
    return instance && host->countControls(instance, &count) == 0 ? count : 0;
}

std::string HostInstance::ControlName(int control) const
{
    char name[32] = {0};
    if (instance)
        host->getControlName(instance, control, name);
    return name;
}

long HostInstance::SetControl(int control, std::int32_t value)
{
    return instance ? host->setControlValue(instance, control, value) : static_cast<long>(kHostErrWrongState);
}

std::int32_t HostInstance::Control(int control) const
{
    // The result of the call is dropped, so a caller cannot tell a control at 0 from having no
    // instance.
    std::int32_t value = 0;
    if (instance)
        host->getControlValue(instance, control, &value);
    return value;
}

std::int32_t HostInstance::StoredControl(int control) const
{
    std::int32_t value = 0;
    if (instance)
        host->getStoredValue(instance, control, &value);
    return value;
}

std::string HostInstance::ValueText(int control, std::int32_t value) const
{
    char text[256] = {0};
    if (!instance || host->getValueText(instance, control, value, text, 255) != 0)
        return std::string();
    // The text is a Pascal string with its length in the first byte: 3, '1', '.', '5' gives "1.5".
    // The unsigned cast keeps lengths above 127 from turning negative, and 256 bytes hold the
    // longest length a byte can state.
    return std::string(text + 1, static_cast<unsigned char>(text[0]));
}

int HostInstance::CountChunks() const
{
    std::int32_t count = 0;
    return instance && host->countChunks(instance, &count) == 0 ? count : 0;
}

OSType HostInstance::ChunkID(int index) const
{
    OSType id = 0;
    return instance && host->getChunkID(instance, index, &id) == 0 ? id : 0;
}

std::string HostInstance::ChunkName(OSType id) const
{
    char name[32] = {0};
    if (!instance || host->getChunkName(instance, id, name) != 0)
        return std::string();
    return std::string(name + 1, static_cast<unsigned char>(name[0]));
}

namespace {

// Views the bytes in place. Resizing the vector can move them, so the pointer is fetched anew for
// each use instead of being kept.
SFicPlugInChunk* Record(std::vector<unsigned char>& bytes)
{
    return reinterpret_cast<SFicPlugInChunk*>(bytes.data());
}

// A record that covers the chunk structure even when the chunk is shorter; totalSize says how
// many bytes count.
std::vector<unsigned char> Padded(std::vector<unsigned char> bytes)
{
    if (bytes.size() < sizeof(SFicPlugInChunk))
        bytes.resize(sizeof(SFicPlugInChunk), 0);
    return bytes;
}

} // namespace

// Asks for the size first and then has the instance fill a buffer of that size. The caller's chunk
// is written only on success.
long HostInstance::SaveChunk(OSType id, std::vector<unsigned char>* chunk) const
{
    if (!instance)
        return kHostErrWrongState;
    std::int32_t size = 0;
    long result = host->getChunkSize(instance, id, &size);
    if (result != 0)
        return result;
    std::vector<unsigned char> bytes = Padded(std::vector<unsigned char>(size, 0));
    Record(bytes)->totalSize = size;
    Record(bytes)->chunkId = id;
    result = host->getChunk(instance, id, Record(bytes));
    if (result != 0)
        return result;
    // Cuts the padding off again, using the length found in the record after the call.
    bytes.resize(Record(bytes)->totalSize);
    *chunk = bytes;
    return 0;
}

long HostInstance::LoadChunk(OSType id, std::vector<unsigned char> chunk)
{
    if (!instance)
        return kHostErrWrongState;
    // Taken before padding, since the added zeros would otherwise count as chunk data.
    std::int32_t size = static_cast<std::int32_t>(chunk.size());
    chunk = Padded(chunk);
    Record(chunk)->totalSize = size;
    return host->setChunk(instance, id, Record(chunk));
}

// No ID is passed separately, so the chunk has to bring at least a whole header. Once the instance
// has been asked, equal is written even if the call fails; the early returns leave it untouched.
long HostInstance::CompareChunk(std::vector<unsigned char> chunk, bool* equal) const
{
    if (!instance)
        return kHostErrWrongState;
    if (chunk.size() < static_cast<size_t>(kPlugInChunkHeaderSize))
        return kHostErrBadArgument;
    std::int32_t size = static_cast<std::int32_t>(chunk.size());
    chunk = Padded(chunk);
    Record(chunk)->totalSize = size;
    std::int32_t same = 0;
    long result = host->compareChunk(instance, Record(chunk), &same);
    *equal = same != 0;
    return result;
}

long HostInstance::ViewBounds(Rect* out) const
{
    return instance ? host->getViewBounds(instance, out) : static_cast<long>(kHostErrWrongState);
}

long HostInstance::OpenView(HostWindow& window)
{
    if (!instance)
        return kHostErrWrongState;
    CloseView();
    long result = host->makeView(instance, &view);
    if (result != 0)
        return result;
    result = host->attachPort(instance, window.Port());
    if (result != 0)
        return result;
    // Set only after the port was attached, so that CloseView detaches just what was really
    // attached.
    portAttached = true;
    // The window is borrowed, not owned: it has to stay alive until CloseView, because Idle may
    // resize it.
    viewWindow = &window;
    Rect bounds = {0, 0, 0, 0};
    host->getViewBounds(instance, &bounds);
    return host->paintView(view, &bounds);
}

// Detaches the port before disposing of the view. With no view open it does nothing and returns 0;
// otherwise the result is that of the detaching, and the view is disposed of even if that failed.
long HostInstance::CloseView()
{
    if (!instance)
        return kHostErrWrongState;
    long result = 0;
    if (portAttached)
        result = host->attachPort(instance, nullptr);
    portAttached = false;
    viewWindow = nullptr;
    if (view)
        host->disposeView(view);
    view = nullptr;
    return result;
}

long HostInstance::PaintView(const Rect& area)
{
    // A missing instance and a missing view give the same kErrNoData here.
    return instance && view ? host->paintView(view, &area) : static_cast<long>(kErrNoData);
}

bool HostInstance::HasView() const
{
    return view != nullptr;
}
