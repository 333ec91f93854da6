/*
 * Takes the extra package's plan from planning to completion. CheckExtStatus loads, merges or
 * makes ExtRevision and sets the sizes. SetPause and Revise start or end a run of
 * RevisionDownload, which calls back into SaveRevision and EndRun; EndRun then folds the finished
 * items into the local manifest. Plan saves are queued on _saver, so it is flushed before the plan
 * file is read or deleted.
 */
#include "resources/fixer/src_fixer_ext.h"

#include <fmt/format.h>

#include "core/io/fern_io_sync.h"
#include "core/log/fern_debug.h"
#include "core/path/define.h"
#include "core/singleton/coroutine.h"
#include "core/version/version_compare.h"
#include "engine/log/log.h"
#include "resources/fixer/revision_download.h"
#include "resources/fixer/src_fixer.h"
#include "resources/fixer/stored_plan.h"
#include "resources/registry/src.h"
#include "update/manifest/game_utility.h"

namespace {

std::string LocalFile(const std::string& name) { return fmt::format("{0}/{1}", SRC::Local.folder, name); }

// The base revision still has files to fetch: the version they belong to is not on disk yet.
bool BaseRevisionPending() { return SRCFixer::Revision && !SRCFixer::Revision->AllDownloadOver(); }

}  // namespace

void SRCFixerExt::CheckExtStatus(const SRCMain& Patch) {
  // Cleared here because a run does not clear it (kClearsErrorAtStart is false): an item that
  // failed before a pause still holds the version back after the resume.
  downloadErrorHappen = false;
  _saver.Flush();
  ExtRevision = Quill::LoadStoredPlan(LocalFile(DEFINE::EXTREVISION), "SRCFixerExt");
  if (!ExtRevision) {
    ExtRevision = GameUtility::MakeRevision(Patch, true);
  } else if (GameUtility::Compare(ExtRevision->version, Patch.version) == CompareValue::greater) {
    try {
      // Reached only when the patch is newer than the stored plan; a plan for the same version is
      // kept as it was loaded.
      GameUtility::CombineRevision(SRC::Local.src ? *SRC::Local.src : SRCMain{}, *ExtRevision, Patch, true);
    } catch (const RevisionMergeError& e) {
      engine::Debug::LogError(std::string("SRCFixerExt: the stored plan cannot be merged and is planned again: ") + e.what());
      ExtRevision = GameUtility::MakeRevision(Patch, true);
    }
  }
  if (!NeedDownloadingInPlay()) return;
  _size = GameUtility::MakeAllSize(*ExtRevision);
  // With a total of 500 and a MakeSize of 200 the offset starts at 300, and allSize shows that
  // progress before the first frame of a run.
  _downloadedOffset = _size - GameUtility::MakeSize(*ExtRevision);
  allSize = _downloadedOffset;
}

void SRCFixerExt::SetPause(bool value) {
  pause = value;
  if (!pause) {
    Revise();
    return;
  }
  SaveRevision();
  _saver.Flush();
  // Emptying both lists ends the loop in RevisionDownload::Run at its next frame. It then reaches
  // EndRun, which returns at once because `pause` is set.
  needDownLoadList.clear();
  downloaders.clear();
}

void SRCFixerExt::Revise() {
  isComplete = false;
  if (!ExtRevision) {
    FernDebug::Log(" ----------------------------- 没有可修订的补丁 ---------------------------- ");
    isComplete = true;
    return;
  }
  // Two runs would work on the same static lists, so the old one is stopped before the new one
  // fills them.
  if (auto running = _run.lock()) engine::Routines::Stop(*running);
  _run = COROUTINE::Active(RevisionDownload<SRCFixerExt>::Run());
}

void SRCFixerExt::DealItem(WebDownloader* _downloader, bool downloaded, bool finish, const std::string& versionCode,
                           int i) {
  RevisionDownload<SRCFixerExt>::DealItem(_downloader, downloaded, finish, versionCode, i);
}

void SRCFixerExt::SaveRevision() {
  if (ExtRevision) _saver.Save(LocalFile(DEFINE::EXTREVISION), ExtRevision->ToText());
}

void SRCFixerExt::EndRun() {
  if (pause) return;
  // SaveSrc reads ExtRevision, so the plan is dropped only after it.
  SaveSrc(!downloadErrorHappen);
  FernIOSync::Write(LocalFile(DEFINE::EXTRAFINISHMARK), std::string_view("ext_downloaded"));
  _saver.Flush();
  FernIOSync::Delete(LocalFile(DEFINE::EXTREVISION));
  // From now on the extras count as base files; a base completion must not wait for them.
  ExtRevision.reset();
  isComplete = true;
}

void SRCFixerExt::SaveSrc(bool copyVersionNum) {
  SRCMain local = SRC::Local.src ? *SRC::Local.src : SRCMain{};
  // Items that failed are left out, so the manifest lists only extras that arrived.
  for (const SRCRevision::Item& item : ExtRevision->entries)
    if (item.Over == 1) local.extras.push_back({item.Name, item.Size, item.MD5, item.Crc});
  if (copyVersionNum && BaseRevisionPending()) {
    engine::Debug::LogWarning("SRCFixerExt: the base revision is not complete; the local version stays " +
                              local.version.ToString());
  } else if (copyVersionNum) {
    const SRCEnv* remote = SRCFixer::Remote ? &*SRCFixer::Remote : nullptr;
    if (remote && remote->src) {
      local.version = remote->src->version;
      local.entries = remote->src->entries;
    } else {
      // The base revision completed in this run and dropped the remote manifest; the plan holds
      // the version it came from.
      local.version = ExtRevision->version;
    }
  }
  // Both writes read `local`, so the move into SRC::Local.src has to come last.
  FernIOSync::Write(LocalFile(DEFINE::SRCJSON), local.ToText());
  FernIOSync::Write(LocalFile(DEFINE::VERSION), local.version.ToString());
  SRC::Local.src = std::move(local);
}
