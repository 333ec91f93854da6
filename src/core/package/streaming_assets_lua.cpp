// STREAMINGASSETS as scripts see it: the bytes arrive as a string in a later frame.
#include "core/package/streaming_assets.h"
#include "engine/lua/bind.h"

namespace {
struct StreamingAssetsClass {};

const engine::lua::Registration<StreamingAssetsClass> streamingAssets("STREAMINGASSETS", [](engine::lua::ClassBuilder<StreamingAssetsClass>& cls) {
  cls.Static("Get", [](std::string fullName, std::function<void(std::vector<std::uint8_t>)> onComplete) {
        STREAMINGASSETS::Get(fullName, [onComplete = std::move(onComplete)](Bytes bytes) {
          if (onComplete) onComplete(std::move(bytes));
        });
      });
});

}  // namespace
