#pragma once
// The update check and the revision of the base files: compares the local resource folder with
// the package and with the content server, plans the files to fetch, runs the download
// (revision_download.h) and, when every file is in, makes the remote manifest and version the
// local ones. Static, main thread only; driven by the script application:
//
//   SRCFixer::SetURL("http://cdn.example/res");
//   SRCFixer::NeedRevise([](int size) { ... size > 0: SRCFixer::Revise() ... },
//                        [] { /* up to date */ }, [] { /* unreachable */ });
//
// Names from the content server never leave the local resource folder: a worker refuses them
// and the item counts as failed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "resources/fixer/plan_saver.h"
#include "resources/fixer/web_downloader.h"
#include "update/manifest/src_env.h"
#include "update/manifest/src_revision.h"

template <class Controller>
struct RevisionDownload;

class SRCFixer {
 public:
  SRCFixer() = delete;

  static std::int32_t Max() { return _max; }
  static const std::string& Host() { return _host; }
  static const std::string& Folder() { return _folder; }
  static std::int32_t downloadedOffset() { return _downloadedOffset; }
  static std::int32_t Size() { return _size; }

  static inline std::optional<SRCEnv> Remote;
  static inline std::optional<SRCRevision> Revision;
  static inline std::function<void()> onComplete;
  static inline bool isComplete = false;
  static inline bool downloadErrorHappen = false;
  static inline std::int32_t SavePerCount = 15;
  static inline bool extraPackageDownloadedOver = false;
  static inline std::vector<std::unique_ptr<WebDownloader>> downloaders;
  static inline std::vector<SRCRevision::Item> needDownLoadList;
  static inline std::int32_t downloadingSize = 0;
  static inline std::int32_t allSize = 0;

  static void SetURL(std::string host) { _host = std::move(host); }
  // Exactly one outcome per call: onNeed(-1) for an app update, onNeed(size) for a revision,
  // onNeedNot() when nothing is to fetch, onFail() after the fourth failed request (without
  // onFail, requests go on). A remote manifest that does not parse counts as a failed request.
  static void NeedRevise(std::function<void(std::int32_t)> onNeed, std::function<void()> onNeedNot,
                         std::function<void()> onFail);
  static void Revise();
  // Forgets the stored plan, so the next check plans from scratch.
  static void Repair();
  static std::int32_t GetCurOffset() { return allSize; }
  // A worker's attempt has ended: retry it, or give the worker the next item, or drop it.
  static void DealItem(WebDownloader* _downloader, bool downloaded, bool finish, const std::string& versionCode, int i);

 private:
  friend struct RevisionDownload<SRCFixer>;
  friend struct UpdateCheck;

  static constexpr bool kCountsInFlight = true;
  static constexpr bool kClearsErrorAtStart = true;

  static SRCRevision& Plan() { return *Revision; }
  // The end of a run after its last plan save: the completion when nothing failed.
  static void EndRun();
  // Makes the remote manifest and version the local ones and drops the plan.
  static void SaveSrc();
  // Queues the plan's text for "revision.json" (plan_saver.h).
  static void SaveRevision();
  static std::string LocalFile(const std::string& name);

  static inline std::int32_t _max = 0;
  static inline std::string _host;
  static inline std::string _folder;
  static inline std::int32_t _downloadedOffset = 0;
  static inline std::int32_t _size = 0;
  static inline engine::RoutineHandle _run;
  static inline PlanSaver _saver;
};
