#pragma once
// Single web requests whose handlers travel with each request, so any number may be in flight
// at once. Used for the on-demand bundle and picture downloads; offered to scripts.
#include <functional>
#include <string>

#include "core/bytes.h"
#include "core/singleton/scene_singleton.h"

namespace engine {
class WebRequest;
}

class WWW2FilesEx : public Quill::SceneSingleton<WWW2FilesEx> {
 public:
  using TextHandler = std::function<void(std::string)>;
  using BinaryHandler = std::function<void(Bytes)>;
  // Sees the request after its time-out is set and before it is sent.
  using RequestHandler = std::function<void(engine::WebRequest&)>;

  // GETs `url` with `timeout` seconds; an HTTP or network error goes to the error log and to
  // `OnFailed`, a body to `OnSuccess` as text. Either handler may be empty.
  void StartDownLoadText(const std::string& url, TextHandler OnSuccess, TextHandler OnFailed, int timeout);
  // The same with the body's bytes.
  void StartDownLoadBinary(const std::string& url, BinaryHandler OnSuccess, TextHandler OnFailed, int timeout,
                           RequestHandler callback = {});
};
