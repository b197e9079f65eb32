// The built plug-in module as the host sees it: loaded, opened and asked through its protocol.
#include <HostModule.h>
#include "../support/ProcessRun.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The file name is appended directly, so ProgramFolder() has to return its path with the trailing
// separator.
std::string ModulePath()
{
    return ProgramFolder() + "DynamicRangeMeter.dpm";
}

class AdapterModule : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use Protocol(),
    // Identity() and Types() without checking the load again.
    void SetUp() override { ASSERT_EQ(module.Load(ModulePath()), ModuleStatus::Loaded) << module.Error(); }

    // The selectors out of 0..99 that the group (type -1) or a type answers with other than 0,
    // with their answers.
    std::vector<std::pair<int32_t, int32_t>> Answers(int32_t type) const
    {
        std::vector<std::pair<int32_t, int32_t>> answers;
        for (int32_t selector = 0; selector < 100; ++selector) {
            int32_t answer = 0;
            // The answer starts at 0 in each round, so a query that writes nothing cannot inherit
            // the previous selector's answer.
            int32_t result = type < 0 ? module.Protocol().groupQuery(selector, &answer)
                                      : module.Protocol().typeQuery(type, selector, &answer);
            // A selector that returns an error is listed as well, even with an answer of 0. An
            // unexpected refusal therefore shows up as an extra pair, such as {7, 0}, and fails
            // the comparison.
            if (result != 0 || answer != 0)
                answers.push_back({selector, answer});
        }
        return answers;
    }

    HostModule module;
};

TEST_F(AdapterModule, ShowsTheMakerAndOneStereoRealtimeType)
{
    EXPECT_STREQ(module.Identity().manufacturer, "Kestrolan");
    EXPECT_EQ(module.Identity().manufacturerCode, MakeOSType("kstn"));
    EXPECT_STREQ(module.Identity().product, "ZE Rozarir Azere Dedar");
    EXPECT_EQ(module.Identity().productNumber, 1);
    using Answers = std::vector<std::pair<int32_t, int32_t>>;
    // The local alias hides the fixture's method of the same name, hence this->. The pairs come
    // out in ascending order because the scan counts the selectors upwards.
    EXPECT_EQ(this->Answers(-1), (Answers{{14, 1}, {25, 1}, {55, 1}}));

    // Fatal on purpose: the next line takes element 0, which must exist.
    ASSERT_EQ(module.Types().size(), 1u);
    const KsTypeInfo& type = module.Types()[0];
    EXPECT_EQ(CodeText(type.typeID), "RTST");
    EXPECT_EQ(CodeText(type.productID), "qzpw");
    EXPECT_EQ(CodeText(type.plugInID), "qzpw");
    EXPECT_EQ(type.hostTypeFlags, 0x002);
    EXPECT_EQ(type.offline, 0);
    EXPECT_STREQ(type.name, "ZE Rozarir Azere Dedar");
    EXPECT_EQ(type.query32Answer, 6);
    EXPECT_EQ((std::vector<int32_t>{type.inputFormat, type.outputFormat, type.formatValue}),
              (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(type.inputs, 2);
    EXPECT_EQ(type.outputs, 2);
    // Type 0 is the index into Types(). Selector 32 gives the same 6 here as the query32Answer
    // field read when the module was loaded.
    EXPECT_EQ(this->Answers(0), (Answers{{32, 6}, {48, 1}}));
}

// The version block is generated beside the host's identity: the same maker and product, and
// one version in numbers and in text.
TEST_F(AdapterModule, ItsVersionBlockNamesTheMakerAndProductItTellsTheHost)
{
    const std::string path = ModulePath();
    DWORD unused = 0;
    // The size is 0 when the file carries no version resource, and the fatal check below then
    // stops before the block is read.
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &unused);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    // VerQueryValueA returns a pointer into the block, so the text is copied into a string of its
    // own. A missing entry gives an empty string, which then fails the comparison with the host's
    // text.
    auto text = [&](const char* name) {
        char* value = nullptr;
        UINT length = 0;
        const std::string key = std::string("\\StringFileInfo\\040904E4\\") + name;
        return VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) && value
                   ? std::string(value)
                   : std::string();
    };
    EXPECT_EQ(text("CompanyName"), module.Identity().manufacturer);
    EXPECT_EQ(text("ProductName"), module.Identity().product);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // Each 32-bit half packs two 16-bit parts: 0x00010002 and 0x00030000 would give "1.2.3". The
    // low word of the last half is not part of the text.
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(text("FileVersion"), numbers);
    EXPECT_EQ(text("ProductVersion"), numbers);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
}

TEST_F(AdapterModule, HandsOutThePageTableDocumentThroughSizeAndCopy)
{
    const KsHostProtocol& host = module.Protocol();
    const OSType plugInID = MakeOSType("qzpw");
    int32_t length = 0;
    // An ID that belongs to no plug-in gets kErrNoData instead of an empty document.
    EXPECT_EQ(host.groupRoutine(167, 0, 0, nullptr, &length), kErrNoData);
    ASSERT_EQ(host.groupRoutine(167, plugInID, 0, nullptr, &length), 0);
    ASSERT_EQ(length, 376);

    // Eight spare characters follow the document. If text[376] is still 'x' after the copy,
    // nothing was written past the terminator.
    std::vector<char> text(static_cast<size_t>(length) + 8, 'x');
    int32_t copied = 0;
    ASSERT_EQ(host.groupRoutine(166, plugInID, 0, text.data(), &copied), 0);
    // The reported length includes the terminating zero: 375 characters and one zero make 376.
    EXPECT_EQ(copied, 376);
    EXPECT_EQ(text[375], '\0');
    EXPECT_EQ(text[376], 'x');
    const std::string document(text.data());
    EXPECT_EQ(document.size(), 375u);
    // The three lines before this one take 59, 28 and 20 characters with their line ends, which
    // puts it at offset 107.
    EXPECT_EQ(document.find("\t\t<Plugin manID='kstn' prodID='qzpw' plugID='qzpw'>\n"), 107u);
    EXPECT_EQ(document.substr(document.size() - 13), "</PageTables>");
    // A missing destination is refused with an error, even for the right plug-in ID.
    EXPECT_EQ(host.groupRoutine(166, plugInID, 0, nullptr, &copied), kErrNoData);
}

} // namespace
