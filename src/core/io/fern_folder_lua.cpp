// FernFolder as scripts see it; the bundle names come as a sequence of texts.
#include "core/io/fern_folder.h"
#include "engine/lua/bind.h"

namespace {

const engine::lua::Registration<FernFolder> fernFolder("FernFolder", [](engine::lua::ClassBuilder<FernFolder>& cls) {
  cls.Static("Copy", &FernFolder::Copy).Static("Move", &FernFolder::Move).Static("Delete", &FernFolder::Delete);
});

}  // namespace
