#pragma once
// The curve text that presentation components read (a JSON array of [time, value, in-tangent,
// out-tangent] arrays, one per key) and copies of scene objects.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/animation_curve.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Common {
 public:
  // Numbers are read as floating point (integers accepted); a key whose time is already in the
  // curve is not added again. A text that is not such an array is logged and gives an empty
  // curve; a key that is not four numbers is logged and left out.
  static engine::AnimationCurve JsonData2Curve(const nlohmann::json& keys);
  static engine::AnimationCurve Json2Curve(const std::string& json);
  static nlohmann::json Curve2JsonData(const engine::AnimationCurve& curve);
  static std::string Curve2JsonString(const engine::AnimationCurve& curve);

  // A new instance of `original` under `parent` (the scene's root when null).
  static engine::GameObject* Copy(const engine::GameObject* original, engine::Transform* parent);
};
