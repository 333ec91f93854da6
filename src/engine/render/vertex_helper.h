#pragma once
// The mesh a UI element fills: vertices (position in the element's local space, colour, texture
// coordinate) and the triangles over them. A component that draws something of its own fills it
// in `Graphic::OnPopulateMesh`.
//
//   vh.Clear();
//   vh.AddUIVertexQuad({v0, v1, v2, v3});  // bottom-left, top-left, top-right, bottom-right
#include <array>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

struct UIVertex {
  Vector3 position;
  Color color = Color::white();
  Vector2 uv0;
  bool operator==(const UIVertex&) const = default;
};

class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddVert(Vector3 position, Color color, Vector2 uv0) { vertices_.push_back({position, color, uv0}); }
  // Indices of vertices already added; a triangle naming a vertex not yet there is dropped.
  void AddTriangle(int a, int b, int c);
  // Four corners in order, closed by the triangles (0, 1, 2) and (2, 3, 0).
  void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);

  // Out-of-range indices read a default vertex and write nothing.
  UIVertex PopulateUIVertex(int index) const;
  void SetUIVertex(const UIVertex& v, int index);

  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
