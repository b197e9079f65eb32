// The module's process group: who made the plug-in, which group queries it answers and which
// effect types it offers. The library creates the one group of a module through
// MakeAdapterGroup, keeps it as gProcessGroup and destroys it at the last close.
#pragma once

#include "CEffectType.h"
#include "HostTypes.h"

#include <string>
#include <vector>

// Host routine selectors the group serves.
constexpr long kRoutineCopyPageTable = 166;
constexpr long kRoutinePageTableSize = 167;

class CEffectGroup {
public:
    CEffectGroup();
    CEffectGroup(const CEffectGroup&) = delete;
    CEffectGroup& operator=(const CEffectGroup&) = delete;

    // Called once, right after the group is made: starts an empty type list, then
    // BuildEffectTypes.
    virtual void SetUpGroup();
    // Routine 166: copies the page-table document for a plug-in ID; the library has none.
    virtual long CopyPageTableDocument(OSType plugInID, long arg, char* destination, long* length);
    // Routine 167: the document's length including its NUL; the library has none.
    virtual long PageTableDocumentSize(OSType plugInID, long arg, long* length);
    virtual ~CEffectGroup(); // disposes of the registered types
    // Makes and registers the effect types; the library's own makes none.
    virtual void BuildEffectTypes();

    void SetManufacturer(const char* name, OSType code);
    void SetProduct(const char* name, long number);
    void AddGroupQuery(long selector);
    // The group takes ownership of the type and offers it to the host, in registration order.
    void RegisterEffectType(CEffectType* type);
    // Lets the host do its pending work during a long plug-in call.
    void YieldToHost();

    const std::string& ManufacturerName() const;
    OSType ManufacturerCode() const;
    const std::string& ProductName() const;
    long ProductNumber() const;
    // 1 for a selector added with AddGroupQuery, else 0.
    long AnswerQuery(long selector) const;
    const std::vector<long>& GroupQueries() const;
    long CountEffectTypes() const;
    CEffectType* EffectTypeAt(long index) const; // null outside 0..count-1

    // The host's routine call: selectors 166 and 167 go to the page-table operations (length
    // through *length, a copy into destination); any other selector is kHostErrBadArgument.
    long CallRoutine(long selector, OSType plugInID, long arg, char* destination, long* length);

private:
    void DisposeTypes();

    std::string manufacturerName;
    OSType manufacturerCode;
    std::string productName;
    long productNumber;
    std::vector<long> groupQueries;
    std::vector<CEffectType*> types;
};
