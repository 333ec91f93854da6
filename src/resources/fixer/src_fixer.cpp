#include "resources/fixer/src_fixer.h"

#include <fmt/format.h>

#include "core/io/fern_io_sync.h"
#include "core/log/fern_debug.h"
#include "core/path/define.h"
#include "core/singleton/coroutine.h"
#include "engine/log/log.h"
#include "resources/fixer/revision_download.h"
#include "resources/fixer/src_fixer_ext.h"
#include "resources/registry/src.h"
#include "update/manifest/game_utility.h"

std::string SRCFixer::LocalFile(const std::string& name) { return fmt::format("{0}/{1}", SRC::Local.folder, name); }

void SRCFixer::Revise() {
  isComplete = false;
  if (!Revision) {
    FernDebug::Log(" ----------------------------- 没有可修订的补丁 ---------------------------- ");
    isComplete = true;
    if (onComplete) onComplete();
    return;
  }
  FernDebug::Log(" ----------------------------- 初始化缓冲大小 ---------------------------- ");
  if (_host.empty()) {
    FernDebug::Log(" ----------------------------- host not setup ---------------------------- ");
    return;
  }
  if (_folder.empty()) _folder = SRC::Local.folder;
  _downloadedOffset = 0;
  // One run at a time: a second Revise takes the plan over from where the first left it.
  if (auto running = _run.lock()) engine::Routines::Stop(*running);
  _run = COROUTINE::Active(RevisionDownload<SRCFixer>::Run());
}

void SRCFixer::Repair() {
  _saver.Flush();
  FernIOSync::Delete(LocalFile(DEFINE::REVISION));
}

void SRCFixer::DealItem(WebDownloader* _downloader, bool downloaded, bool finish, const std::string& versionCode, int i) {
  RevisionDownload<SRCFixer>::DealItem(_downloader, downloaded, finish, versionCode, i);
}

void SRCFixer::SaveRevision() {
  if (Revision) _saver.Save(LocalFile(DEFINE::REVISION), Revision->ToText());
}

void SRCFixer::EndRun() {
  if (!downloadErrorHappen) {
    SaveSrc();
    if (Remote) {
      Remote->srcTxt.reset();
      Remote->src.reset();
    }
  }
  isComplete = true;
  if (onComplete) onComplete();
}

void SRCFixer::SaveSrc() {
  FernDebug::Log(" ---------------------------- 保存补丁配置 ---------------------------- ");
  if (!Remote || !Remote->src || !Remote->srcTxt) {
    engine::Debug::LogError("SRCFixer: no remote manifest to complete the revision with; the local files stay as they are");
    return;
  }
  // The local manifest in memory follows what is written, so that the extra package's completion
  // later records the base files that are on disk.
  if (SRCFixerExt::NeedDownloadingInPlay()) {
    SRCMain merged = GameUtility::CopySRCMain(SRC::Local.src ? *SRC::Local.src : SRCMain{});
    merged.entries = Remote->src->entries;
    FernIOSync::Write(LocalFile(DEFINE::SRCJSON), merged.ToText());
    SRC::Local.src = std::move(merged);
  } else {
    FernIOSync::Write(LocalFile(DEFINE::SRCJSON), *Remote->srcTxt);
    FernDebug::Log(" ---------------------------- 保存版本配置 ---------------------------- ");
    FernIOSync::Write(LocalFile(DEFINE::VERSION), Remote->src->version.ToString());
    SRC::Local.src = *Remote->src;
  }
  FernDebug::Log(" ---------------------------- 移除任务配置 ---------------------------- ");
  _saver.Flush();
  FernIOSync::Delete(LocalFile(DEFINE::REVISION));
  // The plan is done; a later Revise without a new check has nothing to do.
  Revision.reset();
}
