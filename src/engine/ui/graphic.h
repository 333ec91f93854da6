#pragma once
// The base of every UI element that draws: a colour (with the alpha that fades it) on a
// RectTransform object.
#include "engine/math/color.h"
#include "engine/loop/behaviour.h"

namespace engine {

class RectTransform;

class Graphic : public Behaviour {
 public:
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }

  // Null when the object was made without a RectTransform.
  RectTransform* rectTransform() const;

  void Transfer(Fields& fields) override;

 protected:
  Graphic() = default;

 private:
  Color color_ = Color::white();
};

}  // namespace engine
