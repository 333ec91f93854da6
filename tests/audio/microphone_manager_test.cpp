/*
 * Runs the microphone manager against a simulated tone device and a loopback HTTP server,
 * following a voice message from recording through memory, disk, upload, playback and recognition.
 * A take is stopped under a name, its rounded length is appended, and the resulting name is the
 * key in the clip saver, in the voice folder and on the file service. The number of frames run
 * sets the length of a take, while network answers come in real time and are awaited with
 * AwaitReal. The device backend, the folders and the file service are global, so SetUp installs
 * them before it creates the manager.
 */
#include "audio/voice/microphone_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "audio/wav/wav_util.h"
#include "engine/app/application.h"
#include "engine/audio/microphone.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "net/upload/server_file_manager.h"
#include "speech_fixture.h"
#include "support/temp_dir.h"

namespace audio_test {
namespace {

using quill::test::HttpReply;
using quill::test::HttpRequest;
namespace fs = std::filesystem;

class MicrophoneManagerTest : public SpeechTest {
 protected:
  quill::test::TempDir folders;
  MicrophoneManager* mic = nullptr;
  engine::AudioSource* source = nullptr;
  // Guards served, which the /download handler reads while the test body may be adding files.
  std::mutex filesLock;
  std::map<std::string, std::string> served;  // what the download answers, by name

  // The tone device goes in before Make, because the manager looks for microphones while it is
  // being set up. The /download handler captures this, which holds because SpeechTest::TearDown
  // stops the server before the fixture's members are destroyed.
  void SetUp() override {
    SpeechTest::SetUp();
    engine::Application::SetFolders(folders.str(), folders.str() + "/p", folders.str() + "/c", folders.str());
    engine::Microphone::Use(engine::SimulatedToneMicrophone());
    server.Handle("POST", "/upload", [](const HttpRequest&) { return HttpReply::Text(200, "ok"); });
    server.Handle("GET", "/download", [this](const HttpRequest& r) {
      std::lock_guard lock(filesLock);
      auto it = served.find(r.Param("name"));
      return it == served.end() ? HttpReply::Text(404, "no") : HttpReply::Text(200, it->second);
    });
    ServerFileManager::Ins()->Init(server.url("/upload"), server.url("/download"));
    Make();
  }
  // Takes the tone device out of the global slot, so that the next test does not inherit it.
  void TearDown() override {
    engine::Microphone::Use(engine::NoMicrophones());
    SpeechTest::TearDown();
  }
  // Tests that swap the device backend call this again after destroying the old object; until then
  // mic and source point at destroyed components.
  void Make() {
    engine::GameObject* go = engine::GameObject::Create("voice");
    source = go->AddComponent<engine::AudioSource>();
    mic = go->AddComponent<MicrophoneManager>();
    mic->audioSource = source;
    // With 1 as the first value, a take of 0.8 s is dropped and one of 1.4 s is kept.
    mic->InitDataFromLua(1, 15);
  }
  fs::path VoiceFile(const std::string& name) const { return folders.path() / "p" / "audio" / name; }

  // What the stops' isAllowUpload received, in order.
  std::vector<std::optional<std::string>> allowed;

