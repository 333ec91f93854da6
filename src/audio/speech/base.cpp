/*
 * Fetches and keeps the access token that the speech requests need, and runs their web exchanges.
 * The keys, token and fetch status sit in one shared State, and the status steers the flow:
 * PreAction starts a fetch when none was made, or waits for one under way. Callers await
 * PreAction, test the status, then send through Exchange.
 */
#include "audio/speech/base.h"

#include "audio/speech/responses.h"
#include "engine/log/log.h"
#include "engine/web/url_text.h"
#include "engine/web/web_request.h"

namespace Vell::BaiduAip::Speech {

Base::Base(std::string apiKey, std::string secretKey)
    : state_(std::make_shared<State>(State{std::move(apiKey), std::move(secretKey), {}, TokenFetchStatus::NotFetched})) {}

// The routine is static and takes the shared state by value, so its frame keeps the state alive
// even if this object is destroyed while the request runs.
engine::Routine Base::GetAccessToken() { return FetchToken(state_); }

engine::Routine Base::FetchToken(Shared state) {
  engine::Debug::Log("[VellBaiduAip]Start fetching token...");
  // Set before the first wait, so that another request arriving meanwhile waits in PreAction
  // instead of fetching again.
  state->status = TokenFetchStatus::Fetching;
  // Escaped so that a key holding "&" or "=" cannot add or change a parameter.
  auto request = engine::WebRequest::Get(TokenUrl + "/oauth/2.0/token?grant_type=client_credentials&client_id=" +
                                         engine::EscapeURL(state->apiKey) + "&client_secret=" + engine::EscapeURL(state->secretKey));
  request->SendWebRequest();
  auto done = engine::WaitForDone(request);
  co_await done;
  if (request->result() != engine::WebResult::Success) {
    engine::Debug::LogError("[VellBaiduAip]" + request->error());
    engine::Debug::LogError("[VellBaiduAip]Token was fetched failed. Please check your APIKey and SecretKey");
    state->status = TokenFetchStatus::Failed;
    co_return;
  }
  std::string error;
  auto response = ReadTokenResponse(request->text(), error);
  if (!response || response->access_token.empty()) {
    // An answer without a token is a failed fetch, not a success with an empty token.
    engine::Debug::LogError("[VellBaiduAip]" + (response ? std::string("the answer holds no access_token") : error));
    engine::Debug::LogError("[VellBaiduAip]Token was fetched failed. Please check your APIKey and SecretKey");
    state->status = TokenFetchStatus::Failed;
    co_return;
  }
  // Stored before the status changes, since waiting routines go on once it is no longer Fetching
  // and then read the token.
  state->token = response->access_token;
  engine::Debug::Log("[VellBaiduAip]Token has been fetched successfully");
  state->status = TokenFetchStatus::Success;
}

engine::Routine Base::Exchange(std::shared_ptr<engine::WebRequest> request) {
  request->SendWebRequest();
  auto done = engine::WaitForDone(request);
  co_await done;
  // Only logs; the result stays on the request for the caller to test.
  if (request->result() != engine::WebResult::Success) engine::Debug::LogError(request->error());
}

engine::Routine Base::PreAction(Shared state) {
  // Failed passes through both tests, so a failed fetch is not repeated here; GetAccessToken
  // starts a new one.
  if (state->status == TokenFetchStatus::NotFetched) {
    engine::Debug::Log("[VellBaiduAip]Token has not been fetched, now fetching...");
    co_await FetchToken(state);
  }
  // Reached with Fetching when another routine began the fetch; one awaited just above has already
  // ended as Success or Failed.
  if (state->status == TokenFetchStatus::Fetching) {
    engine::Debug::Log("[VellBaiduAip]Token is still being fetched, waiting...");
    auto fetched = engine::WaitWhile([state] { return state->status == TokenFetchStatus::Fetching; });
    co_await fetched;
  }
}

}  // namespace Vell::BaiduAip::Speech
