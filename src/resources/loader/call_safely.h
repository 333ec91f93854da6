#pragma once
// Runs a loader callback; a failure it raises is logged and goes no further.
#include <exception>
#include <string>

#include "engine/log/log.h"
#include "resources/loader/assets_load_callback.h"

namespace Quill {

inline void CallSafely(const AssetsLoadCallback& callback, const std::string& name, engine::Asset* asset) {
  try {
    callback(name, asset);
  } catch (const std::exception& e) {
    engine::Debug::LogError("AssetsLoadMgr callback error ! assetName:" + name + " " + e.what());
  } catch (...) {
    engine::Debug::LogError("AssetsLoadMgr callback error ! assetName:" + name);
  }
}

}  // namespace Quill