  // Records `seconds` of the tone (in frames of 1/60 s) and stops under `name`.
  void Record(double seconds, const std::string& name) {
    mic->StartRecord(nullptr);
    // Rounding keeps a product just below a whole number from losing a frame: 1.4 s gives 84
    // frames and 2.9 s gives 174.
    Frames(static_cast<int>(std::lround(seconds * 60)));
    mic->StopRecord(name, 7, "tk", [this](std::optional<std::string> n) { allowed.push_back(std::move(n)); });
  }
  // A snapshot: uploads that arrive later are not in it, so tests wait first or call it again.
  std::vector<HttpRequest> Uploads() const {
    std::vector<HttpRequest> uploads;
    for (auto& r : server.requests())
      if (r.path == "/upload") uploads.push_back(r);
    return uploads;
  }
  // Builds a mono file of one constant value at 8000 samples a second. The sample count alone then
  // tells which file was played: 1.5 s gives 12000 and 2.0 s gives 16000.
  Bytes Wav(double seconds) {
    engine::AudioClip* clip = engine::AudioClip::Create("w", static_cast<int>(seconds * 8000), 1, 8000);
    std::vector<float> values(static_cast<std::size_t>(clip->samples()), 0.25f);
    clip->SetData(values, 0);
    std::uint32_t length = 0;
    return WavUtil::GetWav(clip, length, false);
  }
};

// 48 frames are 0.8 s, below the minimum set in Make. The stop still answers, within the call and
// without a name, so the caller learns that the take was dropped.
TEST_F(MicrophoneManagerTest, ARecordingNoLongerThanTheMinimumIsDropped) {
  bool called = false;
  bool started = false;
  mic->StartRecord([&] { started = true; });
  EXPECT_TRUE(started);
  EXPECT_TRUE(mic->IsRecorded());
  Frames(48);
  // Starts with a value, so that the nullopt expected below must have come from the callback.
  std::optional<std::string> stored = std::string("unset");
  mic->StopRecord("a_b_c_4", 1, "t", [&](std::optional<std::string> n) {
    stored = n;
    called = true;
  });
  EXPECT_TRUE(called) << "at once";
  EXPECT_EQ(stored, std::nullopt);
  EXPECT_FALSE(mic->IsRecorded());
  // Gives a wrongly queued upload some frames in which to show itself.
  Frames(5);
  EXPECT_EQ(mic->queuedUploads(), 0u);
  EXPECT_FALSE(mic->isUploading());
  EXPECT_TRUE(Uploads().empty());
}

// The fourth part of the name is the kind: 4 is also written to the voice folder, 2 is kept in
// memory only, and both are uploaded.
TEST_F(MicrophoneManagerTest, AKeptRecordingIsStoredUploadedAndFiledByItsKind) {
  const struct {
    const char* name;
    bool filed;
  } cases[] = {{"p1_p2_chat_2", false}, {"p1_p2_chat_4", true}};
  for (const auto& c : cases) {
    Record(1.4, c.name);
    // 1.4 s rounds to 1, which becomes the suffix of the stored name.
    const std::string stored = std::string(c.name) + "_1";
    engine::AudioClip* clip = mic->Saver()->GetAudioClip(stored);
    ASSERT_NE(clip, nullptr) << stored;
    EXPECT_EQ(clip->samples(), 11201) << "1.4 s and the first sample";
    // 11201 samples at 8000 a second are 1.400125 s, cut to 1.
    EXPECT_EQ(mic->GetAudioClipLength(stored), 1);
    // Checked right after the stop with no wait for the upload, so the file has to be written
    // within StopRecord.
    EXPECT_EQ(fs::exists(VoiceFile(stored)), c.filed) << stored;
    EXPECT_FALSE(mic->IsRecorded());
  }
  ASSERT_TRUE(AwaitReal([&] { return allowed.size() == 2; }));
  EXPECT_EQ(allowed, (std::vector<std::optional<std::string>>{"p1_p2_chat_2_1", "p1_p2_chat_4_1"}));
  const auto uploads = Uploads();
  // Uploads arrive in the order of recording, so index i belongs to cases[i].
  for (std::size_t i = 0; i < uploads.size(); ++i) {
    const std::string expected = std::string(cases[i].name) + "_1";
    const quill::test::HttpPart* file = uploads[i].Part("uploadFile");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, expected);
    ASSERT_NE(uploads[i].Part("time"), nullptr);
    EXPECT_EQ(uploads[i].Part("time")->content, "7");
    EXPECT_EQ(uploads[i].Part("token")->content, "tk");
    // Decoding the uploaded part shows that it is a complete WAV file and that no sample is lost
    // on the way.
    engine::AudioClip* back = WavUtil::ToAudioClip(Bytes(file->content.begin(), file->content.end()), 0, "x");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->samples(), 11201);
    if (cases[i].filed) {
      std::ifstream in(VoiceFile(expected), std::ios::binary);
      std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(onDisk, file->content) << "the voice folder holds the uploaded file";
    }
  }
}

