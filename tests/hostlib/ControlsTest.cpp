#include "TestPlugIn.h"

#include <gtest/gtest.h>

namespace {

int gYields = 0;
void CountYield(void*)
{
    ++gYields;
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override { ResetLibrary(); }
    void TearDown() override
    {
        delete process;
        ResetLibrary();
    }
    // A set-up instance, with or without the host's message service.
    void Make(bool messageService)
    {
        DAESetMessageService(messageService);
        gSDSServer = FicSDSServer();
        process = new TestRealTimeProcess();
        ASSERT_EQ(process->SetUpInstance(48000, 2, 2), kHostNoError);
        gEvents.clear();
    }
    SFicControlToken Token(long index)
    {
        SFicControlToken token = {};
        EXPECT_EQ(DAECopyToken(index, &token, sizeof token), static_cast<long>(sizeof token));
        return token;
    }
    TestRealTimeProcess* process = nullptr;
};

TEST_F(Controls, WithoutTheMessageServiceAChangeIsStoredAndRefreshedAtOnce)
{
    Make(false);
    EXPECT_EQ(process->SDSNameID(), 0);
    EXPECT_EQ(process->RequestControlChange(2, 12345), kHostNoError);
    const std::vector<std::string> expected = {"store 2 12345", "refresh 2 12345"};
    EXPECT_EQ(gEvents, expected);
    EXPECT_EQ(process->StoredControlValue(2), 12345);
    EXPECT_EQ(process->StoredCount(2), 1);
    EXPECT_EQ(DAECountTokens(), 0);
}

TEST_F(Controls, WithTheMessageServiceAChangeIsSentAsTokensAndStoredAtTheNextIdlePass)
{
    Make(true);
    const long nameID = process->SDSNameID();
    ASSERT_NE(nameID, 0);
    EXPECT_EQ(process->RequestControlChange(3, -77), kHostNoError);
    const std::vector<std::string> sent = {"touch 3", "release 3"};
    EXPECT_EQ(gEvents, sent);
    EXPECT_EQ(process->StoredControlValue(3), 0) << "the host stores it later";

    ASSERT_EQ(DAECountTokens(), 3);
    const OSType subtypes[] = {kFicTokenTouch, kFicTokenControl, kFicTokenRelease};
    for (long k = 0; k < 3; ++k) {
        SFicControlToken token = Token(k);
        EXPECT_EQ(token.header.nameID, nameID);
        EXPECT_EQ(token.header.type, kFicTokenSetValue);
        EXPECT_EQ(token.header.subtype, subtypes[k]) << k;
        EXPECT_EQ(token.header.length, sizeof token);
        EXPECT_EQ(token.control, 3);
    }
    EXPECT_EQ(Token(1).value, -77);

    gEvents.clear();
    EXPECT_EQ(process->IdlePass(), kHostNoError);
    const std::vector<std::string> stored = {"idle", "store 3 -77", "refresh 3 -77"};
    EXPECT_EQ(gEvents, stored);
    EXPECT_EQ(process->StoredControlValue(3), -77);
}

TEST_F(Controls, TokensReachOnlyTheInstanceTheyNameAndRequestIdleRunsAPassAtOnce)
{
    Make(true);
    TestRealTimeProcess other;
    other.SetUpInstance(48000, 2, 2);
    ASSERT_NE(other.SDSNameID(), process->SDSNameID());
    process->RequestControlChange(1, 99);
    other.IdlePass();
    EXPECT_EQ(other.StoredControlValue(1), 0);
    gEvents.clear();
    process->RequestIdle(0);
    EXPECT_EQ(gEvents.front(), "idle");
    EXPECT_EQ(process->StoredControlValue(1), 99);
}

TEST_F(Controls, AnIdlePassStoresOnlyPostedControlTokensThatCarryAControlAndValue)
{
    Make(true);
    SFicControlToken token = {};
    token.header.nameID = process->SDSNameID();
    token.header.type = kFicTokenSetValue;
    token.header.subtype = kFicTokenControl;
    token.header.length = sizeof token;
    token.control = 2;
    token.value = 5;
    ASSERT_EQ(DAEPostToken(&token), 0);
    token.header.length = kFicTokenHeaderSize; // a header without the control and its value
    token.control = 1;
    ASSERT_EQ(DAEPostToken(&token), 0);
    token.header.length = sizeof token;
    token.header.subtype = kFicTokenTouch;
    ASSERT_EQ(DAEPostToken(&token), 0);

    EXPECT_EQ(process->IdlePass(), kHostNoError);
    const std::vector<std::string> stored = {"idle", "store 2 5", "refresh 2 5"};
    EXPECT_EQ(gEvents, stored);
    EXPECT_FALSE(FicSDSReceiveToken(process->SDSNameID(), nullptr, 0)) << "every posted token is taken";
}

TEST_F(Controls, TouchAndReleaseAreKeptAndSentOnlyWithTheService)
{
    for (bool service : {false, true}) {
        SCOPED_TRACE(service ? "with the service" : "without");
        delete process;
        DAEClearTokens();
        Make(service);
        EXPECT_EQ(process->CProcess::StartTouch(1), kHostNoError);
        EXPECT_TRUE(process->IsTouched(1));
        EXPECT_EQ(process->CProcess::EndTouch(1), kHostNoError);
        EXPECT_FALSE(process->IsTouched(1));
        EXPECT_EQ(DAECountTokens(), service ? 2 : 0);
    }
}

TEST_F(Controls, ControlNumbersOutsideTheInstanceAreRefused)
{
    Make(false);
    for (long control : {0L, -1L, static_cast<long>(kTestControls) + 1}) {
        EXPECT_EQ(process->CProcess::StoreControlValue(control, 1), kHostErrBadArgument) << control;
        EXPECT_EQ(process->CProcess::StartTouch(control), kHostErrBadArgument) << control;
        EXPECT_EQ(process->CProcess::HighlightControl(control, 1, 2), kHostErrBadArgument) << control;
        EXPECT_EQ(process->StoredControlValue(control), 0);
    }
    delete process;
    process = nullptr;
    Make(true);
    EXPECT_EQ(process->RequestControlChange(kTestControls + 1, 5), kHostErrBadArgument);
    EXPECT_EQ(DAECountTokens(), 0);
}

TEST_F(Controls, HighlightsAreRecordedPerControl)
{
    Make(false);
    EXPECT_EQ(process->HighlightControl(2, 1, 3), kHostNoError);
    short on = 0, colour = 0;
    process->ReadHighlight(2, &on, &colour);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(colour, 3);
    process->ReadHighlight(1, &on, &colour);
    EXPECT_EQ(on, 0);
}

TEST_F(Controls, TheProtocolStoresReadsAndFormatsControls)
{
    WriteResourceFile("KSRSRC1\n");
    ASSERT_EQ(AttachPlugInModule(GetModuleHandleA(nullptr), nullptr), kHostNoError);
    const KsHostProtocol* host = PlugInProtocol();
    KsInstance handle = nullptr;
    ASSERT_EQ(host->newInstance(1, &handle), kHostNoError);
    ASSERT_EQ(host->setUpInstance(handle, 48000, 0, 0), kHostNoError);
    std::int32_t count = 0;
    EXPECT_EQ(host->countControls(handle, &count), kHostNoError);
    EXPECT_EQ(count, kTestControls);
    gEvents.clear();
    EXPECT_EQ(host->setControlValue(handle, 1, 0x7FFFFFFF), kHostNoError);
    const std::vector<std::string> expected = {"store 1 2147483647", "refresh 1 2147483647"};
    EXPECT_EQ(gEvents, expected);
    std::int32_t value = 0;
    EXPECT_EQ(host->getControlValue(handle, 1, &value), kHostNoError);
    EXPECT_EQ(value, 0x7FFFFFFF);
    EXPECT_EQ(host->getStoredValue(handle, 1, &value), kHostNoError);
    EXPECT_EQ(value, 0x7FFFFFFF);
    for (std::int32_t bad : {0, kTestControls + 1}) {
        EXPECT_EQ(host->setControlValue(handle, bad, 1), kHostErrBadArgument);
        EXPECT_EQ(host->getControlValue(handle, bad, &value), kHostErrBadArgument);
    }
    char text[256];
    EXPECT_EQ(host->getValueText(handle, 1, 0, text, 31), kHostNoError);
    EXPECT_EQ(text[0], 0) << "the library itself has no texts";
    EXPECT_EQ(host->getValueText(handle, 1, 0, text, 0), kHostErrBadArgument);
    RemoveResourceFile();
}

TEST_F(Controls, YieldToHostRunsTheHostsYieldProcedure)
{
    gYields = 0;
    DAESetYieldProc(CountYield, nullptr);
    CEffectGroup group;
    group.YieldToHost();
    group.YieldToHost();
    EXPECT_EQ(gYields, 2);
}

} // namespace
