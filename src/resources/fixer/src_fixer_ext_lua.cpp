// SRCFixerExt as scripts see it; `DealItem`'s index counts from 0, as the host counts its
// workers.
#include "engine/lua/bind.h"
#include "resources/fixer/src_fixer_ext.h"

namespace {
// Empty tag to register under: SRCFixerExt itself is all static and cannot be constructed.
struct SRCFixerExtClass {};

using F = SRCFixerExt;

// Scripts can set only SavePerCount, the one property with a setter. Zero or a negative number
// turns off the periodic plan saves and leaves those at the start and end of a run.
const engine::lua::Registration<SRCFixerExtClass> srcFixerExt("SRCFixerExt", [](engine::lua::ClassBuilder<SRCFixerExtClass>& cls) {
  // The getters written as lambdas return by value, so ExtRevision and needDownLoadList reach the
  // binding as copies and changing them does not change the plan.
  cls.StaticProperty("Max", &F::Max)
      .StaticProperty("downloadedOffset", &F::downloadedOffset)
      .StaticProperty("Size", &F::Size)
      .StaticProperty("ExtRevision", [] { return F::ExtRevision; })
      .StaticProperty("isComplete", [] { return F::isComplete; })
      .StaticProperty("downloadErrorHappen", [] { return F::downloadErrorHappen; })
      .StaticProperty("SavePerCount", [] { return F::SavePerCount; }, [](std::int32_t n) { F::SavePerCount = n; })
      .StaticProperty("downloaders", [] { return WorkersOf(F::downloaders); })
      .StaticProperty("needDownLoadList", [] { return F::needDownLoadList; })
      .StaticProperty("downloadingSize", [] { return F::downloadingSize; })
      .StaticProperty("allSize", [] { return F::allSize; })
      .StaticProperty("IsPause", &F::IsPause)
      .Static("CheckExtStatus", [](const SRCMain& patch) { F::CheckExtStatus(patch); })
      .Static("NeedDownloadingInPlay", &F::NeedDownloadingInPlay)
      .Static("SetPause", &F::SetPause)
      .Static("Revise", &F::Revise)
      .Static("GetCurOffset", &F::GetCurOffset)
      .Static("DealItem", [](WebDownloader* d, bool downloaded, bool finish, std::string versionCode, int i) {
        // A null worker, an index out of range or a worker that does not sit at that index is
        // logged and otherwise ignored.
        F::DealItem(d, downloaded, finish, versionCode, i);
      });
});

}  // namespace
