#pragma once
// The part of the looping scroll list that its item source talks to: the hook told which list
// index an item that scrolled out had. Layout and scrolling belong to the UI layer.
#include <functional>

#include "engine/loop/behaviour.h"

class LoopScrollRect : public engine::Behaviour {
 public:
  // Called with the index of each item given back to the source.
  std::function<void(int)> ReturnItem;
};
