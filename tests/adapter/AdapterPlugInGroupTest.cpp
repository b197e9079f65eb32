// The group with the plug-in's own effect: one stereo real-time type and a page-table document
// without page tables or name variations.
#include "CPTAdapterGroup.h"
#include "CPTAdapterProcessRTAS.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(AdapterPlugInGroup, OffersOneStereoRealtimeType)
{
    std::unique_ptr<CPTAdapterGroup> group(new CPTAdapterGroup);
    group->SetUpGroup();
    // The group lists its selectors in its own order; the module test finds the same three in
    // ascending order because it scans them by number.
    EXPECT_EQ(group->GroupQueries(), (std::vector<long>{14, 55, 25}));
    ASSERT_EQ(group->CountEffectTypes(), 1);
    // The type is asked for by pointer and not deleted here, while the process it makes below is
    // owned by the test.
    CEffectType* type = group->EffectTypeAt(0);
    EXPECT_EQ(type->TypeID(), MakeOSType("RTST"));
    EXPECT_EQ(type->ProductID(), MakeOSType("qzpw"));
    EXPECT_EQ(type->PlugInID(), MakeOSType("qzpw"));
    EXPECT_EQ(type->HostTypeFlags(), 0x002);
    EXPECT_EQ(type->TypeName(), "ZE Rozarir Azere Dedar");
    // Selector 32 is answered although it is not in the list of TypeQueries(), which holds 48
    // alone.
    EXPECT_EQ(type->AnswerQuery(32), 6);
    EXPECT_EQ(type->TypeQueries(), (std::vector<long>{48}));
    EXPECT_EQ((std::vector<long>{type->InputStemFormat(), type->OutputStemFormat(), type->StemFormatValue()}),
              (std::vector<long>{1, 1, 0}));
    std::unique_ptr<CEffectProcess> process(type->NewProcess());
    EXPECT_NE(dynamic_cast<CPTAdapterProcessRTAS*>(process.get()), nullptr);
}

TEST(AdapterPlugInGroup, PageTableDocumentHoldsOnlyThePlugInsDescription)
{
    // SetUpGroup() is not called here: the document can be had without the effect types being set
    // up.
    CPTAdapterGroup group;
    long length = 0;
    char text[400];
    EXPECT_EQ(group.PageTableDocumentSize(0, 0, &length), kErrNoData);
    EXPECT_EQ(group.CopyPageTableDocument(0, 0, text, &length), kErrNoData);
    // Even with the right ID, a missing place for the length is reported as kErrNoData and not
    // written through.
    EXPECT_EQ(group.PageTableDocumentSize(MakeOSType("qzpw"), 0, nullptr), kErrNoData);

    EXPECT_EQ(group.PageTableDocumentSize(MakeOSType("qzpw"), 0, &length), 0);
    EXPECT_EQ(length, 376);
    // The length is purely a result: the copy succeeds although it starts at 0, so it is no limit
    // on the buffer. The caller must provide the room that PageTableDocumentSize reports, here 376
    // of the 400 bytes.
    length = 0;
    ASSERT_EQ(group.CopyPageTableDocument(MakeOSType("qzpw"), 0, text, &length), 0);
    EXPECT_EQ(length, 376);
    // The text is compared up to its terminator, so any change to a line, a tab or the name also
    // changes the length of 376 expected above and in the module test.
    EXPECT_EQ(std::string(text), "<?xml version='1.0' encoding='US-ASCII' standalone='yes'?>\n"
                                 "<PageTables vers='0.0.0.1'>\n"
                                 "\t<PageTableLayouts>\n"
                                 "\t\t<Plugin manID='kstn' prodID='qzpw' plugID='qzpw'>\n"
                                 "\t\t\t<Desc>ZE Rozarir Azere Dedar</Desc>\n"
                                 "\t\t\t<Layout>PageTable 1</Layout>\n"
                                 "\t\t</Plugin>\n"
                                 "\t\t<PTLayout name='PageTable 1'>\n"
                                 "\t\t</PTLayout>\n"
                                 "\t</PageTableLayouts>\n"
                                 "\t<ControlNamesVariations>\n"
                                 "\t</ControlNamesVariations>\n"
                                 "</PageTables>");
}

} // namespace
