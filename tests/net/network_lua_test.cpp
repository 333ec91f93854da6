/*
 * Runs Lua scripts against the networking classes as an application would use them. The first test
 * plays a whole session with a development server: the server hands over a key seed, the script
 * sets the key, sends three messages and collects the answers in its receive callback. The second
 * calls the codec and client classes directly, with no server. Both leave their results in Lua
 * globals, which Global returns as text, hence the string comparisons.
 */
#include <gtest/gtest.h>

#include "core/settings/builder_helper.h"
#include "engine/log/log.h"
#include "game_server/game_server.h"
#include "net/codec/encrypt_helper.h"
#include "net_settings.h"
#include "pump.h"
#include "script/script_fixture.h"

namespace net_test {
namespace {

// A script application's exchange with the development game server, through Network.
class NetworkLua : public script_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // The script fixture is the base class here, so the settings that NetTest would place are
    // placed again by hand.
    BuilderHelper* settings = engine::GameObject::Create("BuilderHelper")->AddComponent<BuilderHelper>();
    settings->strKeyPrefix = kKeyPrefix;
    settings->rgbIV = kIV;
    Quill::Net::EncryptHelper::key = 0;
  }
  void TearDown() override {
    // The seed is static and would otherwise carry over into the next test.
    Quill::Net::EncryptHelper::key = 0;
    ScriptTest::TearDown();
  }
};

TEST_F(NetworkLua, RequestsArePairedWithTheirEchoedAnswersByMessageId) {
  // Both ends derive the key from seed and prefix, so the server must get the same prefix as the
  // settings above, or neither could read the other's bodies.
  quill::tools::GameServer server({.keySeed = 9876543210, .keyPrefix = kKeyPrefix});
  engine::LogCapture log;
  // Command 1 brings the seed as a big-endian 64-bit number. SetKey must run before the three
  // sends, so that their bodies are coded. The error for id 258 is raised after its reply is
  // stored, so three replies still arrive if a failing callback does not stop delivery.
  Run(R"(
    local net = Network.Ins
    replies = {}
    net:RegistOnRecievedMsg(function(cmd, body)
      if cmd == 1 then
        Quill.Net.EncryptHelper.SetKey(Quill.Net.BigEndianHelper.ToInt64(body, 0))
        net:SendMsg(1001, ProtoHelper.AppendMsgByID('hello', 258))
        net:SendMsg(2, ProtoHelper.AppendMsgByID(string.rep('z', 500), 259))
        net:SendMsg(1002, ProtoHelper.AppendMsgByID('after', 260))
        return
      end
      local ctx, id = ProtoHelper.GetMsgCtxAndID(body)
      replies[#replies + 1] = cmd .. ':' .. id .. ':' .. ctx
      if id == 258 then error('the script stumbled on 258') end
    end)
    net:Connect('127.0.0.1', )" + std::to_string(server.port()) + R"(, function() connected = true end, nil)
  )");
  ASSERT_TRUE(PumpUntil([&] { return Global("#replies") == "3"; }, 300));
  EXPECT_EQ(Global("connected"), "true");
  EXPECT_EQ(Global("Quill.Net.EncryptHelper.key"), "9876543210");
  EXPECT_EQ(Global("replies[1]"), "1001:258:hello");
  EXPECT_EQ(Global("replies[2]"), "2:259:" + std::string(500, 'z')) << "the compressed answer, inflated";
  EXPECT_EQ(Global("replies[3]"), "1002:260:after");
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "the script stumbled on 258"));
}

}  // namespace
}  // namespace net_test

namespace net_test {
namespace {

TEST_F(NetworkLua, TheCodecAndClientClassesAreReachable) {
  Run(R"(
    local p = Quill.Net.Simple.Packet.New(Quill.Net.Simple.NetUserInfo.New(5, 6), 1001, 'abcdefg')
    head = p.HeadBuffer
    total = p.TotalSize
    received = Quill.Net.Simple.Packet.New(head, 'abcdefg').Cmd
    int16 = Quill.Net.BigEndianHelper.GetBytes(-2):byte(4)
    twenty = Quill.Net.BigEndianHelper.ToInt32('\0\0\0\20', 0)
    local bad
    bad, pastEnd = pcall(Quill.Net.BigEndianHelper.ToInt32, '\0\0\0', 0)
    local rpc = Quill.Net.Simple.SimpleRPC.New('scripted')
    rpc:Init('')
    local ok
    ok, reconnectError = pcall(function() rpc:Reconnect(false) end)
    rpcName = rpc.Name
    connected = rpc.IsConnected
    local ip
    ip, family = Quill.Net.IPv6SupportMidleware.GetIPType('127.0.0.1', '80')
    state = Quill.Net.ESocketState.Disconnected
    local key = '\1\2\3\4\5\6\7\8'
    local E = Quill.Net.EncryptHelper
    des = E.DecryptDES(E.EncryptDES('secret message', key), key)
    wrongKey = E.DecryptDES(E.EncryptDES('secret message', key), '87654321')
  )");
  EXPECT_EQ(Global("des"), "secret message");
  EXPECT_EQ(Global("wrongKey"), "nil");
  EXPECT_EQ(Global("#head"), "20");
  // Lua counts from 1, so byte 4 is the low byte of the length, 20 + 7 = 27, and byte 8 that of
  // the command, 1001 = 0x03E9, where 0xE9 is 233.
  EXPECT_EQ(Global("head:byte(4)"), "27");
  EXPECT_EQ(Global("head:byte(8)"), "233");
  EXPECT_EQ(Global("total"), "27");
  EXPECT_EQ(Global("received"), "1001");
  // From Lua, -2 is written as four bytes, FF FF FF FE; an eight-byte form would have 255 here.
  EXPECT_EQ(Global("int16"), "254");
  // Lua's \20 is a decimal escape, so the last byte is twenty.
  EXPECT_EQ(Global("twenty"), "20");
  // A C++ exception reaches the script as a Lua error, whose text pcall returns second.
  EXPECT_NE(Global("pastEnd").find("run past an array of 3"), std::string::npos) << Global("pastEnd");
  EXPECT_NE(Global("reconnectError").find("cannot reconnect, last EndPoint is null"), std::string::npos);
  EXPECT_EQ(Global("rpcName"), "scripted");
  EXPECT_EQ(Global("connected"), "false");
  EXPECT_EQ(Global("family"), "2");
  EXPECT_EQ(Global("state"), "4");
}

}  // namespace
}  // namespace net_test
