#pragma once
// The extra package: files the game starts without, fetched in the background while it runs.
// The update check hands over its difference manifest (CheckExtStatus); the script application
// starts, pauses and resumes the download and polls its progress. On completion the finished
// files join the local manifest, the local version advances when every file came in and no base
// revision is still pending, and the finish mark "extra.txt" is written. Static, main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/loop/routine.h"
#include "resources/fixer/plan_saver.h"
#include "resources/fixer/web_downloader.h"
#include "update/manifest/src_main.h"
#include "update/manifest/src_revision.h"

template <class Controller>
struct RevisionDownload;

class SRCFixerExt {
 public:
  SRCFixerExt() = delete;

  static std::int32_t Max() { return _max; }
  static std::int32_t downloadedOffset() { return _downloadedOffset; }
  static std::int32_t Size() { return _size; }

  static inline std::optional<SRCRevision> ExtRevision;
  static inline bool isComplete = false;
  static inline bool downloadErrorHappen = false;
  static inline std::int32_t SavePerCount = 15;
  static inline std::vector<std::unique_ptr<WebDownloader>> downloaders;
  static inline std::vector<SRCRevision::Item> needDownLoadList;
  static inline std::int32_t downloadingSize = 0;
  static inline std::int32_t allSize = 0;

  // Loads "extrevision.json" or plans from the patch's extras, merging a stored plan with a
  // newer patch; sets the sizes when there is something to fetch.
  static void CheckExtStatus(const SRCMain& Patch);
  static bool NeedDownloadingInPlay() { return ExtRevision && !ExtRevision->entries.empty(); }
  // false starts a run; true saves the plan and drops the workers and the waiting items.
  static void SetPause(bool pause);
  static void Revise();
  static std::int32_t GetCurOffset() { return allSize; }
  static bool IsPause() { return pause; }
  static void DealItem(WebDownloader* _downloader, bool downloaded, bool finish, const std::string& versionCode, int i);

 private:
  friend struct RevisionDownload<SRCFixerExt>;

  static constexpr bool kCountsInFlight = false;
  static constexpr bool kClearsErrorAtStart = false;

  static SRCRevision& Plan() { return *ExtRevision; }
  static void EndRun();
  static void SaveSrc(bool copyVersionNum);
  // Queues the plan's text for "extrevision.json" (plan_saver.h).
  static void SaveRevision();

  static inline std::int32_t _max = 0;
  static inline std::int32_t _downloadedOffset = 0;
  static inline std::int32_t _size = 0;
  static inline bool pause = true;
  static inline engine::RoutineHandle _run;
  static inline PlanSaver _saver;
};
