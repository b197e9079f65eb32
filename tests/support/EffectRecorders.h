// What the test effects record: the events an effect raises on itself and the calls that reach
// its host. Header only, for the native builds as well.
#pragma once

#include <cstdint>
#include <vector>

struct KSRecordedEvent {
    int32_t kind;
    int32_t value;
    bool operator==(const KSRecordedEvent& other) const { return kind == other.kind && value == other.value; }
};

struct KSRecordedHostCall {
    void* userData;
    int32_t opcode;
    int32_t index;
    float value;
    int32_t aux1;
    int32_t aux2;
};

// Installed as an effect's host callback with itself as the user data: records every call and
// answers `answer`.
struct KSHostRecorder {
    std::vector<KSRecordedHostCall> calls;
    bool answer = true;

    static bool callback(void* userData, int32_t opcode, int32_t index, float value, int32_t aux1, int32_t aux2)
    {
        auto* self = static_cast<KSHostRecorder*>(userData);
        self->calls.push_back({userData, opcode, index, value, aux1, aux2});
        return self->answer;
    }

    // The calls with this opcode, in order.
    std::vector<KSRecordedHostCall> withOpcode(int32_t opcode) const
    {
        std::vector<KSRecordedHostCall> found;
        for (const KSRecordedHostCall& call : calls)
            if (call.opcode == opcode)
                found.push_back(call);
        return found;
    }
};
