// Resource paths to asset names and bundle names.
#include <algorithm>

#include <fmt/format.h>

#include "core/path/define.h"
#include "resources/loader/resource_manager.h"

namespace Quill {
namespace {

// Lowers ASCII letters only, as std::tolower does in the C locale the host runs in (UTF-8 bytes
// stay as they are), without its call per character: every asynchronous load asks for this.
std::string BundleText(std::string_view text) {
  std::string name(text);
  for (char& c : name) c = c == '/' ? '_' : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return name;
}

}  // namespace

std::string ResourceManager::GetAssetName(std::string_view path) {
  std::size_t dot = path.rfind(Dot);
  if (dot != std::string_view::npos) path = path.substr(0, dot);
  return fmt::format("{0}/{1}", DEFINE::ASSETSABRESOURCES, path);
}

std::string ResourceManager::GetBundleName(std::string_view assetName, bool combineBundle) {
  std::size_t slash = assetName.rfind('/');
  if (combineBundle && slash != std::string_view::npos && slash > 0) return BundleText(assetName.substr(0, slash));
  return BundleText(assetName);
}

std::string ResourceManager::GetBundleNameByAssetName(std::string_view path, bool combineBundle) {
  return GetBundleName(GetAssetName(path), combineBundle);
}

}  // namespace Quill
