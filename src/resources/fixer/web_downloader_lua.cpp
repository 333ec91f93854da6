// WebDownloader as scripts see it: a run's worker, read through SRCFixer.downloaders or
// SRCFixerExt.downloaders; nil once the run has dropped it.
#include "engine/lua/bind.h"
#include "resources/fixer/web_downloader.h"

namespace {

using W = WebDownloader;

const engine::lua::Registration<W, engine::Object> webDownloader("WebDownloader", [](engine::lua::ClassBuilder<W>& cls) {
  cls.Property("url", [](const W& w) { return w.url; })
      .Property("savePath", [](const W& w) { return w.savePath; })
      .Property("size", [](const W& w) { return w.size; })
      .Property("crc", [](const W& w) { return w.crc; })
      .Property("item", [](const W& w) { return w.item; })
      .Property("times", [](const W& w) { return w.times; })
      .Property("stopTime", [](const W& w) { return w.stopTime; })
      .Property("downloadedSize", [](const W& w) { return w.downloadedSize; })
      .Method("Request", &W::Request)
      .Method("TryAgain", &W::TryAgain)
      .Method("CanTryAgain", &W::CanTryAgain)
      .Method("Clear", &W::Clear);
});

}  // namespace
