// The library's process: one per inserted instance. Every host request on an instance arrives
// at one of these virtual operations; a plug-in overrides what it serves and calls the library's
// own versions where it wants the default.
#pragma once

#include "CPlugInView.h"
#include "HostTypes.h"

#include <DigiExt.h>

#include <vector>

class CProcess {
public:
    CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    // Idle time from the host: delivers the control values the host posted to this instance.
    virtual long IdlePass();
    // The editor view's rectangle; the library has none and answers out as (0, 0, 0, 0).
    virtual Rect* ViewBounds(Rect* out);
    // Gives the view a port, or takes it away with null. The library keeps it.
    virtual long AttachViewPort(HostPort port);

    // Bypass of the whole instance (the first argument is the host's and not used).
    virtual long ApplyBypass(long unused, bool on);
    virtual long CountControls(short* out);
    virtual long BypassControlIndex(long* out);
    virtual long AllowsAutomation(long control, short* out);
    virtual long ControlStepCount(long control, long* out);
    virtual long ValueFromText(long control, long* out, const char* text);
    virtual long AcceptsKey(long control, short key, char* out);
    // The text of a value, length-prefixed, in a buffer of max + 1 bytes.
    virtual long CopyValueText(long control, long value, char* out, long max);
    // The control's name, zero-terminated, at most 31 characters (a 32-byte buffer).
    virtual long CopyControlName(long control, char* out);
    virtual long CopyShortenedName(long control, char* out, long max, long surface, short* status);
    virtual long ReadControlValue(long control, long* out);
    // A request to change a control. With the host's message service it touches the control,
    // sends the value to the host and releases it; the host stores the value later (see
    // IdlePass). Without the service it stores and refreshes the control at once.
    virtual long RequestControlChange(long control, long value);
    virtual long ReadControlDefault(long control, long* out);
    virtual long StoreControlDefault(long control, long value);
    virtual long QueryBypassed(long unused, bool* out);
    virtual long CountMeters(long* out);
    virtual long ReadMeterLevel(long meter, long* out);
    virtual long ReadMeterOrientation(long meter, long* out);
    virtual long CountMetersOfKind(long type, long* out);
    virtual long FindMeterOfKind(long type, long n, long* out);
    virtual long QueryClipped(bool* out);
    virtual long ResetClip();

    // Settings chunks. The library serves its own chunk "elck" "Complete Controls State" (the
    // stored value of every control) at index 1 and to requests that name it; other IDs get
    // the answers below.
    virtual long CountChunks(long* out);
    virtual long ChunkIDAt(long index, OSType* out);
    virtual long CopyChunkName(OSType id, char* out); // length-prefixed, a 32-byte buffer
    virtual long MeasureChunk(OSType id, long* out);
    virtual long FillChunk(OSType id, SFicPlugInChunk* chunk);
    virtual long LoadChunk(OSType id, SFicPlugInChunk* chunk);      // other IDs: 0, nothing loaded
    virtual long MatchesChunk(SFicPlugInChunk* chunk, bool* equal); // other IDs: equal

    virtual long LatencySamples(long* out);
    // The control's view follows a value; the library keeps nothing and answers 0.
    virtual long RefreshControlView(long control, long value);
    // The host stores a value in a control; the library keeps it (see StoredControlValue).
    virtual long StoreControlValue(long control, long value);
    // The host tells that a control surface touched or released a control.
    virtual long OnHostTouch(long control, bool touched);
    virtual long QueryContinuous(long control, long* out);
    // The host lights a control up on a control surface; the library records it.
    virtual long HighlightControl(long control, short on, short colour);
    // Begin and end of an edit of a control: the host is told (a token with the message service).
    virtual long StartTouch(long control);
    virtual long EndTouch(long control);
    // The control under a point of the view (x in bits 16..31, y in bits 0..15); 0 for none.
    virtual long ControlAtPoint(long point, long* out);

    // Offline connections, numbered from 1; the library's offline process keeps them.
    virtual long AttachInput(long input, long connection);
    virtual long AttachOutput(long output, long connection);
    virtual long DetachInput(long input);
    virtual long DetachOutput(long output);
    virtual long BeginPass(long value);
    virtual long PassLength(short unused, long count, long* out);

    // The library's table has its destructor here, after the offline operations and before
    // the view factory.
    virtual ~CProcess();

    // The editor's view container, owned by the caller (the host's view tree); null for none.
    virtual CPlugInView* MakeEditorView();

    // Library services for the plug-in.

    // Notes that the plug-in stored a value in a control (counted per control).
    void OnControlStored(long control);
    // An idle pass of this instance, at once.
    void RequestIdle(long unused);
    // The instance's name ID in the host's message service, 0 without a service.
    long SDSNameID() const;

    // What the library holds for the host.
    long StoredControlValue(long control) const; // 0 for a control it does not know
    long StoredCount(long control) const;        // OnControlStored calls for a control
    bool IsTouched(long control) const;
    void ReadHighlight(long control, short* on, short* colour) const;
    HostPort AttachedPort() const;

protected:
    // Sizes the library's control table from CountControls and starts each control at the value
    // ReadControlValue reports; called once by the instance set-up.
    void SetUpControls();

private:
    struct ControlState {
        long value = 0;
        long storedCount = 0;
        bool touched = false;
        short highlightOn = 0;
        short highlightColour = 0;
    };
    ControlState* FindControl(long control);
    const ControlState* FindControl(long control) const;
    long SendControlToken(OSType subtype, long control, long value) const;
    long ControlsStateSize() const;

    std::vector<ControlState> controls;
    HostPort port;
    long nameID;
};
