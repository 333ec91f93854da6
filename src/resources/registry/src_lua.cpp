// SRC as scripts see it: bundles by name with their references counted; the two environments
// read as copies.
#include "engine/bundle/asset_bundle.h"
#include "engine/lua/bind.h"
#include "engine/ui/image.h"
#include "resources/registry/src.h"

namespace {
// SRC is registered through this empty tag; the entries below are all static, so scripts need no
// instance of it.
struct SRCClass {};

const engine::lua::Registration<SRCClass> src("SRC", [](engine::lua::ClassBuilder<SRCClass>& cls) {
  cls.StaticProperty("Source", [] { return SRC::Source; })
      .StaticProperty("Local", [] { return SRC::Local; })
      .Static("InitEnv", [](std::function<void()> endAction) { SRC::InitEnv(std::move(endAction)); })
      .Static("Clean", &SRC::Clean)
      .Static("Update", &SRC::Update)
      .Static("GetBundle", [](std::string name) { return SRC::GetBundle(name); })
      .Static("LoadSync", [](std::string name) { return SRC::LoadSync(name); })
      .Static("LoadAsync", [](std::string name, std::function<void(engine::AssetBundle*)> callback) {
        // The object LoadAsync returns is dropped here: scripts hold their reference by name and
        // give it back with Unload. The callback runs before this call returns if the bundle is
        // already loaded, and it gets null when the open failed.
        SRC::LoadAsync(name, [callback = std::move(callback)](engine::AssetBundle* bundle) {
          // The wrapper itself is never empty, so the test inside SRC::LoadAsync passes and an
          // omitted script callback has to be caught here.
          if (callback) callback(bundle);
        });
      })
      .Static("Unload", [](std::string name) { SRC::Unload(name); })
      .Static("HandleAB", [](std::vector<std::string> names) { SRC::HandleAB(names); })
      .Static("Dependencies", [](std::string name) { return SRC::Dependencies(name); })
      .Static("DownloadABIfNoExist", [](std::string fullName, std::function<void()> onSuccess, std::function<void()> onFail) {
        SRC::DownloadABIfNoExist(fullName, std::move(onSuccess), std::move(onFail));
      })
      // The file's bytes reach scripts as a string.
      .Static("GetLocalOrNet", [](std::string urlPath, std::string folderName, std::string name,
                                  std::function<void(std::string)> callback) {
        SRC::GetLocalOrNet(urlPath, folderName, name, [callback](const Bytes& bytes) {
          // Built from the whole byte range, so zero bytes inside the file do not cut the string
          // short.
          if (callback) callback(std::string(bytes.begin(), bytes.end()));
        });
      })
      .Static("ShowOnlineImage", [](std::string urlPath, std::string name, engine::Image* image, std::function<void()> callback) {
        SRC::ShowOnlineImage(urlPath, name, image, std::move(callback));
      });
});

}  // namespace
