#include "core/path/fern_path.h"

#include <filesystem>

#include <fmt/format.h>

#include "engine/app/application.h"

namespace {

std::string Join(const std::string& root, const char* name) {
  return (std::filesystem::path(root) / name).string();
}

}  // namespace

std::string FernPath::Streaming() { return engine::Application::streamingAssetsPath(); }
std::string FernPath::Persistent() { return engine::Application::persistentDataPath(); }
std::string FernPath::Src() { return fmt::format("{0}/src", Persistent()); }
std::string FernPath::Resources() { return fmt::format("{0}/resources", Src()); }
std::string FernPath::Code() { return fmt::format("{0}/code", Src()); }
std::string FernPath::Download() { return Join(engine::Application::temporaryCachePath(), "Download"); }
std::string FernPath::Cache() { return Join(engine::Application::temporaryCachePath(), "Cache"); }
std::string FernPath::LocalLua() { return Join(engine::Application::dataPath(), "EmmyLua/src"); }

std::string FernPath::Format(std::string_view target) {
  // One pass from the left does what replacing the pairs first and then the single ones does:
  // a pair becomes one "/", any other backslash its own "/".
  std::string text;
  text.reserve(target.size());
  for (std::size_t at = 0; at < target.size(); ++at) {
    if (target[at] != '\\') {
      text += target[at];
      continue;
    }
    if (at + 1 < target.size() && target[at + 1] == '\\') ++at;
    text += '/';
  }
  return text;
}
