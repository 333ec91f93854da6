// FernMD5 as scripts see it. Bytes and texts are both Lua strings, so one form digests the
// string's bytes as they are (a text is already UTF-8).
#include "core/io/fern_md5.h"
#include "engine/lua/bind.h"

namespace {

const engine::lua::Registration<FernMD5> fernMD5("FernMD5", [](engine::lua::ClassBuilder<FernMD5>& cls) {
  cls.Static("From", [](std::string_view bytes, std::string type) { return FernMD5::From(bytes, type); });
});

}  // namespace
