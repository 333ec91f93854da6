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

// A property read and written whole through the object's accessors. Plain calls, not member
// pointers, so that the compiler can still step past the virtual call of a transform's setter.
template <class T, class V, auto Getter, auto Setter>
struct Accessors {
  using Target = T;
  using Value = V;
  static V Get(const T& target) { return Getter(target); }
  static void Set(T& target, V value) { Setter(target, value); }
};

template <>
struct PropertyTraits<TweenProperty::Position>
    : Accessors<Transform, Vector3, [](const Transform& t) { return t.position(); },
                [](Transform& t, Vector3 v) { t.SetPosition(v); }> {};
template <>
struct PropertyTraits<TweenProperty::LocalPosition>
    : Accessors<Transform, Vector3, [](const Transform& t) { return t.localPosition(); },
                [](Transform& t, Vector3 v) { t.SetLocalPosition(v); }> {};
template <>
struct PropertyTraits<TweenProperty::LocalScale>
    : Accessors<Transform, Vector3, [](const Transform& t) { return t.localScale(); },
                [](Transform& t, Vector3 v) { t.SetLocalScale(v); }> {};
// Angles in degrees, each moving straight from the current to the given one.
template <>
struct PropertyTraits<TweenProperty::LocalEulerAngles>
    : Accessors<Transform, Vector3, [](const Transform& t) { return t.localEulerAngles(); },
                [](Transform& t, Vector3 v) { t.SetLocalEulerAngles(v); }> {};
template <>
struct PropertyTraits<TweenProperty::GraphicColor>
    : Accessors<Graphic, Color, [](const Graphic& g) { return g.color(); },
                [](Graphic& g, Color c) { g.SetColor(c); }> {};
template <>
struct PropertyTraits<TweenProperty::CanvasGroupAlpha>
    : Accessors<CanvasGroup, float, [](const CanvasGroup& g) { return g.alpha(); },
                [](CanvasGroup& g, float a) { g.SetAlpha(a); }> {};
template <>
struct PropertyTraits<TweenProperty::NormalizedPosition>
    : Accessors<ScrollRect, Vector2, [](const ScrollRect& s) { return s.normalizedPosition(); },
                [](ScrollRect& s, Vector2 p) { s.SetNormalizedPosition(p); }> {};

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

template <class V>
V Unpack(const PackedValue& packed) {
  V value;
  std::memcpy(&value, packed.v, sizeof value);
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
    Traits::Set(*static_cast<typename Traits::Target*>(object), TweenValueAt(Unpack<Value>(r.from), Unpack<Value>(r.to), t));
  }
};

inline void BeginProperty(TweenRecord& r, Object* object) { Dispatch<BeginOp>(r.property, r, object); }

// Nothing once the object is gone.
[[gnu::always_inline]] inline void ApplyProperty(const TweenRecord& r, Object* object, float t) {
  if (object) Dispatch<ApplyOp>(r.property, r, object, t);
}

}  // namespace engine
