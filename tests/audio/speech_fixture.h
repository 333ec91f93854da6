/*
 * Gives speech tests a local service and restores the client's static endpoints afterwards. SetUp
 * saves the three addresses, redirects them and installs the token handler; derived tests add
 * handlers for the paths they need. The two switches change the token answer while the server
 * runs.
 */
#pragma once
// A loopback speech service for the client's tests: the test's own HTTP server answering the
// token, recognition and synthesis paths, with the client's endpoints pointed at it.
#include <atomic>
#include <string>

#include "audio/speech/base.h"
#include "support/http_server.h"
#include "support/world.h"

namespace audio_test {

// Contains & and =, so the token handler sees a matching key only if the client escapes it in the
// query.
inline constexpr const char* kApiKey = "key-&=1";
inline constexpr const char* kSecretKey = "secret-9f3c";
inline constexpr const char* kToken = "tok-24.7a1b2c";

class SpeechTest : public quill::test::WorldTest {
 protected:
  quill::test::HttpServer server;
  // Atomic, because the token handler reads both switches while the test body may change them.
  std::atomic<int> tokenDelayMs{0};
  std::atomic<bool> tokenRefused{false};

  void SetUp() override {
    WorldTest::SetUp();
    saved_[0] = Vell::BaiduAip::Speech::Base::TokenUrl;
    saved_[1] = Vell::BaiduAip::Speech::Base::UrlAsr;
    saved_[2] = Vell::BaiduAip::Speech::Base::UrlTts;
    Vell::BaiduAip::Speech::Base::TokenUrl = server.url();
    Vell::BaiduAip::Speech::Base::UrlAsr = server.url();
    Vell::BaiduAip::Speech::Base::UrlTts = server.url();
    server.Handle("GET", "/oauth/2.0/token", [this](const quill::test::HttpRequest& r) {
      quill::test::HttpReply reply;
      reply.answerDelay = std::chrono::milliseconds(tokenDelayMs.load());
      const bool keysMatch = r.Param("client_id") == kApiKey && r.Param("client_secret") == kSecretKey &&
                             r.Param("grant_type") == "client_credentials";
      // A wrong key, secret or grant type gets the same 401 as a deliberate refusal.
      if (tokenRefused || !keysMatch) {
        reply.status = 401;
        reply.body = R"({"error":"invalid_client"})";
      } else {
        reply.body = std::string(R"({"access_token":")") + kToken + R"(","expires_in":2592000})";
      }
      reply.contentType = "application/json";
      return reply;
    });
  }
  // The server stops first, since its token handler uses members of this fixture.
  void TearDown() override {
    server.Stop();
    Vell::BaiduAip::Speech::Base::TokenUrl = saved_[0];
    Vell::BaiduAip::Speech::Base::UrlAsr = saved_[1];
    Vell::BaiduAip::Speech::Base::UrlTts = saved_[2];
    WorldTest::TearDown();
  }

 private:
  // Holds TokenUrl, UrlAsr and UrlTts, in that order.
  std::string saved_[3];
};

}  // namespace audio_test
