/*
 * Drives the recognition and synthesis clients against the loopback service of the fixture. Each
 * client fetches one token on first use and keeps the outcome, good or bad, for its later calls,
 * so the tests count token requests as well as answers. When the token fails, recognition ends
 * without calling back, while synthesis answers with err_no -1. Routines are started with Start
 * and finish while AwaitReal or Frames keeps the world running. Most tests also check that the log
 * holds neither the secret nor the token.
 */
#include <gtest/gtest.h>

#include <optional>

#include "audio/speech/asr.h"
#include "audio/speech/tts.h"
#include "core/singleton/coroutine.h"
#include "engine/audio/device_id.h"
#include "engine/log/log.h"
#include "speech_fixture.h"
#include "speech_server/mp3_encode.h"

namespace audio_test {
namespace {

using namespace Vell::BaiduAip::Speech;
using quill::test::HttpReply;
using quill::test::HttpRequest;

// The routine runs up to its first wait within this call, which is why tests can check a status or
// an answer directly afterwards.
void Start(engine::Routine routine) { COROUTINE::Active(std::move(routine)); }

// No line of the log may carry a secret.
void ExpectNoSecretLogged(const engine::LogCapture& log) {
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find(kSecretKey), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
    // The parameter's name is searched for too, so a logged token address is caught even if the
    // secret in it is escaped.
    EXPECT_EQ(line.text.find("client_secret"), std::string::npos) << line.text;
  }
}

HttpReply Recognised(const HttpRequest&) {
  HttpReply reply = HttpReply::Text(200, R"({"err_no":0,"err_msg":"success.","sn":"77","result":["你好","alt"]})");
  reply.contentType = "application/json";
  return reply;
}

class AsrTest : public SpeechTest {};

// The second call finds the fetch under way and waits for it instead of starting its own; both
// then go on with the same token.
TEST_F(AsrTest, TwoCallsOnAFreshClientShareOneTokenRequest) {
  engine::LogCapture log;
  // Keeps the token answer back, so that the fetch is still running when the second call starts.
  tokenDelayMs = 150;
  server.Handle("POST", "/server_api", Recognised);
  Asr asr(kApiKey, kSecretKey);
  std::vector<AsrResponse> answers;
  Start(asr.Recognize({1, 2, 3, 4}, [&](AsrResponse r) { answers.push_back(std::move(r)); }));
  Start(asr.Recognize({5, 6}, [&](AsrResponse r) { answers.push_back(std::move(r)); }));
  EXPECT_EQ(asr.tokenFetchStatus(), TokenFetchStatus::Fetching);
  ASSERT_TRUE(AwaitReal([&] { return answers.size() == 2; }));
  EXPECT_EQ(server.requestCount("/oauth/2.0/token"), 1u);
  EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "[VellBaiduAip]Token has not been fetched, now fetching..."), 1u);
  EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "[VellBaiduAip]Token is still being fetched, waiting..."), 1u);
  EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "[VellBaiduAip]Token has been fetched successfully"), 1u);
  EXPECT_EQ(asr.Token(), kToken);
  for (const AsrResponse& r : answers) {
    EXPECT_EQ(r.err_no, 0);
    EXPECT_EQ(r.sn, "77");
    EXPECT_EQ(r.result, (std::vector<std::string>{"你好", "alt"}));
  }
  const auto requests = server.requests();
  std::vector<HttpRequest> recognitions;
  for (const auto& r : requests)
    if (r.path == "/server_api") recognitions.push_back(r);
  ASSERT_EQ(recognitions.size(), 2u);
  for (const HttpRequest& r : recognitions) {
    EXPECT_EQ(r.Param("lan"), "zh");
    EXPECT_EQ(r.Param("token"), kToken);
    EXPECT_EQ(r.Param("cuid"), engine::SystemInfo::deviceUniqueIdentifier());
    EXPECT_EQ(r.Header("Content-Type"), "audio/pcm;rate=16000");
    EXPECT_NE(r.body.find("name=\"audio\""), std::string::npos) << "the form's one field";
  }
  // The two recognitions may arrive in either order, so the first body is looked for in both. The
  // length is given explicitly so that exactly four bytes are compared.
  EXPECT_TRUE(recognitions[0].body.find(std::string("\x01\x02\x03\x04", 4)) != std::string::npos ||
              recognitions[1].body.find(std::string("\x01\x02\x03\x04", 4)) != std::string::npos);
  ExpectNoSecretLogged(log);
}

