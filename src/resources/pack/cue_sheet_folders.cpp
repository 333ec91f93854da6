/*
 * Gathers the files of each cue-sheet folder into one entry per sheet, then encodes every entry as
 * a cue sheet under the path its folder stands for. Files are read first and loop flags set
 * afterwards, because a folder's "cues.json" may come before or after its WAV files in the list.
 * The caller's list loses the folder files only when all sheets succeed; on failure it stays as it
 * was.
 */
#include "resources/pack/cue_sheet_folders.h"

#include <fstream>
#include <iterator>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/audio/cue_sheet.h"
#include "engine/audio/wave_file.h"

namespace fs = std::filesystem;

namespace Quill::Pack {
namespace {

constexpr std::string_view kFolder = "ACB/";
constexpr std::string_view kCueList = "cues.json";

struct Folder {
  std::vector<engine::Cue> cues;
  std::set<std::string> loops;
  std::string cueList;  // the relative path of its "cues.json", if any
};

std::optional<std::vector<std::uint8_t>> Bytes(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("cannot read '{}'", path.string());
    return std::nullopt;
  }
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ReadLoops(const fs::path& file, Folder& folder, std::string& error) {
  auto bytes = Bytes(file, error);
  if (!bytes) return false;
  nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  // A failed parse gives a discarded value, which is no object, so it ends as null and is refused
  // below together with a "loop" of another type. An object without "loop" counts as an empty list
  // and passes.
  const nlohmann::json loop = doc.is_object() ? doc.value("loop", nlohmann::json::array()) : nlohmann::json();
  if (!loop.is_array()) {
    error = fmt::format("'{}': wants {{\"loop\": [cue names]}}", file.string());
    return false;
  }
  for (const nlohmann::json& name : loop) {
    if (!name.is_string()) {
      error = fmt::format("'{}': a cue name in \"loop\" is not a string", file.string());
      return false;
    }
    folder.loops.insert(name.get<std::string>());
  }
  return true;
}

bool AddFile(const fs::path& root, const std::string& relative, const std::string& inside, Folder& folder, std::string& error) {
  if (inside == kCueList) {
    folder.cueList = relative;
    return ReadLoops(root / relative, folder, error);
  }
  fs::path name(inside);
  std::string extension = name.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A slash left in the name means a subfolder, so "ACB/UI/old/a.wav" is refused, while "A.WAV"
  // passes because the extension was lowered above.
  if (inside.find('/') != std::string::npos || extension != ".wav") {
    error = fmt::format("'{}': a cue-sheet folder holds only WAV files and \"cues.json\"", (root / relative).string());
    return false;
  }
  auto bytes = Bytes(root / relative, error);
  if (!bytes) return false;
  auto pcm = engine::ReadWave(*bytes, error);
  if (!pcm) {
    error = fmt::format("'{}': not a usable WAV file: {}", (root / relative).string(), error);
    return false;
  }
  // The loop flag stays false here; TakeCueSheetFolders sets it once the whole folder is known.
  folder.cues.push_back({name.stem().string(), false, std::make_shared<engine::PcmData>(std::move(*pcm))});
  return true;
}

}  // namespace

std::optional<std::map<std::string, std::vector<std::uint8_t>>> TakeCueSheetFolders(const fs::path& root,
                                                                                   std::vector<std::string>& files,
                                                                                   std::string& error) {
  std::map<std::string, Folder> folders;
  std::vector<std::string> rest;
  for (const std::string& relative : files) {
    // The search starts behind "ACB/": for "ACB/UI/theme.wav" it finds position 6, giving the
    // sheet "UI" and the inner name "theme.wav". "ACB/UI.acb" has no further slash and stays an
    // ordinary asset.
    const std::size_t slash = relative.find('/', kFolder.size());
    if (!relative.starts_with(kFolder) || slash == std::string::npos) {
      rest.push_back(relative);
      continue;
    }
    const std::string sheet = relative.substr(kFolder.size(), slash - kFolder.size());
    if (!AddFile(root, relative, relative.substr(slash + 1), folders[sheet], error)) return std::nullopt;
  }
  std::map<std::string, std::vector<std::uint8_t>> sheets;
  for (auto& [sheet, folder] : folders) {
    // Each match is erased, so what remains afterwards are names without a WAV file.
    for (engine::Cue& cue : folder.cues) cue.loop = folder.loops.erase(cue.name) > 0;
    if (!folder.loops.empty()) {
      error = fmt::format("'{}': the cue '{}' to loop has no WAV file", (root / folder.cueList).string(), *folder.loops.begin());
      return std::nullopt;
    }
    auto bytes = engine::CueSheet::Encode(folder.cues, error);
    if (!bytes) {
      error = fmt::format("'{}': {}", (root / kFolder / sheet).string(), error);
      return std::nullopt;
    }
    sheets[std::string(kFolder) + sheet + ".acb"] = std::move(*bytes);
  }
  files = std::move(rest);
  return sheets;
}

}  // namespace Quill::Pack
