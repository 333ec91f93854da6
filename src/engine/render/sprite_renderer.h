#pragma once
// Draws a sprite in the world, tinted by `color`: the sprite's rect at its pixels-per-unit size,
// placed about its pivot at the object's transform. Cameras whose culling mask has the object's
// layer draw it, lower `sortingOrder` first, then farther first.
#include <vector>

#include "engine/asset/sprite.h"
#include "engine/loop/behaviour.h"
#include "engine/math/color.h"
#include "engine/object/ref.h"
#include "engine/render/vertex_helper.h"

namespace engine {

class SpriteRenderer final : public Behaviour {
 public:
  Sprite* sprite() const { return sprite_.get(); }
  void SetSprite(Sprite* sprite) { sprite_ = sprite; }
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;

  // The quad in the object's local space (world units), filled when the sprite or flips change.
  const std::vector<UIVertex>& vertices();
  static const std::vector<int>& indices();

  void OnEnable() override;
  void OnDisable() override;
  void Transfer(Fields& fields) override;

 private:
  Ref<Sprite> sprite_;
  std::vector<UIVertex> vertices_;
  const Sprite* built_ = nullptr;
  bool builtFlipX_ = false, builtFlipY_ = false;
};

}  // namespace engine
