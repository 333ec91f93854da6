// SRCFixer.NeedRevise: the chain of reads and requests from the local preparation through the
// version check and the revision plan to exactly one outcome.
#include <fmt/format.h>

#include <filesystem>
#include <memory>

#include "core/io/fern_io_sync.h"
#include "core/log/fern_debug.h"
#include "core/package/streaming_assets.h"
#include "core/path/define.h"
#include "core/version/version_compare.h"
#include "engine/log/log.h"
#include "engine/web/web_request.h"
#include "resources/download/www2_files.h"
#include "resources/fixer/package_key.h"
#include "resources/fixer/src_fixer.h"
#include "resources/fixer/src_fixer_ext.h"
#include "resources/fixer/stored_plan.h"
#include "resources/registry/src.h"
#include "update/manifest/game_utility.h"

// One check, carrying its callbacks and failure count through the asynchronous steps: key, finish
// mark, version, local manifest, remote manifest, signature if a key is shipped, then Plan. The
// steps capture shared_from_this(), which keeps the check alive while a reply is outstanding, so
// it must already be owned by a shared_ptr when Start is called.
struct UpdateCheck : std::enable_shared_from_this<UpdateCheck> {
  static constexpr int kAttempts = 4;
  static constexpr const char* kManifestFailure = "hotupdate_check___download_src_error : {0} ";

  std::function<void(std::int32_t)> onNeed;
  std::function<void()> onNeedNot;
  std::function<void()> onFail;
  // Counted per stage: RequestVersion and RequestManifest reset it. FetchManifest does not, so its
  // retries and unreachable signature requests add up in one count.
  int failures = 0;

  static std::string PackageFile(const std::string& name) { return fmt::format("{0}/{1}", SRC::Source.folder, name); }
  static std::string LocalFile(const std::string& name) { return SRCFixer::LocalFile(name); }

  void Start() {
    auto self = shared_from_this();
    // The key comes first because FetchManifest later branches on PackageKey::shipped().
    PackageKey::Load([self] { self->LookForFinishMark(); });
  }

  void LookForFinishMark() {
    auto self = shared_from_this();
    // In the local folder the mark's existence is enough; the package's mark has to have content,
    // since a missing file and an empty one look the same there.
    if (std::filesystem::exists(LocalFile(DEFINE::EXTRAFINISHMARK))) return FinishMarkKnown(true);
    STREAMINGASSETS::Get(PackageFile(DEFINE::EXTRAFINISHMARK), [self](Bytes mark) { self->FinishMarkKnown(!mark.empty()); });
  }

  void FinishMarkKnown(bool found) {
    SRCFixer::extraPackageDownloadedOver = found;
    // Compare tells how its second argument stands to its first. Local 1.0.3 against package 1.0.5
    // is `greater` and goes on to the copying; equal versions go straight to the request.
    if (GameUtility::Compare(SRC::Local.version, SRC::Source.version) != CompareValue::greater) return RequestVersion();
    // The package is newer than the local folder: its manifest and version become the local ones.
    auto self = shared_from_this();
    // Manifest first, version second: a stop between the two leaves the old number beside the new
    // manifest, and not a new number beside an old manifest.
    CopyPackageFile(DEFINE::SRCJSON, [self] {
      CopyPackageFile(DEFINE::VERSION, [self] {
        // CompareVersions reads the version from memory, so it has to follow before the request is
        // made.
        SRC::Local.version = SRC::Source.version;
        self->RequestVersion();
      });
    });
  }

  static void CopyPackageFile(const std::string& name, std::function<void()> then) {
    STREAMINGASSETS::Get(PackageFile(name), [name, then = std::move(then)](Bytes bytes) {
      if (bytes.empty()) {
        engine::Debug::LogError("SRCFixer: the package has no " + name + "; the local one stays");
      } else {
        FernIOSync::Write(LocalFile(name), bytes);
      }
      // Called on both paths, so a missing package file does not stall the check.
      then();
    });
  }

  // One text request through WWW2Files' shared handlers; `accept` answers false for a reply
  // that is no use, which counts as a failed attempt.
  void Fetch(std::string url, std::string failureLog, std::function<bool(const std::string&)> accept) {
    auto self = shared_from_this();
    WWW2Files* files = WWW2Files::Ins();
    // Captures copies because a retry calls Fetch again with the same arguments after this call
    // has returned.
    auto retry = [self, url, failureLog, accept](const std::string& error) {
      self->Failed(failureLog, error, [self, url, failureLog, accept] { self->Fetch(url, failureLog, accept); });
    };
    // The handlers belong to the shared WWW2Files object and are replaced for each request, so
    // both are set before the download starts.
    files->OnFailed = retry;
    files->OnSuccess = [retry, accept](std::string text) {
      if (!accept(text)) retry("the reply is not usable");
    };
    files->StartDownLoadText(url, WebDownloader::TIMEOUT);
  }