// Each take is 90 frames, or 1.5 s, which rounds up to the suffix _2. The second stop comes while
// the first upload is still unanswered, so its message has to wait in the queue.
TEST_F(MicrophoneManagerTest, UploadsGoOneAtATimeInTheOrderOfRecording) {
  server.Handle("POST", "/upload", [](const HttpRequest&) {
    HttpReply reply = HttpReply::Text(200, "ok");
    // The delay leaves time for a second upload to reach the server early, if the queue did not
    // hold it back.
    reply.answerDelay = std::chrono::milliseconds(120);
    return reply;
  });
  std::vector<std::pair<std::string, std::size_t>> finished;  // name, uploads the server had seen
  for (const char* name : {"a_b_c_1", "d_e_f_1"}) {
    mic->StartRecord(nullptr);
    Frames(90);
    // Uploads are counted at the moment the callback runs; counted after the wait below, both
    // entries would read 2.
    mic->StopRecord(name, 1, "", [&](std::optional<std::string> n) { finished.emplace_back(n.value_or("none"), Uploads().size()); });
  }
  ASSERT_TRUE(AwaitReal([&] { return finished.size() == 2; }));
  EXPECT_EQ(finished[0], std::make_pair(std::string("a_b_c_1_2"), std::size_t{1})) << "the second waits for the first";
  EXPECT_EQ(finished[1], std::make_pair(std::string("d_e_f_1_2"), std::size_t{2}));
  EXPECT_EQ(Uploads()[1].Part("token")->content, "") << "an empty token is still a field";
}

// Goes through the three sources in turn. Clips found on disk or downloaded also end up in the
// saver, and the clip being played is the saver's own object, not a copy.
TEST_F(MicrophoneManagerTest, PlayRecordFindsTheMessageInMemoryOnDiskOrOnTheFileService) {
  engine::LogCapture log;
  Record(1.4, "m_e_m_2");
  mic->PlayRecord("m_e_m_2_1");
  EXPECT_TRUE(source->isPlaying()) << "from memory, at once";
  EXPECT_EQ(source->clip.get(), mic->Saver()->GetAudioClip("m_e_m_2_1"));

  const Bytes onDisk = Wav(1.5);
  // An ofstream creates no directories, so the voice folder must already exist here, although the
  // kind 2 message above was not filed.
  std::ofstream(VoiceFile("d_i_s_4_2"), std::ios::binary).write(reinterpret_cast<const char*>(onDisk.data()), static_cast<std::streamsize>(onDisk.size()));
  mic->PlayRecord("d_i_s_4_2");
  EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "MicrophoneManager---------------> 本地读取"), 1u);
  ASSERT_TRUE(source->isPlaying()) << "from disk, at once";
  EXPECT_EQ(source->clip->samples(), 12000);
  EXPECT_EQ(source->clip.get(), mic->Saver()->GetAudioClip("d_i_s_4_2"));

  const Bytes remote = Wav(2.0);
  {
    std::lock_guard lock(filesLock);
    served["n_e_t_4_2"] = std::string(remote.begin(), remote.end());
  }
  mic->PlayRecord("n_e_t_4_2");
  EXPECT_EQ(source->clip->samples(), 12000) << "nothing changes before the download";
  // Only the downloaded clip has 16000 samples, so the 12000-sample clip left from the disk step
  // cannot end this wait early.
  ASSERT_TRUE(AwaitReal([&] { return source->clip && source->clip->samples() == 16000; }));
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "MicrophoneManager---------------> 网络下载"), 1u);
  EXPECT_TRUE(fs::exists(VoiceFile("n_e_t_4_2"))) << "kind 4 is filed";
  EXPECT_NE(mic->Saver()->GetAudioClip("n_e_t_4_2"), nullptr);

  // A name the file service does not have: the download line, nothing delivered.
  mic->PlayRecord("g_o_n_e_4");
  ASSERT_TRUE(AwaitReal([&] { return log.CountExact(engine::LogLevel::Info, "MicrophoneManager---------------> 网络下载") == 2; }));
  EXPECT_EQ(source->clip->samples(), 16000);
  EXPECT_FALSE(fs::exists(VoiceFile("g_o_n_e_4")));
}

