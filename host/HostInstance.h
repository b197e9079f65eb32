// One inserted instance of a module's effect type, as the host drives it.
#pragma once

#include "HostModule.h"
#include "HostWindow.h"

#include <cstdint>
#include <string>
#include <vector>

class HostInstance {
public:
    explicit HostInstance(const HostModule& module);
    ~HostInstance(); // detaches the port, disposes of the view and removes the instance
    HostInstance(const HostInstance&) = delete;
    HostInstance& operator=(const HostInstance&) = delete;

    // Every operation answers 0 or the module's host error code; without an inserted instance,
    // kHostErrWrongState.
    long Insert(int type);
    // The engine's largest real-time block becomes maxBlock, then the instance is set up at the
    // sample rate with its type's channels.
    long Prepare(long sampleRate, long maxBlock);
    long Render(float* const* inputs, int inputCount, float* const* outputs, int outputCount, int frames,
                float* keyInput = nullptr);
    // Idle time; then, when the instance asked for a new editor size through the message service
    // (a "SETV" "WNRS" token with its name ID), the view's window is fitted to the view's bounds.
    long Idle();
    long Remove();
    bool IsInserted() const;
    KsInstance Handle() const;

    int CountControls() const;
    std::string ControlName(int control) const;
    long SetControl(int control, std::int32_t value);
    std::int32_t Control(int control) const;
    std::int32_t StoredControl(int control) const;
    // The value's text without its length byte.
    std::string ValueText(int control, std::int32_t value) const;

    int CountChunks() const;
    OSType ChunkID(int index) const; // index from 1; 0 when there is none
    std::string ChunkName(OSType id) const;
    // A whole chunk record: the 56-byte header and the payload.
    long SaveChunk(OSType id, std::vector<unsigned char>* chunk) const;
    long LoadChunk(OSType id, std::vector<unsigned char> chunk);
    long CompareChunk(std::vector<unsigned char> chunk, bool* equal) const;

    long ViewBounds(Rect* out) const;
    // Makes the editor view, gives it the window's port and paints it. The window must outlive
    // the view.
    long OpenView(HostWindow& window);
    // Takes the port away and disposes of the view.
    long CloseView();
    long PaintView(const Rect& area);
    bool HasView() const;

private:
    const HostModule& module;
    const KsHostProtocol* host = nullptr; // the module's protocol while an instance is inserted
    KsInstance instance = nullptr;
    KsView view = nullptr;
    bool portAttached = false;
    HostWindow* viewWindow = nullptr;
    long tokensSeen = 0; // the engine's sent tokens already looked at
    long nameID = 0;     // the instance's name ID in the message service; 0 without one

    void FollowResizeRequests();
};
