// engine.SystemInfo as scripts see it.
#include "engine/audio/device_id.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

const Registration<SystemInfo> systemInfo("engine.SystemInfo", [](ClassBuilder<SystemInfo>& cls) {
  cls.StaticProperty("deviceUniqueIdentifier", [] { return SystemInfo::deviceUniqueIdentifier(); });
});

}  // namespace
}  // namespace engine::lua
