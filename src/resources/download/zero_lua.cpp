// ZERO as scripts see it.
#include "core/script_handler.h"
#include "engine/lua/bind.h"
#include "resources/download/zero.h"

namespace {
struct ZEROClass {};
using Text = Quill::ScriptHandler<void(std::string)>;

const engine::lua::Registration<ZEROClass> zero("ZERO", [](engine::lua::ClassBuilder<ZEROClass>& cls) {
  cls.Static(
      "Search", [](std::string zeroConfigPath, Text::Callback onSuccess, Text::Callback onFailed, int timeout) {
        // As handlers scripts can read back from WWW2Files.
        ZERO::Search(zeroConfigPath, Text::Of(std::move(onSuccess)), Text::Of(std::move(onFailed)), timeout);
      });
});

}  // namespace
