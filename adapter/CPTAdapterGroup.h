#pragma once

#include "KSEffect.h"
#include "ProductIdentity.h"

#include <CEffectGroup.h>
#include <CPlugInView.h>
#include <HostTypes.h>

#include <cstdint>
#include <memory>
#include <string>

// Kinds of control-surface page tables; kPageTablePaired is reached only through other kinds.
enum PageTableKind : int32_t {
    kPageTablePgTL = 0,
    kPageTablePaired = 1,
    kPageTableMkTL = 2,
    kPageTablePcTL = 3,
    kPageTableBkCS = 4,
    kPageTableBkSF = 5,
    kPageTableFrTL = 6,
    kPageTableHgTL = 7,
    kPageTableDgEQ = 8,
    kPageTableDgCP = 9,
    kPageTableDgGT = 10
};

constexpr const char* kAdapterManufacturerName = kProductMaker;
constexpr OSType kAdapterManufacturerCode = MakeOSType("kstn");
constexpr const char* kAdapterProductName = kProductName;
constexpr long kAdapterProductNumber = 1;
constexpr OSType kAdapterProductCode = MakeOSType("qzpw");
constexpr OSType kTypeRealtimeMono = MakeOSType("RTMN");
constexpr OSType kTypeRealtimeStereo = MakeOSType("RTST");
constexpr OSType kTypeOffline = MakeOSType("ASGN");
constexpr const char* kAdapterViewTypeName = "PTAdapterView";

// The effect's type flags as the host's effect types take them.
long TranslateTypeFlags(int32_t effectFlags);

// The module's process group: the plug-in's identity, the effect types derived from a
// description-only effect, and the control-surface page-table document.
class CPTAdapterGroup : public CEffectGroup {
public:
    CPTAdapterGroup();
    void SetUpGroup() override;
    long CopyPageTableDocument(OSType plugInID, long arg, char* destination, long* length) override;
    long PageTableDocumentSize(OSType plugInID, long arg, long* length) override;
    ~CPTAdapterGroup() override;
    void BuildEffectTypes() override;

    virtual void BuildPageTableDocument(OSType plugInID, long arg);
    virtual void WritePageTable(std::string& text, OSType code, int32_t pageSize);
    // Fills layoutEntries for a kind and page size; answers the number of entries.
    virtual int32_t BuildPageLayout(int32_t kind, int32_t outer, int32_t pageSize, int32_t reserve);

protected:
    bool OffersMasterBypass();
    void WriteNameVariations(std::string& text, int32_t control);
    void CopyControlName(int32_t control, char* buffer, int32_t max);
    void GrowLayout(int32_t entries);

    std::unique_ptr<KSEffect> descriptionEffect;
    std::unique_ptr<char[]> pageTableText;
    int32_t pageTableLength = 0;
    int32_t pageTableCapacity = 0;
    OSType pageTablePlugInID = 0;
    std::unique_ptr<int32_t[]> layoutEntries;
    int32_t layoutCapacity = 0;
};

// The editor view the library creates for view descriptions that name "PTAdapterView".
CPlugInView* MakeAdapterViewForLibrary();
