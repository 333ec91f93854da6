// WWW2FilesEx as scripts see it: bodies come as strings, and a binary download's request can
// be seen only from the host (the web request is not a script class).
#include "engine/lua/bind.h"
#include "update/download/www2_files_ex.h"

namespace {

using Text = std::function<void(std::string)>;

const engine::lua::Registration<WWW2FilesEx, engine::Behaviour> www2FilesEx("WWW2FilesEx", [](engine::lua::ClassBuilder<WWW2FilesEx>& cls) {
  cls.StaticProperty("Ins", [] { return WWW2FilesEx::Ins(); })
      .Method("StartDownLoadText", [](WWW2FilesEx& self, std::string url, Text OnSuccess, Text OnFailed, int timeout) {
        self.StartDownLoadText(url, std::move(OnSuccess), std::move(OnFailed), timeout);
      })
      .Method("StartDownLoadBinary",
              [](WWW2FilesEx& self, std::string url, std::function<void(std::vector<std::uint8_t>)> OnSuccess, Text OnFailed,
                 int timeout) { self.StartDownLoadBinary(url, std::move(OnSuccess), std::move(OnFailed), timeout); });
});

}  // namespace
