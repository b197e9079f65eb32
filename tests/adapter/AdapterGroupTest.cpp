// The adapter group with a test effect: the effect types its flags and channel pairs give, the
// type-flag translation, and the control-surface page-table document.
#include "AdapterTestEffect.h"
#include "CPTAdapterGroup.h"
#include "CPTAdapterProcessAS.h"
#include "CPTAdapterProcessRTAS.h"
#include "CPTAdapterView.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

typedef std::vector<long> Queries;

std::unique_ptr<CPTAdapterGroup> MakeGroup()
{
    std::unique_ptr<CPTAdapterGroup> group(new CPTAdapterGroup);
    group->SetUpGroup();
    return group;
}

std::vector<std::string> TypeIDs(const CEffectGroup& group)
{
    std::vector<std::string> ids;
    for (long k = 0; k < group.CountEffectTypes(); ++k) {
        OSType id = group.EffectTypeAt(k)->TypeID();
        ids.push_back({char(id >> 24), char(id >> 16), char(id >> 8), char(id)});
    }
    return ids;
}

class AdapterGroup : public ::testing::Test {
protected:
    void SetUp() override
    {
        AdapterTestEffect::resetNext();
        AdapterTestEffect::nextClipCount = 0;
    }
};

TEST_F(AdapterGroup, AnEffectWithoutOptionsGetsAllThreeTypes)
{
    auto group = MakeGroup();
    ASSERT_EQ(TypeIDs(*group), (std::vector<std::string>{"RTMN", "RTST", "ASGN"}));
    CEffectType* mono = group->EffectTypeAt(0);
    CEffectType* stereo = group->EffectTypeAt(1);
    CEffectType* offline = group->EffectTypeAt(2);
    for (CEffectType* type : {mono, stereo, offline}) {
        EXPECT_EQ(type->ProductID(), MakeOSType("qzpw"));
        EXPECT_EQ(type->TypeName(), "ZE Rozarir Azere Dedar");
        EXPECT_EQ(type->AnswerQuery(32), 6);
    }
    EXPECT_EQ(mono->PlugInID(), MakeOSType("qzpw"));
    EXPECT_EQ(stereo->PlugInID(), MakeOSType("qzpw"));
    EXPECT_EQ(offline->PlugInID(), 0u);
    EXPECT_EQ(mono->TypeQueries(), (Queries{8, 48}));
    EXPECT_EQ(stereo->TypeQueries(), (Queries{8, 48}));
    EXPECT_EQ(offline->TypeQueries(), (Queries{8, 7, 61}));
    EXPECT_EQ((Queries{mono->InputStemFormat(), mono->OutputStemFormat(), mono->StemFormatValue()}),
              (Queries{0, 0, 0}));
    EXPECT_EQ((Queries{stereo->InputStemFormat(), stereo->OutputStemFormat(), stereo->StemFormatValue()}),
              (Queries{1, 1, 0}));
    EXPECT_EQ(offline->MaxInputs(), 8);
    EXPECT_EQ(offline->MaxOutputs(), 8);
    EXPECT_FALSE(mono->IsOffline());
    EXPECT_TRUE(offline->IsOffline());

    // Each type makes its own kind of process, with the layout its channels need.
    std::unique_ptr<CEffectProcess> monoProcess(mono->NewProcess());
    std::unique_ptr<CEffectProcess> stereoProcess(stereo->NewProcess());
    std::unique_ptr<CEffectProcess> offlineProcess(offline->NewProcess());
    ASSERT_NE(dynamic_cast<CPTAdapterProcessRTAS*>(monoProcess.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CPTAdapterProcess&>(*monoProcess).GetEffect()->getChannelLayout(), kLayoutMono);
    EXPECT_EQ(dynamic_cast<CPTAdapterProcess&>(*stereoProcess).GetEffect()->getChannelLayout(), kLayoutStereo);
    ASSERT_NE(dynamic_cast<CPTAdapterProcessAS*>(offlineProcess.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CPTAdapterProcess&>(*offlineProcess).GetEffect()->getChannelLayout(), kLayoutUnset);
}

TEST_F(AdapterGroup, OptionsAndClipIndicatorsAddTypeQueries)
{
    struct Case {
        int32_t options;
        int32_t clips;
        Queries mono, stereo, offline;
    };
    const Case table[] = {
        {kOptionNoMasterBypass, 0, {48}, {48}, {7, 61}},
        {kOptionSideChain, 0, {8, 5, 48}, {8, 5, 48}, {8, 5, 7, 61}},
        {kOptionMonoExtraSelector, 0, {8, 48, 30}, {8, 48}, {8, 7, 61}},
        {kOptionNoMasterBypass, 3, {48, 39}, {48, 39}, {7, 61}},
        {kOptionSideChain | kOptionMonoExtraSelector, 1, {8, 5, 48, 39, 30}, {8, 5, 48, 39}, {8, 5, 7, 61}},
    };
    for (const Case& c : table) {
        AdapterTestEffect::nextOptions = c.options;
        AdapterTestEffect::nextClipCount = c.clips;
        auto group = MakeGroup();
        ASSERT_EQ(group->CountEffectTypes(), 3) << c.options;
        EXPECT_EQ(group->EffectTypeAt(0)->TypeQueries(), c.mono) << c.options << " " << c.clips;
        EXPECT_EQ(group->EffectTypeAt(1)->TypeQueries(), c.stereo) << c.options << " " << c.clips;
        EXPECT_EQ(group->EffectTypeAt(2)->TypeQueries(), c.offline) << c.options << " " << c.clips;
    }
}

TEST_F(AdapterGroup, FlagsAndChannelPairsDecideWhichTypesExist)
{
    struct Case {
        int32_t options;
        std::vector<std::pair<int32_t, int32_t>> accepted;
        std::vector<std::string> types;
    };
    const Case table[] = {
        {kOptionNoStereoRealtime, {}, {"RTMN", "ASGN"}},
        {kOptionNoOffline, {}, {"RTMN", "RTST"}},
        {kOptionNoStereoRealtime | kOptionNoOffline, {{2, 2}}, {}},
        {0, {{2, 2}}, {"RTST", "ASGN"}},
        {0, {{1, 2}, {2, 1}}, {"ASGN"}},
        {0, {{9, 9}, {0, 0}}, {}},
    };
    for (const Case& c : table) {
        AdapterTestEffect::nextOptions = c.options;
        AdapterTestEffect::nextAccepted = c.accepted;
        auto group = MakeGroup();
        EXPECT_EQ(TypeIDs(*group), c.types) << c.options;
    }
}

TEST_F(AdapterGroup, TheOfflineScanTakesTheLargestInputsAndOutputsSeparately)
{
    AdapterTestEffect::nextAccepted = {{1, 2}, {2, 1}, {1, 5}};
    auto group = MakeGroup();
    ASSERT_EQ(TypeIDs(*group), (std::vector<std::string>{"ASGN"}));
    EXPECT_EQ(group->EffectTypeAt(0)->MaxInputs(), 2);
    EXPECT_EQ(group->EffectTypeAt(0)->MaxOutputs(), 5);
}

TEST_F(AdapterGroup, TypeFlagsAreTranslatedBitByBit)
{
    struct Case {
        int32_t effect;
        long host;
    };
    const Case table[] = {{0x001, 0x001}, {0x002, 0x002}, {0x004, 0x004}, {0x008, 0x010}, {0x010, 0x020},
                          {0x020, 0x008}, {0x040, 0x040}, {0x080, 0x080}, {0x100, 0x100}, {0x200, 0x200},
                          {0x400, 0x800}, {0x800, 0},     {0x802, 0x002}, {0x7FF, 0xBFF}, {-1, 0xBFF}};
    for (const Case& c : table)
        EXPECT_EQ(TranslateTypeFlags(c.effect), c.host) << std::hex << c.effect;

    AdapterTestEffect::nextTypeFlags = 0x438;
    auto group = MakeGroup();
    for (long k = 0; k < group->CountEffectTypes(); ++k)
        EXPECT_EQ(group->EffectTypeAt(k)->HostTypeFlags(), 0x838);
}

TEST_F(AdapterGroup, IdentityGroupQueriesAndViewType)
{
    auto group = MakeGroup();
    EXPECT_EQ(group->ManufacturerName(), "Kestrolan");
    EXPECT_EQ(group->ManufacturerCode(), MakeOSType("kstn"));
    EXPECT_EQ(group->ProductName(), "ZE Rozarir Azere Dedar");
    EXPECT_EQ(group->ProductNumber(), 1);
    EXPECT_EQ(group->GroupQueries(), (Queries{14, 55, 25}));
    ViewFactory factory = FindViewFactory("PTAdapterView");
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<CPlugInView> view(factory());
    EXPECT_NE(dynamic_cast<CPTAdapterView*>(view.get()), nullptr);

    for (int32_t answer : {1, 2}) {
        AdapterTestEffect::nextLayouts = {{{kPageTablePgTL, 1}, std::vector<int32_t>(answer, 0)}};
        EXPECT_EQ(MakeGroup()->GroupQueries(), (Queries{14, 55, 25, 44})) << answer;
    }
}

// The page tables of a document: for each page, the IDs it lists (" " for an empty place).
typedef std::vector<std::vector<std::string>> Pages;

Pages PageTable(const std::string& document, const std::string& code, int pageSize)
{
    std::string head = "\t\t\t<PageTable type='" + code + "' pgsz='" + std::to_string(pageSize) + "'>\n";
    size_t at = document.find(head);
    if (at == std::string::npos)
        return {};
    size_t end = document.find("\t\t\t</PageTable>\n", at);
    Pages pages;
    for (size_t line = at + head.size(); line < end;) {
        size_t next = document.find('\n', line) + 1;
        std::string text = document.substr(line, next - line);
        if (text.find("<Page num='" + std::to_string(pages.size() + 1) + "'>") != std::string::npos)
            pages.push_back({});
        else if (text.find("<ID>") != std::string::npos)
            pages.back().push_back(text.substr(text.find("<ID>") + 4, text.find("</ID>") - text.find("<ID>") - 4));
        line = next;
    }
    return pages;
}

std::string Document(CPTAdapterGroup& group, OSType id)
{
    long length = 0;
    if (group.PageTableDocumentSize(id, 0, &length) != 0)
        return {};
    std::vector<char> text(static_cast<size_t>(length));
    EXPECT_EQ(group.CopyPageTableDocument(id, 0, text.data(), &length), 0);
    EXPECT_EQ(text.back(), '\0');
    return std::string(text.data());
}

class AdapterPageTables : public AdapterGroup {
protected:
    void SetUp() override
    {
        AdapterGroup::SetUp();
        AdapterTestEffect::nextLayouts = {{{kPageTablePgTL, 1}, {0, 1, 2}}};
    }
};

TEST_F(AdapterPageTables, SinglePlacesAreCutIntoPagesWithTheBypassOnlyInPgTL)
{
    auto group = MakeGroup();
    std::string document = Document(*group, MakeOSType("qzpw"));
    EXPECT_EQ(PageTable(document, "PgTL", 1), (Pages{{"Gain"}, {"Mode"}, {"Lock"}, {"Master Bypass"}}));
    EXPECT_EQ(PageTable(document, "PgTL", 4), (Pages{{"Gain", "Mode", "Lock", "Master Bypass"}}));
    EXPECT_EQ(PageTable(document, "PgTL", 16), (Pages{{"Gain", "Mode", "Lock", "Master Bypass"}}));
    EXPECT_EQ(PageTable(document, "FrTL", 24), (Pages{{"Gain", "Mode", "Lock"}}));
    EXPECT_EQ(PageTable(document, "HgTL", 8), (Pages{{"Gain", "Mode", "Lock"}}));
    // Surfaces that take only the effect's own layouts.
    EXPECT_TRUE(PageTable(document, "DgEQ", 43).empty());
    EXPECT_TRUE(PageTable(document, "DgCP", 19).empty());
    EXPECT_TRUE(PageTable(document, "DgGT", 20).empty());
}

TEST_F(AdapterPageTables, PairedSurfacesInterleaveFirstAndSecondPlaces)
{
    auto group = MakeGroup();
    std::string document = Document(*group, MakeOSType("qzpw"));
    // Pairs: Gain and an empty place (continuous), Mode twice (5 steps), Lock twice (2 steps).
    const Pages interleaved12 = {{"Gain", "Mode", "Lock", " ", " ", " ", " ", "Mode", "Lock", " ", " ", " "}};
    EXPECT_EQ(PageTable(document, "BkCS", 12), interleaved12);
    const Pages interleaved16 = {
        {"Gain", "Mode", "Lock", " ", " ", " ", " ", " ", " ", "Mode", "Lock", " ", " ", " ", " ", " "}};
    EXPECT_EQ(PageTable(document, "PcTL", 16), interleaved16);
    EXPECT_EQ(PageTable(document, "BkSF", 16), interleaved16);
    // The pairs in pages of 8 with the halves swapped: second places first.
    const std::vector<std::string> first8 = {"Gain", "Mode", "Lock", " "};
    const std::vector<std::string> second8 = {" ", "Mode", "Lock", " "};
    std::vector<std::string> swapped = second8;
    swapped.insert(swapped.end(), first8.begin(), first8.end());
    EXPECT_EQ(PageTable(document, "MkTL", 8), (Pages{swapped}));
}

TEST_F(AdapterPageTables, TheEffectsOwnLayoutIsTakenAsItIs)
{
    AdapterTestEffect::nextOptions = kOptionNoMasterBypass;
    AdapterTestEffect::nextLayouts[{kPageTableDgEQ, 43}] = {2, -1, 0};
    AdapterTestEffect::nextLayouts[{kPageTablePgTL, 4}] = {1, 0};
    auto group = MakeGroup();
    std::string document = Document(*group, MakeOSType("qzpw"));
    EXPECT_EQ(PageTable(document, "DgEQ", 43), (Pages{{"Lock", " ", "Gain"}}));
    EXPECT_EQ(PageTable(document, "PgTL", 4), (Pages{{"Mode", "Gain"}}));
    EXPECT_EQ(PageTable(document, "PgTL", 1), (Pages{{"Gain"}, {"Mode"}, {"Lock"}}));
}

class LayoutGroup : public CPTAdapterGroup {
public:
    std::vector<int32_t> Layout(int32_t kind, int32_t outer, int32_t pageSize, int32_t reserve)
    {
        int32_t n = BuildPageLayout(kind, outer, pageSize, reserve);
        if (n <= 0)
            return {};
        return std::vector<int32_t>(layoutEntries.get(), layoutEntries.get() + n);
    }
};

TEST_F(AdapterPageTables, DerivedLayoutsOnlyForTheSizesEachKindTakes)
{
    AdapterTestEffect::nextOptions = kOptionNoMasterBypass;
    // Gain (continuous), the Master Bypass, an empty place and Lock (a two-step switch).
    AdapterTestEffect::nextLayouts = {{{kPageTablePgTL, 1}, {0, 3, -1, 2}}};
    LayoutGroup group;
    struct Case {
        int32_t kind, outer, pageSize, reserve;
        std::vector<int32_t> entries;
    };
    const Case table[] = {
        {kPageTablePaired, kPageTableBkCS, 2, 8, {0, -1, 3, 3, -1, -1, 2, 2}},
        {kPageTablePaired, kPageTableBkCS, 2, 7, {}},
        {kPageTablePaired, kPageTableBkCS, 4, 8, {0, 3, -1, 3, -1, 2, -1, 2}},
        {kPageTablePaired, kPageTableBkCS, 6, 6, {0, 3, -1, -1, 3, -1, 2, -1, -1, 2, -1, -1}},
        {kPageTablePaired, kPageTableBkCS, 3, 8, {}},
        {kPageTablePaired, kPageTableBkCS, 34, 34, {}},
        {kPageTableMkTL, kPageTableMkTL, 4, 8, {-1, 3, 0, 3, -1, 2, -1, 2}},
        {kPageTableMkTL, kPageTableMkTL, 7, 8, {}},
        {kPageTableMkTL, kPageTableMkTL, 34, 34, {}},
        {kPageTablePgTL, kPageTablePgTL, 1, 1, {0, 3, -1, 2}},
        {kPageTableDgEQ, kPageTableDgEQ, 43, 43, {}},
        {11, 11, 8, 8, {}},
    };
    for (const Case& c : table)
        EXPECT_EQ(group.Layout(c.kind, c.outer, c.pageSize, c.reserve), c.entries)
            << c.kind << " " << c.pageSize << " " << c.reserve;

    // An unknown surface code writes nothing; a place past the controls is written empty.
    std::string text;
    group.WritePageTable(text, MakeOSType("XxXx"), 4);
    EXPECT_EQ(text, "");
    AdapterTestEffect::nextLayouts = {{{kPageTablePgTL, 4}, {7, 3}}};
    LayoutGroup other;
    other.WritePageTable(text, MakeOSType("PgTL"), 4);
    EXPECT_EQ(text, "\t\t\t<PageTable type='PgTL' pgsz='4'>\n"
                    "\t\t\t\t<Page num='1'>\n"
                    "\t\t\t\t\t<ID> </ID>\n"
                    "\t\t\t\t\t<ID>Master Bypass</ID>\n"
                    "\t\t\t\t</Page>\n"
                    "\t\t\t</PageTable>\n");
}

TEST_F(AdapterPageTables, NameVariationsListEachShorterVariant)
{
    auto group = MakeGroup();
    std::string document = Document(*group, MakeOSType("qzpw"));
    size_t at = document.find("\t<ControlNamesVariations>\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(document.substr(at), "\t<ControlNamesVariations>\n"
                                   "\t\t<Ctrl ID='Gain'>\n"
                                   "\t\t\t<name typ='PgTL' sz='1'>Gn</name>\n"
                                   "\t\t</Ctrl>\n"
                                   "\t\t<Ctrl ID='Master Bypass'>\n"
                                   "\t\t\t<name typ='PgTL' sz='6'>Bypass</name>\n"
                                   "\t\t\t<name typ='PgTL' sz='1'>Byp</name>\n"
                                   "\t\t</Ctrl>\n"
                                   "\t</ControlNamesVariations>\n"
                                   "</PageTables>");
}

TEST_F(AdapterPageTables, ANameWritesALineForEachChangeOfItsFittedForm)
{
    struct Case {
        const char* name;
        const char* variations;
    };
    const Case table[] = {
        {"Threshold\nLvl", "\t\t<Ctrl ID='Threshold'>\n"
                           "\t\t\t<name typ='PgTL' sz='1'>Lvl</name>\n"
                           "\t\t</Ctrl>\n"},
        {"Output Gain\nGain\nGn", "\t\t<Ctrl ID='Output Gain'>\n"
                                  "\t\t\t<name typ='PgTL' sz='4'>Gain</name>\n"
                                  "\t\t\t<name typ='PgTL' sz='1'>Gn</name>\n"
                                  "\t\t</Ctrl>\n"},
        // Cutting a name without variants changes nothing it has in common.
        {"A Gain Name Far Longer Than Any Surface Shows", ""},
        {"G", ""},
    };
    for (const Case& c : table) {
        AdapterTestEffect::nextOptions = kOptionNoMasterBypass;
        AdapterTestEffect::nextGainName = c.name;
        auto group = MakeGroup();
        std::string document = Document(*group, MakeOSType("qzpw"));
        const std::string open = "\t<ControlNamesVariations>\n";
        size_t from = document.find(open) + open.size();
        EXPECT_EQ(document.substr(from, document.find("\t</ControlNamesVariations>\n") - from), c.variations) << c.name;
    }
}

// An effect that, while asked to, claims an own single-place layout too large to allocate.
class HugeLayoutEffect : public AdapterTestEffect {
public:
    HugeLayoutEffect() : AdapterTestEffect(kHostKindDescription, kLayoutUnset) {}
    bool huge = false;
    int32_t getPageLayout(int32_t pageType, int32_t slotCount, int32_t* entries) override
    {
        if (huge && pageType == kPageTablePgTL && slotCount == 1)
            return 0x18000000;
        return AdapterTestEffect::getPageLayout(pageType, slotCount, entries);
    }
};

class HugeLayoutGroup : public CPTAdapterGroup {
public:
    HugeLayoutGroup()
    {
        effect = new HugeLayoutEffect;
        descriptionEffect.reset(effect);
    }
    HugeLayoutEffect* effect;
};

TEST_F(AdapterPageTables, AFailedBuildLeavesTheGroupAbleToBuildAgain)
{
    HugeLayoutGroup group;
    std::string first = Document(group, MakeOSType("qzpw"));
    ASSERT_FALSE(first.empty());

    group.effect->huge = true;
    long length = 0;
    EXPECT_THROW(group.PageTableDocumentSize(MakeOSType("abcd"), 0, &length), std::bad_alloc);
    group.effect->huge = false;

    size_t at = first.find("plugID='qzpw'");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(Document(group, MakeOSType("wxyz")), first.substr(0, at) + "plugID='wxyz'" + first.substr(at + 13));
}

class CountingGroup : public CPTAdapterGroup {
public:
    int tablesWritten = 0;
    void WritePageTable(std::string& text, OSType code, int32_t pageSize) override
    {
        ++tablesWritten;
        CPTAdapterGroup::WritePageTable(text, code, pageSize);
    }
};

TEST_F(AdapterPageTables, TheDocumentIsBuiltOncePerPlugInID)
{
    CountingGroup group;
    long length = 0;
    EXPECT_EQ(group.PageTableDocumentSize(0, 0, &length), kErrNoData);
    EXPECT_EQ(group.tablesWritten, 0);

    std::string first = Document(group, MakeOSType("qzpw"));
    std::string again = Document(group, MakeOSType("qzpw"));
    EXPECT_EQ(group.tablesWritten, 15);
    EXPECT_EQ(again, first);

    std::string other = Document(group, MakeOSType("abcd"));
    EXPECT_EQ(group.tablesWritten, 30);
    size_t at = first.find("plugID='qzpw'");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(other, first.substr(0, at) + "plugID='abcd'" + first.substr(at + 13));

    std::string shortID = Document(group, MakeOSType("q\0zw"));
    EXPECT_NE(shortID.find("plugID='q'>"), std::string::npos);
    // The buffer only grows: a shorter document still reads back whole.
    EXPECT_EQ(shortID.size(), first.size() - 3);

    EXPECT_EQ(group.CopyPageTableDocument(MakeOSType("q\0zw"), 0, nullptr, &length), kErrNoData);
    char byte;
    EXPECT_EQ(group.CopyPageTableDocument(MakeOSType("q\0zw"), 0, &byte, nullptr), kErrNoData);
    EXPECT_EQ(group.PageTableDocumentSize(MakeOSType("q\0zw"), 0, nullptr), kErrNoData);
}

} // namespace