// One request meets the fetch as it fails, the other starts after the failure. Neither calls back
// nor reaches the recognition path.
TEST_F(AsrTest, AFailedTokenEndsEveryRequestWithoutACallback) {
  engine::LogCapture log;
  tokenRefused = true;
  server.Handle("POST", "/server_api", Recognised);
  Asr asr(kApiKey, kSecretKey);
  int called = 0;
  Start(asr.Recognize({1, 2}, [&](AsrResponse) { ++called; }));
  ASSERT_TRUE(AwaitReal([&] { return asr.tokenFetchStatus() == TokenFetchStatus::Failed; }));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "[VellBaiduAip]HTTP/1.1 401"));
  // Logged once for the fetch itself, while the shorter message below is logged once for each of
  // the two requests.
  EXPECT_EQ(log.CountExact(engine::LogLevel::Error, "[VellBaiduAip]Token was fetched failed. Please check your APIKey and SecretKey"), 1u);
  Start(asr.Recognize({1, 2}, [&](AsrResponse) { ++called; }));
  Frames(3);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(log.CountExact(engine::LogLevel::Error, "Token fetched failed, please check your APIKey and SecretKey"), 2u);
  EXPECT_EQ(server.requestCount("/oauth/2.0/token"), 1u) << "a failed fetch is not retried";
  EXPECT_EQ(server.requestCount("/server_api"), 0u);
  ExpectNoSecretLogged(log);
}

// An answer that arrives but is no JSON still calls back, with err_no -1 and no results. If no
// answer arrives at all, the error is logged and the callback is left out.
TEST_F(AsrTest, ATransportErrorIsLoggedAndAMalformedAnswerIsAnErrorRecord) {
  server.Handle("POST", "/server_api", [](const HttpRequest&) { return HttpReply::Text(200, "<html>busy</html>"); });
  Asr asr(kApiKey, kSecretKey);
  std::optional<AsrResponse> answer;
  engine::LogCapture log;
  Start(asr.Recognize({1}, [&](AsrResponse r) { answer = std::move(r); }));
  ASSERT_TRUE(AwaitReal([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->err_no, -1);
  EXPECT_TRUE(answer->result.empty());
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "not a JSON object"));

  // A recognition endpoint where nothing listens.
  quill::test::HttpServer closed;
  // The address is taken while the server is up; once it stops, nothing listens there. The
  // fixture's TearDown restores UrlAsr.
  Base::UrlAsr = closed.url();
  closed.Stop();
  int called = 0;
  // Drops the error from the malformed answer, which would otherwise end the wait below at once.
  log.Clear();
  Start(asr.Recognize({1}, [&](AsrResponse) { ++called; }));
  ASSERT_TRUE(AwaitReal([&] { return log.Count(engine::LogLevel::Error, "") > 0; }, 10));
  Frames(2);
  EXPECT_EQ(called, 0);
  ExpectNoSecretLogged(log);
}

TEST(AsrPcm, ValuesAreScaledTruncatedAndLaidOutLowByteFirst) {
  engine::AudioClip clip("c", 3, 2, 8000);
  clip.SetData(std::vector<float>{1.f, -1.f, 0.5f, -0.00001f, 0.99999f, 0.f}, 0);
  // Values are multiplied by 32767 and cut towards zero: 1 gives 0x7FFF, -1 gives 0x8001, 0.5
  // gives 16383 or 0x3FFF, and 0.99999 gives 32766 or 0x7FFE. The tiny negative value becomes 0.
  // Three samples in two channels make six values, so twelve bytes.
  EXPECT_EQ(Asr::ConvertAudioClipToPCM16(&clip), (Bytes{0xFF, 0x7F, 0x01, 0x80, 0xFF, 0x3F, 0, 0, 0xFE, 0x7F, 0, 0}));
  EXPECT_TRUE(Asr::ConvertAudioClipToPCM16(nullptr).empty());
}

