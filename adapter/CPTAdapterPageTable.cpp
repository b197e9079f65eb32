// The control-surface page-table document: for one plug-in ID, which control sits in which place
// of each page of each kind of surface, and the shorter variants of every control's name.
#include "CPTAdapterGroup.h"
#include "CPTAdapterProcess.h"

#include "FittingText.h"

#include <algorithm>
#include <cstring>

namespace {

struct PageTableCode {
    const char* code;
    int32_t kind;
};

// clang-format off
const PageTableCode kPageTableCodes[] = {
    {"PgTL", kPageTablePgTL},
    {"MkTL", kPageTableMkTL},
    {"PcTL", kPageTablePcTL},
    {"BkCS", kPageTableBkCS},
    {"BkSF", kPageTableBkSF},
    {"FrTL", kPageTableFrTL},
    {"HgTL", kPageTableHgTL},
    {"DgEQ", kPageTableDgEQ},
    {"DgCP", kPageTableDgCP},
    {"DgGT", kPageTableDgGT},
};
// clang-format on

// The page tables of the document, in the order written.
// clang-format off
const struct {
    const char* code;
    // Places per page. A code listed with several sizes gets a separate table for each size that
    // yields a layout.
    int32_t pageSize;
} kDocumentTables[] = {
    {"BkCS", 12},
    {"BkSF", 16},
    {"DgCP", 19},
    {"DgEQ", 43},
    {"DgGT", 20},
    {"FrTL", 24},
    {"HgTL", 8},
    {"MkTL", 8},
    {"PcTL", 16},
    {"PgTL", 1},
    {"PgTL", 4},
    {"PgTL", 5},
    {"PgTL", 6},
    {"PgTL", 8},
    {"PgTL", 16},
};
// clang-format on

// The four characters of a code, most significant first, up to the first zero byte.
std::string CodeText(OSType code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((code >> shift) & 0xFF);
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

} // namespace

bool CPTAdapterGroup::OffersMasterBypass()
{
    return !(descriptionEffect->getOptionFlags() & kOptionNoMasterBypass);
}

// The length is purely an output and is not read as a limit: the destination must already have
// room for the count that PageTableDocumentSize gives for the same plug-in ID.
long CPTAdapterGroup::CopyPageTableDocument(OSType plugInID, long arg, char* destination, long* length)
{
    BuildPageTableDocument(plugInID, arg);
    if (!pageTableText || !destination || !length)
        return kErrNoData;
    *length = pageTableLength;
    std::memcpy(destination, pageTableText.get(), static_cast<size_t>(pageTableLength));
    return 0;
}

long CPTAdapterGroup::PageTableDocumentSize(OSType plugInID, long arg, long* length)
{
    BuildPageTableDocument(plugInID, arg);
    if (!pageTableText || !length)
        return kErrNoData;
    *length = pageTableLength;
    return 0;
}

void CPTAdapterGroup::BuildPageTableDocument(OSType plugInID, long)
{
    // The last document is kept, so asking for the size and then for the text builds it once. The
    // remembered ID starts at 0, so asking for ID 0 before any other builds nothing, and the
    // callers answer kErrNoData.
    if (plugInID == pageTablePlugInID)
        return;
    std::string text = "<?xml version='1.0' encoding='US-ASCII' standalone='yes'?>\n"
                       "<PageTables vers='0.0.0.1'>\n"
                       "\t<PageTableLayouts>\n";
    text += "\t\t<Plugin manID='" + CodeText(kAdapterManufacturerCode) + "' prodID='" + CodeText(kAdapterProductCode) +
            "' plugID='" + CodeText(plugInID) + "'>\n";
    text += std::string("\t\t\t<Desc>") + kAdapterProductName + "</Desc>\n";
    text += "\t\t\t<Layout>PageTable 1</Layout>\n"
            "\t\t</Plugin>\n"
            "\t\t<PTLayout name='PageTable 1'>\n";
    for (const auto& table : kDocumentTables)
        WritePageTable(text, MakeOSType(table.code), table.pageSize);
    text += "\t\t</PTLayout>\n"
            "\t</PageTableLayouts>\n"
            "\t<ControlNamesVariations>\n";
    // Here the Master Bypass comes last, numbered as the parameter count, unlike the host's
    // control numbering, which puts it first. With 10 parameters it is control 10.
    int32_t controls = descriptionEffect->countParameters() + (OffersMasterBypass() ? 1 : 0);
    for (int32_t control = 0; control < controls; ++control)
        WriteNameVariations(text, control);
    text += "\t</ControlNamesVariations>\n"
            "</PageTables>";

    // The extra byte is the terminating zero, which is copied and reported along with the text.
    pageTableLength = static_cast<int32_t>(text.size() + 1);
    if (pageTableLength > pageTableCapacity) {
        // A freed buffer holds nothing, so a failed allocation leaves no stale capacity behind.
        pageTableText.reset();
        pageTableCapacity = 0;
        pageTableText.reset(new char[pageTableLength]);
        pageTableCapacity = pageTableLength;
    }
    std::memcpy(pageTableText.get(), text.c_str(), static_cast<size_t>(pageTableLength));
    // Recorded last, so a build that throws is not remembered as this plug-in's document.
    pageTablePlugInID = plugInID;
}

// A control is a parameter index, or the parameter count for the Master Bypass.
void CPTAdapterGroup::CopyControlName(int32_t control, char* buffer, int32_t max)
{
    if (control < descriptionEffect->countParameters())
        descriptionEffect->copyParameterName(control, buffer, max);
    else
        copyFittingText(buffer, kMasterBypassName, static_cast<uint32_t>(max), 0);
}

// Appends one table, or nothing at all when the code is unknown or no layout results.
// BuildPageLayout leaves its answer in layoutEntries as a flat run of places, and the loop here
// cuts that run into pages.
void CPTAdapterGroup::WritePageTable(std::string& text, OSType code, int32_t pageSize)
{
    const PageTableCode* known = nullptr;
    for (const PageTableCode& entry : kPageTableCodes)
        if (MakeOSType(entry.code) == code)
            known = &entry;
    if (!known)
        return;
    // The kind is passed twice because the first may change as the layout falls back to other
    // kinds, while the second keeps naming the table being written. The last argument reserves one
    // extra page of places for rounding up.
    int32_t n = BuildPageLayout(known->kind, known->kind, pageSize, pageSize);
    if (n <= 0 || !layoutEntries || layoutCapacity < n)
        return;

    int32_t parameters = descriptionEffect->countParameters();
    text += "\t\t\t<PageTable type='" + CodeText(code) + "' pgsz='" + std::to_string(pageSize) + "'>\n";
    for (int32_t i = 0; i < n; ++i) {
        // With 4 places per page and 6 entries, page 1 opens at i = 0 and closes at 3, and page 2
        // opens at 4 and closes at 5, the last entry.
        if (i % pageSize == 0)
            text += "\t\t\t\t<Page num='" + std::to_string(i / pageSize + 1) + "'>\n";
        int32_t entry = layoutEntries[i];
        if (entry >= 0 && entry <= parameters) {
            char name[32];
            CopyControlName(entry, name, 31);
            text += std::string("\t\t\t\t\t<ID>") + name + "</ID>\n";
        } else {
            // An empty place is still written, as a blank, so that the places after it keep their
            // positions on the page.
            text += "\t\t\t\t\t<ID> </ID>\n";
        }
        if (i % pageSize == pageSize - 1 || i == n - 1)
            text += "\t\t\t\t</Page>\n";
    }
    text += "\t\t\t</PageTable>\n";
}

// Growing discards the old entries, so it has to come before filling, and a pointer taken from
// layoutEntries earlier is no longer valid. The capacity is zeroed before allocating, so it stays
// true if new throws.
void CPTAdapterGroup::GrowLayout(int32_t entries)
{
    if (entries <= layoutCapacity)
        return;
    layoutEntries.reset();
    layoutCapacity = 0;
    layoutEntries.reset(new int32_t[entries]);
    layoutCapacity = entries;
}

// Uses the effect's own layout for this kind and size if there is one; otherwise it derives one
// from a simpler kind by recursion, rearranging the result in place. The chain ends at PgTL with
// one place per page. Zero means no layout, and layoutEntries may then still hold entries from an
// earlier table.
int32_t CPTAdapterGroup::BuildPageLayout(int32_t kind, int32_t outer, int32_t pageSize, int32_t reserve)
{
    KSEffect& effect = *descriptionEffect;
    int32_t own = effect.getPageLayout(kind, pageSize, nullptr);
    if (own > 0) {
        // Room for each entry doubled into a pair, a bypass entry that may be added, and a last
        // page filled up to its full size. The steps that rearrange this layout rely on that room
        // and do not grow the array.
        GrowLayout(reserve + 2 * own + 2);
        // Everything is set to -1 first, so places beyond the effect's own entries read as empty
        // when a page is rounded up.
        std::fill(layoutEntries.get(), layoutEntries.get() + layoutCapacity, -1);
        effect.getPageLayout(kind, pageSize, layoutEntries.get());
        // The test uses the outer kind, so a PgTL layout borrowed for another surface does not
        // gain the bypass entry.
        if (OffersMasterBypass() && outer == kPageTablePgTL) {
            layoutEntries[own] = effect.countParameters();
            return own + 1;
        }
        return own;
    }

    int32_t* entries = layoutEntries.get();
    switch (kind) {
    case kPageTablePgTL:
        // Single places, which the writer cuts into pages.
        return pageSize <= 1 ? 0 : BuildPageLayout(kPageTablePgTL, outer, 1, reserve);
    case kPageTableFrTL:
    case kPageTableHgTL:
        return BuildPageLayout(kPageTablePgTL, outer, pageSize, reserve);
    case kPageTablePcTL:
    case kPageTableBkCS:
    case kPageTableBkSF:
        return BuildPageLayout(kPageTablePaired, outer, pageSize, reserve);
    case kPageTablePaired:
        if (pageSize == 2) {
            // Two places per control; the second holds it again only for a small switch.
            if (reserve % 2 != 0)
                return 0;
            // Each control takes two places, so a 16-place surface page is built from PgTL pages
            // of 8 controls.
            int32_t n = BuildPageLayout(kPageTablePgTL, outer, reserve / 2, reserve);
            if (n <= 0)
                return 0;
            // Read again because the nested call may have replaced the array.
            entries = layoutEntries.get();
            int32_t bypass = effect.countParameters();
            // Runs backwards because the array expands in place: entry i moves to 2i and 2i + 1,
            // which are never below i, so the entries still to be read are intact. Going forwards,
            // entry 0 would overwrite entry 1.
            for (int32_t i = n - 1; i >= 0; --i) {
                int32_t e = entries[i];
                int32_t steps = effect.countParameterSteps(e);
                entries[2 * i] = e;
                entries[2 * i + 1] = (e == bypass || (steps >= 2 && steps <= 8)) ? e : -1;
            }
            return 2 * n;
        }
        if (pageSize % 2 == 0 && pageSize >= 4 && pageSize <= 32) {
            // Each page: the first places of the pairs, then their second places.
            int32_t n = BuildPageLayout(kPageTablePaired, outer, 2, reserve);
            if (n <= 0)
                return 0;
            entries = layoutEntries.get();
            // A partly filled last page counts as a whole one: 10 places at 8 per page make 2
            // pages, and places 10 to 15 are still -1.
            int32_t pages = (n + pageSize - 1) / pageSize;
            int32_t page[32];
            for (int32_t p = 0; p < pages; ++p) {
                int32_t* places = entries + p * pageSize;
                std::copy(places, places + pageSize, page);
                // Even places go to the first half and odd ones to the second. At 8 per page,
                // places 0, 1, 2, 3 go to 0, 4, 1, 5. The copy in page is needed because source
                // and target overlap.
                for (int32_t c = 0; c < pageSize; ++c)
                    places[(c % 2) * (pageSize / 2) + c / 2] = page[c];
            }
            return pages * pageSize;
        }
        return 0;
    case kPageTableMkTL: {
        if (pageSize % 2 != 0 || pageSize < 2 || pageSize > 32)
            return 0;
        int32_t n = BuildPageLayout(kPageTablePaired, outer, pageSize, reserve);
        if (n <= 0)
            return 0;
        entries = layoutEntries.get();
        int32_t pages = (n + pageSize - 1) / pageSize;
        int32_t half = pageSize / 2;
        // Same arrangement as the paired kind, but with the second places of the pairs in front.
        for (int32_t p = 0; p < pages; ++p)
            std::swap_ranges(entries + p * pageSize, entries + p * pageSize + half, entries + p * pageSize + half);
        return pages * pageSize;
    }
    default:
        // These surfaces only get the effect's own layouts.
        return 0;
    }
}

// Asks for the name at every length from 30 down to 2 and lists the distinct results. Each variant
// is written one step late, when the next one appears, so that the last can get size 1. If the
// results were "Master Bypass", "Bypass" and "Byp", the first becomes the Ctrl ID, "Bypass" gets
// size 6 and "Byp" size 1. A name with no variants writes nothing.
void CPTAdapterGroup::WriteNameVariations(std::string& text, int32_t control)
{
    char full[32], previous[32], current[32];
    CopyControlName(control, full, 31);
    std::memcpy(previous, full, sizeof previous);
    bool open = false;
    for (int32_t m = 30; m >= 2; --m) {
        CopyControlName(control, current, m);
        // Comparing m characters treats a name that was simply cut off at m as unchanged, so
        // "Bypas" after "Bypass" is not a new variant, while "Byp" at m = 5 is.
        if (std::strncmp(current, previous, static_cast<size_t>(m)) == 0)
            continue;
        if (!open) {
            text += std::string("\t\t<Ctrl ID='") + full + "'>\n";
            open = true;
        } else {
            text +=
                "\t\t\t<name typ='PgTL' sz='" + std::to_string(std::strlen(previous)) + "'>" + previous + "</name>\n";
        }
        std::memcpy(previous, current, sizeof previous);
    }
    if (open) {
        text += std::string("\t\t\t<name typ='PgTL' sz='1'>") + previous + "</name>\n";
        text += "\t\t</Ctrl>\n";
    }
}
