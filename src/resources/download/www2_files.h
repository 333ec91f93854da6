#pragma once
// The text downloader of the update check and of ZERO.Search, with one pair of result handlers
// shared by all its text requests (so only one may be in flight), and a file downloader for
// scripts that saves content-server files unchanged.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/singleton/scene_singleton.h"
#include "update/manifest/src_revision.h"

namespace engine {
class WebRequest;
}

class WWW2Files : public Quill::SceneSingleton<WWW2Files> {
 public:
  std::function<void(std::string)> OnSuccess;
  std::function<void(std::string)> OnFailed;
  // Address -> file request in flight.
  std::map<std::string, std::shared_ptr<engine::WebRequest>> requestList;
  std::function<void(std::int32_t)> OnSaveSuccess;
  std::function<void(SRCRevision::Item)> OnSaveFailed;

  // GETs `url`; when it ends, the handlers set at that moment get the error text or the body.
  void StartDownLoadText(const std::string& url, int timeout);
  // GETs SRCFixer.Host + "/" + Name + ".ab?version=" + versionCode and writes the body unchanged
  // to FernPath.Src + "/" + Name + ".ab"; then OnSaveSuccess(item.Size), or OnSaveFailed(item)
  // on an error, a failed write, a name that would leave the folder or an address already in
  // flight.
  void StartDownLoadAndSave(const SRCRevision::Item& item, const std::string& versionCode, int timeout);

  std::int32_t DownloadingCnt() const { return static_cast<std::int32_t>(requestList.size()); }
  // Bytes received so far by the file requests in flight.
  std::int64_t GetDownloadingOffset() const;
};