class TtsTest : public SpeechTest {
 protected:
  // Synthesis answers recorded by the test's endpoint.
  void ServeAudio() {
    const auto mp3 = speech_server::EncodeMp3(speech_server::Tone(0.3, 300, 16000), 16000);
    // The handler owns a copy of the audio, because it is called after ServeAudio has returned.
    server.Handle("GET", "/text2audio", [body = std::string(mp3.begin(), mp3.end())](const HttpRequest&) {
      HttpReply reply = HttpReply::Text(200, body);
      reply.contentType = "audio/mp3";
      return reply;
    });
  }
  // Returns an empty optional if the wait ends without an answer, so callers assert it before
  // reading a field.
  std::optional<TtsResponse> Synthesize(Tts& tts, const std::string& text, int speed = 5, int pit = 5, int vol = 5,
                                        Tts::Pronouncer per = Tts::Pronouncer::Female) {
    std::optional<TtsResponse> answer;
    Start(tts.Synthesis(text, [&](TtsResponse r) { answer = std::move(r); }, speed, pit, vol, per));
    AwaitReal([&] { return answer.has_value(); });
    return answer;
  }
};

// The limits show in the query: speed 12 becomes 9, pitch -3 becomes 0 and volume 20 becomes 15.
// The text contains & and =, which would split the query if they were not escaped.
TEST_F(TtsTest, ParametersAreClampedEscapedAndTheAudioAnswerBecomesAClip) {
  ServeAudio();
  engine::LogCapture log;
  Tts tts(kApiKey, kSecretKey);
  const std::string text = "a&b=c 你好?";
  auto answer = Synthesize(tts, text, 12, -3, 20, Tts::Pronouncer::Duyaya);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->Success());
  ASSERT_TRUE(answer->clip);
  EXPECT_EQ(answer->clip->frequency(), 16000);
  // The tone lasts 0.3 s, but MP3 works in whole frames, so only a lower bound is checked.
  EXPECT_GT(answer->clip->length(), 0.25f);

  const auto requests = server.requests();
  // The token request came first, so the last one is the synthesis. The reference stays valid
  // because requests is a local copy.
  const HttpRequest& sent = requests.back();
  ASSERT_EQ(sent.path, "/text2audio");
  EXPECT_EQ(sent.Param("tex"), text) << "the text arrives whole, its & and = as text";
  EXPECT_EQ(sent.Param("tok"), kToken);
  EXPECT_EQ(sent.Param("cuid"), engine::SystemInfo::deviceUniqueIdentifier());
  EXPECT_EQ(sent.Param("ctp"), "1");
  EXPECT_EQ(sent.Param("lan"), "zh");
  EXPECT_EQ(sent.Param("spd"), "9");
  EXPECT_EQ(sent.Param("pit"), "0");
  EXPECT_EQ(sent.Param("vol"), "15");
  EXPECT_EQ(sent.Param("per"), "3");
  EXPECT_EQ(sent.query.rfind("tex=", 0), 0u) << "parameters in their order";
  EXPECT_LT(sent.query.find("&tok="), sent.query.find("&cuid="));
  EXPECT_LT(sent.query.find("&vol="), sent.query.find("&per="));
  EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "[VellBaiduAip]response type: audio/mp3"), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "[VellBaiduAip]" + server.url("/text2audio?tex=a%26b%3Dc%20")), 1u)
      << "the address is logged without the token";
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "%3F&tok=&cuid="), 1u);
  ExpectNoSecretLogged(log);

  // In range, the numbers go as given.
  answer = Synthesize(tts, "x", 0, 9, 0, Tts::Pronouncer::Male);
  ASSERT_TRUE(answer);
  // Copied, so that it does not depend on how long the list returned by requests() lives.
  const HttpRequest last = server.requests().back();
  EXPECT_EQ(last.Param("spd"), "0");
  EXPECT_EQ(last.Param("pit"), "9");
  EXPECT_EQ(last.Param("vol"), "0");
  EXPECT_EQ(last.Param("per"), "1");
  EXPECT_EQ(server.requestCount("/oauth/2.0/token"), 1u) << "the token is kept";
}

