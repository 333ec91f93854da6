#pragma once
// A package folder made by the test: "version.txt", the "code" bundle from Lua texts, the
// bundle "resources" with the dependency manifest and "JsonData/holdab.json", and plain bundles.
// With a head text it is written the way a prefixed build stores it: package files named
// "<head>_<name>" and zlib-compressed, bundle files renamed through "abcast.json" and preceded
// by the head text.
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "core/path/define.h"
#include "engine/asset/record_asset.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/bundle/asset_bundle_writer.h"
#include "script/lua_asset.h"
#include <filesystem>
#include <fstream>

namespace quill::test {

inline const std::string kHoldabBundle = "assets_abresources_jsondata_holdab";

struct AppPackage {
  std::string version = "1.0.0.1";
  std::map<std::string, std::string> modules;              // "APP" -> script text
  std::map<std::string, std::vector<std::string>> bundles;  // plain bundles -> direct dependencies
  std::string holdab;                                       // JsonData/holdab.json text ("" = none)
  bool withResources = true;
  std::string headInfo;                                     // the prefixed build's head text
  std::string abcast;                                       // its "abcast.json" ("" = made from the bundles)

  void Write(const std::filesystem::path& dir) const {
    WriteFile(dir, DEFINE::VERSION, version);
    WriteBundle(dir, DEFINE::CODE, CodeBundle());
    engine::AssetBundleManifestBuilder manifest;
    manifest.AddBundle(DEFINE::CODE, {});
    engine::AssetBundleWriter resources;
    for (const auto& [name, deps] : bundles) {
      manifest.AddBundle(name, deps);
      engine::AssetBundleWriter plain;
      plain.Add("Assets/ABResources/" + name + "/readme", "TextAsset", "bundle " + name);
      WriteBundle(dir, name, plain);
    }
    manifest.AddBundle(DEFINE::RESOURCES, {});
    resources.Add(std::string(engine::AssetBundleManifest::kAssetName),
                  std::string(engine::AssetBundleManifest::kTypeTag), *manifest.Build());
    if (!holdab.empty()) {
      // The loader's own naming: one bundle per asset.
      engine::AssetBundleWriter held;
      held.Add("Assets/ABResources/JsonData/holdab", "TextAsset", holdab);
      WriteBundle(dir, kHoldabBundle, held);
      manifest.AddBundle(kHoldabBundle, {});
    }
    if (withResources) WriteBundle(dir, DEFINE::RESOURCES, resources);
    if (!headInfo.empty()) WriteFile(dir, DEFINE::ABCAST, abcast.empty() ? NameMap() : abcast);
  }

 private:
  engine::AssetBundleWriter CodeBundle() const {
    engine::AssetBundleWriter code;
    for (const auto& [path, text] : modules)
      code.Add(DEFINE::ASSETSEMMYLUASRC + "/" + path, LuaAsset::kTypeTag,
               *engine::RecordAsset::Encode({{"bytes", std::vector<std::uint8_t>(text.begin(), text.end())}}));
    return code;
  }
  // Under a head text every bundle "b" is stored as "x_b".
  std::string NameMap() const {
    std::string origin, now;
    auto add = [&](const std::string& name) {
      origin += (origin.empty() ? "\"" : ",\"") + name + "\"";
      now += (now.empty() ? "\"x_" : ",\"x_") + name + "\"";
    };
    add(DEFINE::CODE);
    add(DEFINE::RESOURCES);
    for (const auto& entry : bundles) add(entry.first);
    if (!holdab.empty()) add(kHoldabBundle);
    return "{\"headInfo\":\"" + headInfo + "\",\"origin\":[" + origin + "],\"now\":[" + now + "]}";
  }
  void WriteBundle(const std::filesystem::path& dir, const std::string& name, const engine::AssetBundleWriter& w) const {
    std::string file = headInfo.empty() ? name : "x_" + name;
    w.Write((dir / "resources" / (file + ".ab")).string(), headInfo);
  }
  void WriteFile(const std::filesystem::path& dir, const std::string& name, const std::string& text) const {
    if (headInfo.empty()) {
      Put(dir / name, text);
      return;
    }
    uLongf size = compressBound(text.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
    packed.resize(size);
    Put(dir / (headInfo + "_" + name), packed);
  }
  static void Put(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
};

}  // namespace quill::test
