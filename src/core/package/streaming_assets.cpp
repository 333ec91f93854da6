#include "core/package/streaming_assets.h"

#include <memory>
#include <optional>
#include <string_view>

#include "core/io/zlib_inflate.h"
#include "core/log/fern_debug.h"
#include "core/settings/builder_helper.h"
#include "core/singleton/coroutine.h"
#include "engine/log/log.h"
#include "engine/loop/routine.h"
#include "engine/web/url_text.h"
#include "engine/web/web_request.h"

namespace {

std::string HeadInfo() {
  const BuilderHelper* settings = BuilderHelper::Instance();
  return settings ? settings->ABHeadInfo : std::string();
}

// The prefix goes after the last "/" (at the start when there is none).
std::string PrefixedName(std::string_view fullName, std::string_view headInfo) {
  std::string name(fullName);
  if (headInfo.empty()) return name;
  const std::size_t slash = name.rfind('/');
  const std::size_t at = slash == std::string::npos ? 0 : slash + 1;
  name.insert(at, std::string(headInfo) + "_");
  return name;
}

// Bytes that cannot be inflated give an empty block, which every reader of package files
// takes as "no file"; handing over the compressed bytes would be read as content.
Bytes Inflated(const Bytes& bytes, const std::string& uri) {
  // An empty body is a failed read, already reported; there is nothing to inflate.
  if (bytes.empty()) return {};
  std::string error;
  std::optional<Bytes> inflated = Quill::InflateZlib(bytes, error);
  if (!inflated) {
    engine::Debug::LogError("STREAMINGASSETS inflate error: " + error + " -> " + uri);
    return {};
  }
  return std::move(*inflated);
}

// `inflate` is decided with the name when the read starts, so a name with the prefix always
// goes with the inflation even if the settings change while the read is in flight.
engine::Routine Read(std::string uri, bool inflate, std::function<void(Bytes)> onComplete) {
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(uri);
  request->SendWebRequest();
  auto done = engine::WaitForDone(request);  // named: see engine/loop/routine.h
  co_await done;
  if (request->error().empty()) {
    FernDebug::Log("Complete: " + uri);
  } else {
    FernDebug::Log(request->error() + " -> " + uri);
  }
  FernDebug::Log("----------------------------- www 完成回调 ----------------------------");
  Bytes bytes = inflate ? Inflated(request->data(), uri) : request->data();
  request.reset();
  if (onComplete) onComplete(std::move(bytes));
}

}  // namespace

void STREAMINGASSETS::Get(const std::string& fullName, std::function<void(Bytes)> onComplete) {
  const std::string headInfo = HeadInfo();
  const std::string uri = engine::ToFileURI(PrefixedName(fullName, headInfo));
  COROUTINE::Active(Read(uri, !headInfo.empty(), std::move(onComplete)));
}
