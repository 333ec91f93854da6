/*
 * Converts animation curves to and from JSON and copies scene objects. Text is parsed first and
 * then takes the same path as ready JSON data, so both share one set of checks; writing goes the
 * other way through the same two stages.
 */
#include "platform/shortcuts/common.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/doc/instantiate.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

engine::AnimationCurve Common::JsonData2Curve(const nlohmann::json& keys) {
  engine::AnimationCurve curve;
  if (!keys.is_array()) {
    engine::Debug::LogError("Common.JsonData2Curve: the curve text is not an array of keys");
    return curve;
  }
  // Counted by index so that the log can name the bad key; the keys around it still reach the
  // curve.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const nlohmann::json& key = keys[i];
    const bool numbers = key.is_array() && key.size() == 4 &&
                         std::all_of(key.begin(), key.end(), [](const nlohmann::json& n) { return n.is_number(); });
    if (!numbers) {
      engine::Debug::LogError(fmt::format("Common.JsonData2Curve: key {} is not four numbers: {}", i, key.dump()));
      continue;
    }
    curve.AddKey({key[0].get<float>(), key[1].get<float>(), key[2].get<float>(), key[3].get<float>()});
  }
  return curve;
}

engine::AnimationCurve Common::Json2Curve(const std::string& json) {
  // With exceptions switched off, the parser returns a discarded value for malformed text, which
  // the next test catches.
  nlohmann::json keys = nlohmann::json::parse(json, nullptr, false);
  if (keys.is_discarded()) {
    engine::Debug::LogError(fmt::format("Common.Json2Curve: not JSON: '{}'", json));
    return {};
  }
  return JsonData2Curve(keys);
}

nlohmann::json Common::Curve2JsonData(const engine::AnimationCurve& curve) {
  nlohmann::json keys = nlohmann::json::array();
  // Four numbers in braces become one inner array, in the order JsonData2Curve reads them.
  for (const engine::Keyframe& k : curve.keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
  return keys;
}

std::string Common::Curve2JsonString(const engine::AnimationCurve& curve) { return Curve2JsonData(curve).dump(); }

engine::GameObject* Common::Copy(const engine::GameObject* original, engine::Transform* parent) {
  if (!original) {
    engine::Debug::LogError("Common.Copy: no object to copy");
    return nullptr;
  }
  return engine::Instantiate(original, parent ? parent->gameObject() : nullptr);
}
