/*
 * Turns the speech service's JSON answers into records. Each reader names the fields it wants;
 * Read does the shared work of parsing, catching type errors and returning the record, and Take
 * copies one field. Bad text throws nothing to the caller, who gets nullopt and the reason in
 * error.
 */
#include "audio/speech/responses.h"

#include <nlohmann/json.hpp>

namespace Vell::BaiduAip::Speech {
namespace {

using Json = nlohmann::json;

// A missing or null field keeps its default, so {"err_no":7,"sn":null} gives 7 and an empty sn.
template <class T>
void Take(const Json& j, const char* name, T& field) {
  auto it = j.find(name);
  if (it != j.end() && !it->is_null()) field = it->get<T>();
}

// Parses `text` and fills a record through `fill`; type mismatches are errors, not crashes.
template <class R, class Fill>
std::optional<R> Read(const std::string& text, std::string& error, Fill fill) {
  // The false makes parse return a discarded value instead of throwing.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "the answer is not a JSON object";
    return std::nullopt;
  }
  R record;
  try {
    // Take's conversion throws on a mismatch, such as "result":"hi" where an array is needed; the
    // partly filled record is then dropped.
    fill(j, record);
  } catch (const Json::exception& e) {
    error = std::string("the answer has a field of the wrong kind: ") + e.what();
    return std::nullopt;
  }
  return record;
}

}  // namespace

std::optional<TokenResponse> ReadTokenResponse(const std::string& text, std::string& error) {
  return Read<TokenResponse>(text, error, [](const Json& j, TokenResponse& r) { Take(j, "access_token", r.access_token); });
}

std::optional<AsrResponse> ReadAsrResponse(const std::string& text, std::string& error) {
  return Read<AsrResponse>(text, error, [](const Json& j, AsrResponse& r) {
    Take(j, "err_no", r.err_no);
    Take(j, "err_msg", r.err_msg);
    Take(j, "sn", r.sn);
    Take(j, "result", r.result);
  });
}

std::optional<TtsResponse> ReadTtsResponse(const std::string& text, std::string& error) {
  return Read<TtsResponse>(text, error, [](const Json& j, TtsResponse& r) {
    Take(j, "err_no", r.err_no);
    Take(j, "err_msg", r.err_msg);
    Take(j, "sn", r.sn);
    Take(j, "idx", r.idx);
  });
}

}  // namespace Vell::BaiduAip::Speech
