// SRCFixer as scripts see it. Lists (downloaders, needDownLoadList) and records (Remote,
// Revision) are read as they are at the moment of reading; `DealItem`'s index counts from 0, as
// the host counts its workers.
#include "core/script_handler.h"
#include "engine/lua/bind.h"
#include "resources/fixer/src_fixer.h"

namespace {
// Stands in for SRCFixer in the registration, since that class has no instances.
struct SRCFixerClass {};

using F = SRCFixer;
using Done = Quill::ScriptHandler<void()>;

// Two properties have setters, onComplete and SavePerCount. A handler set as onComplete stays in
// place after it is called, so it also hears the end of later runs until it is replaced.
const engine::lua::Registration<SRCFixerClass> srcFixer("SRCFixer", [](engine::lua::ClassBuilder<SRCFixerClass>& cls) {
  // Host and Folder go through lambdas because the accessors return references; the lambdas hand
  // over a copied string, while the plain numbers bind directly.
  cls.StaticProperty("Max", &F::Max)
      .StaticProperty("Host", [] { return F::Host(); })
      .StaticProperty("Folder", [] { return F::Folder(); })
      .StaticProperty("downloadedOffset", &F::downloadedOffset)
      .StaticProperty("Size", &F::Size)
      .StaticProperty("Remote", [] { return F::Remote; })
      .StaticProperty("Revision", [] { return F::Revision; })
      .StaticProperty("onComplete", [] { return Done::Read(F::onComplete); },
                      [](Done::Callback callback) { F::onComplete = Done::Of(std::move(callback)); })
      .StaticProperty("isComplete", [] { return F::isComplete; })
      .StaticProperty("downloadErrorHappen", [] { return F::downloadErrorHappen; })
      .StaticProperty("SavePerCount", [] { return F::SavePerCount; }, [](std::int32_t n) { F::SavePerCount = n; })
      .StaticProperty("extraPackageDownloadedOver", [] { return F::extraPackageDownloadedOver; })
      .StaticProperty("downloaders", [] { return WorkersOf(F::downloaders); })
      .StaticProperty("needDownLoadList", [] { return F::needDownLoadList; })
      .StaticProperty("downloadingSize", [] { return F::downloadingSize; })
      .StaticProperty("allSize", [] { return F::allSize; })
      .Static("SetURL", [](std::string url) { F::SetURL(std::move(url)); })
      .Static("NeedRevise", [](std::function<void(std::int32_t)> onNeed, std::function<void()> onNeedNot,
                               std::function<void()> onFail) {
        // Any of the three may be empty, as the check tests each one before calling it.
        F::NeedRevise(std::move(onNeed), std::move(onNeedNot), std::move(onFail));
      })
      .Static("Revise", &F::Revise)
      .Static("Repair", &F::Repair)
      .Static("GetCurOffset", &F::GetCurOffset)
      .Static("DealItem", [](WebDownloader* d, bool downloaded, bool finish, std::string versionCode, int i) {
        // When no item is left the worker is erased and those behind it move down: after worker 1
        // of 0 to 3 is dropped, the former worker 2 has index 1. Indices read before such a call
        // are stale.
        F::DealItem(d, downloaded, finish, versionCode, i);
      });
});

}  // namespace
