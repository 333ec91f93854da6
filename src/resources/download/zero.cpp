/*
 * Starts a text download after putting the caller's two handlers into the shared downloader.
 */
#include "resources/download/zero.h"

#include <fmt/format.h>

#include "core/log/fern_debug.h"
#include "resources/download/www2_files.h"

void ZERO::Search(const std::string& zeroConfigPath, std::function<void(std::string)> onSuccess,
                  std::function<void(std::string)> onFailed, int timeout) {
  FernDebug::Log(fmt::format(" ----------------------------- 搜索 {0} 配置 ---------------------------- ", zeroConfigPath));
  WWW2Files* files = WWW2Files::Ins();
  // Handlers are set before the request is sent, so its result cannot reach the previous caller's.
  files->OnFailed = std::move(onFailed);
  files->OnSuccess = std::move(onSuccess);
  files->StartDownLoadText(zeroConfigPath, timeout);
}
