/*
 * Holds the "splash" and "init" scenes as JSON text and parses one on request. PackageScenes::Find
 * falls back on them, and the Launcher in the first loads the second by name.
 */
#include "boot/package_scenes.h"

// The boot scenes a package gets when it ships no documents of its own.
namespace {

// The Launcher's launcherImg points at the Image component through the number 2, so its "id" and
// "ref" must change together.
constexpr const char* kSplash = R"({"format":"quill-objects","version":1,"objects":[
  {"name":"Main Camera","tag":"MainCamera","components":[
    {"type":"Camera","fields":{"orthographic":true}},
    {"type":"MainCamera"},
    {"type":"CameraScaler"}]},
  {"name":"Canvas","transform":{"type":"RectTransform"},"components":[
    {"type":"Canvas"},
    {"type":"CanvasScaler","fields":{"uiScaleMode":1,"referenceResolution":[1334.0,750.0],"matchWidthOrHeight":1.0}}],
   "children":[
    {"name":"LauncherImg","transform":{"type":"RectTransform"},"components":[{"type":"Image","id":2}]}]},
  {"name":"Launcher","components":[{"type":"Launcher","fields":{"waitTime":3.0,"launcherImg":{"ref":2}}}]}
]})";

// The Initializer component here is what starts the application.
constexpr const char* kInit = R"({"format":"quill-objects","version":1,"objects":[
  {"name":"Main Camera","tag":"MainCamera","components":[
    {"type":"Camera","fields":{"orthographic":true}},
    {"type":"MainCamera"},
    {"type":"CameraScaler"}]},
  {"name":"BuilderHelper","components":[{"type":"BuilderHelper"}]},
  {"name":"MaxFPS","components":[{"type":"MaxFPS","fields":{"maxFPS":60}}]},
  {"name":"Initializer","components":[{"type":"Initializer"}]}
]})";

}  // namespace

// Any other name gives a null document, which Install takes as no such scene. Nothing here handles
// a parse failure, so both texts must stay valid JSON.
engine::Json PackageScenes::BuiltIn(const std::string& name) {
  if (name == "splash") return engine::Json::parse(kSplash);
  if (name == "init") return engine::Json::parse(kInit);
  return nullptr;
}
