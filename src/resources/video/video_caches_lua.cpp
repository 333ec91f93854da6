// VideoCaches and VideoHandler as scripts see them.
#include "engine/lua/bind.h"
#include "resources/video/video_caches.h"

namespace {

// Scripts get two read-only views of a cache entry: the record as a plain pointer, and whether a
// pin exists. The pinned bytes themselves are not handed over.
const engine::lua::Registration<VideoHandler> videoHandler("VideoHandler", [](engine::lua::ClassBuilder<VideoHandler>& cls) {
  cls.Property("asset", [](const VideoHandler& h) { return h.asset.get(); })
      .Property("pinned", [](const VideoHandler& h) { return static_cast<bool>(h.handler); });
});

// An empty tag to register under: VideoCaches has a deleted constructor and only static members,
// so each entry below is a static one and needs no instance.
struct VideoCachesClass {};

const engine::lua::Registration<VideoCachesClass> videoCaches("VideoCaches", [](engine::lua::ClassBuilder<VideoCachesClass>& cls) {
  cls.Static("AddToCache", [](std::string movieName) { VideoCaches::AddToCache(movieName); })
      .Static("ClearCache", [](std::string movieName) { VideoCaches::ClearCache(movieName); })
      .Static("IsCached", [](std::string movieName) { return VideoCaches::caches.count(movieName) > 0; })
      .Static("Play", [](engine::MovieController* mc, std::string movieName, bool needHandle) {
        VideoCaches::Play(mc, movieName, needHandle);
      })
      .Static("LocalExist", [](std::string name) { return VideoCaches::LocalExist(name); })
      // The web request is not a script class: a script's callback only learns that the
      // request is about to be sent.
      .Static("DownLoad", [](std::string urlPath, std::string name, std::function<void()> callback,
                             std::function<void()> onSuccess, std::function<void()> onFail) {
        // Stays empty when the script passes no callback. Wrapping an empty std::function instead
        // would give a handler that looks set and throws std::bad_function_call when the request
        // is made.
        WWW2FilesEx::RequestHandler seen;
        if (callback) seen = [callback](engine::WebRequest&) { callback(); };
        VideoCaches::DownLoad(urlPath, name, std::move(seen), std::move(onSuccess), std::move(onFail));
      })
      .Static("PlayNet", [](engine::MovieController* mc, std::string name) { return VideoCaches::PlayNet(mc, name); });
});

}  // namespace
