#pragma once
// A scene object handed to a LuaBehaviour's script under a name.
#include <string>

#include "engine/object/fields.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"

struct Injection {
  std::string name;
  engine::Ref<engine::GameObject> value;

  void Transfer(engine::Fields& f) {
    f.Field("name", name);
    f.Field("value", value);
  }
};
