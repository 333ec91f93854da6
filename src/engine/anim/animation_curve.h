#pragma once
// A curve of keys, each a time, a value and the slopes arriving at and leaving it; between two
// keys the value follows the cubic Hermite segment those slopes define, and outside the keys
// it stays at the first or last key's value.
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // The key's index in time order, or -1 when a key already sits at that time.
  int AddKey(Keyframe key);
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }

 private:
  std::vector<Keyframe> keys_;  // ascending time
};

}  // namespace engine
