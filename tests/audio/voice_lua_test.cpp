/*
 * Drives voice messages from Lua scripts through recording, upload, download, recognition,
 * synthesis and playback. The fixture runs a speech and file service on its own thread at a local
 * port, replaces the microphone with a simulated tone and gives the service a temporary folder.
 * Scripts leave their results in Lua globals, which the C++ side reads back as text. Replies come
 * from another thread, so tests wait for a global to change before they check it. The last two
 * tests need no server reply: they cover a rejected clip name and the stores as scripts see them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "audio/speech/base.h"
#include "engine/app/application.h"
#include "engine/audio/microphone.h"
#include "script/script_fixture.h"
#include "speech_server/speech_service.h"

namespace audio_test {
namespace {

// A script application's voice messages against the development speech and file service.
class VoiceLua : public script_test::ScriptTest {
 protected:
  quill::test::TempDir files;
  std::unique_ptr<speech_server::SpeechService> service;
  std::thread serving;
  int port = 0;

  // Brings the service up before a script runs. Port 0 lets the system pick a free port, and Bind
  // returns the one chosen, so Url() is meaningful from then on. Listen blocks, which is why it
  // gets a thread of its own.
  void SetUp() override {
    ScriptTest::SetUp();
    engine::Application::SetFolders(package.str(), package.str() + "/p", package.str() + "/c", package.str());
    engine::Microphone::Use(engine::SimulatedToneMicrophone());
    service = std::make_unique<speech_server::SpeechService>(
        speech_server::SpeechServiceOptions{.folder = files.str(), .recognisedText = "识别的文字", .apiKey = "k", .secretKey = "s"});
    port = service->Bind(0);
    ASSERT_GT(port, 0);
    serving = std::thread([this] { service->Listen(); });
  }
  // Stop has to come before join, because the thread ends when Listen returns. The three addresses
  // are static and were pointed at the local port by a script, so they are put back for whichever
  // test runs next in this process.
  void TearDown() override {
    service->Stop();
    serving.join();
    engine::Microphone::Use(engine::NoMicrophones());
    Vell::BaiduAip::Speech::Base::TokenUrl = "https://aip.baidubce.com";
    Vell::BaiduAip::Speech::Base::UrlAsr = "https://vop.baidu.com";
    Vell::BaiduAip::Speech::Base::UrlTts = "https://tsn.baidu.com";
    ScriptTest::TearDown();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

TEST_F(VoiceLua, AScriptRecordsUploadsFetchesBackPlaysAndReadsAVoiceMessage) {
  // The raw string is closed and reopened around Url() because the port is known only at run time.
  // Both speech and file addresses lead to the same local service.
  Run(R"(
    local S = Vell.BaiduAip.Speech
    S.Base.TokenUrl = ')" + Url() + R"('
    S.Base.UrlAsr = ')" + Url() + R"('
    S.Base.UrlTts = ')" + Url() + R"('
    ServerFileManager.Ins:Init(')" + Url() + R"(/upload', ')" + Url() + R"(/download')
    local go = engine.GameObject.New('voice')
    local source = go:AddComponent(engine.AudioSource)
    mic = go:AddComponent(MicrophoneManager)
    mic.audioSource = source
    mic:InitDataFromLua(1, 15)
    mic:InitBaiduAip('k', 's')
    mic:StartRecord(function() started = true end)
  )");
  EXPECT_EQ(Global("started"), "true");
  EXPECT_EQ(Global("mic:IsRecorded()"), "true");
  // These frames are the recording time. They yield the 12001 samples checked below, just over 1.5
  // seconds at 8000 Hz.
  Frames(90);
  Run(R"(mic:StopRecord('me_you_chat_2', 1735, 'tk', function(name) uploaded = name end))");
  // The new name arrives through the upload callback, so a value other than nil shows that the
  // whole exchange has finished.
  ASSERT_TRUE(AwaitReal([&] { return Global("uploaded") != "nil"; }));
  EXPECT_EQ(Global("uploaded"), "me_you_chat_2_2");
  EXPECT_TRUE(std::filesystem::exists(files.path() / "me_you_chat_2_2")) << "stored by the file service";
  // About 1.5 seconds of sound is reported as 1, while the name given to the message ends in 2.
  EXPECT_EQ(Global("mic:GetAudioClipLength('me_you_chat_2_2')"), "1");
  EXPECT_EQ(Global("mic.Saver:GetAudioClip('me_you_chat_2_2').samples"), "12001") << "the manager's own cache";

  Run(R"(
    ServerFileManager.Ins:GetFile('me_you_chat_2_2', function(bytes, err)
      fetched = WavUtil.ToAudioClip(bytes, 0, 'fetched')
    end)
    mic:VoiceToText('me_you_chat_2_2', function(text) said = text end)
  )");
  // The download and the recognition are independent requests that may finish in either order, so
  // both globals are awaited.
  ASSERT_TRUE(AwaitReal([&] { return Global("fetched") != "nil" && Global("said") != "nil"; }));
  EXPECT_EQ(Global("fetched.samples"), "12001");
  EXPECT_EQ(Global("fetched.frequency"), "8000");
  EXPECT_EQ(Global("said"), "识别的文字");
  Run(R"(
    local bytes, length = WavUtil.GetWav(fetched, false)
    wavLength = length
    wavBytes = #bytes
    mic:PlayRecord('me_you_chat_2_2')
    playing = mic.audioSource.isPlaying
    local tts = Vell.BaiduAip.Speech.Tts.New('k', 's')
    tts:Synthesis('你好', function(r) spoken = r end, 12)
    local wrong = Vell.BaiduAip.Speech.Tts.New('k', 'not the secret')
    wrong:Synthesis('你好', function(r) refused = r end)
  )");
  // An untrimmed 16-bit mono file is a 44-byte header and two bytes per sample: 44 + 2 * 12001 =
  // 24046.
  EXPECT_EQ(Global("wavLength"), std::to_string(44 + 2 * 12001));
  EXPECT_EQ(Global("wavBytes"), Global("wavLength"));
  EXPECT_EQ(Global("playing"), "true");
  ASSERT_TRUE(AwaitReal([&] { return Global("spoken") != "nil" && Global("refused") != "nil"; }));
  EXPECT_EQ(Global("spoken.Success"), "true");
  EXPECT_EQ(Global("spoken.clip.frequency"), "16000");
  // A wrong secret still reaches the callback, as a result with err_no -1 and no clip, so a script
  // does not wait forever.
  EXPECT_EQ(Global("refused.err_no"), "-1");
  EXPECT_EQ(Global("refused.clip"), "nil");
}

TEST_F(VoiceLua, TheFileServiceRefusesNamesOutsideItsFolder) {
  Run(R"(
    ServerFileManager.Ins:Init(')" + Url() + R"(/upload', ')" + Url() + R"(/download')
    ServerFileManager.Ins:UploadFile('../outside', 'RIFF', 1, '', function() up = true end)
    ServerFileManager.Ins:GetFile('../../etc/passwd', function(bytes, err) down = err end)
  )");
  // Both callbacks run although both names are refused. The upload callback therefore does not
  // prove success, and the missing file below is the real check.
  ASSERT_TRUE(AwaitReal([&] { return Global("up") == "true" && Global("down") != "nil"; }));
  EXPECT_FALSE(std::filesystem::exists(files.path().parent_path() / "outside"));
  EXPECT_NE(Global("down").find("400"), std::string::npos) << Global("down");
}

TEST_F(VoiceLua, ABadClipNameIsAnErrorToTheScriptAfterTheDeviceStopped) {
  Run(R"(
    mic = engine.GameObject.New('voice'):AddComponent(MicrophoneManager)
    mic:InitDataFromLua(1, 15)
    mic:StartRecord(nil)
  )");
  Frames(90);
  // The name splits into three fields at its underscores, one short of the four required. The
  // error surfaces in pcall, the callback stays uncalled and the recording has already ended.
  Run(R"(ok, err = pcall(function() mic:StopRecord('only_three_fields', 0, '', function() called = true end) end))");
  EXPECT_EQ(Global("ok"), "false");
  EXPECT_NE(Global("err").find("needs at least four fields"), std::string::npos) << Global("err");
  EXPECT_EQ(Global("called"), "nil");
  EXPECT_EQ(Global("mic:IsRecorded()"), "false");
  EXPECT_EQ(Global("engine.Microphone.IsRecording(nil)"), "false");
}

TEST_F(VoiceLua, TheStoresAndTheUploadRecordReachScripts) {
  // LocalAudioSaver does not create its audio folder, so without this line the write of k_i_n_4_1
  // would fail.
  std::filesystem::create_directories(package.path() / "p" / "audio");
  Run(R"(
    local texts = VoiceTextSaver.New(2)
    texts:Save('a', 'one')
    texts:Save('b', 'two')
    texts:Save('c', 'three')
    hasA, textA = texts:TryGet('a')
    hasC, textC = texts:TryGet('c')
    local clips = AudioClipSaver.New(1)
    local clip = engine.AudioClip.Create('tone', 800, 1, 8000, false)
    clip:SetData({0.5, -0.5, 1.0}, 0)
    clips:AddAudioClip('x', clip)
    held = clips:GetAudioClip('x').samples
    local wav, length = WavUtil.GetWav(clip, false)
    local folder = LocalAudioSaver.New(engine.Application.persistentDataPath)
    written = folder:ByteToFile('k_i_n_4_1', wav)
    refused = folder:ByteToFile('../k_i_n_4_1', wav)
    back = WavUtil.ToAudioClip(folder:FileToBytes('k_i_n_4_1'), 0, 'back'):GetData(0)
    local record = UpLoadingData.New('k_i_n_4_1', 9, 'tok', wav, function(name) end)
    recordText = record.ClipName .. ':' .. record.time .. ':' .. record.token .. ':' .. #record.Bytes
  )");
  EXPECT_EQ(Global("hasA"), "false");
  EXPECT_EQ(Global("textA"), "");
  EXPECT_EQ(Global("hasC"), "true");
  EXPECT_EQ(Global("textC"), "three");
  EXPECT_EQ(Global("held"), "800");
  EXPECT_EQ(Global("written"), "true");
  EXPECT_EQ(Global("refused"), "false");
  EXPECT_EQ(Global("#back"), "800");
  // 0.5 * 32767 is 16383.5 and is stored as 16383, so the value read back is half a step low.
  // Truncation goes toward zero, which makes -0.5 its exact mirror, and 1.0 survives unchanged.
  EXPECT_EQ(Global("math.abs(back[1] - 0.5) < 1 / 32767"), "true");
  EXPECT_EQ(Global("back[2] == -back[1]"), "true");
  EXPECT_EQ(Global("back[3]"), "1.0");
  EXPECT_EQ(Global("recordText"), "k_i_n_4_1:9:tok:" + std::to_string(44 + 2 * 800));
}

}  // namespace
}  // namespace audio_test