// The name ends in kind 4, so the download would normally be filed. The folder check makes the
// write fail, and playback is given up along with it.
TEST_F(MicrophoneManagerTest, AHostileNameFromTheNetworkNeverLeavesTheVoiceFolder) {
  engine::LogCapture log;
  const Bytes remote = Wav(1.0);
  {
    std::lock_guard lock(filesLock);
    served["../../x_y_z_4"] = std::string(remote.begin(), remote.end());
  }
  mic->PlayRecord("../../x_y_z_4");
  ASSERT_TRUE(AwaitReal([&] { return log.Has(engine::LogLevel::Error, "MicrophoneManager---------------> 文件写入失败"); }));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "is not a file of the voice folder"));
  // The voice folder is p/audio, so two steps up lead to the root of the temporary folder, where
  // the file would have landed.
  EXPECT_FALSE(fs::exists(folders.path() / "x_y_z_4"));
  EXPECT_FALSE(source->isPlaying()) << "nothing is delivered";
}

// Recognition takes the clip from the saver, and its first result is cached under the message
// name. A repeated call then runs its callback before returning, without a request.
TEST_F(MicrophoneManagerTest, VoiceToTextAsksOnceAndAnswersTheSecondCallFromTheTextCache) {
  server.Handle("POST", "/server_api", [](const HttpRequest&) {
    // Two results are offered, and the manager passes on the first.
    HttpReply reply = HttpReply::Text(200, R"({"err_no":0,"result":["第一","第二"]})");
    reply.contentType = "application/json";
    return reply;
  });
  // The missing client is noticed before the name or the callback matters: no such message exists
  // yet and the callback is null.
  EXPECT_THROW(mic->VoiceToText("v_o_i_2_1", nullptr), std::logic_error) << "no recognition client yet";
  mic->InitBaiduAip(kApiKey, kSecretKey);
  Record(1.4, "v_o_i_2");
  std::vector<std::string> texts;
  mic->VoiceToText("v_o_i_2_1", [&](std::string t) { texts.push_back(std::move(t)); });
  ASSERT_TRUE(AwaitReal([&] { return texts.size() == 1; }));
  EXPECT_EQ(texts[0], "第一");
  mic->VoiceToText("v_o_i_2_1", [&](std::string t) { texts.push_back(std::move(t)); });
  ASSERT_EQ(texts.size(), 2u) << "answered within the call";
  EXPECT_EQ(texts[1], "第一");
  EXPECT_EQ(server.requestCount("/server_api"), 1u);
  // The recognition got the clip as headerless PCM: two bytes a sample.
  for (const auto& r : server.requests())
    if (r.path == "/server_api") EXPECT_NE(r.body.find(std::string(reinterpret_cast<const char*>(Vell::BaiduAip::Speech::Asr::ConvertAudioClipToPCM16(mic->Saver()->GetAudioClip("v_o_i_2_1")).data()), 64)), std::string::npos);

  // No result: the empty text, and nothing cached.
  server.Handle("POST", "/server_api", [](const HttpRequest&) { return HttpReply::Text(200, R"({"err_no":3301,"err_msg":"poor"})"); });
  Record(1.4, "w_o_i_2");
  // The brackets mark this callback's entry, so an empty text shows up as [].
  mic->VoiceToText("w_o_i_2_1", [&](std::string t) { texts.push_back("[" + t + "]"); });
  ASSERT_TRUE(AwaitReal([&] { return texts.size() == 3; }));
  EXPECT_EQ(texts[2], "[]");

  // A voice file that does not decode is reported, not sent.
  std::ofstream(VoiceFile("b_a_d_4_1")) << "not a wav file at all, not even close to one";
  engine::LogCapture log;
  mic->VoiceToText("b_a_d_4_1", [&](std::string t) { texts.push_back(t); });
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "\"b_a_d_4_1\" is no readable voice message"));
  Frames(3);
  EXPECT_EQ(texts.size(), 3u);
  // One request for v_o_i_2_1 and one for w_o_i_2_1; the cached repeat and the undecodable file
  // added none.
  EXPECT_EQ(server.requestCount("/server_api"), 2u);
}

TEST_F(MicrophoneManagerTest, ClipLengthsAreTruncatedAndUnknownNamesHaveNone) {
  Record(2.9, "l_e_n_2");
  EXPECT_NE(mic->Saver()->GetAudioClip("l_e_n_2_3"), nullptr) << "2.9 s rounds half up to 3";
  // The suffix is rounded but the reported length is cut, so the same 2.9 s clip is named 3 and
  // measured as 2.
  EXPECT_EQ(mic->GetAudioClipLength("l_e_n_2_3"), 2);
  EXPECT_EQ(mic->GetAudioClipLength("nobody"), 0);
}

