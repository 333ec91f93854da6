#pragma once
// The engine properties a tween drives without a getter and setter of its own: for each, the
// object type, the value type and how the value is read and written.
#include <cstring>
#include <type_traits>

#include "engine/anim/detail/tween_record.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"

namespace engine {

template <TweenProperty P>
struct PropertyTraits;

// Each property is read and written whole through the object's accessors: plain calls, not
// member pointers or stored functions, so that the compiler can still step past the virtual call
// of a transform's setter.
template <>
struct PropertyTraits<TweenProperty::Position> {
  using Target = Transform;
  using Value = Vector3;
  static Vector3 Get(const Transform& t) { return t.position(); }
  static void Set(Transform& t, Vector3 value) { t.SetPosition(value); }
};
template <>
struct PropertyTraits<TweenProperty::LocalPosition> {
  using Target = Transform;
  using Value = Vector3;
  static Vector3 Get(const Transform& t) { return t.localPosition(); }
  static void Set(Transform& t, Vector3 value) { t.SetLocalPosition(value); }
};
template <>
struct PropertyTraits<TweenProperty::LocalScale> {
  using Target = Transform;
  using Value = Vector3;
  static Vector3 Get(const Transform& t) { return t.localScale(); }
  static void Set(Transform& t, Vector3 value) { t.SetLocalScale(value); }
};
// Angles in degrees, each moving straight from the current to the given one.
template <>
struct PropertyTraits<TweenProperty::LocalEulerAngles> {
  using Target = Transform;
  using Value = Vector3;
  static Vector3 Get(const Transform& t) { return t.localEulerAngles(); }
  static void Set(Transform& t, Vector3 value) { t.SetLocalEulerAngles(value); }
};
template <>
struct PropertyTraits<TweenProperty::GraphicColor> {
  using Target = Graphic;
  using Value = Color;
  static Color Get(const Graphic& g) { return g.color(); }
  static void Set(Graphic& g, Color value) { g.SetColor(value); }
};
template <>
struct PropertyTraits<TweenProperty::CanvasGroupAlpha> {
  using Target = CanvasGroup;
  using Value = float;
  static float Get(const CanvasGroup& g) { return g.alpha(); }
  static void Set(CanvasGroup& g, float value) { g.SetAlpha(value); }
};
template <>
struct PropertyTraits<TweenProperty::NormalizedPosition> {
  using Target = ScrollRect;
  using Value = Vector2;
  static Vector2 Get(const ScrollRect& s) { return s.normalizedPosition(); }
  static void Set(ScrollRect& s, Vector2 value) { s.SetNormalizedPosition(value); }
};

// One number of a property read and written whole, the others kept.
template <class Whole, float Whole::Value::*Member>
struct Part {
  using Target = typename Whole::Target;
  using Value = float;
  static float Get(const Target& target) { return Whole::Get(target).*Member; }
  static void Set(Target& target, float number) {
    typename Whole::Value value = Whole::Get(target);
    value.*Member = number;
    Whole::Set(target, value);
  }
};

template <>
struct PropertyTraits<TweenProperty::LocalPositionX> : Part<PropertyTraits<TweenProperty::LocalPosition>, &Vector3::x> {};
template <>
struct PropertyTraits<TweenProperty::GraphicAlpha> : Part<PropertyTraits<TweenProperty::GraphicColor>, &Color::a> {};

template <class V>
PackedValue Pack(V value) {
  static_assert(std::is_trivially_copyable_v<V> && sizeof(V) <= sizeof(PackedValue::v));
  PackedValue packed;
  std::memcpy(packed.v, &value, sizeof value);
  return packed;
}

// Member by member, not through memory: this runs for every tween in every frame.
template <class V>
V Unpack(const PackedValue& p);
template <>
inline float Unpack<float>(const PackedValue& p) { return p.v[0]; }
template <>
inline Vector2 Unpack<Vector2>(const PackedValue& p) { return {p.v[0], p.v[1]}; }
template <>
inline Vector3 Unpack<Vector3>(const PackedValue& p) { return {p.v[0], p.v[1], p.v[2]}; }
template <>
inline Color Unpack<Color>(const PackedValue& p) { return {p.v[0], p.v[1], p.v[2], p.v[3]}; }

// TweenValueAt on all four numbers at once, as every value type moves each of its numbers
// the same way; `to` itself at 1 or more.
[[gnu::always_inline]] inline PackedValue PackedValueAt(const PackedValue& from, const PackedValue& to, float t) {
  if (t >= 1) return to;
  PackedValue value;
  for (int k = 0; k < 4; ++k) value.v[k] = from.v[k] + (to.v[k] - from.v[k]) * t;
  return value;
}

// Op<P>::Run(args...) for the property P; nothing for a custom tween. Forced inline: the
// frame's pass runs this for every tween, and a call here costs more than the step itself.
template <template <TweenProperty> class Op, class... Args>
[[gnu::always_inline]] inline void Dispatch(TweenProperty property, Args&&... args) {
  using enum TweenProperty;
  switch (property) {
    case Custom: return;
    case Position: return Op<Position>::Run(args...);
    case LocalPosition: return Op<LocalPosition>::Run(args...);
    case LocalPositionX: return Op<LocalPositionX>::Run(args...);
    case LocalScale: return Op<LocalScale>::Run(args...);
    case LocalEulerAngles: return Op<LocalEulerAngles>::Run(args...);
    case GraphicAlpha: return Op<GraphicAlpha>::Run(args...);
    case GraphicColor: return Op<GraphicColor>::Run(args...);
    case CanvasGroupAlpha: return Op<CanvasGroupAlpha>::Run(args...);
    case NormalizedPosition: return Op<NormalizedPosition>::Run(args...);
  }
}

// Reads the start value from `object` (the value type's zero once the object is gone).
template <TweenProperty P>
struct BeginOp {
  static void Run(TweenRecord& r, Object* object) {
    using Traits = PropertyTraits<P>;
    r.from = Pack(object ? Traits::Get(*static_cast<typename Traits::Target*>(object)) : typename Traits::Value{});
  }
};

// Sets the value at eased progress `t` on `object`.
template <TweenProperty P>
struct ApplyOp {
  [[gnu::always_inline]] static void Run(const TweenRecord& r, Object* object, float t) {
    using Traits = PropertyTraits<P>;
    using Value = typename Traits::Value;
    Traits::Set(*static_cast<typename Traits::Target*>(object), Unpack<Value>(PackedValueAt(r.from, r.to, t)));
  }
};

inline void BeginProperty(TweenRecord& r, Object* object) { Dispatch<BeginOp>(r.property, r, object); }

// Nothing once the object is gone.
[[gnu::always_inline]] inline void ApplyProperty(const TweenRecord& r, Object* object, float t) {
  if (object) Dispatch<ApplyOp>(r.property, r, object, t);
}

}  // namespace engine
