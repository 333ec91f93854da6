// The on-demand downloads: one missing bundle into the local revision, and files and pictures
// cached under folders of the persistent folder.
#include <filesystem>

#include <fmt/format.h>

#include "core/io/fern_io_sync.h"
#include "core/io/zlib_inflate.h"
#include "core/path/contained_name.h"
#include "core/path/fern_path.h"
#include "engine/asset/sprite.h"
#include "engine/asset/texture2d.h"
#include "engine/log/log.h"
#include "engine/ui/image.h"
#include "resources/fixer/src_fixer.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"
#include "update/download/www2_files_ex.h"

namespace {

// Fetches content that is not on the device yet and stores it before reporting back.
// DownloadABIfNoExist inflates a bundle into the local revision, while GetLocalOrNet caches a file
// as it arrives and ShowOnlineImage builds a sprite from such a file. Names are checked before
// they become paths, and results may arrive during the call or later from the download.
constexpr int kTimeout = 15000;

void Call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

void SRC::DownloadABIfNoExist(const std::string& fullName, std::function<void()> onSuccess, std::function<void()> onFail) {
  engine::Debug::Log("DownloadABIfNoExist Start");
  std::string bundleName = Quill::ResourceManager::GetBundleNameByAssetName(fullName, false);
  engine::Debug::Log("DownloadABIfNoExist BundleName -> " + bundleName);
  // The bundle name becomes a file name below the local revision.
  if (!IsPlainFileName(bundleName)) {
    engine::Debug::LogError("DownloadABIfNoExist: bundle name '" + bundleName + "' leaves its folder");
    Call(onFail);
    return;
  }
  // Opening the bundle is the test for its presence. GetBundle does not count references, so this
  // probe has to close what it opened before reporting success.
  engine::AssetBundle* bundle = GetBundle(bundleName);
  engine::Debug::Log("DownloadABIfNoExist GetBundle Safe");
  if (bundle) {
    bundle->Unload(true);
    Call(onSuccess);
    return;
  }
  std::string url = fmt::format("{0}/resources/{1}.ab?version={2}", SRCFixer::Host(), bundleName, Local.version.ToString());
  // The same layout as BundlePath gives for the local environment, which is where a later open
  // looks for the file.
  std::string savePath = fmt::format("{0}.ab", fmt::format("{0}/resources/{1}", Local.folder, bundleName));
  engine::Debug::Log("DownloadABIfNoExist Download Url -> " + url);
  engine::Debug::Log("DownloadABIfNoExist Download _savePath -> " + savePath);
  WWW2FilesEx::Ins()->StartDownLoadBinary(
      url,
      [savePath, onSuccess, onFail](Bytes bytes) {
        std::string error;
        // The body arrives compressed as a whole, and it is the inflated form that goes to disk.
        std::optional<Bytes> inflated = Quill::InflateZlib(bytes, error);
        // A body that does not inflate is no bundle: nothing is written and it counts as failed.
        if (!inflated) {
          engine::Debug::LogError("DownloadABIfNoExist: " + savePath + " does not inflate: " + error);
          Call(onFail);
          return;
        }
        // Success here means that the file was written; the new bundle has not been opened at this
        // point.
        Call(FernIOSync::Write(savePath, *inflated) ? onSuccess : onFail);
      },
      [onFail](std::string) { Call(onFail); }, kTimeout);
}

void SRC::GetLocalOrNet(const std::string& urlPath, const std::string& folderName, const std::string& name,
                        std::function<void(const Bytes&)> callback) {
  // Both names become part of a path, so they are tested before any folder is created. A refused
  // name ends here without a call to `callback`.
  if (!Quill::StaysInFolder(folderName) || !Quill::StaysInFolder(name)) {
    engine::Debug::LogError("GetLocalOrNet: '" + folderName + "/" + name + "' leaves the persistent folder");
    return;
  }
  std::string folder = FernPath::Persistent() + "/" + folderName;
  std::error_code ec;
  // With an error code given, a failure does not throw; a folder that could not be made shows up
  // later as a failed write.
  std::filesystem::create_directories(folder, ec);
  std::string file = folder + "/" + name;
  // A file already present is used as it is, without asking the server, and `callback` then runs
  // before this method returns.
  if (std::filesystem::is_regular_file(file, ec)) {
    Bytes bytes;
    if (callback) callback(FernIOSync::Read(file, bytes));
    return;
  }
  std::string url = fmt::format("{0}/{1}", urlPath, name);
  engine::Debug::Log("ShowOnlineImage Download Url -> " + url);
  engine::Debug::Log("ShowOnlineImage Download _savePath -> " + file);
  // After the write the method calls itself, finds the file and takes the branch above, so
  // `callback` gets its bytes from disk on the first request too. The lambda captures by copy
  // because the caller's strings may be gone when the download ends.
  WWW2FilesEx::Ins()->StartDownLoadBinary(
      url,
      [=](Bytes bytes) {
        // A file that could not be written must not send us round again.
        if (FernIOSync::Write(file, bytes)) GetLocalOrNet(urlPath, folderName, name, callback);
      },
      nullptr, kTimeout);
}

void SRC::ShowOnlineImage(const std::string& urlPath, const std::string& name, engine::Image* image,
                          std::function<void()> callback) {
  // A plain pointer could dangle by the time the download ends; the reference can be asked whether
  // the image still exists.
  engine::Ref<engine::Image> target(image);
  GetLocalOrNet(urlPath, "images", name, [target, name, callback = std::move(callback)](const Bytes& bytes) {
    // Leaves without running `callback`, as does a picture that cannot be decoded below.
    if (bytes.empty()) return;
    // The size is only a starting value: the sprite's rectangle reads width and height from the
    // texture after LoadImage.
    engine::Texture2D* texture = engine::Texture2D::Create(1024, 576, engine::TextureFormat::RGBA32, false);
    if (!texture->LoadImage(bytes)) {
      engine::Debug::LogError("ShowOnlineImage: '" + name + "' is not a picture");
      engine::Object::Destroy(texture);
      return;
    }
    // The image may have gone while the picture was on its way.
    if (engine::Image* shown = target.get()) {
      shown->SetSprite(engine::Sprite::Create(texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())}, {0, 0}));
    }
    // Runs even when the image is gone, so the caller's callback must not assume that the picture
    // is on display.
    Call(callback);
  });
}
