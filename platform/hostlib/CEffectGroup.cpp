#include "CEffectGroup.h"

#include <DAE.h>

#include <algorithm>

CEffectGroup::CEffectGroup() : manufacturerCode(0), productNumber(0) {}

CEffectGroup::~CEffectGroup()
{
    DisposeTypes();
}

void CEffectGroup::SetUpGroup()
{
    DisposeTypes();
    BuildEffectTypes();
}

long CEffectGroup::CopyPageTableDocument(OSType, long, char*, long*)
{
    return kErrNoData;
}

long CEffectGroup::PageTableDocumentSize(OSType, long, long*)
{
    return kErrNoData;
}

void CEffectGroup::BuildEffectTypes() {}

void CEffectGroup::SetManufacturer(const char* name, OSType code)
{
    manufacturerName = name ? name : "";
    manufacturerCode = code;
}

void CEffectGroup::SetProduct(const char* name, long number)
{
    productName = name ? name : "";
    productNumber = number;
}

void CEffectGroup::AddGroupQuery(long selector)
{
    if (std::find(groupQueries.begin(), groupQueries.end(), selector) == groupQueries.end())
        groupQueries.push_back(selector);
}

void CEffectGroup::RegisterEffectType(CEffectType* type)
{
    if (!type)
        return;
    try {
        types.push_back(type);
    } catch (...) {
        delete type;
        throw;
    }
}

void CEffectGroup::YieldToHost()
{
    FicYieldToHost();
}

const std::string& CEffectGroup::ManufacturerName() const
{
    return manufacturerName;
}
OSType CEffectGroup::ManufacturerCode() const
{
    return manufacturerCode;
}
const std::string& CEffectGroup::ProductName() const
{
    return productName;
}
long CEffectGroup::ProductNumber() const
{
    return productNumber;
}
const std::vector<long>& CEffectGroup::GroupQueries() const
{
    return groupQueries;
}

long CEffectGroup::AnswerQuery(long selector) const
{
    return std::find(groupQueries.begin(), groupQueries.end(), selector) != groupQueries.end() ? 1 : 0;
}

long CEffectGroup::CountEffectTypes() const
{
    return static_cast<long>(types.size());
}

CEffectType* CEffectGroup::EffectTypeAt(long index) const
{
    return index >= 0 && index < CountEffectTypes() ? types[index] : nullptr;
}

long CEffectGroup::CallRoutine(long selector, OSType plugInID, long arg, char* destination, long* length)
{
    if (selector == kRoutinePageTableSize)
        return PageTableDocumentSize(plugInID, arg, length);
    if (selector == kRoutineCopyPageTable)
        return CopyPageTableDocument(plugInID, arg, destination, length);
    return kHostErrBadArgument;
}

void CEffectGroup::DisposeTypes()
{
    for (CEffectType* type : types)
        delete type;
    types.clear();
}
