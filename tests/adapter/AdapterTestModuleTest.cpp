// A module built from the test effect, as the host sees it: an effect that accepts every equal
// channel pair, has clip indicators, a Master Bypass and a name with a variant yields all three
// types and a document with name variations.
#include <HostModule.h>
#include "../support/ProcessRun.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Answers = std::vector<std::pair<int32_t, int32_t>>;

std::string ModulePath()
{
    // The file name is appended directly, so the folder must come with its trailing separator.
    return ProgramFolder() + "AdapterTestModule.dpm";
}

// The selectors out of 0..99 that a type answers with other than 0, with their answers.
Answers TypeAnswers(const HostModule& module, int32_t type)
{
    // A selector is also listed when the query itself fails, with whatever answer it left. An
    // entry such as {5, 0} would therefore mean a non-zero return, and since no expected list
    // holds a 0 answer, such a failure shows up as a mismatch.
    Answers answers;
    for (int32_t selector = 0; selector < 100; ++selector) {
        int32_t answer = 0;
        if (module.Protocol().typeQuery(type, selector, &answer) != 0 || answer != 0)
            answers.push_back({selector, answer});
    }
    return answers;
}

TEST(AdapterTestModule, OffersMonoStereoAndOfflineTypesInOrder)
{
    HostModule module;
    ASSERT_EQ(module.Load(ModulePath()), ModuleStatus::Loaded) << module.Error();
    // The rows follow the module's own order of types, so row k is compared with type k. Each
    // answers list must be complete: a selector that starts answering something else than 0 breaks
    // the test as much as one that stops.
    const struct {
        const char* typeID;
        const char* plugInID;
        int32_t offline;
        int32_t formats[3]; // stem formats; an offline type has none (-1)
        int32_t limits[2];
        Answers answers;
    } expected[] = {
        {"RTMN", "qzpw", 0, {0, 0, 0}, {0, 0}, {{8, 1}, {32, 6}, {39, 1}, {48, 1}}},
        {"RTST", "qzpw", 0, {1, 1, 0}, {0, 0}, {{8, 1}, {32, 6}, {39, 1}, {48, 1}}},
        {"ASGN", nullptr, 1, {-1, -1, 0}, {8, 8}, {{7, 1}, {8, 1}, {32, 6}, {61, 1}}},
    };
    // An assertion, not an expectation, because the loop below indexes three types.
    ASSERT_EQ(module.Types().size(), 3u);
    for (int32_t k = 0; k < 3; ++k) {
        const KsTypeInfo& type = module.Types()[k];
        SCOPED_TRACE(expected[k].typeID);
        EXPECT_EQ(CodeText(type.typeID), expected[k].typeID);
        EXPECT_EQ(CodeText(type.productID), "qzpw");
        // A null plugInID marks the offline type, whose code is not pinned; it only has to differ
        // from the one that the two real-time types share.
        if (expected[k].plugInID)
            EXPECT_EQ(CodeText(type.plugInID), expected[k].plugInID);
        else
            EXPECT_NE(CodeText(type.plugInID), "qzpw");
        EXPECT_EQ(type.offline, expected[k].offline);
        EXPECT_EQ(type.hostTypeFlags, 0);
        EXPECT_EQ((std::vector<int32_t>{type.inputFormat, type.outputFormat, type.formatValue}),
                  (std::vector<int32_t>(expected[k].formats, expected[k].formats + 3)));
        EXPECT_EQ(type.maxInputs, expected[k].limits[0]);
        EXPECT_EQ(type.maxOutputs, expected[k].limits[1]);
        EXPECT_EQ(TypeAnswers(module, k), expected[k].answers);
    }
}

TEST(AdapterTestModule, DocumentListsTheNameVariations)
{
    HostModule module;
    ASSERT_EQ(module.Load(ModulePath()), ModuleStatus::Loaded) << module.Error();
    int32_t length = 0;
    // The first call passes no buffer and yields the length, which sizes the text for the second
    // call, 166, that fills it in.
    ASSERT_EQ(module.Protocol().groupRoutine(167, MakeOSType("TsT1"), 0, nullptr, &length), 0);
    std::vector<char> text(static_cast<size_t>(length));
    ASSERT_EQ(module.Protocol().groupRoutine(166, MakeOSType("TsT1"), 0, text.data(), &length), 0);
    // Building the string from a plain pointer reads up to the first NUL, so the length returned
    // has to include a terminator.
    const std::string document(text.data());
    EXPECT_NE(document.find("plugID='TsT1'"), std::string::npos);
    // The test effect has no page layouts of its own unless nextLayouts is filled, so the document
    // carries no page tables.
    EXPECT_EQ(document.find("<PageTable "), std::string::npos);
    // Only controls with more than one name appear: Gain and Master Bypass, but not Mode or Lock.
    // The sz value is not simply the length of the name, since Gn and Byp both have 1 while Bypass
    // has 6.
    const std::string variations = "\t<ControlNamesVariations>\n"
                                   "\t\t<Ctrl ID='Gain'>\n"
                                   "\t\t\t<name typ='PgTL' sz='1'>Gn</name>\n"
                                   "\t\t</Ctrl>\n"
                                   "\t\t<Ctrl ID='Master Bypass'>\n"
                                   "\t\t\t<name typ='PgTL' sz='6'>Bypass</name>\n"
                                   "\t\t\t<name typ='PgTL' sz='1'>Byp</name>\n"
                                   "\t\t</Ctrl>\n"
                                   "\t</ControlNamesVariations>\n"
                                   "</PageTables>";
    // Keeps the subtraction below from wrapping around when the document is shorter than the
    // expected ending.
    ASSERT_GE(document.size(), variations.size());
    EXPECT_EQ(document.substr(document.size() - variations.size()), variations);
}

} // namespace
