// Quill.PathExt as scripts see it; nil in gives nil out.
#include "core/path/path_ext.h"
#include "engine/lua/bind.h"

namespace {

const engine::lua::Registration<Quill::PathExt> pathExt("Quill.PathExt", [](engine::lua::ClassBuilder<Quill::PathExt>& cls) {
  cls.Static("Format", [](std::string input) { return Quill::PathExt::Format(input); })
      .Static("RelativeToAbsolute", &Quill::PathExt::RelativeToAbsolute);
});

}  // namespace
