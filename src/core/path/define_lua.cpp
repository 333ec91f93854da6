// DEFINE as scripts see it: the fixed file and folder names, read-only.
#include "core/path/define.h"
#include "engine/lua/bind.h"

namespace {

const engine::lua::Registration<DEFINE> define("DEFINE", [](engine::lua::ClassBuilder<DEFINE>& cls) {
  // A name added to DEFINE reaches the scripts only when it is listed here as well. The table
  // holds pointers to static strings, so the pointer each getter captures stays valid after the
  // loop and the table are gone.
  for (const auto& [name, value] : std::initializer_list<std::pair<const char*, const std::string*>>{
           {"ASSETBUNDLEMANIFEST", &DEFINE::ASSETBUNDLEMANIFEST}, {"SRCJSON", &DEFINE::SRCJSON},
           {"VERSION", &DEFINE::VERSION}, {"DOWNLOADJSON", &DEFINE::DOWNLOADJSON},
           {"REVISION", &DEFINE::REVISION}, {"EXTREVISION", &DEFINE::EXTREVISION},
           {"PATCH", &DEFINE::PATCH}, {"EMPTY", &DEFINE::EMPTY}, {"CODE", &DEFINE::CODE},
           {"RESOURCES", &DEFINE::RESOURCES}, {"ASSETSEMMYLUASRC", &DEFINE::ASSETSEMMYLUASRC},
           {"ASSETSABRESOURCES", &DEFINE::ASSETSABRESOURCES}, {"EXTRAFINISHMARK", &DEFINE::EXTRAFINISHMARK},
           {"EXNAMELUA", &DEFINE::EXNAMELUA}, {"ABCAST", &DEFINE::ABCAST}})
    cls.StaticProperty(name, [value = value] { return *value; });
  // Registered apart because it is a list, not a string like the table's entries; the getter
  // returns a copy, so changing that leaves the shared list alone.
  cls.StaticProperty("splitExts", [] { return DEFINE::splitExts; });
});

}  // namespace
