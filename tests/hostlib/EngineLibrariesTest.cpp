#include <DAE.h>
#include <DigiExt.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(EngineLibraries, APortGivesItsWindowAndOrigin)
{
    HWND window = reinterpret_cast<HWND>(0x1234);
    HostPort port = NewHostPort(window, -20, 15);
    short v = 0, h = 0;
    PortOrigin(port, &v, &h);
    EXPECT_EQ(v, -20);
    EXPECT_EQ(h, 15);
    EXPECT_EQ(PortWindow(port), window);
    DisposeHostPort(port);
    PortOrigin(nullptr, &v, &h);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(PortWindow(nullptr), nullptr);
}

TEST(EngineLibraries, TheKeyMapReportsWhatTheHostSet)
{
    unsigned char map[16] = {0};
    map[55 / 8] |= 1 << (55 % 8);
    map[59 / 8] |= 1 << (59 % 8);
    SetHostKeyMap(map);
    unsigned char read[16];
    std::memset(read, 0xAA, sizeof read);
    GetHostKeyMap(read);
    EXPECT_EQ(std::memcmp(read, map, sizeof map), 0);
    EXPECT_EQ(read[6], 0x80);
    EXPECT_EQ(read[7], 0x08);
    SetHostKeyMap(nullptr);
    GetHostKeyMap(read);
    EXPECT_EQ(read[6], 0);
}

TEST(EngineLibraries, TheEngineKeepsEveryTokenSentAndRefusesWhatIsNoToken)
{
    DAEClearTokens();
    unsigned char resize[38] = {0};
    resize[36] = 38;
    EXPECT_EQ(FicSDSDispatchToken(resize), 0);
    unsigned char shortToken[38] = {0};
    shortToken[36] = 37;
    EXPECT_EQ(FicSDSDispatchToken(shortToken), -1);
    EXPECT_EQ(FicSDSDispatchToken(nullptr), -1);
    ASSERT_EQ(DAECountTokens(), 1);
    unsigned char copy[64];
    EXPECT_EQ(DAECopyToken(0, copy, sizeof copy), 38);
    EXPECT_EQ(DAECopyToken(1, copy, sizeof copy), -1);
    DAEClearTokens();
}

TEST(EngineLibraries, TheMessageServiceExistsOnlyWhileTheHostOffersIt)
{
    DAESetMessageService(false);
    EXPECT_EQ(FicSDSServer(), nullptr);
    EXPECT_EQ(FicSDSReserveNameID(), 0);
    DAESetMessageService(true);
    EXPECT_NE(FicSDSServer(), nullptr);
    long first = FicSDSReserveNameID();
    EXPECT_NE(first, 0);
    EXPECT_NE(FicSDSReserveNameID(), first);
    DAESetMessageService(false);
}

TEST(EngineLibraries, PostedTokensAreTakenOldestFirstByTheirNameOnly)
{
    DAEClearTokens();
    SFicControlToken token = {};
    token.header.length = sizeof token;
    for (long k = 0; k < 3; ++k) {
        token.header.nameID = k == 1 ? 8 : 9;
        token.value = k;
        EXPECT_EQ(DAEPostToken(&token), 0);
    }
    SFicControlToken taken = {};
    ASSERT_TRUE(FicSDSReceiveToken(9, &taken, sizeof taken));
    EXPECT_EQ(taken.value, 0);
    ASSERT_TRUE(FicSDSReceiveToken(9, &taken, sizeof taken));
    EXPECT_EQ(taken.value, 2);
    EXPECT_FALSE(FicSDSReceiveToken(9, &taken, sizeof taken));
    ASSERT_TRUE(FicSDSReceiveToken(8, &taken, sizeof taken));
    EXPECT_EQ(taken.value, 1);
}

} // namespace
