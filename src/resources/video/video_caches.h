#pragma once
// Movies for the movie component: from their bundle ("Videos/{name}"), kept loaded and pinned
// for repeated playback when asked, or downloaded into "{persistent}/videos/{name}" and played
// from there.
#include <functional>
#include <map>
#include <string>

#include "engine/movie/movie_player.h"
#include "resources/video/video_handler.h"
#include "update/download/www2_files_ex.h"

class VideoCaches {
 public:
  VideoCaches() = delete;

  static inline std::map<std::string, VideoHandler> caches;

  static void AddToCache(const std::string& movieName);
  static void ClearCache(const std::string& movieName);
  static void Play(engine::MovieController* mc, const std::string& movieName, bool needHandle);
  // Creates the "videos" folder when missing.
  static bool LocalExist(const std::string& name);
  static void DownLoad(const std::string& urlPath, const std::string& name, WWW2FilesEx::RequestHandler callback,
                       std::function<void()> onSuccess, std::function<void()> onFail);
  // False, with a logged error, when the file is missing or unreadable; the player keeps what
  // it held then.
  static bool PlayNet(engine::MovieController* mc, const std::string& name);

 private:
  static std::string Folder();
  static std::string ResourcePath(const std::string& movieName);
  static void Hand(engine::MovieController* mc, engine::MovieBlock block);
};
