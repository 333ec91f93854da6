#pragma once
// A text value that scripts keep on a scene object; no behaviour of its own.
#include <string>

#include "engine/loop/behaviour.h"

class I18nHelper : public engine::Behaviour {
 public:
  std::string data;

  void Transfer(engine::Fields& fields) override;
};
