/*
 * Keeps the list of enabled canvases, puts them in drawing order and fits root screen-space
 * canvases to the screen. Enabling a canvas adds it to a shared list with a fresh serial number,
 * which settles ties between equal sorting orders. Parent, root and sorting canvas are looked up
 * through the hierarchy on each call, so nothing has to be refreshed when objects move. The scale
 * factor must be settled before the rectangle is sized, since both size and scale come from it.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/object/fields.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {
namespace {

std::vector<Ref<Canvas>>& Enabled() {
  static std::vector<Ref<Canvas>> canvases;
  return canvases;
}

// Starts at 1 and grows with each enabling, so a canvas switched off and on again goes behind none
// of its equals: it draws after them.
unsigned NextSerial() {
  static unsigned serial = 0;
  return ++serial;
}

}  // namespace

// The call on the parent repeats the test, so the order comes from the nearest canvas that
// overrides sorting, or else from the root.
int Canvas::sortingOrder() const {
  Canvas* parent = overrideSorting ? nullptr : parentCanvas();
  return parent ? parent->sortingOrder() : sortingOrder_;
}

void Canvas::SetScaleFactor(float factor) {
  // Zero, negative and NaN factors fail the test and leave the old one in place; UpdateScreenRect
  // divides by it.
  if (factor > 0) scaleFactor_ = factor;
}

Canvas* Canvas::parentCanvas() const {
  for (GameObject* go = gameObject()->parent(); go; go = go->parent())
    for (Canvas* c : go->GetComponents<Canvas>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (Canvas* p = c->parentCanvas()) c = p;
  return const_cast<Canvas*>(c);
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (root->worldCamera()) return root->worldCamera();
  // A camera canvas without its camera gets null like an overlay, because UpdateScreenRect places
  // it in screen pixels too.
  return root->renderMode == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

RectTransform* Canvas::rect() const { return dynamic_cast<RectTransform*>(transform()); }

std::optional<Vector2> Canvas::ScreenToCanvasPoint(Vector2 screen) const {
  RectTransform* rt = rect();
  if (!rt) return std::nullopt;
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screen, eventCamera());
}

void Canvas::UpdateScreenRect() {
  RectTransform* rt = rect();
  if (!rt || !isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  // Runs first because it may change scaleFactor_, which the size and scale below use.
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->Handle();
  Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  // With both anchors in one corner the size delta is the whole size, and the centred pivot makes
  // the position the middle of the canvas.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0.5f, 0.5f});
  // A 1334 x 750 screen at factor 2 gives 667 x 375 units, and the scale of 2 below stretches them
  // back over all the pixels.
  rt->SetSizeDelta(screen / scaleFactor_);
  Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
  if (!cam) {
    rt->SetLocalScale({scaleFactor_, scaleFactor_, scaleFactor_});
    rt->SetRotation(Quaternion::identity());
    rt->SetPosition({screen.x / 2, screen.y / 2, 0});
    return;
  }
  // As large as the camera's view at the plane's distance.
  float viewHeight = cam->orthographic
                         ? 2 * cam->orthographicSize
                         : 2 * planeDistance * std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f);
  // World units per canvas unit. With a view 10 high, 750 pixels and factor 2, the canvas is 375
  // units high and s is 10 / 375, about 0.027.
  float s = screen.y > 0 ? viewHeight / (screen.y / scaleFactor_) : 1;
  rt->SetLocalScale({s, s, s});
  rt->SetRotation(cam->transform()->rotation());
  rt->SetPosition(cam->transform()->position() + cam->transform()->rotation() * Vector3{0, 0, planeDistance});
}

int Canvas::renderOrder() const {
  auto all = AllInRenderOrder();
  auto it = std::find(all.begin(), all.end(), this);
  return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

std::vector<Canvas*> Canvas::AllInRenderOrder() {
  auto& enabled = Enabled();
  // Drops references whose canvas is gone, so the pointers collected below are not null.
  std::erase_if(enabled, [](const Ref<Canvas>& c) { return !c; });
  std::vector<Canvas*> out;
  for (const auto& c : enabled) out.push_back(c.get());
  // A canvas drawn inside its parent's turn keeps the parent's place: sort by the sorting
  // canvas's order, then its enabling, then the canvas's own enabling.
  auto sorter = [](const Canvas* c) {
    const Canvas* s = c;
    while (!s->overrideSorting && s->parentCanvas()) s = s->parentCanvas();
    return s;
  };
  std::stable_sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) {
    const Canvas* sa = sorter(a);
    const Canvas* sb = sorter(b);
    // A nested canvas with order 10 that does not override, under a root of order 0, still draws
    // before another root of order 5.
    if (sa->sortingOrder_ != sb->sortingOrder_) return sa->sortingOrder_ < sb->sortingOrder_;
    if (sa != sb) return sa->enableSerial_ < sb->enableSerial_;
    return a->enableSerial_ < b->enableSerial_;
  });
  return out;
}

void Canvas::OnEnable() {
  enableSerial_ = NextSerial();
  Enabled().emplace_back(this);
  // Placed at once, so pointer events of this frame already find it where it will be drawn.
  UpdateScreenRect();
}

void Canvas::OnDisable() {
  std::erase_if(Enabled(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

void Canvas::Transfer(Fields& f) {
  f.Field("renderMode", renderMode);
  f.Field("worldCamera", worldCamera_);
  f.Field("planeDistance", planeDistance);
  f.Field("overrideSorting", overrideSorting);
  f.Field("sortingOrder", sortingOrder_);
  f.Field("scaleFactor", scaleFactor_);
  // Loading writes the field directly, past SetScaleFactor, so the rule is applied again here.
  if (f.reading() && !(scaleFactor_ > 0)) scaleFactor_ = 1;
}

}  // namespace engine
