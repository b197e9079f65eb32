// An effect type the group offers: its identity, the host queries it answers, its channels and
// the factory that makes one process per inserted instance.
#pragma once

#include "HostTypes.h"

#include <string>
#include <vector>

class CEffectProcess;

typedef CEffectProcess* (*ProcessFactory)();

class CEffectType {
public:
    virtual ~CEffectType();
    CEffectType(const CEffectType&) = delete;
    CEffectType& operator=(const CEffectType&) = delete;

    void SetTypeName(const char* name);
    void AssignPlugInID(OSType id);
    void SetQuery32Answer(long value);
    void AddTypeQuery(long selector);
    void SetStemFormats(long inputFormat, long outputFormat, long value);
    void SetChannelLimits(long maxInputs, long maxOutputs);
    void SetProcessFactory(ProcessFactory factory);

    virtual bool IsOffline() const = 0;

    OSType TypeID() const;
    OSType ProductID() const;
    OSType PlugInID() const; // 0 until AssignPlugInID
    long HostTypeFlags() const;
    const std::string& TypeName() const;
    // The answer to a per-type host query: the query-32 answer for 32, 1 for a selector added
    // with AddTypeQuery, else 0.
    long AnswerQuery(long selector) const;
    const std::vector<long>& TypeQueries() const;
    long InputStemFormat() const; // -1 until SetStemFormats
    long OutputStemFormat() const;
    long StemFormatValue() const;
    long MaxInputs() const; // 0 until SetChannelLimits
    long MaxOutputs() const;
    // The channel counts of an instance: stem format 0 is one channel and 1 is two; an offline
    // type has its channel limits.
    long InstanceInputs() const;
    long InstanceOutputs() const;

    // A new process from the factory; null when the type has none. Exceptions pass through.
    CEffectProcess* NewProcess() const;

protected:
    CEffectType(OSType typeID, OSType productID, long hostTypeFlags);

private:
    OSType typeID;
    OSType productID;
    OSType plugInID;
    long hostTypeFlags;
    std::string name;
    long query32Answer;
    std::vector<long> queries;
    long inputFormat;
    long outputFormat;
    long formatValue;
    long maxInputs;
    long maxOutputs;
    ProcessFactory factory;
};

class CEffectTypeRTAS : public CEffectType {
public:
    CEffectTypeRTAS(OSType typeID, OSType productID, long hostTypeFlags);
    bool IsOffline() const override;
};

class CEffectTypeAS : public CEffectType {
public:
    CEffectTypeAS(OSType typeID, OSType productID, long hostTypeFlags);
    bool IsOffline() const override;
};
