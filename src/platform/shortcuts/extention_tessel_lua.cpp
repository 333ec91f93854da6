// ExtentionTessel as scripts see it: methods of scene objects, of every component (the
// transform included) and of images; the getters give their numbers as separate results.
#include "engine/lua/bind.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "platform/shortcuts/extention_tessel.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Transform;
using engine::lua::ExtensionBuilder;
using engine::lua::Out;
using ET = ExtentionTessel;
using Callback = std::optional<std::function<void()>>;

// Picks the transform for each receiver type at compile time, so the template below can write
// Of(r) for objects and components alike. The pointer is dereferenced as it comes: a receiver must
// have a transform.
Transform& Of(GameObject& go) { return *go.transform(); }
Transform& Of(Component& c) { return *c.transform(); }

// Spreads a vector over the out parameters, which scripts receive as separate results in parameter
// order: a position of (1, 2, 3) arrives as 1, 2, 3.
void Split(engine::Vector3 v, Out<float>& x, Out<float>& y, Out<float>& z) {
  x.value = v.x;
  y.value = v.y;
  z.value = v.z;
}
void Split(engine::Vector2 v, Out<float>& x, Out<float>& y) {
  x.value = v.x;
  y.value = v.y;
}

// The forms every receiver has.
template <class R>
void Shortcuts(ExtensionBuilder<R>& ext) {
  // Each lambda only reduces its receiver with Of and forwards, so a form added to this chain
  // reaches scene objects and components together. The quoted names are what scripts call;
  // changing one breaks its callers.
  ext.Method("SetPosition", [](R& r, float x, float y, float z) { ET::SetPosition(Of(r), x, y, z); })
      .Method("GetPosition", [](R& r, Out<float>& x, Out<float>& y, Out<float>& z) { Split(ET::GetPosition(Of(r)), x, y, z); })
      .Method("SetLocalPosition", [](R& r, float x, float y, float z) { ET::SetLocalPosition(Of(r), x, y, z); })
      .Method("GetLocalPosition",
              [](R& r, Out<float>& x, Out<float>& y, Out<float>& z) { Split(ET::GetLocalPosition(Of(r)), x, y, z); })
      .Method("SetAnchorPosition", [](R& r, float x, float y) { ET::SetAnchorPosition(Of(r), x, y); })
      .Method("GetAnchorPosition", [](R& r, Out<float>& x, Out<float>& y) { Split(ET::GetAnchorPosition(Of(r)), x, y); })
      .Method("SetSize", [](R& r, float width, float height) { ET::SetSize(Of(r), width, height); })
      .Method("GetSize", [](R& r, Out<float>& width, Out<float>& height) { Split(ET::GetSize(Of(r)), width, height); })
      .Method("SetSizeByAxis", [](R& r, int axis, float value) { ET::SetSizeByAxis(Of(r), axis, value); })
      .Method("SetLocalScale", [](R& r, float x, float y, float z) { ET::SetLocalScale(Of(r), x, y, z); })
      .Method("GetLocalScale", [](R& r, Out<float>& x, Out<float>& y, Out<float>& z) { Split(ET::GetLocalScale(Of(r)), x, y, z); })
      .Method("SetLocalEulerAngles", [](R& r, float x, float y, float z) { ET::SetLocalEulerAngles(Of(r), x, y, z); })
      .Method("SetPivot", [](R& r, float x, float y) { ET::SetPivot(Of(r), x, y); })
      .Method("IsActive", [](R& r) { return ET::IsActive(Of(r)); })
      .Method("GetComponentsInChildrenWithTag", [](R& r, engine::lua::TypeArg type, bool includeInactive, std::string tag) {
        // The script names a class, so the class's isInstance test becomes the filter. A class
        // that has no such test accepts no component. The init-capture keeps just the class
        // pointer, not the whole argument.
        return ET::GetComponentsInChildrenWithTag(
            Of(r), [cls = type.cls](const Component& c) { return cls->isInstance && cls->isInstance(&c); }, includeInactive, tag);
      })
      .Method("GetComponent", [](R& r, engine::lua::TypeNameArg type, std::string path) -> Component* {
        const engine::ComponentType& component = engine::lua::RequireComponentType(type.name);
        // An empty path means the receiver itself. When the path leads nowhere the result is null
        // before find is reached, since find needs a real object.
        GameObject* at = ET::Descendant(Of(r), path);
        return at ? component.find(*at) : nullptr;
      })
      .Method("SetGlideScale", [](R& r, float x, float y, float z, float t, Callback onFinished) {
        // A callback the script left out is an empty optional; value_or turns it into an empty
        // std::function, which means no callback. The tween is dropped, so the script gets no
        // result from this form.
        ET::SetGlideScale(Of(r), x, y, z, t, onFinished.value_or(nullptr));
      })
      .Method("SetGlidePos", [](R& r, float x, float y, float z, float t) { ET::SetGlidePos(Of(r), x, y, z, t); })
      .Method("SetGlideRotation", [](R& r, float x, float y, float z, float t, Callback onFinished) {
        // The tween is dropped here too; the form of the same name bound on Transform returns it.
        ET::SetGlideRotation(Of(r), x, y, z, t, onFinished.value_or(nullptr));
      })
      .Method("SetGlideWorldPos", [](R& r, float x, float y, float z, float t) { ET::SetGlideWorldPos(Of(r), x, y, z, t); })
      .Method("SetLayer", [](R& r, int layer) { ET::SetLayer(Of(r), layer); })
      .Method("SetAsParentLayer", [](R& r) { ET::SetAsParentLayer(Of(r)); })
      .Method("AddSortOrder", [](R& r, int addValue) { ET::AddSortOrder(Of(r), addValue); })
      .Method("DestoryAfter", [](R& r, float after) { ET::DestoryAfter(Of(r), after); });
}

