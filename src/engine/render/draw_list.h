#pragma once
// What the renderer draws in one pass: meshes with their place in the world, texture, tint and
// clip rectangle. Modules that draw (sprites here, the UI's canvases above) join as sources and
// fill the list for each camera, and once for the screen overlay.
//
//   const engine::RenderSource sprites([](const engine::Camera* camera, engine::DrawList& out) { ... });
#include <functional>
#include <optional>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"
#include "engine/render/vertex_helper.h"

namespace engine {

class Camera;
class Texture2D;

struct DrawItem {
  // The mesh, owned by whoever added the item; it must outlive the pass.
  const std::vector<UIVertex>* vertices = nullptr;
  const std::vector<int>* indices = nullptr;
  Matrix4x4 localToWorld;
  // Null draws the vertex colours alone.
  Texture2D* texture = nullptr;
  // Multiplies every vertex colour.
  Color tint = Color::white();
  // Two opposite world corners of an axis-aligned rectangle outside which nothing shows.
  struct Clip {
    Vector3 min, max;
  };
  std::optional<Clip> clip;
  // A camera draws lower orders first, then farther points first, then in the order added.
  int sortingOrder = 0;
  Vector3 sortPoint;
};

class DrawList {
 public:
  void Add(const DrawItem& item) { items_.push_back(item); }
  void Clear() { items_.clear(); }
  std::vector<DrawItem>& items() { return items_; }

 private:
  std::vector<DrawItem> items_;
};

// Fills `out` with what `camera` sees (null: what overlays the screen after every camera).
using DrawSource = std::function<void(const Camera* camera, DrawList& out)>;

struct RenderSource {
  explicit RenderSource(DrawSource source);
  static const std::vector<DrawSource>& all();
};

}  // namespace engine
