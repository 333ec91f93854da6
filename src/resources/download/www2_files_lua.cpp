// WWW2Files as scripts see it. Its handler fields read back the Lua functions scripts set;
// handlers the host set (the update check's) read as nil.
#include "core/script_handler.h"
#include "engine/lua/bind.h"
#include "resources/download/www2_files.h"

namespace {

using W = WWW2Files;
using Text = Quill::ScriptHandler<void(std::string)>;
using Saved = Quill::ScriptHandler<void(std::int32_t)>;
using Failed = Quill::ScriptHandler<void(SRCRevision::Item)>;

// The two text handlers share one wrapper type because their signatures match; the save handlers
// need one each. Setting a field replaces the handler on the one shared downloader, whoever set it
// before, and a request already in flight will use the new one, since handlers are looked up when
// it ends.
const engine::lua::Registration<W, engine::Behaviour> www2Files("WWW2Files", [](engine::lua::ClassBuilder<W>& cls) {
  cls.StaticProperty("Ins", [] { return W::Ins(); })
      .Property("OnSuccess", [](const W& w) { return Text::Read(w.OnSuccess); },
                [](W& w, Text::Callback c) { w.OnSuccess = Text::Of(std::move(c)); })
      .Property("OnFailed", [](const W& w) { return Text::Read(w.OnFailed); },
                [](W& w, Text::Callback c) { w.OnFailed = Text::Of(std::move(c)); })
      .Property("OnSaveSuccess", [](const W& w) { return Saved::Read(w.OnSaveSuccess); },
                [](W& w, Saved::Callback c) { w.OnSaveSuccess = Saved::Of(std::move(c)); })
      .Property("OnSaveFailed", [](const W& w) { return Failed::Read(w.OnSaveFailed); },
                [](W& w, Failed::Callback c) { w.OnSaveFailed = Failed::Of(std::move(c)); })
      .Property("requestList", [](const W& w) {
        // Scripts get the addresses alone, not the requests, as a copy that does not follow later
        // changes. They come in ascending order, the order of the map's keys.
        std::vector<std::string> urls;
        for (const auto& [url, request] : w.requestList) urls.push_back(url);
        return urls;
      })
      .Property("DownloadingCnt", &W::DownloadingCnt)
      .Method("StartDownLoadText", &W::StartDownLoadText)
      .Method("StartDownLoadAndSave", &W::StartDownLoadAndSave)
      .Method("GetDownloadingOffset", &W::GetDownloadingOffset);
});

}  // namespace
