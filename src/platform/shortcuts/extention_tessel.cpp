/*
 * Gives transforms a flat set of helpers that take plain numbers: placement, layout size, tweens,
 * layers, canvas order and component search. Layout helpers go through one checked cast, and most
 * tweens through one helper that sets easing and the finish callback. Changes to a whole subtree
 * share a recursive walk. Where a needed layout rectangle or canvas group is absent, the call logs
 * it and returns a neutral value or does nothing.
 */
#include "platform/shortcuts/extention_tessel.h"

#include <fmt/format.h>

#include "engine/anim/timer.h"
#include "engine/anim/tween_shortcuts.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "platform/shortcuts/html_color.h"
#include "resources/loader/resource_manager.h"

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Finishes a tween the caller has just created: constant speed, and a completion callback only
// when one was given. The tween is returned so that the caller can still control it.
engine::Tween Linear(engine::Tween tween, std::function<void()> onFinished) {
  tween.SetEase(engine::Ease::Linear);
  if (onFinished) tween.OnComplete(std::move(onFinished));
  return tween;
}

// Visits an object before its children and does not test for activity, so inactive branches are
// changed too.
void ForSelfAndDescendants(engine::GameObject& go, const std::function<void(engine::GameObject&)>& action) {
  action(go);
  for (std::size_t i = 0; i < go.childCount(); ++i) ForSelfAndDescendants(*go.GetChild(i), action);
}

}  // namespace

// Gives the transform as a layout rectangle, or null after logging; `what` puts the calling
// helper's name in the message. The const_cast lets the getters, which hold a const transform,
// share this check with the setters.
engine::RectTransform* ExtentionTessel::Rect(const Transform& t, const char* what) {
  auto* rect = dynamic_cast<engine::RectTransform*>(const_cast<Transform*>(&t));
  if (!rect) engine::Debug::LogError(fmt::format("ExtentionTessel.{}: '{}' has no layout rectangle", what, t.gameObject()->name()));
  return rect;
}

void ExtentionTessel::SetPosition(Transform& t, float x, float y, float z) { t.SetPosition({x, y, z}); }
Vector3 ExtentionTessel::GetPosition(const Transform& t) { return t.position(); }
void ExtentionTessel::SetLocalPosition(Transform& t, float x, float y, float z) { t.SetLocalPosition({x, y, z}); }
Vector3 ExtentionTessel::GetLocalPosition(const Transform& t) { return t.localPosition(); }

void ExtentionTessel::SetAnchorPosition(Transform& t, float x, float y) {
  if (auto* rect = Rect(t, "SetAnchorPosition")) rect->SetAnchoredPosition({x, y});
}
Vector2 ExtentionTessel::GetAnchorPosition(const Transform& t) {
  auto* rect = Rect(t, "GetAnchorPosition");
  // A zero vector stands for "no rectangle" here, so a caller can't tell it from a real position
  // at the origin.
  return rect ? rect->anchoredPosition() : Vector2{};
}
void ExtentionTessel::SetSize(Transform& t, float width, float height) {
  if (auto* rect = Rect(t, "SetSize")) rect->SetSizeDelta({width, height});
}
Vector2 ExtentionTessel::GetSize(const Transform& t) {
  auto* rect = Rect(t, "GetSize");
  return rect ? rect->sizeDelta() : Vector2{};
}

// Changes one side and keeps the other: axis 2 with value 40 turns a size delta of (100, 20) into
// (100, 40). Another axis number is logged before the rectangle is even looked up.
void ExtentionTessel::SetSizeByAxis(Transform& t, int axis, float value) {
  if (axis != 1 && axis != 2) {
    engine::Debug::LogError(fmt::format("ExtentionTessel.SetSizeByAxis: axis {} is neither 1 (width) nor 2 (height)", axis));
    return;
  }
  auto* rect = Rect(t, "SetSizeByAxis");
  if (!rect) return;
  Vector2 size = rect->sizeDelta();
  (axis == 1 ? size.x : size.y) = value;
  rect->SetSizeDelta(size);
}

void ExtentionTessel::SetLocalScale(Transform& t, float x, float y, float z) { t.SetLocalScale({x, y, z}); }
Vector3 ExtentionTessel::GetLocalScale(const Transform& t) { return t.localScale(); }
void ExtentionTessel::SetLocalEulerAngles(Transform& t, float x, float y, float z) { t.SetLocalEulerAngles({x, y, z}); }
void ExtentionTessel::SetPivot(Transform& t, float x, float y) {
  if (auto* rect = Rect(t, "SetPivot")) rect->SetPivot({x, y});
}
void ExtentionTessel::SetParent(Transform& child, Transform* parent) { child.SetParent(parent, true); }
void ExtentionTessel::SetActive(Transform& t, bool active) { t.gameObject()->SetActive(active); }
bool ExtentionTessel::IsActive(const Transform& t) { return t.gameObject()->activeSelf(); }

// Collects components from the transform's own object and everything below it, parents before
// children. The type test is passed in as a predicate, and the returned pointers are borrowed from
// the objects.
std::optional<std::vector<engine::Component*>> ExtentionTessel::GetComponentsInChildrenWithTag(
    const Transform& t, const std::function<bool(const engine::Component&)>& isType, bool includeInactive,
    const std::string& tag) {
  std::vector<engine::Component*> found;
  // Held in a std::function so that the lambda can call itself by name.
  std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& go) {
    // Returning here skips the whole branch, as nothing below an inactive object is active in the
    // hierarchy.
    if (!includeInactive && !go.activeInHierarchy()) return;
    // The tag decides only whether this object's components are taken; its children are visited
    // either way, so a tagged child under an untagged parent is found.
    if (go.tag == tag)
      for (const auto& component : go.components())
        if (!component->destroyed() && isType(*component)) found.push_back(component.get());
    for (std::size_t i = 0; i < go.childCount(); ++i) visit(*go.GetChild(i));
  };
  visit(*t.gameObject());
  // No match gives nullopt, so a returned list has at least one entry.
  if (found.empty()) return std::nullopt;
  return found;
}

