#pragma once
// The download run of a revision plan, shared by the base revision (SRCFixer) and the extra
// package (SRCFixerExt): up to four workers drain the plan's unfinished items, each finished
// body is checked (with its MD5 too when the package ships a manifest key), inflated and
// written off the main thread, and the bookkeeping (marking,
// plan saves every SavePerCount files, hand-over, progress, the end step) stays on the main
// thread in that order, once per frame.
//
// A controller C has the run's static state under the names both use (downloaders,
// needDownLoadList, _max, _downloadedOffset, downloadingSize, allSize, downloadErrorHappen,
// SavePerCount, _saver), its plan (Plan()), SaveRevision(), EndRun(), and two switches:
// kCountsInFlight (bytes of unfinished requests count as progress) and kClearsErrorAtStart.
#include <exception>
#include <string>

#include "core/log/fern_debug.h"
#include "engine/log/log.h"
#include "engine/loop/routine.h"
#include "engine/loop/time.h"
#include "engine/web/web_request.h"
#include "resources/fixer/download_check.h"
#include "resources/fixer/package_key.h"
#include "resources/fixer/web_downloader.h"

template <class C>
struct RevisionDownload {
  static constexpr int kWorkers = 4;
  static constexpr double kStallSeconds = 10.0;

  static engine::Routine Run() {
    C::_max = kWorkers;
    if constexpr (C::kClearsErrorAtStart) C::downloadErrorHappen = false;
    C::downloaders.clear();
    FernDebug::Log(" Thread  Start--> " + std::to_string(kWorkers));
    const std::string versionCode = C::Plan().version.ToString();
    C::needDownLoadList.clear();
    for (const SRCRevision::Item& item : C::Plan().entries)
      if (item.Over == 0) C::needDownLoadList.push_back(item);
    for (int n = 0; n < kWorkers && !C::needDownLoadList.empty(); ++n) {
      auto worker = std::make_unique<WebDownloader>();
      if (!Assign(*worker, versionCode)) break;
      C::downloaders.push_back(std::move(worker));
    }
    C::SaveRevision();
    while (!C::needDownLoadList.empty() || !C::downloaders.empty()) {
      Step(versionCode);
      co_await engine::NextFrame{};
    }
    C::SaveRevision();
    C::_saver.Flush();  // the end step's writes follow the last plan save
    C::EndRun();
  }

  static void DealItem(WebDownloader* d, bool downloaded, bool finish, const std::string& versionCode, int i) {
    if (!d || i < 0 || i >= static_cast<int>(C::downloaders.size()) || C::downloaders[i].get() != d) {
      engine::Debug::LogError("DealItem: the worker is not the run's worker " + std::to_string(i));
      return;
    }
    if (!downloaded) {
      FernDebug::Log("retry download file : " + d->url);
      if (d->CanTryAgain()) {
        d->TryAgain();
        return;
      }
      engine::Debug::LogError("download given up after " + std::to_string(d->times + 1) + " attempts: " + d->item.Name);
      C::downloadErrorHappen = true;
    } else if (!finish) {
      return;
    }
    if (Assign(*d, versionCode)) return;
    C::downloaders.erase(C::downloaders.begin() + i);
    FernDebug::Log("downloaders.Count : " + std::to_string(C::downloaders.size()));
  }

 private:
  // Gives the worker the next waiting item whose name it accepts; a refused name is a failed
  // item. False when nothing is left for it.
  static bool Assign(WebDownloader& d, const std::string& versionCode) {
    while (!C::needDownLoadList.empty()) {
      SRCRevision::Item item = std::move(C::needDownLoadList.front());
      C::needDownLoadList.erase(C::needDownLoadList.begin());
      if (d.Request(item, versionCode)) return true;
      C::downloadErrorHappen = true;
    }
    return false;
  }

  static void Step(const std::string& versionCode) {
    C::downloadingSize = 0;
    for (int i = static_cast<int>(C::downloaders.size()) - 1; i >= 0; --i) {
      try {
        Visit(C::downloaders[i].get(), i, versionCode);
      } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("DownloadFiles") + e.what());
      }
    }
    C::allSize = (C::kCountsInFlight ? C::downloadingSize : 0) + C::_downloadedOffset;
  }

  static void CountInFlight(std::int32_t bytes) {
    if constexpr (C::kCountsInFlight) C::downloadingSize += bytes;
  }

  static void Visit(WebDownloader* d, int i, const std::string& versionCode) {
    if (d->_check) {
      if (!d->_check->finished()) {
        CountInFlight(d->downloadedSize);
        return;
      }
      HandOver(d, i, versionCode);
      return;
    }
    engine::WebRequest& request = *d->_request;
    if (request.isDone()) {
      if (!request.error().empty()) {
        engine::Debug::LogWarning("Error:" + request.error());
        // The kept bytes are the whole file or are not the server's any more.
        if (request.responseCode() == 416) d->DropKeptBytes();
        DealItem(d, false, false, versionCode, i);
        return;
      }
      d->downloadedSize = Received(*d);
      CountInFlight(d->downloadedSize);
      d->_check = DownloadCheck::Start({d->_request, d->PartPath(), d->_kept, d->crc,
                                        PackageKey::shipped() ? std::optional(d->item.MD5) : std::nullopt,
                                        d->savePath});
      return;
    }
    const std::int32_t received = Received(*d);
    CountInFlight(received);
    if (received != d->downloadedSize) {
      d->stopTime = 0;
      d->downloadedSize = received;
      return;
    }
    d->stopTime += static_cast<float>(engine::Time::deltaTime());
    if (d->stopTime > kStallSeconds) {
      engine::Debug::LogWarning("_downloader.stopTime Over :" + d->item.Name);
      DealItem(d, false, false, versionCode, i);
    }
  }

  // The file's bytes in hand: this request's, after those kept from earlier attempts unless
  // the server answered with the whole file instead.
  static std::int32_t Received(const WebDownloader& d) {
    const long status = d._request->responseCode();
    const std::int64_t kept = status == 0 || status == 206 ? d._kept : 0;
    return static_cast<std::int32_t>(kept + static_cast<std::int64_t>(d._request->downloadedBytes()));
  }

  static void HandOver(WebDownloader* d, int i, const std::string& versionCode) {
    std::shared_ptr<DownloadCheck> check = std::move(d->_check);
    switch (check->outcome()) {
      case DownloadCheck::Outcome::Written: {
        C::_downloadedOffset += d->size;
        SRCRevision& plan = C::Plan();
        for (SRCRevision::Item& planned : plan.entries) {
          if (planned.Name == d->item.Name && planned.Over == 0) {
            plan.DownloadOver(planned);
            break;
          }
        }
        if (C::SavePerCount > 0 && plan.overCount % C::SavePerCount == 0) C::SaveRevision();
        DealItem(d, true, true, versionCode, i);
        return;
      }
      case DownloadCheck::Outcome::CrcMismatch:
        engine::Debug::LogWarning("the downloaded file's crc not match!");
        break;
      case DownloadCheck::Outcome::DigestMismatch:
        engine::Debug::LogError("the downloaded file's md5 does not match the signed manifest: " + d->item.Name);
        break;
      case DownloadCheck::Outcome::Unusable:
        engine::Debug::LogError(check->message());
        break;
    }
    DealItem(d, false, false, versionCode, i);
  }
};
