#pragma once
// Recycles the item copies of a looping scroll list: returned copies wait, inactive, under the
// process-wide holder "LoopScrollPool" and are handed out again oldest first.
#include <deque>
#include <memory>

#include "engine/doc/instantiate.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "resources/prefab/loop_scroll_rect.h"

class LoopScrollPrefabSource {
 public:
  // The template of one list item.
  engine::Ref<engine::ObjectTemplate> Template;
  // Made on the first return.
  std::unique_ptr<std::deque<engine::Ref<engine::GameObject>>> cachedObjs;

  // An active item: the oldest waiting copy, else a new one; null without a template.
  engine::GameObject* GetObject();
  // Parks the item and tells the list (when given) the index the item's name holds.
  void ReturnObject(LoopScrollRect* scrollRect, engine::GameObject* item);
  // Destroys every waiting copy.
  void Clear();
  // Moves the item under "LoopScrollPool" (made when missing) and deactivates it.
  static void DoWithReturnObject(engine::GameObject* item);

 private:
  static inline engine::Ref<engine::GameObject> pool_;
};
