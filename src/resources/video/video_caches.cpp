/*
 * Plays movies from two sources. Play takes a movie from the caches map or loads it through
 * ResourceManager, while DownLoad writes one into the videos folder for PlayNet to read. Both ways
 * end in Hand, which gives the player a shared block of bytes. Names that become file paths pass
 * Confined first.
 */
#include "resources/video/video_caches.h"

#include <filesystem>

#include "core/io/fern_io_sync.h"
#include "core/path/contained_name.h"
#include "core/path/fern_path.h"
#include "engine/log/log.h"
#include "resources/loader/resource_manager.h"

namespace {

// Movie names from scripts and servers name a file below the videos folder, nothing else.
bool Confined(const std::string& name) {
  if (Quill::StaysInFolder(name)) return true;
  engine::Debug::LogError("VideoCaches: movie name '" + name + "' leaves its folder");
  return false;
}

}  // namespace

std::string VideoCaches::Folder() { return FernPath::Persistent() + "/videos"; }

std::string VideoCaches::ResourcePath(const std::string& movieName) { return "Videos/" + movieName; }

void VideoCaches::Hand(engine::MovieController* mc, engine::MovieBlock block) {
  if (!mc || !block) return;
  // Read before the move: within one call the order of arguments is unspecified, and block could
  // already be empty.
  std::int64_t length = static_cast<std::int64_t>(block->size());
  mc->player.SetData(std::move(block), length);
  mc->player.Play();
}

void VideoCaches::AddToCache(const std::string& movieName) {
  if (caches.count(movieName)) return;
  USMAsset* asset = Quill::ResourceManager::LoadUSM(ResourcePath(movieName));
  if (!asset) return;
  engine::MovieBlock pin = VideoHandler::Pin(*asset);
  if (!pin) {
    // An entry needs both the record and its block, so without a block the record is given back
    // and nothing is cached.
    Quill::ResourceManager::Unload(asset);
    return;
  }
  caches[movieName] = VideoHandler{asset, std::move(pin)};
}

void VideoCaches::ClearCache(const std::string& movieName) {
  auto found = caches.find(movieName);
  if (found == caches.end()) return;
  // The pin goes with the entry; a player still holding the block keeps it alive.
  Quill::ResourceManager::Unload(found->second.asset.get());
  // Erased last, because the asset passed to Unload is read from this entry.
  caches.erase(found);
}

void VideoCaches::Play(engine::MovieController* mc, const std::string& movieName, bool needHandle) {
  if (movieName.empty()) return;
  // If caching fails, the movie still gets the uncached load below. An existing entry is used even
  // when needHandle is false.
  if (needHandle && !caches.count(movieName)) AddToCache(movieName);
  if (auto found = caches.find(movieName); found != caches.end()) {
    Hand(mc, found->second.handler);
    return;
  }
  USMAsset* asset = Quill::ResourceManager::LoadUSM(ResourcePath(movieName));
  if (!asset) return;
  // The player gets its own copy: the record may be released while the movie still plays.
  Hand(mc, VideoHandler::Pin(*asset));
  Quill::ResourceManager::Unload(asset);
}

bool VideoCaches::LocalExist(const std::string& name) {
  std::error_code error;
  // Asking also creates the folder; a failure goes into the error code and is not thrown.
  std::filesystem::create_directories(Folder(), error);
  if (!Confined(name)) return false;
  return std::filesystem::exists(Folder() + "/" + name, error);
}

// A failed download and a failed write both end in onFail, so each lambda holds a copy. A refused
// name calls it before this function returns.
void VideoCaches::DownLoad(const std::string& urlPath, const std::string& name, WWW2FilesEx::RequestHandler callback,
                           std::function<void()> onSuccess, std::function<void()> onFail) {
  if (!Confined(name)) {
    if (onFail) onFail();
    return;
  }
  // The lambda below captures this string by value, since the download can end after the caller's
  // name is gone.
  std::string file = Folder() + "/" + name;
  WWW2FilesEx::Ins()->StartDownLoadBinary(
      urlPath + "/" + name,
      [file, onSuccess = std::move(onSuccess), onFail](Bytes bytes) {
        // A movie that could not be written is not there to play.
        const auto& done = FernIOSync::Write(file, bytes) ? onSuccess : onFail;
        if (done) done();
      },
      [onFail](std::string) {
        if (onFail) onFail();
      },
      15000, std::move(callback));
}

bool VideoCaches::PlayNet(engine::MovieController* mc, const std::string& name) {
  if (!Confined(name)) return false;
  std::string file = Folder() + "/" + name;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    engine::Debug::LogError("VideoCaches.PlayNet: no downloaded movie " + file);
    return false;
  }
  auto block = std::make_shared<Bytes>();
  FernIOSync::Read(file, *block);
  // An empty block is the sign of failure here, so an empty file and an unreadable one are refused
  // alike.
  if (block->empty()) {
    engine::Debug::LogError("VideoCaches.PlayNet: movie " + file + " is empty or unreadable");
    return false;
  }
  Hand(mc, std::move(block));
  return true;
}