  // One failed attempt, logged: onFail after the fourth when given, else `again`.
  void Failed(const std::string& failureLog, const std::string& error, const std::function<void()>& again) {
    // The log text arrives as a parameter, so it needs fmt::runtime; its {0} receives the error.
    FernDebug::Log(fmt::format(fmt::runtime(failureLog), error));
    // Failures 1 to 3 try again and the fourth calls onFail. With no onFail the count passes four
    // and the attempts continue.
    if (++failures >= kAttempts && onFail) return onFail();
    again();
  }

  void RequestVersion() {
    failures = 0;
    auto self = shared_from_this();
    Fetch(fmt::format("{0}/{1}", SRCFixer::Host(), DEFINE::VERSION), "hotupdate_check___download_version_failed : {0} ",
          [self](const std::string& text) {
            FernDebug::Log(fmt::format("hotupdate_check___download_version_success : {0} ", text));
            self->CompareVersions(Version(text));
            return true;
          });
  }

  void CompareVersions(const Version& remote) {
    const Version& local = SRC::Local.version;
    // The result describes the remote version: local 1.2.3 against remote 1.2.2 is `less`, so an
    // older server never causes a downgrade.
    switch (GameUtility::Compare(local, remote)) {
      case CompareValue::less:
        FernDebug::Log(" ----------------------------- 远程版本过期 ---------------------------- ");
        return NeedNot();
      case CompareValue::equal:
        FernDebug::Log(" ----------------------------- 版本已同步 ---------------------------- ");
        return NeedNot();
      case CompareValue::greater:
        break;
    }
    FernDebug::Log(" ----------------------------- 远程版最新 ---------------------------- ");
    const auto& l = local.Series();
    const auto& r = remote.Series();
    // A rise in either of the first two numbers needs a new app. From local 1.2.5, remote 1.3.0
    // reports -1 and nothing is planned, while remote 1.2.9 goes on to the manifests.
    if (r[0] > l[0] || r[1] > l[1]) {
      FernDebug::Log(" ----------------------------- 游戏主体需要更新，跳转下载页面 ---------------------------- ");
      if (onNeed) onNeed(-1);
      return;
    }
    FernDebug::Log(r[2] > l[2] ? " ----------------------------- 大版本修订 ---------------------------- "
                               : " ----------------------------- 小版本修订 ---------------------------- ");
    LoadLocalManifest(remote.ToString());
  }

  void NeedNot() const {
    if (onNeedNot) onNeedNot();
  }

  // Nothing for an empty text; an unreadable one is logged and read as nothing.
  static std::optional<SRCMain> ParseManifest(const std::string& text, const std::string& what) {
    try {
      return SRCMain::FromText(text);
    } catch (const std::exception& e) {
      engine::Debug::LogError(fmt::format("SRCFixer: {} is not a manifest: {}", what, e.what()));
      return std::nullopt;
    }
  }

  void LoadLocalManifest(const std::string& versionNumber) {
    const std::string file = LocalFile(DEFINE::SRCJSON);
    std::string text = FernIOSync::Read(file);
    // An empty or unreadable local manifest falls through to the package's copy.
    if (std::optional<SRCMain> local = ParseManifest(text, file)) {
      SRC::Local.src = std::move(local);
      return RequestManifest(versionNumber);
    }
    auto self = shared_from_this();
    STREAMINGASSETS::Get(PackageFile(DEFINE::SRCJSON), [self, versionNumber](Bytes bytes) {
      // Without any manifest every remote file is missing locally, which fetches too much but
      // never too little.
      SRC::Local.src = ParseManifest(FernIOSync::Decode(bytes), "the package's " + DEFINE::SRCJSON).value_or(SRCMain{});
      self->RequestManifest(versionNumber);
    });
  }

  void RequestManifest(const std::string& versionNumber) {
    // Gives the manifest stage its own four attempts; retries enter at FetchManifest so that they
    // do not reset the count.
    failures = 0;
    FetchManifest(versionNumber);
  }

  void FetchManifest(const std::string& versionNumber) {
    auto self = shared_from_this();
    const std::string url = fmt::format("{0}/{1}?version={2}", SRCFixer::Host(), DEFINE::SRCJSON, versionNumber);
    Fetch(url, kManifestFailure, [self, url, versionNumber](const std::string& text) {
      FernDebug::Log(fmt::format(" ----------------------------- create remote from: {0} ---------------------------- ", url));
      std::optional<SRCMain> remote = ParseManifest(text, url);
      // False makes Fetch count a failed attempt. True only means that the text parsed; the
      // signature may still be outstanding.
      if (!remote) return false;
      // Asks shipped() and not key(), so that a key file which could not be read leads to a
      // refusal in CheckSignature.
      if (PackageKey::shipped()) {
        self->CheckSignature(versionNumber, text, std::move(*remote));
      } else {
        self->UseRemote(text, std::move(*remote));
      }
      return true;
    });
  }

