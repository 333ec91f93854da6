/*
 * Appends triangles and quads to a UI mesh and reads or replaces single vertices, checking given
 * indices against the vertices held now.
 */
#include "engine/render/vertex_helper.h"

namespace engine {

void VertexHelper::AddTriangle(int a, int b, int c) {
  int n = currentVertCount();
  if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return;
  indices_.insert(indices_.end(), {a, b, c});
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
  // Indices count from the vertices already there: with 4 present, a quad adds 4, 5, 6 and 6, 7,
  // 4.
  int start = currentVertCount();
  vertices_.insert(vertices_.end(), quad.begin(), quad.end());
  indices_.insert(indices_.end(), {start, start + 1, start + 2, start + 2, start + 3, start});
}

UIVertex VertexHelper::PopulateUIVertex(int index) const {
  if (index < 0 || index >= currentVertCount()) return {};
  return vertices_[static_cast<std::size_t>(index)];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int index) {
  if (index < 0 || index >= currentVertCount()) return;
  vertices_[static_cast<std::size_t>(index)] = v;
}

}  // namespace engine
