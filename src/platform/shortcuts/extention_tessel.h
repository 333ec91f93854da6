#pragma once
// The scene shortcuts scripts call instead of several calls across the script boundary. Every
// receiver (a scene object, one of its components, its transform) comes down to the object's
// transform; the layout forms need a layout rectangle and log an error on a plain transform.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/math/vector.h"

namespace engine {
class Component;
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

class ExtentionTessel {
 public:
  static inline engine::Vector3 tempV3{};
  static inline engine::Vector2 tempV2{};

  static void SetPosition(engine::Transform& t, float x, float y, float z);
  static engine::Vector3 GetPosition(const engine::Transform& t);
  static void SetLocalPosition(engine::Transform& t, float x, float y, float z);
  static engine::Vector3 GetLocalPosition(const engine::Transform& t);
  static void SetAnchorPosition(engine::Transform& t, float x, float y);
  static engine::Vector2 GetAnchorPosition(const engine::Transform& t);
  static void SetSize(engine::Transform& t, float width, float height);
  static engine::Vector2 GetSize(const engine::Transform& t);
  // Axis 1 the width, 2 the height; any other axis is logged and changes nothing.
  static void SetSizeByAxis(engine::Transform& t, int axis, float value);
  static void SetLocalScale(engine::Transform& t, float x, float y, float z);
  static engine::Vector3 GetLocalScale(const engine::Transform& t);
  static void SetLocalEulerAngles(engine::Transform& t, float x, float y, float z);
  static void SetPivot(engine::Transform& t, float x, float y);
  // Keeps the child's world position.
  static void SetParent(engine::Transform& child, engine::Transform* parent);
  static void SetActive(engine::Transform& t, bool active);
  static bool IsActive(const engine::Transform& t);

  // The components on the object and its descendants that `isType` accepts and whose object
  // has `tag`; none when there is no such component.
  static std::optional<std::vector<engine::Component*>> GetComponentsInChildrenWithTag(
      const engine::Transform& t, const std::function<bool(const engine::Component&)>& isType,
      bool includeInactive, const std::string& tag);
  // The object at `path` below the receiver (the receiver itself for an empty path), or null.
  static engine::GameObject* Descendant(const engine::Transform& t, const std::string& path);

  // Linear tweens; `onFinished` runs once at the end when given.
  static engine::Tween SetGlideScale(engine::Transform& t, float x, float y, float z, float time,
                                     std::function<void()> onFinished = nullptr);
  static engine::Tween SetGlidePos(engine::Transform& t, float x, float y, float z, float time,
                                   std::function<void()> onFinished = nullptr);
  static engine::Tween SetGlidePosX(engine::Transform& t, float x, float duration,
                                    std::function<void()> onFinished = nullptr);
  static engine::Tween SetGlideRotation(engine::Transform& t, float x, float y, float z, float time,
                                        std::function<void()> onFinished = nullptr);
  static engine::Tween SetGlideWorldPos(engine::Transform& t, float x, float y, float z, float time,
                                        std::function<void()> onFinished = nullptr);
  // The object's canvas group; none is logged and gives an inactive tween.
  static engine::Tween SetGlideFade(engine::Transform& t, float endValue, float time,
                                    std::function<void()> callback = nullptr);
  static void PauseGlideAnimation(engine::Transform& t);

  // Whether the rectangle strictly contains the world origin.
  static bool InCenter(const engine::Transform& t);
  static void SetLayer(engine::Transform& t, int layer);
  static void SetAsParentLayer(engine::Transform& t);
  // Adds to the sorting order of every active canvas on the object and its descendants.
  static void AddSortOrder(engine::Transform& t, int addValue);
  static void DestoryAfter(engine::Transform& t, float after);

  // False, the colour kept, when the text is not an HTML colour.
  static bool SetImageColor(engine::Image& image, const std::string& colorStr);
  static void Release(engine::Image& image);

 private:
  static engine::RectTransform* Rect(const engine::Transform& t, const char* what);
};
