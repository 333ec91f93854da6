// engine.Transform and engine.RectTransform as scripts see them.
#include "engine/lua/bind.h"
#include "engine/object/rect_transform.h"
#include "engine/object/transform.h"

namespace engine::lua {
namespace {

// Every object has its one transform, made with it.
const Registration<Transform, Component> transform("engine.Transform", [](ClassBuilder<Transform>& cls) {
  // Pointers to virtual members still dispatch virtually, so `localPosition` on a rect transform
  // reads and writes its anchored position. `lossyScale` gets no setter and is read-only for
  // scripts, although C++ has SetLossyScale. Assigning `parent` uses the default
  // worldPositionStays of true; the two SetParent overloads exist because a lambda or member
  // pointer does not carry C++ default arguments. Find takes a std::string, which stays alive
  // while the string_view made from it is in use.
  cls.Property("position", &Transform::position, &Transform::SetPosition)
      .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
      .Property("rotation", &Transform::rotation, &Transform::SetRotation)
      .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
      .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
      .Property("lossyScale", &Transform::lossyScale)
      .Property("parent", &Transform::parent, [](Transform& t, Transform* parent) { t.SetParent(parent); })
      .Property("root", &Transform::root)
      .Property("childCount", &Transform::childCount)
      .Property("children", [](const Transform& t) {
        // A fresh list at each read: changing it does not alter the hierarchy, and a script can
        // reparent children while looping over it without upsetting the iteration.
        std::vector<Transform*> children;
        // The count is read again at each step, and the order is that of the sibling indices.
        for (std::size_t i = 0; i < t.childCount(); ++i) children.push_back(t.GetChild(i));
        return children;
      })
      .Method("SetParent", [](Transform& t, Transform* parent) { t.SetParent(parent); })
      .Method("SetParent", [](Transform& t, Transform* parent, bool worldPositionStays) { t.SetParent(parent, worldPositionStays); })
      .Method("GetChild", &Transform::GetChild)
      .Method("Find", [](const Transform& t, std::string path) { return t.Find(path); })
      .Method("IsChildOf", &Transform::IsChildOf)
      .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
      .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
      .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
      .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
      .Method("TransformPoint", &Transform::TransformPoint)
      .Method("InverseTransformPoint", &Transform::InverseTransformPoint)
      .Method("TransformDirection", &Transform::TransformDirection)
      .Method("InverseTransformDirection", &Transform::InverseTransformDirection)
      .Method("Translate", &Transform::Translate)
      .Method("Rotate", &Transform::Rotate);
}, Making::ByEngine);

// Names Transform as its base and adds only the layout members. `offsetMin`, `offsetMax` and
// `rect` are computed from the other fields and have no setter, so scripts change them through the
// anchors, pivot, anchored position and size delta. Setting an anchor keeps the local position,
// while setting the pivot does not.
const Registration<RectTransform, Transform> rectTransform("engine.RectTransform", [](ClassBuilder<RectTransform>& cls) {
  // These numbers must match RectTransform::Axis. SetSizeWithCurrentAnchors compares the value
  // with 0 and treats anything else as vertical.
  cls.Enum("Axis", {{"Horizontal", 0}, {"Vertical", 1}})
      .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
      .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
      .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
      .Property("offsetMin", &RectTransform::offsetMin)
      .Property("offsetMax", &RectTransform::offsetMax)
      .Property("rect", &RectTransform::rect)
      .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors)
      .Method("GetWorldCorners", [](const RectTransform& t) {
        auto corners = t.GetWorldCorners();
        // Copies the fixed array into a vector, the same container `children` returns. The order
        // stays bottom-left, top-left, top-right, bottom-right.
        return std::vector<Vector3>(corners.begin(), corners.end());
      });
});

}  // namespace
}  // namespace engine::lua
