/*
 * Keeps the names as inline static constants, so all files that include the header share one
 * object per name and no .cpp has to define them.
 */
#pragma once
// Fixed file and folder names shared by every subsystem.
#include <string>
#include <vector>

class DEFINE {
 public:
  DEFINE() = delete;

  // The engine's fixed name of a bundle set's dependency-manifest asset.
  static inline const std::string ASSETBUNDLEMANIFEST = "AssetBundleManifest";
  // The file names carry no folder; whoever uses one joins it to a root.
  static inline const std::string SRCJSON = "src.json";
  static inline const std::string VERSION = "version.txt";
  static inline const std::string DOWNLOADJSON = "download.json";
  static inline const std::string REVISION = "revision.json";
  static inline const std::string EXTREVISION = "extrevision.json";
  static inline const std::string PATCH = "patch.json";
  static inline const std::string EMPTY = "";
  static inline const std::string CODE = "code";
  static inline const std::string RESOURCES = "resources";
  // Written with forward slashes and no trailing one, so a separator is needed before anything
  // appended.
  static inline const std::string ASSETSEMMYLUASRC = "Assets/EmmyLua/src";
  static inline const std::string ASSETSABRESOURCES = "Assets/ABResources";
  static inline const std::string EXTRAFINISHMARK = "extra.txt";
  static inline const std::string EXNAMELUA = ".lua";
  static inline const std::string ABCAST = "abcast.json";
  // Each entry keeps its leading dot and is lower case, so an exact comparison needs an extension
  // in the same form, such as std::filesystem::path::extension() gives for "a.json".
  static inline const std::vector<std::string> splitExts = {".acb",    ".acf", ".json",
                                                            ".prefab", ".pb",  ".usm"};
};
