#pragma once
// The base of every UI element that draws: a colour (with the alpha that fades it), a material,
// and the mesh it fills on its RectTransform object. The mesh is rebuilt only when something it
// depends on changed (a setter marked it dirty, or the rectangle's size or place moved), by the
// canvas step of each frame or by `Rebuild()`; an unchanged element costs one comparison.
//
// A component that draws something of its own overrides `OnPopulateMesh`; the default is one
// quad over the rectangle in the colour.
#include "engine/loop/behaviour.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/object/ref.h"
#include "engine/render/material.h"
#include "engine/render/vertex_helper.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;
class Texture2D;

class Graphic : public Behaviour {
 public:
  Color color() const { return color_; }
  void SetColor(Color color);
  // Null means the renderer's default UI material.
  Material* material() const { return material_.get(); }
  void SetMaterial(Material* material);
  // The texture the mesh's coordinates refer to; null draws plain white.
  virtual Texture2D* mainTexture() const { return nullptr; }

  // Whether pointer raycasts can hit it.
  bool raycastTarget = true;

  // Null when the object was made without a RectTransform.
  RectTransform* rectTransform() const;
  // The nearest active canvas at or above the object, or null.
  Canvas* canvas() const;
  // The alpha the canvas groups above give it (the renderer multiplies the colour by it).
  float inheritedAlpha() const;

  void SetVerticesDirty() { verticesDirty_ = true; }
  virtual void SetLayoutDirty() { verticesDirty_ = true; }
  void SetAllDirty() { SetLayoutDirty(); }
  bool verticesDirty() const { return verticesDirty_; }
  // Fills the mesh again if it is out of date; true when it did.
  bool Rebuild();
  const VertexHelper& mesh() const { return mesh_; }
  // Meshes filled since the element was made.
  int rebuildCount() const { return rebuildCount_; }

  // Whether a raycast that reached this element's rectangle at `screen` hits it; elements with
  // holes override it.
  virtual bool IsRaycastLocationValid(Vector2 screen, const Camera* eventCamera) const { return true; }

  // Rebuilds the enabled elements that are out of date (the frame's canvas step).
  static void RebuildAll();

  void OnEnable() override;
  void OnDisable() override;
  void Transfer(Fields& fields) override;

 protected:
  Graphic() = default;
  virtual void OnPopulateMesh(VertexHelper& vh);
  // Hook for elements whose mesh depends on more than their own fields (text settings).
  virtual bool MeshOutOfDate() const { return false; }
  // Adds one quad over `r` in the colour, coordinates spanning `uv`.
  void AddQuad(VertexHelper& vh, Rect r, Rect uv) const;

 private:
  Color color_ = Color::white();
  Ref<Material> material_;
  VertexHelper mesh_;
  Rect builtRect_{0, 0, -1, -1};
  bool verticesDirty_ = true;
  int rebuildCount_ = 0;
  std::size_t enabledSlot_ = 0;  // position + 1 in the enabled list, 0 when not in it
};

// A graphic that a mask above it may clip.
class MaskableGraphic : public Graphic {
 public:
  bool maskable = true;
  void Transfer(Fields& fields) override;

 protected:
  MaskableGraphic() = default;
};

}  // namespace engine