  // The manifest is used only once its signature, fetched beside it, verifies against the
  // package's key. A missing or wrong signature ends the check with onFail; an unreachable
  // server is one more failed attempt at the manifest.
  void CheckSignature(const std::string& versionNumber, std::string text, SRCMain remote) {
    auto self = shared_from_this();
    // Carries the same version number as the manifest's request, so that both files are asked for
    // as one pair.
    const std::string url = fmt::format("{0}/{1}{2}?version={3}", SRCFixer::Host(), DEFINE::SRCJSON,
                                        Quill::SIGNATURE_SUFFIX, versionNumber);
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(WebDownloader::TIMEOUT);
    // Keeps the manifest text as received, because the signature is checked against that text and
    // not against the parsed form. `mutable` lets the parsed manifest be moved out at the end.
    request->SendWebRequest([self, request, url, versionNumber, text = std::move(text), remote = std::move(remote)]() mutable {
      // Only a connection error is retried, and it starts over with the manifest; any other
      // request error is treated as a missing signature.
      if (request->result() == engine::WebResult::ConnectionError)
        return self->Failed(kManifestFailure, request->error(), [self, versionNumber] { self->FetchManifest(versionNumber); });
      if (!request->error().empty()) return self->Refuse("no signature at " + url + " (" + request->error() + ")", versionNumber);
      const Quill::ManifestKey* key = PackageKey::key();
      // A null key here means that one was shipped but could not be read.
      if (!key || !key->Verifies(text, request->text()))
        return self->Refuse("its signature " + url + " does not verify against the package's " + Quill::PUBLIC_KEY_FILE,
                            versionNumber);
      self->UseRemote(text, std::move(remote));
    });
  }

  void Refuse(const std::string& why, const std::string& versionNumber) {
    engine::Debug::LogError("SRCFixer: the remote manifest is refused: " + why);
    if (onFail) return onFail();
    // Without onFail the check goes on asking, as it does while the server is unreachable.
    FetchManifest(versionNumber);
  }

  void UseRemote(const std::string& text, SRCMain remote) {
    SRCFixer::Remote = SRCEnv{};
    // The server's own text is kept beside the parsed form because SaveSrc writes it to disk
    // unchanged when there are no extras to fetch.
    SRCFixer::Remote->srcTxt = text;
    SRCFixer::Remote->src = std::move(remote);
    Plan();
  }

  void Plan() {
    // Both manifests are present by now: LoadLocalManifest fills the local one on either path,
    // with an empty manifest at worst, and UseRemote has just set the remote one.
    const SRCMain& local = *SRC::Local.src;
    SRCMain patch = GameUtility::MakeDifference(local, *SRCFixer::Remote->src, SRCFixer::extraPackageDownloadedOver);
    // A save still queued from an earlier run has to land before the plan file is read.
    SRCFixer::_saver.Flush();
    SRCFixer::Revision = Quill::LoadStoredPlan(LocalFile(DEFINE::REVISION), "SRCFixer");
    // Must precede the base plan's handling: SaveSrc below asks NeedDownloadingInPlay, which
    // depends on the ExtRevision set here.
    SRCFixerExt::CheckExtStatus(patch);
    if (SRCFixer::Revision) {
      if (GameUtility::Compare(SRCFixer::Revision->version, patch.version) != CompareValue::greater) {
        // Every file came in earlier but the plan was not yet removed, so only the completion is
        // left to do. A plan with open items falls through and resumes.
        if (SRCFixer::Revision->AllDownloadOver()) {
          NeedNot();
          SRCFixer::SaveSrc();
          return;
        }
      } else {
        try {
          // The stored plan is older than the patch, so it is brought up to it; if that fails, a
          // fresh plan replaces it.
          GameUtility::CombineRevision(local, *SRCFixer::Revision, patch, false);
        } catch (const RevisionMergeError& e) {
          engine::Debug::LogError(std::string("SRCFixer: the stored plan cannot be merged and is planned again: ") + e.what());
          SRCFixer::Revision = GameUtility::MakeRevision(patch, false);
        }
      }
    } else {
      SRCFixer::Revision = GameUtility::MakeRevision(patch, false);
    }
    SRCFixer::_size = GameUtility::MakeSize(*SRCFixer::Revision);
    // Zero means there is nothing to fetch, so onNeed gets either -1 from CompareVersions or a
    // nonzero size from here.
    if (SRCFixer::_size != 0) {
      if (onNeed) onNeed(SRCFixer::_size);
    } else {
      NeedNot();
    }
  }
};

void SRCFixer::NeedRevise(std::function<void(std::int32_t)> onNeed, std::function<void()> onNeedNot,
                          std::function<void()> onFail) {
  // This pointer ends with the function; from then on the callbacks captured along the chain own
  // the check.
  auto check = std::make_shared<UpdateCheck>();
  check->onNeed = std::move(onNeed);
  check->onNeedNot = std::move(onNeedNot);
  check->onFail = std::move(onFail);
  check->Start();
}