// The content type decides how the body is read: JSON becomes an error record and audio goes to
// the decoder. Success needs a clip, so audio that cannot be decoded fails as well.
TEST_F(TtsTest, AJsonAnswerIsTheServicesErrorRecordWithoutAClip) {
  server.Handle("GET", "/text2audio", [](const HttpRequest&) {
    HttpReply reply = HttpReply::Text(200, R"({"err_no":501,"err_msg":"text too long","sn":"s1","idx":2})");
    reply.contentType = "application/json";
    return reply;
  });
  engine::LogCapture log;
  Tts tts(kApiKey, kSecretKey);
  auto answer = Synthesize(tts, "hello");
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->Success());
  EXPECT_EQ(answer->err_no, 501);
  EXPECT_EQ(answer->err_msg, "text too long");
  EXPECT_EQ(answer->sn, "s1");
  EXPECT_EQ(answer->idx, 2);
  EXPECT_FALSE(answer->clip);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, R"([VellBaiduAip]{"err_no":501)"));

  // Audio that does not decode is no success either.
  server.Handle("GET", "/text2audio", [](const HttpRequest&) {
    HttpReply reply = HttpReply::Text(200, std::string(400, 'x'));
    reply.contentType = "audio/mp3";
    return reply;
  });
  answer = Synthesize(tts, "hello");
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->Success());
  EXPECT_FALSE(answer->clip);
}

// The first call has to wait for the refusal; later ones find the failed state and answer before
// Start returns, without any request.
TEST_F(TtsTest, AfterAFailedTokenEverySynthesisAnswersAtOnceWithMinusOne) {
  tokenRefused = true;
  ServeAudio();
  engine::LogCapture log;
  Tts tts(kApiKey, kSecretKey);
  auto first = Synthesize(tts, "one");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->err_no, -1);
  EXPECT_EQ(first->err_msg, "Token was fetched failed. Please check your APIKey and SecretKey");
  for (int i = 0; i < 3; ++i) {
    std::optional<TtsResponse> later;
    Start(tts.Synthesis("again", [&](TtsResponse r) { later = std::move(r); }));
    // No frames are run before this check, so the answer must have come inside Start.
    ASSERT_TRUE(later) << "answered within the call";
    EXPECT_EQ(later->err_no, -1);
    EXPECT_FALSE(later->clip);
  }
  EXPECT_EQ(server.requestCount("/oauth/2.0/token"), 1u);
  EXPECT_EQ(server.requestCount("/text2audio"), 0u);

  // A token answer without a token is a failure too, and a fresh client starts over.
  tokenRefused = false;
  // Takes the place of the fixture's token handler. The status is 200, so only the absent
  // access_token can make the fetch fail.
  server.Handle("GET", "/oauth/2.0/token", [](const HttpRequest&) { return HttpReply::Text(200, R"({"expires_in":1})"); });
  Tts fresh(kApiKey, kSecretKey);
  auto answer = Synthesize(fresh, "x");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->err_no, -1);
  EXPECT_EQ(fresh.tokenFetchStatus(), TokenFetchStatus::Failed);
  // One request from each client: the failed state belongs to the object and is not shared.
  EXPECT_EQ(server.requestCount("/oauth/2.0/token"), 2u);
  ExpectNoSecretLogged(log);
}

}  // namespace
}  // namespace audio_test