// Scene objects get the shared forms plus SetParent, bound once per parent type so a script can
// pass either a transform or another object.
const engine::lua::Extension<GameObject> onObjects("ExtentionTessel.GameObject", [](ExtensionBuilder<GameObject>& ext) {
  Shortcuts(ext);
  // A null parent is allowed in both forms and passed on as null. The object form tests it first
  // because it has to call transform() on the parent.
  ext.Method("SetParent", [](GameObject& child, Transform* parent) { ET::SetParent(Of(child), parent); })
      .Method("SetParent", [](GameObject& child, GameObject* parent) { ET::SetParent(Of(child), parent ? parent->transform() : nullptr); });
});

// Components get the same shared forms. SetActive goes through the transform, so it switches the
// object the component sits on and not the single component.
const engine::lua::Extension<Component> onComponents("ExtentionTessel.Component", [](ExtensionBuilder<Component>& ext) {
  Shortcuts(ext);
  ext.Method("SetActive", [](Component& c, bool active) { ET::SetActive(Of(c), active); })
      .Method("SetParent", [](Component& child, Component* parent) { ET::SetParent(Of(child), parent ? parent->transform() : nullptr); });
});

// The transform's own forms, which return their tweens.
const engine::lua::Extension<Transform> onTransforms("ExtentionTessel.Transform", [](ExtensionBuilder<Transform>& ext) {
  // SetGlidePos and SetGlideWorldPos take an end callback here, which the shared forms of the same
  // names do not.
  ext.Method("SetGlidePos", [](Transform& t, float x, float y, float z, float time, Callback onFinished) {
       return ET::SetGlidePos(t, x, y, z, time, onFinished.value_or(nullptr));
     })
      .Method("SetGlidePosX", [](Transform& t, float x, float duration, Callback onFinished) {
        return ET::SetGlidePosX(t, x, duration, onFinished.value_or(nullptr));
      })
      .Method("SetGlideRotation", [](Transform& t, float x, float y, float z, float time, Callback onFinished) {
        return ET::SetGlideRotation(t, x, y, z, time, onFinished.value_or(nullptr));
      })
      .Method("SetGlideWorldPos", [](Transform& t, float x, float y, float z, float time, Callback onFinished) {
        return ET::SetGlideWorldPos(t, x, y, z, time, onFinished.value_or(nullptr));
      })
      .Method("SetGlideFade", [](Transform& t, float endValue, float time, Callback callback) {
        // This form hands no tween back, unlike the ones above, so the callback is how a script
        // learns that the fade has ended.
        ET::SetGlideFade(t, endValue, time, callback.value_or(nullptr));
      })
      .Method("PauseGlideAnimation", [](Transform& t) { ET::PauseGlideAnimation(t); })
      .Method("InCenter", [](Transform& t) { return ET::InCenter(t); });
});

const engine::lua::Extension<engine::Image> onImages("ExtentionTessel.Image", [](ExtensionBuilder<engine::Image>& ext) {
  // The bool result is not passed on: for a text that is no HTML colour the image keeps its colour
  // and this call returns nothing to tell the script so.
  ext.Method("SetImageColor", [](engine::Image& image, std::string colorStr) { ET::SetImageColor(image, colorStr); })
      .Method("Release", [](engine::Image& image) { ET::Release(image); });
});

// Both vectors are static, one value shared by all scripts. The getters return copies, so changing
// x on a vector that was read leaves the stored one as it was until the whole vector is assigned
// back.
const engine::lua::Registration<ET> extentionTessel("ExtentionTessel", [](engine::lua::ClassBuilder<ET>& cls) {
  cls.StaticProperty("tempV3", [] { return ET::tempV3; }, [](engine::Vector3 v) { ET::tempV3 = v; })
      .StaticProperty("tempV2", [] { return ET::tempV2; }, [](engine::Vector2 v) { ET::tempV2 = v; });
});

}  // namespace