// An empty path means the transform's own object; a path that finds nothing gives null without a
// log entry.
engine::GameObject* ExtentionTessel::Descendant(const Transform& t, const std::string& path) {
  if (path.empty()) return t.gameObject();
  Transform* at = t.Find(path);
  return at ? at->gameObject() : nullptr;
}

engine::Tween ExtentionTessel::SetGlideScale(Transform& t, float x, float y, float z, float time,
                                             std::function<void()> onFinished) {
  return Linear(engine::DOScale(&t, {x, y, z}, time), std::move(onFinished));
}
// Moves in the parent's space; SetGlideWorldPos is the counterpart for world coordinates.
engine::Tween ExtentionTessel::SetGlidePos(Transform& t, float x, float y, float z, float time,
                                           std::function<void()> onFinished) {
  return Linear(engine::DOLocalMove(&t, {x, y, z}, time), std::move(onFinished));
}
engine::Tween ExtentionTessel::SetGlidePosX(Transform& t, float x, float duration, std::function<void()> onFinished) {
  return Linear(engine::DOLocalMoveX(&t, x, duration), std::move(onFinished));
}
engine::Tween ExtentionTessel::SetGlideRotation(Transform& t, float x, float y, float z, float time,
                                                std::function<void()> onFinished) {
  return Linear(engine::DOLocalRotate(&t, {x, y, z}, time), std::move(onFinished));
}
engine::Tween ExtentionTessel::SetGlideWorldPos(Transform& t, float x, float y, float z, float time,
                                                std::function<void()> onFinished) {
  return Linear(engine::DOMove(&t, {x, y, z}, time), std::move(onFinished));
}

// Fades the canvas group on this very object. It does not pass through Linear, so the tween keeps
// the easing DOFade gave it.
engine::Tween ExtentionTessel::SetGlideFade(Transform& t, float endValue, float time, std::function<void()> callback) {
  auto* group = t.gameObject()->GetComponent<engine::CanvasGroup>();
  if (!group) {
    engine::Debug::LogError(fmt::format("ExtentionTessel.SetGlideFade: '{}' has no canvas group", t.gameObject()->name()));
    // The callback is dropped on this path: it never runs, so a caller must not rely on it to
    // continue.
    return {};
  }
  engine::Tween tween = engine::DOFade(group, endValue, time);
  if (callback) tween.OnComplete(std::move(callback));
  return tween;
}

// Tweens are found by their target, which is the transform itself for the scale, move and rotation
// helpers. SetGlideFade targets the canvas group instead.
void ExtentionTessel::PauseGlideAnimation(Transform& t) { engine::Tweens::Pause(&t); }

bool ExtentionTessel::InCenter(const Transform& t) {
  auto* rect = Rect(t, "InCenter");
  if (!rect) return false;
  // Bottom-left, top-left, top-right, bottom-right.
  const auto corners = rect->GetWorldCorners();
  // True when the world origin lies strictly inside the corners tested. A rectangle from x = 10 to
  // x = 110 fails because its left edge is not below 0, and an edge exactly on 0 fails as well.
  return corners[0].y < 0 && corners[1].y > 0 && corners[0].x < 0 && corners[3].x > 0;
}

void ExtentionTessel::SetLayer(Transform& t, int layer) {
  ForSelfAndDescendants(*t.gameObject(), [layer](engine::GameObject& go) { go.layer = layer; });
}

// Takes the parent's layer for the whole subtree, not just this object; a transform without a
// parent is left as it is.
void ExtentionTessel::SetAsParentLayer(Transform& t) {
  if (Transform* parent = t.parent()) SetLayer(t, parent->gameObject()->layer);
}

// The value is added to each canvas's current order, so calls accumulate: 3 with an added 5
// becomes 8, then 13. Canvases that are inactive or disabled at the time keep their order, so a
// later call with -5 undoes this only if the same ones are active.
void ExtentionTessel::AddSortOrder(Transform& t, int addValue) {
  ForSelfAndDescendants(*t.gameObject(), [addValue](engine::GameObject& go) {
    for (engine::Canvas* canvas : go.GetComponents<engine::Canvas>())
      if (canvas->isActiveAndEnabled()) canvas->SetSortingOrder(canvas->sortingOrder() + addValue);
  });
}

void ExtentionTessel::DestoryAfter(Transform& t, float after) {
  // The timer's callback holds this reference instead of a bare pointer and tests it on firing, so
  // an object already gone by then is skipped.
  engine::Ref<engine::GameObject> target(t.gameObject());
  engine::Timers::Register(after, [target] {
    if (target) engine::Object::Destroy(target.get());
  }, nullptr, false, false, t.gameObject());
}

// Text that does not parse as a colour leaves the image unchanged and returns false.
bool ExtentionTessel::SetImageColor(engine::Image& image, const std::string& colorStr) {
  std::optional<engine::Color> color = ParseHtmlColor(colorStr);
  if (color) image.SetColor(*color);
  return color.has_value();
}

// Hands the sprite back to the resource manager; an image without one needs no unload.
void ExtentionTessel::Release(engine::Image& image) {
  if (image.sprite()) Quill::ResourceManager::Unload(image.sprite());
}
