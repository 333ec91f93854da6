// FernIOSync as scripts see it: whole files as text.
#include "core/io/fern_io_sync.h"
#include "engine/lua/bind.h"

namespace {
struct FernIOSyncClass {};

const engine::lua::Registration<FernIOSyncClass> fernIOSync("FernIOSync", [](engine::lua::ClassBuilder<FernIOSyncClass>& cls) {
  cls.Static("Read", [](std::string fileName) { return FernIOSync::Read(fileName); })
      .Static("Write", [](std::string fileName, std::string text) { FernIOSync::Write(fileName, std::string_view(text)); })
      .Static("Delete", [](std::string fileName) { return FernIOSync::Delete(fileName); });
});

}  // namespace