// Cancelling logs and releases the device only when a take is running. For a bad name the device
// is released first and the exception follows, so the manager can start the next take of the loop.
TEST_F(MicrophoneManagerTest, CancelWhileIdleDoesNothingAndABadNameFailsAfterTheStop) {
  {
    engine::LogCapture log;
    mic->CancelRecord();
    EXPECT_TRUE(log.lines().empty());
  }
  mic->StartRecord(nullptr);
  Frames(10);
  {
    engine::LogCapture log;
    mic->CancelRecord();
    EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "cancel record."), 1u);
    EXPECT_FALSE(mic->IsRecorded());
    EXPECT_FALSE(engine::Microphone::IsRecording(""));
  }
  // Three parts only, a kind that is no number, an empty kind, and a number with a letter after
  // it.
  for (const char* bad : {"a_b_c", "a_b_c_x", "a_b_c_", "a_b_c_4x"}) {
    mic->StartRecord(nullptr);
    // 1.5 s is above the minimum, so the take is not dropped as too short before its name is
    // examined.
    Frames(90);
    bool called = false;
    EXPECT_THROW(mic->StopRecord(bad, 0, "", [&](std::optional<std::string>) { called = true; }), std::invalid_argument) << bad;
    EXPECT_FALSE(called);
    EXPECT_FALSE(engine::Microphone::IsRecording("")) << "the device was stopped";
    EXPECT_FALSE(mic->IsRecorded());
  }
  Frames(3);
  EXPECT_EQ(mic->queuedUploads(), 0u);
  EXPECT_TRUE(Uploads().empty());
}

// A device that opens but never delivers a sample.
class SilentBackend : public engine::MicrophoneBackend {
  struct Device : engine::MicrophoneDevice {
    bool Begin(int) override { return true; }
    void End() override {}
    // Leaves the buffer untouched, so the recording position never moves although Begin reported
    // success.
    void Read(std::vector<float>&, std::size_t) override {}
  };

 public:
  std::vector<std::string> Names() override { return {"dead"}; }
  std::unique_ptr<engine::MicrophoneDevice> Open(const std::string&) override { return std::make_unique<Device>(); }
};

TEST_F(MicrophoneManagerTest, ADeviceThatNeverStartsIsReportedWithinTheBoundAndRecordsNothing) {
  engine::Microphone::Use(std::make_unique<SilentBackend>());
  // The manager from SetUp was built with the tone device, so it is replaced by one that meets the
  // silent backend.
  engine::Object::DestroyImmediate(mic->gameObject());
  Make();
  engine::LogCapture log;
  // No frames are run here: StartRecord itself blocks in real time until the device delivers or
  // START_WAIT_MS has passed, hence the steady clock.
  const auto start = std::chrono::steady_clock::now();
  mic->StartRecord(nullptr);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(MicrophoneManager::START_WAIT_MS));
  EXPECT_LT(waited, std::chrono::milliseconds(MicrophoneManager::START_WAIT_MS + 1000));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "nothing is recorded"));
  EXPECT_FALSE(log.Has(engine::LogLevel::Info, "start record."));
  // Giving up has to leave nothing open, neither the manager's recording state nor the device.
  EXPECT_FALSE(mic->IsRecorded());
  EXPECT_FALSE(engine::Microphone::IsRecording(""));
}

TEST_F(MicrophoneManagerTest, WithoutMicrophonesRecordingDoesNothing) {
  engine::Microphone::Use(engine::NoMicrophones());
  engine::LogCapture log;
  // The capture above must exist before the manager is rebuilt, since the missing device is
  // reported during set-up and not by StartRecord.
  engine::Object::DestroyImmediate(mic->gameObject());
  Make();
  EXPECT_EQ(log.CountExact(engine::LogLevel::Error, "no mic devices"), 1u);
  bool called = false;
  mic->StartRecord([&] { called = true; });
  EXPECT_FALSE(called);
  EXPECT_FALSE(mic->IsRecorded());
  // Without a running take the callback is not called at all, unlike a take that is too short,
  // which answers with nullopt.
  mic->StopRecord("a_b_c_4", 0, "", [&](std::optional<std::string>) { called = true; });
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace audio_test
