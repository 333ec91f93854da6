#pragma once
// What recognition and synthesis share: the service's access token, fetched once per client by
// the OAuth client-credentials grant, and the endpoints (settings holding scheme and host).
//
// A client's state lives in one shared block that its routines hold, so a routine in flight
// outlives the client object that started it, and copies of a client are the same client.
// The keys and the token are never logged or stored; the token request's address carries the
// keys because the service wants them there, so that address is never logged either.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/loop/routine.h"
#include "engine/web/web_request.h"

namespace Vell::BaiduAip::Speech {

enum class TokenFetchStatus { NotFetched = 0, Fetching = 1, Success = 2, Failed = 3 };

class Base {
 public:
  // Scheme and host of each endpoint; the paths are fixed.
  static inline std::string TokenUrl = "https://aip.baidubce.com";
  static inline std::string UrlAsr = "https://vop.baidu.com";
  static inline std::string UrlTts = "https://tsn.baidu.com";

  Base(std::string apiKey, std::string secretKey);

  const std::string& APIKey() const { return state_->apiKey; }
  const std::string& SecretKey() const { return state_->secretKey; }
  const std::string& Token() const { return state_->token; }
  TokenFetchStatus tokenFetchStatus() const { return state_->status; }

  // Fetches the token; ends with the status Success or Failed.
  engine::Routine GetAccessToken();

 protected:
  struct State {
    std::string apiKey;
    std::string secretKey;
    std::string token;
    TokenFetchStatus status = TokenFetchStatus::NotFetched;
  };
  using Shared = std::shared_ptr<State>;

  // Ends once the token is there or has failed; a fetch already running is waited for.
  static engine::Routine PreAction(Shared state);
  static engine::Routine FetchToken(Shared state);
  // Sends the request and waits for its end; a transport error is logged with its text.
  static engine::Routine Exchange(std::shared_ptr<engine::WebRequest> request);

  Shared state_;
};

}  // namespace Vell::BaiduAip::Speech
